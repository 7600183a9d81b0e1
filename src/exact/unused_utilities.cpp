// Routines of the page-exact format that no export path calls: spare spool moves and writes, a byte writer that
// bypasses the buffer, and small conversions.

#include "exact/exporter.h"
#include "exact/formatter.h"
#include "exact/spool.h"

#include <algorithm>
#include <utility>

namespace qpe {

char HexDigitChar(unsigned value)
{
    return value < 16 ? "0123456789abcdef"[value] : '?';
}

bool NeedsRTFEscape(unsigned char byte)
{
    return byte == '\\' || byte == '{' || byte == '}' || byte >= 0x80;
}

Status RTFPageFormatter::writeRawToChunk(const void* bytes, std::uint32_t count)
{
    if (const Status s = flushBuffer(); s != Status::ok)
        return s;
    const auto* data = static_cast<const char*>(bytes);
    while (count > 0) {
        const std::uint32_t piece = std::min<std::uint32_t>(count, 65535);
        if (const Status s = writeToChunk(data, piece); s != Status::ok)
            return s;
        if (SpoolNode* node = spool.currentNode())
            node->trackGroups(data, piece);
        data += piece;
        count -= piece;
    }
    return Status::ok;
}

Status SpoolNode::writeChecked(const void* bytes, std::uint32_t count)
{
    if (!bytes || count == 0)
        return Status::ok;
    if (!handle_) {
        if (const Status s = open(); s != Status::ok)
            return s;
    }
    if (SetFilePointer(handle_.get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        return Status::shortWrite;
    return append(bytes, count);
}

Status SpoolNode::appendShort(const void* bytes, std::uint16_t count)
{
    if (!bytes || count == 0)
        return Status::ok;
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
    return written == count ? Status::ok : Status::shortWrite;
}

Status TempFileSpool::moveLeft()
{
    if (!current_)
        return Status::badArgument;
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
    return current_->level_ > level ? goUpToLevel(level) : goDownToLevel(level, create);
}

bool PageSizeFromDevMode(const DEVMODEW* devMode, std::uint32_t* width, std::uint32_t* height)
{
    // The device mode gives its paper in tenths of a millimetre.
    if (!devMode || !width || !height || !(devMode->dmFields & DM_PAPERWIDTH) || !(devMode->dmFields & DM_PAPERLENGTH))
        return false;
    const auto twips = [](short tenthsOfMm) { return static_cast<std::uint32_t>(MulDiv(tenthsOfMm, 1440, 254)); };
    *width = twips(devMode->dmPaperWidth);
    *height = twips(devMode->dmPaperLength);
    if (devMode->dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(*width, *height);
    return true;
}

} // namespace qpe
