// Construction, settings and the two output channels of the page formatter.

#include "exact/formatter.h"

#include "foundation/guard.h"
#include "foundation/record_fields.h"
#include "foundation/settings.h"
#include "foundation/syscalls.h"
#include "rtfdoc/encoder.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cwctype>

namespace qpe {

namespace {

constexpr std::uint32_t kBufferSize = 16384;
constexpr std::uint32_t kLongDirectPiece = 4096;
// The direct channel breaks its lines after the piece that carries them past this column.
constexpr std::uint16_t kDirectLineLength = 128;
constexpr std::uint32_t kLargestCallbackPiece = 65535;
constexpr Twips kDefaultReduceFontSizeBy = 10;

Status conversionFailure()
{
    switch (GetLastError()) {
    case ERROR_INVALID_PARAMETER:
    case ERROR_INSUFFICIENT_BUFFER:
    case ERROR_INVALID_FLAGS:
        return Status::badArgument;
    case ERROR_NO_UNICODE_TRANSLATION:
        return Status::notAvailable;
    default:
        return Status::failed;
    }
}

// Text in the ANSI code page; characters it lacks become its default character.
Status toAnsi(const wchar_t* text, std::uint32_t length, std::vector<char>& bytes)
{
    bytes.assign(2 * static_cast<std::size_t>(length) + 1, 0);
    const int count = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), bytes.data(),
                                          static_cast<int>(bytes.size() - 1), nullptr, nullptr);
    if (count <= 0)
        return conversionFailure();
    bytes.resize(static_cast<std::size_t>(count));
    return Status::ok;
}

// A decimal number in points, "." as decimal point; leading blanks are skipped, no number reads as 0.
double readPoints(const std::string& text)
{
    const char* first = text.c_str();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || (*first >= '\t' && *first <= '\r')))
        ++first;
    bool negative = false;
    if (first < last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    double value = 0;
    if (std::from_chars(first, last, value, std::chars_format::general).ec != std::errc{})
        return 0;
    return negative ? -value : value;
}

} // namespace

thread_local bool hyphenReadOwed = false;

bool ReadUseOriginalHyphen()
{
    std::uint32_t value = 0;
    if (ReadRTFRegistryDWORD(HKEY_LOCAL_MACHINE, kExactSettingsKey, L"UseOriginalHyphen", &value) != WinError::ok) {
        value = 0;
        ReadRTFRegistryDWORD(HKEY_CURRENT_USER, kExactSettingsKey, L"UseOriginalHyphen", &value);
    }
    return value != 0;
}

void DefaultBufferSize(std::uint32_t* size)
{
    if (size)
        *size = kBufferSize;
}

WinError ReadRTFRegistryString(HKEY root, const wchar_t* key, const wchar_t* valueName, std::wstring* text)
{
    if (text)
        text->clear();
    UniqueRegKey opened;
    if (const LSTATUS s = RegOpenKeyExW(root, key, 0, KEY_READ, opened.put()); s != ERROR_SUCCESS)
        return winErrorFrom(static_cast<std::uint32_t>(s));
    RegistryValue value;
    if (const WinError e = ReadRegistryValue(opened.get(), valueName, value); e != WinError::ok)
        return e;
    // Whatever the value's type, its bytes are read as text.
    if (text)
        *text = RegistryText(value);
    return WinError::ok;
}

WinError ReadRTFRegistryDWORD(HKEY root, const wchar_t* key, const wchar_t* valueName, std::uint32_t* value)
{
    UniqueRegKey opened;
    if (const LSTATUS s = RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, opened.put()); s != ERROR_SUCCESS)
        return winErrorFrom(static_cast<std::uint32_t>(s));
    // Four bytes are read. A longer value fails with more data, so that a caller goes on to its next place; a
    // shorter one gives the bytes it has.
    DWORD type = REG_NONE;
    DWORD number = 0;
    DWORD size = sizeof number;
    if (const LSTATUS s =
            RegQueryValueExW(opened.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
        s != ERROR_SUCCESS)
        return winErrorFrom(static_cast<std::uint32_t>(s));
    // A value of another type is read all the same, and leaves none.
    if (type == REG_DWORD && value)
        *value = number;
    return WinError::ok;
}

