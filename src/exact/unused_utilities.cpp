// Routines of the page-exact format that no export path calls: spare spool moves and writes, a byte writer that
// bypasses the buffer, the picture mode and the paper size handed back, and small conversions.

#include "exact/exporter.h"
#include "exact/formatter.h"
#include "exact/spool.h"
#include "exact/words.h"

#include <algorithm>
#include <new>
#include <utility>

namespace qpe {

// The bound check keeps the index inside the sixteen digits: 11 gives 'b', while 16 or more gives
// '?' instead of reading past them.
char HexDigitChar(unsigned value)
{
    return value < 16 ? "0123456789abcdef"[value] : '?';
}

// The parameter is unsigned so that the comparison with 0x80 works: 0xE9 held in a signed char
// would be negative and would not match.
bool NeedsRTFEscape(unsigned char byte)
{
    return byte == '\\' || byte == '{' || byte == '}' || byte >= 0x80;
}

Status RTFPageFormatter::writeRawToChunk(const void* bytes, std::uint32_t count)
{
    // Text still in the buffer was written earlier, so it has to go out before the raw bytes to
    // keep the document in order.
    if (const Status s = flushBuffer(); s != Status::ok)
        return s;
    const auto* data = static_cast<const char*>(bytes);
    while (count > 0) {
        // A count of 70,000 goes out as pieces of 65,535 and 4,465 bytes.
        const std::uint32_t piece = std::min<std::uint32_t>(count, 65535);
        if (const Status s = writeToChunk(data, piece); s != Status::ok)
            return s;
        // A piece is counted here only after its write succeeded; a failure returns with the
        // earlier pieces already written and counted.
        if (SpoolNode* node = spool.currentNode())
            node->trackGroups(data, piece);
        data += piece;
        count -= piece;
    }
    return Status::ok;
}

Status SpoolNode::writeChecked(const void* bytes, std::uint32_t count)
{
    // Null or empty input succeeds before the file is touched, so it does not cause an unopened
    // node to be opened.
    if (!bytes || count == 0)
        return Status::ok;
    if (!handle_) {
        if (const Status s = open(); s != Status::ok)
            return s;
    }
    // INVALID_SET_FILE_POINTER can also be the low half of a real position, so only the last error
    // tells a failure from a valid result.
    if (SetFilePointer(handle_.get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        return Status::shortWrite;
    return append(bytes, count);
}

Status SpoolNode::appendShort(const void* bytes, std::uint16_t count)
{
    if (!bytes || count == 0)
        return Status::ok;
    // The move to the end happens only when this call opens the file. With a handle already open
    // the bytes land wherever its file pointer stands.
    if (!handle_) {
        if (const Status s = open(); s != Status::ok)
            return s;
        SetFilePointer(handle_.get(), 0, nullptr, FILE_END);
    }
    DWORD written = 0;
    if (!WriteFile(handle_.get(), bytes, count, &written, nullptr)) {
        switch (GetLastError()) {
        case ERROR_HANDLE_DISK_FULL:
            return Status::shortWrite;
        case ERROR_INVALID_USER_BUFFER:
            return Status::badArgument;
        default:
            return Status::failed;
        }
    }
    // WriteFile can succeed with fewer bytes than asked, which is reported like a full disk.
    return written == count ? Status::ok : Status::shortWrite;
}

Status TempFileSpool::moveLeft()
{
    if (!current_)
        return Status::badArgument;
    // At the edge of the grid the current node stays as it was.
    if (!current_->left_)
        return Status::notAvailable;
    return makeCurrent(current_->left_);
}

Status TempFileSpool::moveUp()
{
    if (!current_)
        return Status::badArgument;
    if (!current_->up_)
        return Status::notAvailable;
    return makeCurrent(current_->up_);
}

Status TempFileSpool::goToLevel(std::uint32_t level, bool create)
{
    if (!current_)
        return Status::badArgument;
    // From level 3, a request for level 1 climbs and one for level 5 descends; level 3 itself also
    // takes the descending call. The create flag matters only there, since climbing follows nodes
    // that exist.
    return current_->level_ > level ? goUpToLevel(level) : goDownToLevel(level, create);
}

bool PageSizeFromDevMode(const DEVMODEW* devMode, std::uint32_t* width, std::uint32_t* height)
{
    // The device mode gives its paper in tenths of a millimetre.
    if (!devMode || !width || !height || !(devMode->dmFields & DM_PAPERWIDTH) || !(devMode->dmFields & DM_PAPERLENGTH))
        return false;
    // An inch is 1440 twips or 254 tenths of a millimetre, and MulDiv rounds to nearest: A4's 2100
    // by 2970 becomes 11906 by 16838.
    const auto twips = [](short tenthsOfMm) { return static_cast<std::uint32_t>(MulDiv(tenthsOfMm, 1440, 254)); };
    *width = twips(devMode->dmPaperWidth);
    *height = twips(devMode->dmPaperLength);
    // The paper sizes describe the upright sheet, so landscape A4 comes back 16838 wide and 11906
    // high.
    if (devMode->dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(*width, *height);
    return true;
}

Status RTFPageFormatter::moveSpoolRight()
{
    return spool.nextPage();
}

Status RTFPageFormatter::moveSpoolToLevel(std::uint32_t level, bool create)
{
    if (const SpoolNode* node = spool.currentNode(); node && node->level() == level)
        return Status::ok;
    // Buffered text belongs to the node being left, so it is flushed before the current node
    // changes; if that fails, no move is made.
    if (const Status s = flushBuffer(); s != Status::ok)
        return s;
    return spool.goToLevel(level, create);
}

Status RTFPageFormatter::moveSpoolDown()
{
    if (const Status s = flushBuffer(); s != Status::ok)
        return s;
    return spool.moveDown();
}

// The target must come in empty and is filled only on full success, so it is still empty after any
// failure.
Status AnsiToWideAlloc(const char* text, WideArray& copy)
{
    if (copy)
        return Status::badArgument;
    if (!text)
        return Status::badArgument;
    // This reads the thread's last error, so it must run straight after the failed conversion,
    // before another call can replace it.
    auto failure = [] {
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
    };
    // A length of -1 includes the terminator in the count: "abc" needs 4 characters.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return failure();
    WideArray converted(new (std::nothrow) wchar_t[static_cast<std::size_t>(length)]);
    if (!converted)
        return Status::outOfMemory;
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, converted.get(), length) <= 0)
        return failure();
    copy = std::move(converted);
    return Status::ok;
}

std::uint32_t AnsiCodePageOfLocale(LCID locale)
{
    wchar_t text[16] = {};
    if (!GetLocaleInfoW(locale, LOCALE_IDEFAULTANSICODEPAGE, text, 16))
        return 0;
    std::uint32_t codePage = 0;
    // The code page arrives as decimal text: "1252" builds up as 1, 12, 125, 1252.
    for (const wchar_t* p = text; *p >= L'0' && *p <= L'9'; ++p)
        codePage = codePage * 10 + static_cast<std::uint32_t>(*p - L'0');
    // Values 0 and 1 skip the validity test, so a result of 0 can mean a failed query, a locale
    // that reports 0, or a code page that is not valid here.
    if (codePage <= 1)
        return codePage;
    return IsValidCodePage(codePage) ? codePage : 0;
}

void RTFPageFormatter::setPictureMode(std::uint64_t mode)
{
    pictureMode = mode;
}

// Height comes before width, the reverse of PageSizeFromDevMode, and both are plain integer
// pointers, so swapped arguments would compile. Either may be null.
void RTFPageFormatter::getDocumentPageSize(std::uint32_t* height, std::uint32_t* width) const
{
    if (height)
        *height = documentSetup.height;
    if (width)
        *width = documentSetup.width;
}

} // namespace qpe
