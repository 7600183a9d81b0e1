// The choosers that ask the platform on every call: the page-exact writer's set, and the profile, module-name and
// library helpers. They convert with CP_ACP.

#include "foundation/narrow_name.h"
#include "foundation/syscalls.h"
#include "foundation/text.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace qpe {

namespace {

// The limit includes the terminator, so a name of 519 single-byte characters still fits. Functions
// that must take longer texts pass a size of their own.
constexpr std::size_t kAcpNameSize = 520;

// A narrow copy in CP_ACP of the whole text, or of its first length characters, in fewer than size bytes.
class AcpName : public detail::NarrowName
{
public:
    // The test for null comes first because wcslen must not be given a null pointer.
    AcpName(const wchar_t* text, std::size_t size = kAcpNameSize) : AcpName(text, text ? wcslen(text) : 0, size) {}
    // Takes the length from the caller, for fixed-size fields such as a face or device name that
    // may fill their array without a terminator.
    AcpName(const wchar_t* text, std::size_t length, std::size_t size) : detail::NarrowName(CP_ACP, text, length, size)
    {}
};

// Widens a terminated narrow text in CP_ACP; see WidenInto.
int widenAcp(const char* text, wchar_t* buffer, std::size_t bufferChars, DWORD flags = 0)
{
    return WidenInto(CP_ACP, flags, text, -1, buffer, bufferChars);
}

// Widens one byte of a text metric. If the byte does not give exactly one character, its number is
// used instead. The cast through BYTE keeps that number positive: 0xE9 becomes 0x00E9 and not
// 0xFFE9, which a signed char would give.
wchar_t widenChar(char c)
{
    wchar_t wide = 0;
    return MultiByteToWideChar(CP_ACP, 0, &c, 1, &wide, 1) == 1 ? wide : static_cast<wchar_t>(static_cast<BYTE>(c));
}

} // namespace

namespace percall {

DWORD GetTempPathAW(DWORD bufferChars, wchar_t* buffer)
{
    if (!IsPlatformWin9x())
        return GetTempPathW(bufferChars, buffer);
    // With no buffer the question is only how much room is needed, and GetTempPathA answers that
    // with the terminator counted.
    if (!buffer)
        return GetTempPathA(0, nullptr);
    char path[518] = {};
    const DWORD n = GetTempPathA(sizeof path, path);
    if (n == 0 || n >= sizeof path)
        return 0;
    // On success n leaves out the terminator, so a 16-character folder needs a buffer of 17. With
    // 16 the buffer is emptied and the answer is 17, which tells the caller what to provide.
    if (bufferChars == 0 || n >= bufferChars) {
        if (bufferChars)
            buffer[0] = L'\0';
        return n + 1;
    }
    return static_cast<DWORD>(widenAcp(path, buffer, bufferChars, MB_PRECOMPOSED));
}

// No buffer size is passed, so name must have room for MAX_PATH characters on either platform.
UINT GetTempFileNameAW(const wchar_t* folder, const wchar_t* prefix, UINT unique, wchar_t* name)
{
    if (!IsPlatformWin9x())
        return GetTempFileNameW(folder, prefix, unique, name);
    const AcpName narrowFolder(folder), narrowPrefix(prefix);
    if (!narrowFolder.ok() || !narrowPrefix.ok() || !name)
        return 0;
    char narrow[MAX_PATH] = {};
    const UINT answer = GetTempFileNameA(narrowFolder.get(), narrowPrefix.get(), unique, narrow);
    if (answer == 0)
        return 0;
    // With unique 0 the system has already created the file. As the caller gets no name for it, it
    // is deleted here by its narrow name; otherwise it would be left behind in the folder.
    if (widenAcp(narrow, name, MAX_PATH) == 0) {
        if (unique == 0)
            DeleteFileA(narrow);
        return 0;
    }
    return answer;
}

HANDLE CreateFileAW(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                    DWORD flags, HANDLE templateFile)
{
    if (!IsPlatformWin9x())
        return CreateFileW(name, access, share, security, disposition, flags, templateFile);
    const AcpName narrow(name);
    return narrow.ok() ? CreateFileA(narrow.get(), access, share, security, disposition, flags, templateFile)
                       : INVALID_HANDLE_VALUE;
}

BOOL DeleteFileAW(const wchar_t* name)
{
    if (!IsPlatformWin9x())
        return DeleteFileW(name);
    const AcpName narrow(name);
    return narrow.ok() ? DeleteFileA(narrow.get()) : FALSE;
}

HFONT CreateFontIndirectAW(const LOGFONTW* font)
{
    if (!IsPlatformWin9x())
        return CreateFontIndirectW(font);
    if (!font)
        return nullptr;
    // The face name is measured only within its field, since it may lack a terminator.
    const AcpName face(font->lfFaceName, wcsnlen(font->lfFaceName, LF_FACESIZE), 64);
    // A face name that needs more than 31 bytes is refused and not cut, since a cut name could
    // select another font. Twenty double-byte characters come to 40 bytes and give null.
    if (!face.ok() || std::strlen(face.get()) > LF_FACESIZE - 1)
        return nullptr;
    LOGFONTA narrow{};
    // Everything before the face name has the same layout in both records and is copied as one
    // block; the assertion below stops the build if that ceases to hold.
    std::memcpy(&narrow, font, offsetof(LOGFONTW, lfFaceName));
    static_assert(offsetof(LOGFONTW, lfFaceName) == offsetof(LOGFONTA, lfFaceName));
    // The extra byte is the terminator; at the longest, 31 bytes and the terminator fill the field
    // exactly.
    std::memcpy(narrow.lfFaceName, face.get(), std::strlen(face.get()) + 1);
    return CreateFontIndirectA(&narrow);
}

HFONT CreateFontAW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                   DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                   DWORD pitchAndFamily, const wchar_t* face)
{
    if (!IsPlatformWin9x())
        return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                           outPrecision, clipPrecision, quality, pitchAndFamily, face);
    const AcpName narrow(face, 64);
    return narrow.ok() ? CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                     charSet, outPrecision, clipPrecision, quality, pitchAndFamily, narrow.get())
                       : nullptr;
}

