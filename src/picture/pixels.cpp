/*
 * Turns packed bitmaps with palette, masked or whole-byte pixels into plain 24- or 32-bit ones.
 * convertPixels checks the source, refuses encoded pixels, makes sure the target is large enough,
 * writes a new header and hands the rows one by one to convertRow. That function works on any
 * single row but trusts its layout, so the layout has to come from a successful checkDib on the
 * same bytes. Callers that allocate the target ask convertedSize first, with the same bit count.
 * No state is kept between calls.
 */
#include "picture/pixels.h"

#include "foundation/guard.h"

#include <bit>
#include <cstring>
#include <limits>

namespace qpe {

namespace {

// One colour component of a masked pixel, scaled to 8 bits.
std::uint8_t component(std::uint32_t pixel, std::uint32_t mask)
{
    // An empty mask has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined.
    if (mask == 0)
        return 0;
    const int low = std::countr_zero(mask);
    // The mask 0xF800 has low = 11 and width = 32 - 16 - 11 = 5.
    const int width = 32 - std::countl_zero(mask) - low;
    const std::uint32_t value = (pixel & mask) >> low;
    // Narrow components are shifted up without filling the low bits, so a full 5-bit 31 becomes
    // 248, not 255. Wide ones lose their low bits: a 10-bit 1023 becomes 255.
    return static_cast<std::uint8_t>(width <= 8 ? value << (8 - width) : value >> (width - 8));
}

// The leftmost pixel sits in the highest bits of a byte: in 4-bit rows the byte 0xA3 holds index
// 10, then 3. In 1-bit rows pixel 9 is bit 6 of the second byte.
std::uint32_t paletteIndex(const std::uint8_t* row, std::uint32_t x, std::uint32_t bits)
{
    switch (bits) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    default:
        return row[x];
    }
}

} // namespace

void convertRow(const std::uint8_t* dib, const DibLayout& layout, std::uint32_t row, std::uint8_t* out,
                unsigned pixelBytes, PixelOrder from, PixelOrder to)
{
    const std::uint8_t* source = dib + layout.pixelOffset + std::size_t{row} * layout.stride;
    const auto width = static_cast<std::uint32_t>(layout.width);
    // 16-bit pixels count as masked whatever their compression, because their components don't
    // fill whole bytes; they rely on the masks in the layout.
    const bool masked = layout.compression == DibCompression::bitFields ||
                        layout.compression == DibCompression::alphaBitFields || layout.bitCount == 16;
    // Receives colours already separated by name, so `from` plays no part for palette and masked
    // pixels.
    auto put = [&](std::uint8_t* pixel, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
        pixel[0] = to == PixelOrder::bgr ? blue : red;
        pixel[1] = green;
        pixel[2] = to == PixelOrder::bgr ? red : blue;
        if (pixelBytes == 4)
            pixel[3] = 0;
    };
    // Whole-byte colours (every photograph) take one plain loop, not a choice per pixel.
    if ((layout.bitCount == 24 || layout.bitCount == 32) && !masked) {
        const unsigned step = layout.bitCount / 8;
        // When the orders differ, the outer bytes trade places: 10, 20, 30 becomes 30, 20, 10.
        // When they match, first = 0 and last = 2 keep them.
        const unsigned first = from != to ? 2 : 0, last = 2 - first;
        for (std::uint32_t x = 0; x < width; ++x, source += step, out += pixelBytes) {
            out[0] = source[first];
            out[1] = source[1];
            out[2] = source[last];
            if (pixelBytes == 4)
                out[3] = 0;
        }
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x, out += pixelBytes) {
        switch (layout.bitCount) {
        case 1:
        case 4:
        case 8: {
            RGBQUAD color{};
            dibColor(dib, layout, paletteIndex(source, x, layout.bitCount), color);
            put(out, color.rgbBlue, color.rgbGreen, color.rgbRed);
            break;
        }
        default: { // 16 bits, or 32 bits through masks
            std::uint32_t pixel = 0;
            // A copy avoids reading through a misaligned pointer. For 16-bit pixels it fills the
            // low two bytes and leaves the others zero.
            std::memcpy(&pixel, source + std::size_t{x} * (layout.bitCount / 8), layout.bitCount / 8);
            put(out, component(pixel, layout.blueMask), component(pixel, layout.greenMask),
                component(pixel, layout.redMask));
            break;
        }
        }
    }
}

std::size_t convertedSize(const DibLayout& layout, std::uint32_t bits)
{
    const std::size_t stride = DibStride(bits, static_cast<std::uint32_t>(layout.width));
    // Dividing the limit avoids forming a product that could already have wrapped.
    if (stride == 0 || stride > (std::numeric_limits<std::size_t>::max() - sizeof(BITMAPINFOHEADER)) / layout.rows)
        return 0;
    return stride * layout.rows + sizeof(BITMAPINFOHEADER);
}

WinError convertPixels(const void* src, std::size_t srcSize, void* dst, std::size_t dstSize, std::int32_t dstBits,
                       PixelOrder from, PixelOrder to)
{
    if (!src || !dst || srcSize == 0 || dstSize == 0)
        return WinError::invalidParameter;
    DibLayout layout;
    if (const auto status = checkDib(src, srcSize, layout); status != WinError::ok)
        return status;
    if (layout.encoded())
        return WinError::notImplemented;
    const std::uint32_t bits = dstBits > 24 ? 32 : 24;
    const std::size_t total = convertedSize(layout, bits);
    if (total == 0)
        return WinError::invalidParameter;
    // All refusals come before the first write, so a failed call leaves dst unchanged.
    if (dstSize < total)
        return WinError::insufficientBuffer;

    const std::size_t stride = DibStride(bits, static_cast<std::uint32_t>(layout.width));
    const std::size_t image = stride * layout.rows;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = layout.width;
    header.biHeight = layout.height;
    header.biPlanes = layout.planes;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    // An uncompressed bitmap may give 0 here, which covers images too large for the field.
    header.biSizeImage = image <= std::numeric_limits<DWORD>::max() ? static_cast<DWORD>(image) : 0;
    auto* target = static_cast<std::uint8_t*>(dst);
    std::memcpy(target, &header, sizeof header);

    const auto* source = static_cast<const std::uint8_t*>(src);
    std::uint8_t* row = target + sizeof header;
    for (std::uint32_t r = 0; r < layout.rows; ++r, row += stride) {
        // convertRow writes only the pixels, so the padding has to be cleared here: 5 pixels of 24
        // bits fill 15 bytes of a 16-byte row.
        std::memset(row, 0, stride);
        convertRow(source, layout, r, row, bits / 8, from, to);
    }
    return WinError::ok;
}

} // namespace qpe