RTFPageFormatter::RTFPageFormatter(const QPEFormatInitInfo* initInfo, std::uint32_t localeA, std::uint32_t localeB,
                                   std::uint32_t outputCapacity)
    : initInfo(initInfo), localeA(localeA), localeB(localeB), outputBuffer{.capacity = outputCapacity}
{
    selectPlatformFunctions();
}

RTFPageFormatter::~RTFPageFormatter()
{
    releasePictureData();
}

void RTFPageFormatter::selectPlatformFunctions()
{
    if (IsWindowsNT()) {
        platform.getTempFileName = GetTempFileNameW;
        platform.getTempPath = GetTempPathW;
        platform.createFile = CreateFileW;
        platform.deleteFile = DeleteFileW;
        platform.createFontIndirect = CreateFontIndirectW;
        platform.createFont = CreateFontW;
    } else {
        platform.getTempFileName = percall::GetTempFileNameAW;
        platform.getTempPath = percall::GetTempPathAW;
        platform.createFile = percall::CreateFileAW;
        platform.deleteFile = percall::DeleteFileAW;
        platform.createFontIndirect = percall::CreateFontIndirectAW;
        platform.createFont = percall::CreateFontAW;
    }
}

Status RTFPageFormatter::initialize()
{
    return guardedNoMemoryOutOfMemory([&] {
        defaultTabs.stops.resize(defaultTabs.count);
        for (std::uint32_t i = 0; i < defaultTabs.count; ++i)
            defaultTabs.stops[i] = static_cast<Twips>(i + 1) * defaultTabs.spacing;
        check(spool.init());
        if (outputBuffer.bytes.empty())
            outputBuffer.bytes.assign(static_cast<std::size_t>(outputBuffer.capacity) + 1, '\0');

        reduceFontSizeBy = kDefaultReduceFontSizeBy;
        std::wstring text;
        if (ReadRTFRegistryString(HKEY_LOCAL_MACHINE, kExactSettingsKey, L"ReduceFontSizeBy", &text) != WinError::ok &&
            ReadRTFRegistryString(HKEY_CURRENT_USER, kExactSettingsKey, L"ReduceFontSizeBy", &text) != WinError::ok)
            return;
        if (text.empty())
            return;
        std::vector<char> narrow;
        if (toAnsi(text.c_str(), static_cast<std::uint32_t>(text.size()), narrow) != Status::ok)
            return;
        const double points = readPoints(std::string(narrow.begin(), narrow.end()));
        // A reduction beyond the largest length stops there, as the conversion to twips could not hold it.
        constexpr double kLargestReduction = INT32_MAX;
        if (points >= 0)
            reduceFontSizeBy = points * 20 >= kLargestReduction ? INT32_MAX : static_cast<Twips>(points * 20);
    });
}

void RTFPageFormatter::setJobInfo(const QPEJobInfo* info)
{
    jobInfo = info;
}

void RTFPageFormatter::setExactModeller(IExactModeller* modeller)
{
    exactModeller = modeller;
}

void RTFPageFormatter::setDocumentPageSize(std::uint32_t height, std::uint32_t width)
{
    documentSetup.height = height;
    documentSetup.width = width;
}

void RTFPageFormatter::setDocumentMargins(std::uint32_t left, std::uint32_t right, std::uint32_t top,
                                          std::uint32_t bottom)
{
    documentSetup.leftMargin = left;
    documentSetup.rightMargin = right;
    documentSetup.topMargin = top;
    documentSetup.bottomMargin = bottom;
}

void RTFPageFormatter::releasePictureData()
{
    currentPicture.kind = QPE_PICTURE_NONE;
    currentPicture.data.reset();
    currentPicture.croppedDib.reset();
}

// ---- Body channel ----