FILE* OpenFileAW(const wchar_t* path, const wchar_t* mode)
{
    if (!IsPlatformWin9x())
        return _wfopen(path, mode);
    if (!path || !mode)
        return nullptr;
    // The limits come from the texts themselves, at two bytes for each character and for the
    // terminator, so a long path is not held to kAcpNameSize: a mode of two characters gets 6
    // bytes.
    const AcpName narrowPath(path, (wcslen(path) + 1) * 2), narrowMode(mode, (wcslen(mode) + 1) * 2);
    if (!narrowPath.ok() || !narrowMode.ok())
        return nullptr;
    return std::fopen(narrowPath.get(), narrowMode.get());
}

HDC CreateMetaFileAW(const wchar_t* name)
{
    if (!IsPlatformWin9x())
        return CreateMetaFileW(name);
    // A null name is valid and asks for a metafile kept in memory.
    if (!name)
        return CreateMetaFileA(nullptr);
    const AcpName narrow(name);
    return narrow.ok() ? CreateMetaFileA(narrow.get()) : nullptr;
}

BOOL GetTextMetricsAW(HDC dc, TEXTMETRICW* metrics)
{
    if (!IsPlatformWin9x())
        return GetTextMetricsW(dc, metrics);
    if (!metrics)
        return FALSE;
    TEXTMETRICA narrow{};
    // On failure the caller's record is left as it was, since it is written only after this call
    // succeeds.
    if (!GetTextMetricsA(dc, &narrow))
        return FALSE;
    *metrics = TEXTMETRICW{};
    // Copied field by field because the records differ in layout: the four character fields are
    // one byte each in the narrow one and two bytes in the wide one, which shifts the fields after
    // them.
    metrics->tmHeight = narrow.tmHeight;
    metrics->tmAscent = narrow.tmAscent;
    metrics->tmDescent = narrow.tmDescent;
    metrics->tmInternalLeading = narrow.tmInternalLeading;
    metrics->tmExternalLeading = narrow.tmExternalLeading;
    metrics->tmAveCharWidth = narrow.tmAveCharWidth;
    metrics->tmMaxCharWidth = narrow.tmMaxCharWidth;
    metrics->tmWeight = narrow.tmWeight;
    metrics->tmOverhang = narrow.tmOverhang;
    metrics->tmDigitizedAspectX = narrow.tmDigitizedAspectX;
    metrics->tmDigitizedAspectY = narrow.tmDigitizedAspectY;
    metrics->tmFirstChar = widenChar(static_cast<char>(narrow.tmFirstChar));
    metrics->tmLastChar = widenChar(static_cast<char>(narrow.tmLastChar));
    metrics->tmDefaultChar = widenChar(static_cast<char>(narrow.tmDefaultChar));
    metrics->tmBreakChar = widenChar(static_cast<char>(narrow.tmBreakChar));
    metrics->tmItalic = narrow.tmItalic;
    metrics->tmUnderlined = narrow.tmUnderlined;
    metrics->tmStruckOut = narrow.tmStruckOut;
    metrics->tmPitchAndFamily = narrow.tmPitchAndFamily;
    metrics->tmCharSet = narrow.tmCharSet;
    return TRUE;
}

