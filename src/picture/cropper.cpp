/*
 * Cuts a rectangle out of a packed bitmap and builds a new packed bitmap from it. Both crop
 * methods first let plan check the source, clamp the rectangle and work out the size, then
 * allocate that size and let fill write header, colour table and rows. fill checks nothing itself
 * and relies on a Cut that plan accepted. Pixels are copied as bits, so one path serves depths
 * below 8 as well as whole-byte pixels.
 */
#include "picture/cropper.h"

#include "foundation/guard.h"
#include "foundation/owners.h"

#include <cstring>

namespace qpe {

namespace {

// Copies `bits` bits starting at bit `offset` of `source` (most significant bit first) to the start of `target`;
// the bits behind them in the last byte are zero. `sourceBytes` bounds what is read.
void copyBits(const std::uint8_t* source, std::size_t sourceBytes, std::size_t offset, std::size_t bits,
              std::uint8_t* target)
{
    // For 10 bits from offset 3, first is 0, shift is 3 and bytes is 2: each target byte joins the
    // low 5 bits of one source byte with the top 3 bits of the next.
    const std::size_t first = offset / 8;
    const unsigned shift = offset % 8;
    const std::size_t bytes = (bits + 7) / 8;
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::size_t at = first + i;
        unsigned value = static_cast<unsigned>(source[at]) << shift;
        // The last byte of a row has no successor to borrow from; reading on would run into the
        // next row or past the bitmap.
        if (shift && at + 1 < sourceBytes)
            value |= source[at + 1] >> (8 - shift);
        target[i] = static_cast<std::uint8_t>(value);
    }
    // With 10 bits the tail is 2, and 0xFF00 >> 2 has the low byte 0xC0, which keeps the top two
    // bits.
    if (const unsigned tail = bits % 8)
        target[bytes - 1] &= static_cast<std::uint8_t>(0xFF00u >> tail);
}

} // namespace

void CDibCropper::setDib(const void* dib, std::size_t size)
{
    dib_ = static_cast<const std::uint8_t*>(dib);
    size_ = size;
}

WinError CDibCropper::plan(std::uint64_t left, std::uint64_t right, std::uint64_t top, std::uint64_t bottom,
                           Cut& cut) const
{
    if (!dib_)
        return WinError::invalidParameter;
    if (const auto status = checkDib(dib_, size_, cut.layout); status != WinError::ok)
        return status;
    // fill rewrites the header as a BITMAPINFOHEADER, so longer and shorter headers are refused.
    if (cut.layout.headerSize != sizeof(BITMAPINFOHEADER))
        return WinError::invalidParameter;
    if (cut.layout.encoded())
        return WinError::notImplemented;
    const std::uint64_t width = static_cast<std::uint32_t>(cut.layout.width);
    const std::uint64_t rows = cut.layout.rows;
    // In a bitmap 100 pixels wide, left 90 and right 500 give right 99 and a width of 10. left is
    // not clamped, so left 100 exceeds right and fails below.
    right = std::min(right, width - 1);
    bottom = std::min(bottom, rows - 1);
    if (left > right || top > bottom)
        return WinError::invalidParameter;
    cut.left = static_cast<std::uint32_t>(left);
    cut.top = static_cast<std::uint32_t>(top);
    cut.width = static_cast<std::uint32_t>(right - left + 1);
    cut.height = static_cast<std::uint32_t>(bottom - top + 1);
    cut.stride = DibStride(cut.layout.bitCount, cut.width);
    // No larger than the source, so nothing overflows.
    cut.size = cut.layout.pixelOffset + cut.stride * cut.height;
    return WinError::ok;
}

void CDibCropper::fill(const Cut& cut, std::uint8_t* target) const
{
    const DibLayout& layout = cut.layout;
    // Everything before the pixels is taken over unchanged, colour table included; only width,
    // height and image size are then replaced.
    std::memcpy(target, dib_, layout.pixelOffset);
    BITMAPINFOHEADER header;
    std::memcpy(&header, target, sizeof header);
    header.biWidth = static_cast<LONG>(cut.width);
    // A negative height marks a top-down bitmap, so the sign must match the row order that is
    // copied below.
    header.biHeight = layout.topDown() ? -static_cast<LONG>(cut.height) : static_cast<LONG>(cut.height);
    header.biSizeImage = static_cast<DWORD>(cut.stride * cut.height);
    std::memcpy(target, &header, sizeof header);

    // Rows go in stored order: for a bottom-up bitmap the rectangle's bottom row is stored first.
    const std::uint32_t firstStored = layout.topDown() ? cut.top : layout.rows - 1 - (cut.top + cut.height - 1);
    const std::size_t bits = layout.bitCount;
    std::uint8_t* row = target + layout.pixelOffset;
    // With 100 bottom-up rows, top 10 and height 20, firstStored is 70; stored rows 70 to 89 hold
    // picture rows 29 up to 10.
    for (std::uint32_t r = 0; r < cut.height; ++r, row += cut.stride) {
        const std::uint8_t* source = dib_ + layout.pixelOffset + std::size_t{firstStored + r} * layout.stride;
        // copyBits writes only the bytes that hold pixels, so the padding up to the stride is
        // cleared here.
        std::memset(row, 0, cut.stride);
        copyBits(source, layout.stride, cut.left * bits, cut.width * bits, row);
    }
}

WinError CDibCropper::cropToGlobal(std::uint64_t left, std::uint64_t right, std::uint64_t top, std::uint64_t bottom,
                                   HGLOBAL* out) const
{
    if (!out)
        return WinError::invalidParameter;
    *out = nullptr;
    Cut cut;
    if (const auto status = plan(left, right, top, bottom, cut); status != WinError::ok)
        return status;
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cut.size));
    if (!block)
        return WinError::notEnoughMemory;
    {
        // The inner scope ends the lock before the handle is released to the caller. On a failed
        // lock, block still owns the memory and *out stays null.
        const GlobalLock<std::uint8_t> locked(block.get());
        if (!locked)
            return WinError::notEnoughMemory;
        fill(cut, locked.get());
    }
    *out = block.release();
    return WinError::ok;
}

WinError CDibCropper::cropToBuffer(std::uint64_t left, std::uint64_t right, std::uint64_t top, std::uint64_t bottom,
                                   std::vector<std::uint8_t>& out) const
{
    Cut cut;
    // A rejected rectangle leaves out as it was, whereas cropToGlobal nulls its result first.
    if (const auto status = plan(left, right, top, bottom, cut); status != WinError::ok)
        return status;
    return guardedWinNoMemoryOutOfMemory([&] {
        out.assign(cut.size, 0);
        fill(cut, out.data());
    });
}

} // namespace qpe