void RTFPageFormatter::noteBodyLoss(Status status)
{
    if (bodyLoss == Status::ok)
        bodyLoss = status;
}

Status RTFPageFormatter::writeToChunk(const void* bytes, std::uint32_t count)
{
    SpoolNode* node = spool.currentNode();
    if (!node)
        return Status::badArgument;
    const Status s = node->append(bytes, count);
    if (s != Status::ok)
        noteBodyLoss(s);
    return s;
}

// The groups are counted here, over the whole batch, rather than piece by piece as the writers hand their bytes in:
// long stretches pass the count fastest. Bytes that the node did not take are counted all the same, as they were
// meant for it.
Status RTFPageFormatter::flushBuffer()
{
    if (outputBuffer.fill == 0)
        return Status::ok;
    const Status s = writeToChunk(outputBuffer.bytes.data(), outputBuffer.fill);
    if (SpoolNode* node = spool.currentNode())
        node->trackGroups(outputBuffer.bytes.data(), outputBuffer.fill);
    outputBuffer.fill = 0;
    return s;
}

namespace {

// Most pieces are a few bytes long; copied here, they cost less than a call of the runtime's copy.
void copyPiece(char* to, const char* from, std::uint32_t count)
{
    constexpr std::uint32_t kWord = sizeof(std::uint64_t);
    if (count > 8 * kWord) {
        std::memcpy(to, from, count);
        return;
    }
    for (; count >= kWord; count -= kWord, to += kWord, from += kWord)
        std::memcpy(to, from, kWord);
    if (count & 4) {
        std::memcpy(to, from, 4);
        to += 4;
        from += 4;
    }
    if (count & 2) {
        std::memcpy(to, from, 2);
        to += 2;
        from += 2;
    }
    if (count & 1)
        *to = *from;
}

} // namespace

Status RTFPageFormatter::writeBytes(const char* bytes, std::uint32_t count)
{
    if (!bytes || count == 0)
        return Status::ok;
    if (outputBuffer.bytes.empty())
        return Status::notAvailable;
    if (outputBuffer.fill + count > outputBuffer.capacity || outputBuffer.fill + count < outputBuffer.fill) {
        if (const Status s = flushBuffer(); s != Status::ok)
            return s;
    }
    if (count > outputBuffer.capacity) {
        if (const Status s = writeToChunk(bytes, count); s != Status::ok)
            return s;
        if (SpoolNode* node = spool.currentNode())
            node->trackGroups(bytes, count);
    } else {
        copyPiece(outputBuffer.bytes.data() + outputBuffer.fill, bytes, count);
        outputBuffer.fill += count;
    }
    return Status::ok;
}

Status RTFPageFormatter::writeString(const char* text)
{
    return text ? writeBytes(text, static_cast<std::uint32_t>(std::strlen(text))) : Status::ok;
}

Status RTFPageFormatter::writeEscapedText(const wchar_t* text)
{
    if (!text)
        return Status::ok;
    const std::size_t length = std::wcslen(text);
    // The setting matters only for hyphens, so it is read only for a text that holds one; a change still applies
    // from the next text on. Any other text owes the read, which the title makes up if it needs the setting.
    hyphenReadOwed = length == 0 || !std::wmemchr(text, L'-', length);
    if (!hyphenReadOwed)
        useOriginalHyphen = ReadUseOriginalHyphen();
    if (length == 0)
        return Status::ok;

    std::size_t done = 0;
    while (done < length) {
        std::size_t consumed = 0;
        std::size_t written = 0;
        bool hadUnicode = false;
        if (EncodeTextToRTF(text + done, length - done, escapeBuffer.data(), escapeBuffer.size(), &consumed, &written,
                            false, &hadUnicode, nullptr) != WinError::ok ||
            consumed == 0)
            return Status::badArgument;
        if (hadUnicode && std::strstr(escapeBuffer.data(), "\\u")) {
            if (const Status s = writeBytes("\\uc1 ", 5); s != Status::ok)
                return s;
        }
        if (const Status s = writeBytes(escapeBuffer.data(), static_cast<std::uint32_t>(written)); s != Status::ok)
            return s;
        done += consumed;
    }
    return Status::ok;
}