HDC CreateICAW(const wchar_t* driver, const wchar_t* device, const wchar_t* port, const DEVMODEW* mode)
{
    if (!IsPlatformWin9x())
        return CreateICW(driver, device, port, mode);
    const AcpName narrowDriver(driver), narrowDevice(device), narrowPort(port);
    if (!narrowDriver.ok() || !narrowDevice.ok() || !narrowPort.ok())
        return nullptr;
    if (!mode)
        return CreateICA(narrowDriver.get(), narrowDevice.get(), narrowPort.get(), nullptr);

    // The public part holds two names of 32 characters, of 32 bytes each in the narrow form; the driver's own bytes
    // follow it. Only what the host's size covers is read, and at least the words that give the sizes: a size that
    // ends inside the form name covers only the characters it holds whole, and the narrow record declares a byte for
    // each.
    constexpr std::size_t kFieldsAt = offsetof(DEVMODEW, dmSpecVersion);
    // The end of the version and size words, at byte 72. It is the least that is read, whatever
    // dmSize says.
    constexpr std::size_t kSizesEnd = offsetof(DEVMODEW, dmFields);
    constexpr std::size_t kFormAt = offsetof(DEVMODEW, dmFormName);
    constexpr std::size_t kFormEnd = offsetof(DEVMODEW, dmLogPixels);
    // Each of the two names shrinks from 64 bytes to 32, so this is 32 for each name.
    constexpr std::size_t kNameBytesSaved = CCHDEVICENAME * (sizeof(wchar_t) - sizeof(char));
    // A dmSize of 0 counts as 72 and one above 220 as 220, so the copies below stay inside both
    // records.
    const std::size_t publicSize = std::clamp<std::size_t>(mode->dmSize, kSizesEnd, sizeof(DEVMODEW));
    // Whole characters of the form name that the size covers: the name starts at byte 102, so a
    // size of 122 gives 10, a size of 102 or less gives none, and a full record gives 32.
    const std::size_t formChars =
        publicSize > kFormAt ? (std::min(publicSize, kFormEnd) - kFormAt) / sizeof(wchar_t) : 0;
    // Zero-filled, so that fields the host's size does not cover reach the driver as zeros.
    std::vector<BYTE> block(sizeof(DEVMODEA) + mode->dmDriverExtra, 0);
    auto* narrow = reinterpret_cast<DEVMODEA*>(block.data());
    const auto* from = reinterpret_cast<const BYTE*>(mode);
    // The fields between the two names hold no text and are laid out alike in both records. This
    // also copies the wide dmSize, so the narrow size has to be set afterwards.
    std::memcpy(&narrow->dmSpecVersion, from + kFieldsAt, std::min(publicSize, kFormAt) - kFieldsAt);
    if (publicSize > kFormEnd)
        std::memcpy(&narrow->dmLogPixels, from + kFormEnd, publicSize - kFormEnd);
    const AcpName deviceName(mode->dmDeviceName, wcsnlen(mode->dmDeviceName, CCHDEVICENAME), 2 * CCHDEVICENAME);
    SafeCopyNA(reinterpret_cast<char*>(narrow->dmDeviceName), CCHDEVICENAME, deviceName.get(), CCHDEVICENAME);
    if (formChars > 0) {
        const AcpName formName(mode->dmFormName, wcsnlen(mode->dmFormName, formChars), 2 * CCHFORMNAME);
        SafeCopyNA(reinterpret_cast<char*>(narrow->dmFormName), std::min<std::size_t>(formChars + 1, CCHFORMNAME),
                   formName.get(), CCHFORMNAME);
    }
    // The narrow size covers the same fields as the wide one. A full record of 220 bytes loses
    // both savings and becomes 156; a size of 122 becomes 70 + 10 = 80; a size of 72 ends before
    // the form name, loses one saving and becomes 40.
    if (publicSize >= kFormEnd)
        narrow->dmSize = static_cast<WORD>(publicSize - 2 * kNameBytesSaved);
    else if (publicSize >= kFormAt)
        narrow->dmSize = static_cast<WORD>(offsetof(DEVMODEA, dmFormName) + formChars);
    else
        narrow->dmSize = static_cast<WORD>(publicSize - kNameBytesSaved);
    // A driver looks for its own bytes directly after dmSize bytes, so they are placed by the new
    // narrow size. They are read from the host's own dmSize and not from the clamped one.
    std::memcpy(block.data() + narrow->dmSize, from + mode->dmSize, mode->dmDriverExtra);
    return CreateICA(narrowDriver.get(), narrowDevice.get(), narrowPort.get(), narrow);
}

