// No export path calls these: the text conversions into new copies and caller buffers, path pieces, BSTR copies
// and byte narrowing and widening that complete the text functions.

#include "foundation/unused_text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <new>
#include <string_view>

namespace qpe {

namespace {

// Windows counts in int; longer texts are refused rather than cut.
bool fitsInt(std::size_t n)
{
    return n <= static_cast<std::size_t>(INT_MAX);
}

bool copyPiece(std::wstring_view piece, wchar_t* buffer, std::size_t bufferChars)
{
    // A null buffer means that the caller does not want this piece, which counts as success.
    if (!buffer)
        return true;
    // The terminator needs a place too: 3 characters require a buffer of 4.
    if (piece.size() >= bufferChars)
        return false;
    std::copy(piece.begin(), piece.end(), buffer);
    buffer[piece.size()] = L'\0';
    return true;
}

void clear(wchar_t* buffer, std::size_t bufferChars)
{
    // Tolerates the null or empty buffers that callers may pass for unwanted pieces.
    if (buffer && bufferChars)
        buffer[0] = L'\0';
}

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

} // namespace

int ConvertAnsiToWideN(const char* text, std::uint32_t byteCount, WideArray& copy)
{
    // The old copy goes first, so after any failure copy is null and never holds stale text.
    copy.reset();
    if (!text || byteCount == 0 || !fitsInt(byteCount))
        return 0;
    // Read once, so that measuring and converting use the same code page.
    const UINT codePage = ConversionCodePage();
    const int bytes = static_cast<int>(byteCount);
    const int needed = MultiByteToWideChar(codePage, 0, text, bytes, nullptr, 0);
    if (needed <= 0)
        return 0;
    // The extra element holds a terminator, because a counted text need not end in one. Failed
    // allocation gives 0 rather than an exception.
    WideArray array(new (std::nothrow) wchar_t[static_cast<std::size_t>(needed) + 1]);
    if (!array)
        return 0;
    const int converted = MultiByteToWideChar(codePage, 0, text, bytes, array.get(), needed);
    if (converted <= 0)
        return 0;
    array[static_cast<std::size_t>(converted)] = L'\0';
    copy = std::move(array);
    // The terminator added above is not counted, but one inside the input's byteCount is.
    return converted;
}

int ConvertAnsiToWide(const char* text, WideArray& copy)
{
    copy.reset();
    if (!text)
        return 0;
    const std::size_t length = std::strlen(text);
    // Keeps length + 1 from wrapping to 0 in 32 bits; the counted version then refuses what
    // exceeds INT_MAX.
    if (length >= UINT32_MAX)
        return 0;
    // The terminator is converted as part of the text, so "abc" returns 4 and an empty string 1,
    // which sets it apart from the 0 of a failure.
    return ConvertAnsiToWideN(text, static_cast<std::uint32_t>(length + 1), copy);
}

// Mirrors ConvertAnsiToWideN: measure, allocate one more, convert, and hand over only a complete
// copy. The result counts bytes, which can exceed charCount in a multibyte code page.
int ConvertWideToAnsiN(const wchar_t* text, std::uint32_t charCount, NarrowArray& copy)
{
    copy.reset();
    if (!text || charCount == 0 || !fitsInt(charCount))
        return 0;
    const UINT codePage = ConversionCodePage();
    const int chars = static_cast<int>(charCount);
    const int needed = WideCharToMultiByte(codePage, 0, text, chars, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return 0;
    NarrowArray array(new (std::nothrow) char[static_cast<std::size_t>(needed) + 1]);
    if (!array)
        return 0;
    const int converted = WideCharToMultiByte(codePage, 0, text, chars, array.get(), needed, nullptr, nullptr);
    if (converted <= 0)
        return 0;
    array[static_cast<std::size_t>(converted)] = '\0';
    copy = std::move(array);
    return converted;
}

int ConvertWideToAnsi(const wchar_t* text, NarrowArray& copy)
{
    copy.reset();
    if (!text)
        return 0;
    const std::size_t length = std::wcslen(text);
    if (length >= UINT32_MAX)
        return 0;
    // As in ConvertAnsiToWide, the returned count includes the terminator.
    return ConvertWideToAnsiN(text, static_cast<std::uint32_t>(length + 1), copy);
}

// bufferUnits counts wide characters when toWide is set and bytes otherwise. The untyped pointers
// must match the direction, since nothing here can check them.
int ConvertText(bool toWide, const void* text, void* buffer, std::size_t bufferUnits)
{
    if (toWide)
        return AnsiToWideBuffer(static_cast<const char*>(text), static_cast<wchar_t*>(buffer), bufferUnits);
    return WideToAnsiBuffer(static_cast<const wchar_t*>(text), static_cast<char*>(buffer), bufferUnits);
}

int AnsiToWideBuffer(const char* text, wchar_t* buffer, std::size_t bufferChars)
{
    if (!text || !buffer || bufferChars == 0)
        return 0;
    const int chars = static_cast<int>(std::min<std::size_t>(bufferChars, INT_MAX));
    // The length -1 makes Windows convert up to and including the terminator, so the result counts
    // it.
    const int converted = MultiByteToWideChar(ConversionCodePage(), 0, text, -1, buffer, chars);
    // A buffer that is too small fails the call and may hold part of the text; it is emptied, not
    // left truncated.
    if (converted <= 0)
        buffer[0] = L'\0';
    return std::max(converted, 0);
}

int AnsiToWideBufferN(const char* text, std::uint32_t byteCount, wchar_t* buffer, std::size_t bufferChars)
{
    // The smallest useful buffer holds one character and a terminator. These refusals leave the
    // buffer untouched.
    if (!text || byteCount == 0 || !fitsInt(byteCount) || !buffer || bufferChars < 2)
        return 0;
    // One element is held back, because a counted conversion writes no terminator of its own.
    const int chars = static_cast<int>(std::min<std::size_t>(bufferChars - 1, INT_MAX));
    const int converted =
        MultiByteToWideChar(ConversionCodePage(), 0, text, static_cast<int>(byteCount), buffer, chars);
    // A failure puts the terminator at index 0, so the buffer reads as empty; otherwise it follows
    // the last converted character.
    buffer[std::max(converted, 0)] = L'\0';
    return std::max(converted, 0);
}

int WideToAnsiBuffer(const wchar_t* text, char* buffer, std::size_t bufferSize)
{
    if (!text || !buffer || bufferSize == 0)
        return 0;
    const int bytes = static_cast<int>(std::min<std::size_t>(bufferSize, INT_MAX));
    const int converted = WideCharToMultiByte(ConversionCodePage(), 0, text, -1, buffer, bytes, nullptr, nullptr);
    if (converted <= 0)
        buffer[0] = '\0';
    return std::max(converted, 0);
}

int WideToAnsiBufferN(const wchar_t* text, std::uint32_t charCount, char* buffer, std::size_t bufferSize)
{
    if (!text || charCount == 0) {
        // Only a missing text sets the last error here; the refusals below return 0 without
        // setting it.
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!fitsInt(charCount) || !buffer || bufferSize < 2)
        return 0;
    // Holds back one byte for the terminator, as AnsiToWideBufferN does.
    const int bytes = static_cast<int>(std::min<std::size_t>(bufferSize - 1, INT_MAX));
    const int converted = WideCharToMultiByte(ConversionCodePage(), 0, text, static_cast<int>(charCount), buffer, bytes,
                                              nullptr, nullptr);
    buffer[std::max(converted, 0)] = '\0';
    return std::max(converted, 0);
}

// Cuts the path from the front: "C:\docs\a.tar.gz" gives "C:", "\docs\", "a.tar" and ".gz". The
// pieces keep their colon, separators and dot, so joining them restores the path. A null path
// gives four empty pieces.
int SplitPathW(const wchar_t* path, wchar_t* drive, std::size_t driveChars, wchar_t* folder, std::size_t folderChars,
               wchar_t* name, std::size_t nameChars, wchar_t* extension, std::size_t extensionChars)
{
    std::wstring_view rest(path ? path : L"");
    std::wstring_view drivePart;
    if (rest.size() >= 2 && rest[1] == L':') {
        drivePart = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    const auto lastSeparator = rest.find_last_of(L"\\/");
    const std::size_t folderLength = lastSeparator == std::wstring_view::npos ? 0 : lastSeparator + 1;
    const std::wstring_view folderPart = rest.substr(0, folderLength);
    rest.remove_prefix(folderLength);
    const auto dot = rest.find_last_of(L'.');
    // Without a dot, npos takes all that is left as the name.
    const std::wstring_view namePart = rest.substr(0, dot);
    const std::wstring_view extensionPart = dot == std::wstring_view::npos ? std::wstring_view() : rest.substr(dot);

    if (copyPiece(drivePart, drive, driveChars) && copyPiece(folderPart, folder, folderChars) &&
        copyPiece(namePart, name, nameChars) && copyPiece(extensionPart, extension, extensionChars))
        return 0;
    // Pieces in front of the failing one have been written already, so all four are emptied and no
    // caller sees half a split.
    clear(drive, driveChars);
    clear(folder, folderChars);
    clear(name, nameChars);
    clear(extension, extensionChars);
    return ERROR_INSUFFICIENT_BUFFER;
}

int MakePathW(wchar_t* buffer, std::size_t bufferChars, const wchar_t* drive, const wchar_t* folder,
              const wchar_t* name, const wchar_t* extension)
{
    // Built in a string of its own, so the buffer is written only after all inputs have been read.
    std::wstring path;
    if (drive && *drive) {
        // Only the first character counts, so "C" and "C:" give the same drive.
        path += drive[0];
        path += L':';
    }
    if (folder && *folder) {
        path += folder;
        // No separator is put between drive and folder: "C", "docs", "a" and "txt" give
        // "C:docs\a.txt", which is relative to the drive's current folder.
        if (!isSeparator(path.back()))
            path += L'\\';
    }
    if (name)
        path += name;
    if (extension && *extension) {
        if (*extension != L'.')
            path += L'.';
        path += extension;
    }
    // The null test must come first, because copyPiece reports success for a null buffer.
    if (!buffer || !copyPiece(path, buffer, bufferChars)) {
        clear(buffer, bufferChars);
        return ERROR_INSUFFICIENT_BUFFER;
    }
    return 0;
}

std::size_t SafeLengthA(const char* text)
{
    return text ? std::strlen(text) : 0;
}

int CopyBstrW(BSTR text, WideArray& copy)
{
    copy.reset();
    // A null BSTR returns 0 and leaves copy null; an empty one also returns 0 but yields an
    // allocated empty string.
    if (!text)
        return 0;
    const UINT length = SysStringLen(text);
    WideArray array(new (std::nothrow) wchar_t[std::size_t{length} + 1]());
    // -1 sets a failed allocation apart from an empty text.
    if (!array)
        return -1;
    SafeCopyW(array.get(), std::size_t{length} + 1, text);
    copy = std::move(array);
    return static_cast<int>(length);
}

BSTR SafeSysAllocString(const wchar_t* text)
{
    return text ? SysAllocString(text) : nullptr;
}

bool NarrowBytes(const void* in, std::size_t inBytes, void* out, std::size_t outBytes)
{
    // An odd last byte is ignored: 5 bytes hold 2 units.
    const std::size_t units = inBytes / 2;
    // Null pointers are accepted only when there is nothing to convert.
    if (outBytes < units || (units && (!in || !out)))
        return false;
    const auto* from = static_cast<const std::uint8_t*>(in);
    auto* to = static_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < units; ++i) {
        std::uint16_t unit;
        // memcpy allows input that is not aligned for 16-bit access.
        std::memcpy(&unit, from + 2 * i, 2);
        // Only the low byte is kept, with no code page involved: 0x0141 becomes 0x41.
        to[i] = static_cast<std::uint8_t>(unit & 0xFF);
    }
    return true;
}

bool WidenBytes(const void* in, std::size_t inBytes, void* out, std::size_t outBytes)
{
    // Halving outBytes avoids the overflow that doubling inBytes could cause; 3 bytes need an
    // output of at least 6.
    if (inBytes > outBytes / 2 || (inBytes && (!in || !out)))
        return false;
    const auto* from = static_cast<const std::uint8_t*>(in);
    auto* to = static_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < inBytes; ++i) {
        // Low byte first, so 0x41 becomes 41 00. The buffers must not overlap: converting in place
        // would overwrite input bytes before they are read.
        to[2 * i] = from[i];
        to[2 * i + 1] = 0;
    }
    return true;
}

} // namespace qpe
