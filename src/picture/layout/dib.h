#pragma once
// The layout of a packed device-independent bitmap (header, masks, colour table, pixel rows), checked once against
// the block that holds it. Every routine that reads a bitmap from outside goes through checkDib first and then finds
// the parts through the layout, never through fixed offsets; a header whose parts do not fit answers
// WinError::invalidParameter. A metafile record may keep a bitmap's header and its pixels apart: checkDibHeader
// checks the first part alone, and the caller the pixels against their own byte count.

#include "foundation/status.h"

#include <cstddef>
#include <cstdint>
#include <vector>
#include <windows.h>

namespace qpe {

// Compression values of a bitmap header.
enum class DibCompression : std::uint32_t
{
    rgb = BI_RGB,
    rle8 = BI_RLE8,
    rle4 = BI_RLE4,
    bitFields = BI_BITFIELDS,
    jpeg = BI_JPEG,
    png = BI_PNG,
    alphaBitFields = 6,
};

// Bytes of one pixel row: whole bytes, padded to a multiple of 4. Zero when the row would not fit in size_t.
std::size_t DibStride(std::uint32_t bits, std::uint32_t width);

struct DibLayout
{
    std::uint32_t headerSize = 0; // 12 for a core header, 40 or one of the later info headers
    bool core = false;
    std::int32_t width = 0;  // above 0
    std::int32_t height = 0; // as stored: negative for rows stored top-down
    std::uint32_t rows = 0;  // |height|, above 0
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0; // 1, 4, 8, 16, 24 or 32 (0 only for embedded JPEG or PNG)
    DibCompression compression = DibCompression::rgb;

    // Colour masks of 16- and 32-bit pixels: from the header or the fields behind it, else the defaults of the
    // depth (5-5-5 for 16 bits, 8-8-8 for 32). All 0 for other depths.
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::size_t masksOffset = 0; // the mask fields behind a 40-byte header; 0 when there are none
    std::size_t masksBytes = 0;

    std::size_t colorTableOffset = 0;
    std::uint32_t colorCount = 0;     // entries present in the block
    std::uint32_t colorEntrySize = 0; // 3 (RGBTRIPLE) behind a core header, else 4 (RGBQUAD)

    std::size_t stride = 0;      // bytes of one stored row (0 for compressed pixels)
    std::size_t pixelOffset = 0; // bytes from the start of the block to the first pixel: header, masks, colour table
    std::size_t pixelBytes = 0;  // stride × rows, or the header's image size for compressed pixels

    bool topDown() const { return height < 0; }
    // Run-length or embedded-codec pixels, which cannot be read row by row.
    bool encoded() const
    {
        return compression != DibCompression::rgb && compression != DibCompression::bitFields &&
               compression != DibCompression::alphaBitFields;
    }
    std::size_t totalBytes() const { return pixelOffset + pixelBytes; }

    // The stored row that shows image row `fromTop` (0 = top of the picture).
    std::uint32_t storedRow(std::uint32_t fromTop) const { return topDown() ? fromTop : rows - 1 - fromTop; }
};

// Checks the bitmap in [data, data + size) and describes it. WinError::invalidParameter for an empty block, an
// unknown header size, depth or compression, a colour table larger than the depth can address, or any part
// (header, masks, table, pixels) that reaches outside the block; every size is computed without overflow.
WinError checkDib(const void* data, std::size_t size, DibLayout& layout);

// As checkDib for the header, masks and colour table in [data, data + size); the pixels are not looked for there.
// layout.pixelBytes is what they need wherever they lie.
WinError checkDibHeader(const void* data, std::size_t size, DibLayout& layout);

// A colour of the table as blue, green, red; false for an index beyond the table.
bool dibColor(const void* data, const DibLayout& layout, std::uint32_t index, RGBQUAD& color);

// Row order of a normalised copy: as the bitmap stores them, or bottom-up, as every metafile reader draws upright.
enum class DibRowOrder
{
    asStored,
    bottomUp,
};

// Whether a checked bitmap already has the form that normalizedDib gives, so that its bytes can go to GDI as they
// are (rows in stored order).
bool isNormalDib(const void* data, const DibLayout& layout);

// A copy of a checked bitmap in the one form that every GDI, and every recorder of metafiles, reads alike: a 40-byte
// header with one plane, an image size equal to the pixel bytes and a colours-used count equal to the entries of its
// table; the three masks of bit-field pixels right behind it (alpha bit fields become plain ones); the table as
// 4-byte entries, dropped behind masks, where no pixel indexes it; then the pixels. Run-length and embedded pixels
// are copied as they are and keep their row order.
std::vector<std::uint8_t> normalizedDib(const void* data, const DibLayout& layout,
                                        DibRowOrder order = DibRowOrder::asStored);

// A checked bitmap made ready for GDI: its own bytes where they already have the form that normalizedDib gives, in
// the row order asked for, else a normalised copy that it holds.
class GdiDib
{
public:
    GdiDib() = default;
    GdiDib(const GdiDib&) = delete;
    GdiDib& operator=(const GdiDib&) = delete;

    // WinError::invalidParameter when the copy does not check.
    WinError prepare(const void* data, const DibLayout& layout, DibRowOrder order = DibRowOrder::asStored);
    // What GDI is handed: the bitmap given, which must stay where it is while these are used, or the copy.
    const std::uint8_t* data() const { return data_; }
    const DibLayout& layout() const { return layout_; }
    // Empty when the bitmap given is handed on as it is.
    const std::vector<std::uint8_t>& copy() const { return copy_; }

private:
    std::vector<std::uint8_t> copy_;
    const std::uint8_t* data_ = nullptr;
    DibLayout layout_;
};

// A part of a record or block given by offset and length: true when it lies wholly inside `size` bytes.
constexpr bool spanFits(std::size_t size, std::uint64_t offset, std::uint64_t length)
{
    return offset <= size && length <= size - offset;
}

// Where a bitmap-carrying metafile record (EMR_STRETCHDIBITS and its kin) keeps its bitmap.
struct RecordDib
{
    std::size_t infoOffset = 0; // header and colour table, from the start of the record
    std::size_t infoBytes = 0;
    std::size_t bitsOffset = 0;
    std::size_t bitsBytes = 0;
};

// Checks an EMR_STRETCHDIBITS record of `size` bytes: its own size field, and the header and bits parts inside it.
// WinError::invalidParameter when any of them does not fit.
WinError checkStretchDibRecord(const void* record, std::size_t size, RecordDib& dib);

} // namespace qpe