INT_PTR DialogBoxParamAW(HINSTANCE instance, const wchar_t* templateName, HWND owner, DLGPROC procedure,
                         LPARAM parameter)
{
    if (!IsPlatformWin9x())
        return DialogBoxParamW(instance, templateName, owner, procedure, parameter);
    // A template given by number is not a pointer to text and must not be read as one; it is
    // passed on unchanged.
    if (IS_INTRESOURCE(templateName))
        return DialogBoxParamA(instance, reinterpret_cast<LPCSTR>(templateName), owner, procedure, parameter);
    const AcpName narrow(templateName);
    // DialogBoxParam itself answers -1 when the dialog cannot be created, so a failed conversion
    // looks the same to the caller.
    return narrow.ok() ? DialogBoxParamA(instance, narrow.get(), owner, procedure, parameter) : -1;
}

// No text passes here, but for a window procedure the system may answer with a handle that depends
// on whether the narrow or the wide function asks.
LONG GetWindowLongAW(HWND window, int index)
{
    return IsPlatformWin9x() ? GetWindowLongA(window, index) : GetWindowLongW(window, index);
}

int LoadStringAW(HINSTANCE instance, UINT id, wchar_t* buffer, int bufferChars)
{
    if (!IsPlatformWin9x())
        return LoadStringW(instance, id, buffer, bufferChars);
    if (!buffer || bufferChars <= 0)
        return 0;
    // Six bytes for each character wanted and one more, so that the narrow load does not cut a
    // string before the caller's limit does: a buffer of 10 characters loads into 61 bytes.
    std::vector<char> text(static_cast<std::size_t>(bufferChars) * 6 + 1, '\0');
    const int n = LoadStringA(instance, id, text.data(), static_cast<int>(text.size()));
    buffer[0] = L'\0';
    if (n <= 0)
        return 0;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    const int chars = MultiByteToWideChar(CP_ACP, 0, text.data(), n, wide.data(), n);
    // One place is kept for the terminator: 15 characters for a buffer of 10 leave 9. A failed
    // conversion counts as 0 and gives an empty string.
    const int kept = std::min(std::max(chars, 0), bufferChars - 1);
    std::copy(wide.data(), wide.data() + kept, buffer);
    buffer[kept] = L'\0';
    return kept;
}

} // namespace percall

DWORD GetProfileStringAW(const wchar_t* section, const wchar_t* key, const wchar_t* defaultText, wchar_t* buffer,
                         DWORD bufferChars)
{
    if (!IsPlatformWin9x())
        return GetProfileStringW(section, key, defaultText, buffer, bufferChars);
    if (!buffer || bufferChars == 0)
        return 0;
    const AcpName narrowSection(section), narrowKey(key), narrowDefault(defaultText);
    if (!narrowSection.ok() || !narrowKey.ok() || !narrowDefault.ok())
        return 0;
    std::vector<char> text(bufferChars, '\0');
    // The count it answers is in bytes and is not used; the answer comes from the widening below.
    GetProfileStringA(narrowSection.get(), narrowKey.get(), narrowDefault.get(), text.data(), bufferChars);
    return static_cast<DWORD>(widenAcp(text.data(), buffer, bufferChars));
}

DWORD GetModuleFileNameAW(HMODULE module, wchar_t* buffer, DWORD bufferChars)
{
    if (!buffer || bufferChars == 0)
        return 0;
    DWORD n;
    if (!IsPlatformWin9x()) {
        n = GetModuleFileNameW(module, buffer, bufferChars);
    } else {
        // Two bytes for each character and one for the terminator, so a buffer of 260 characters
        // gives 521 bytes.
        std::vector<char> name(std::size_t{bufferChars} * 2 + 1, '\0');
        const DWORD bytes = GetModuleFileNameA(module, name.data(), static_cast<DWORD>(name.size()));
        n = bytes == 0 || bytes >= name.size() ? 0 : static_cast<DWORD>(widenAcp(name.data(), buffer, bufferChars));
        // The module has a name but it was cut or could not be widened into the buffer. Setting n
        // to the full size sends this case down the same path as a cut wide name, while a failure
        // of the system call itself keeps n at 0.
        if (bytes != 0 && n == 0)
            n = bufferChars;
    }
    // GetModuleFileNameW answers the full buffer size when it cuts a name, so equality already
    // means that the name did not fit.
    if (n >= bufferChars) {
        // A cut name would be another file's name.
        buffer[0] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return n;
}

HMODULE LoadLibraryAW(const wchar_t* name)
{
    if (!IsPlatformWin9x())
        return LoadLibraryW(name);
    if (!name)
        return nullptr;
    // Sized from the name itself, as in OpenFileAW, so long paths are not held to the fixed limit.
    const AcpName narrow(name, (wcslen(name) + 1) * 2);
    return narrow.ok() ? LoadLibraryA(narrow.get()) : nullptr;
}

} // namespace qpe