Status RTFPageFormatter::writeWideAsAnsi(const wchar_t* text)
{
    if (!text || !*text)
        return Status::ok;
    std::vector<char> bytes;
    if (const Status s = toAnsi(text, static_cast<std::uint32_t>(std::wcslen(text)), bytes); s != Status::ok)
        return s;
    return writeBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

Status RTFPageFormatter::writeHexBytes(const std::uint8_t* data, std::uint32_t count)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (const Status s = flushBuffer(); s != Status::ok)
        return s;
    if (!data || outputBuffer.bytes.empty())
        return count == 0 ? Status::ok : Status::badArgument;
    const std::uint32_t pass = std::max<std::uint32_t>(outputBuffer.capacity / 2, 1);
    while (count > 0) {
        const std::uint32_t bytes = std::min(count, pass);
        char* out = outputBuffer.bytes.data();
        for (std::uint32_t i = 0; i < bytes; ++i) {
            *out++ = kDigits[data[i] >> 4];
            *out++ = kDigits[data[i] & 0x0F];
        }
        // Hexadecimal digits open and close no group, so they pass by the count.
        if (const Status s = writeToChunk(outputBuffer.bytes.data(), 2 * bytes); s != Status::ok)
            return s;
        data += bytes;
        count -= bytes;
    }
    return Status::ok;
}

// ---- Direct channel ----

namespace {

Status callHost(const QPEJobInfo* jobInfo, const char* bytes, std::uint16_t count)
{
    // The host's record may be shorter than ours: nothing beyond its size is read.
    const auto output = fieldOr(jobInfo, &QPEJobInfo::outputCallback, nullptr);
    if (!output)
        return Status::badArgument;
    std::uint16_t written = 0;
    const std::uint32_t result = output(fieldOr(jobInfo, &QPEJobInfo::context, nullptr), 0, count, &written, bytes);
    if (result != 0)
        return statusFrom(static_cast<std::int32_t>(result));
    return written == count ? Status::ok : Status::shortWrite;
}

} // namespace

Status RTFPageFormatter::writeDirect(const wchar_t* text, std::uint16_t length)
{
    if (length == 0)
        return Status::ok;
    if (!text)
        return Status::badArgument;
    return guardedNoMemoryFails([&] {
        std::vector<char> bytes;
        check(toAnsi(text, length, bytes));
        // A text of up to 65,535 characters can need more bytes than one call of the host carries.
        std::size_t done = 0;
        while (done < bytes.size()) {
            const auto piece =
                static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size() - done, kLargestCallbackPiece));
            check(callHost(jobInfo, bytes.data() + done, piece));
            done += piece;
        }
        directColumn = static_cast<std::uint16_t>(std::min<std::size_t>(directColumn + bytes.size(), 0xFFFF));
        if (directColumn > kDirectLineLength) {
            check(callHost(jobInfo, "\r\n", 2));
            directColumn = 0;
        }
    });
}

Status RTFPageFormatter::writeDirectLong(const wchar_t* text, std::uint32_t length)
{
    if (length < kLongDirectPiece)
        return writeDirect(text, static_cast<std::uint16_t>(length));
    if (!text)
        return Status::badArgument;
    return guardedNoMemoryOutOfMemory([&] {
        std::vector<char> bytes;
        check(toAnsi(text, length, bytes));
        std::vector<char> piece(kLongDirectPiece);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const std::size_t count = std::min<std::size_t>(bytes.size() - done, kLongDirectPiece);
            std::memcpy(piece.data(), bytes.data() + done, count);
            check(callHost(jobInfo, piece.data(), static_cast<std::uint16_t>(count)));
            done += count;
        }
        if (done > kDirectLineLength) {
            check(callHost(jobInfo, "\r\n", 2));
            directColumn = 0;
        }
    });
}

} // namespace qpe
