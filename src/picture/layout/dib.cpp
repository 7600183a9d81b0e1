/*
 * Turns the raw bytes of a packed bitmap into a DibLayout of checked sizes and offsets, and builds
 * from it a copy in one plain form for GDI. checkDibHeader picks a reader by the header's size
 * field, then works out in 64-bit arithmetic where the table and pixels lie; checkDib adds the
 * test that the pixels are inside the block. dibColor, isNormalDib, normalizedDib and
 * GdiDib::prepare make no bounds checks against the block's size, so they need a layout that such
 * a check has filled for the same bytes. A failed check leaves the layout in its default state.
 */
#include "picture/layout/dib.h"

#include <cstring>
#include <limits>

namespace qpe {

namespace {

constexpr std::uint32_t kCoreHeaderSize = sizeof(BITMAPCOREHEADER);
constexpr std::uint32_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
// The later info headers: V2 and V3 (with masks, then with alpha mask), V4, V5.
constexpr std::uint32_t kLaterHeaderSizes[] = {52, 56, sizeof(BITMAPV4HEADER), sizeof(BITMAPV5HEADER)};

// Copies the value out, so the offset need not be aligned for T. The caller must already know that
// the bytes are there.
template <typename T>
T readAt(const std::uint8_t* data, std::size_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

bool isInfoHeaderSize(std::uint32_t size)
{
    if (size == kInfoHeaderSize)
        return true;
    for (const auto later : kLaterHeaderSizes)
        if (size == later)
            return true;
    return false;
}

bool isPlainDepth(std::uint32_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Depths other than 16 and 32 leave the masks at 0.
void setDefaultMasks(DibLayout& layout)
{
    if (layout.bitCount == 16) {
        layout.redMask = 0x7C00;
        layout.greenMask = 0x03E0;
        layout.blueMask = 0x001F;
    } else if (layout.bitCount == 32) {
        layout.redMask = 0x00FF0000;
        layout.greenMask = 0x0000FF00;
        layout.blueMask = 0x000000FF;
    }
}

// A core header has no compression, colour count or image size field. The layout therefore keeps
// its default rgb compression, and a table is taken to have every entry the depth can address: 4
// bits give 16 entries of 3 bytes, 48 in all. Width and height are unsigned 16-bit fields, so
// these bitmaps are never top-down.
WinError readCoreHeader(const std::uint8_t* data, std::size_t size, DibLayout& layout)
{
    if (size < kCoreHeaderSize)
        return WinError::invalidParameter;
    BITMAPCOREHEADER header;
    std::memcpy(&header, data, sizeof header);
    const std::uint32_t bits = header.bcBitCount;
    if (header.bcWidth == 0 || header.bcHeight == 0 || !(bits == 1 || bits == 4 || bits == 8 || bits == 24))
        return WinError::invalidParameter;
    layout.core = true;
    layout.width = header.bcWidth;
    layout.height = header.bcHeight;
    layout.planes = header.bcPlanes;
    layout.bitCount = header.bcBitCount;
    layout.colorEntrySize = sizeof(RGBTRIPLE);
    layout.colorCount = bits <= 8 ? 1u << bits : 0;
    return WinError::ok;
}

// Masks of bit-field pixels: in the fields behind a 40-byte header, else in the later header itself.
WinError readMasks(const std::uint8_t* data, std::size_t size, DibLayout& layout)
{
    const bool withAlpha = layout.compression == DibCompression::alphaBitFields;
    std::size_t at = kInfoHeaderSize;
    // Masks behind the header add to the offset of the colour table, so their place and length are
    // recorded. In a later header they are part of headerSize and masksBytes stays 0. Both cases
    // read from byte 40.
    if (layout.headerSize == kInfoHeaderSize) {
        layout.masksOffset = kInfoHeaderSize;
        layout.masksBytes = withAlpha ? 16 : 12;
        if (!spanFits(size, layout.masksOffset, layout.masksBytes))
            return WinError::invalidParameter;
    } else if (withAlpha && layout.headerSize < 56) {
        // A 52-byte header ends after the blue mask and has no room for an alpha mask.
        return WinError::invalidParameter;
    }
    layout.redMask = readAt<std::uint32_t>(data, at);
    layout.greenMask = readAt<std::uint32_t>(data, at + 4);
    layout.blueMask = readAt<std::uint32_t>(data, at + 8);
    return WinError::ok;
}

// Expects layout.headerSize to be one of the accepted info sizes, all at least 40, so the size
// test also covers the copy of the 40 common bytes.
WinError readInfoHeader(const std::uint8_t* data, std::size_t size, DibLayout& layout)
{
    if (size < layout.headerSize)
        return WinError::invalidParameter;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    // The smallest LONG has no positive counterpart, so refusing it here lets checkDibHeader
    // negate any height that gets through.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == std::numeric_limits<LONG>::min())
        return WinError::invalidParameter;
    layout.width = header.biWidth;
    layout.height = header.biHeight;
    layout.planes = header.biPlanes;
    layout.bitCount = header.biBitCount;
    layout.compression = static_cast<DibCompression>(header.biCompression);
    layout.colorEntrySize = sizeof(RGBQUAD);

    const std::uint32_t bits = header.biBitCount;
    switch (layout.compression) {
    case DibCompression::rgb:
        if (!isPlainDepth(bits))
            return WinError::invalidParameter;
        setDefaultMasks(layout);
        break;
    case DibCompression::rle8:
    case DibCompression::rle4:
        // The length of run-length data does not follow from width and height, so the header must
        // state it. Top-down rows are refused for these and for embedded pictures, which is why an
        // encoded layout is never topDown().
        if (bits != (layout.compression == DibCompression::rle8 ? 8u : 4u) || header.biHeight < 0 ||
            header.biSizeImage == 0)
            return WinError::invalidParameter;
        break;
    case DibCompression::bitFields:
    case DibCompression::alphaBitFields:
        if (bits != 16 && bits != 32)
            return WinError::invalidParameter;
        if (const auto status = readMasks(data, size, layout); status != WinError::ok)
            return status;
        break;
    case DibCompression::jpeg:
    case DibCompression::png:
        if (bits != 0 || header.biHeight < 0 || header.biSizeImage == 0)
            return WinError::invalidParameter;
        break;
    default:
        return WinError::invalidParameter;
    }

    // A count of 0 means a full table: 8-bit pixels with biClrUsed 0 have 256 entries, with
    // biClrUsed 16 just 16. At greater depths, and for embedded pictures, 0 means no table, and
    // any other count is held to the block's size in checkDibHeader.
    if (bits <= 8 && bits != 0) {
        const std::uint32_t addressable = 1u << bits;
        if (header.biClrUsed > addressable)
            return WinError::invalidParameter;
        layout.colorCount = header.biClrUsed ? header.biClrUsed : addressable;
    } else {
        layout.colorCount = header.biClrUsed;
    }
    return WinError::ok;
}

} // namespace

std::size_t DibStride(std::uint32_t bits, std::uint32_t width)
{
    // Two 32-bit factors cannot overflow the 64-bit product, nor does adding 31. For 24 bits and
    // width 5: 120 bits, (120 + 31) / 32 = 4 units, 16 bytes.
    const std::uint64_t rowBits = std::uint64_t{bits} * width;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    if (stride > std::numeric_limits<std::size_t>::max())
        return 0;
    return static_cast<std::size_t>(stride);
}

WinError checkDibHeader(const void* data, std::size_t size, DibLayout& layout)
{
    layout = DibLayout{};
    if (!data || size < sizeof(std::uint32_t))
        return WinError::invalidParameter;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    layout.headerSize = readAt<std::uint32_t>(bytes, 0);

    // Stays in force for a header size that neither branch knows.
    WinError status = WinError::invalidParameter;
    if (layout.headerSize == kCoreHeaderSize)
        status = readCoreHeader(bytes, size, layout);
    else if (isInfoHeaderSize(layout.headerSize))
        status = readInfoHeader(bytes, size, layout);
    if (status != WinError::ok) {
        layout = DibLayout{};
        return status;
    }

    layout.rows =
        layout.height < 0 ? static_cast<std::uint32_t>(-layout.height) : static_cast<std::uint32_t>(layout.height);
    // All offsets stay far below 2^64: the header is at most 124 bytes, masks 16, the table 2^32 × 4.
    const std::uint64_t tableOffset = std::uint64_t{layout.headerSize} + layout.masksBytes;
    // For an 8-bit, 3 × 2 bitmap with a 40-byte header and a full table, the pixels start at 40 +
    // 256 × 4 = 1064, the stride is 4 and the pixels take 8 bytes.
    const std::uint64_t pixelOffset = tableOffset + std::uint64_t{layout.colorCount} * layout.colorEntrySize;
    std::uint64_t pixelBytes = 0;
    if (layout.encoded()) {
        // Encoded layouts come from info headers alone, since a core header leaves compression at
        // rgb, so these 40 bytes are known to be present.
        BITMAPINFOHEADER header;
        std::memcpy(&header, bytes, sizeof header);
        pixelBytes = header.biSizeImage;
    } else {
        const std::uint64_t stride = DibStride(layout.bitCount, static_cast<std::uint32_t>(layout.width));
        // Dividing by rows tests the product below without forming it; rows is above 0 because
        // both readers refuse a zero height.
        if (stride == 0 || stride > std::numeric_limits<std::uint64_t>::max() / layout.rows) {
            layout = DibLayout{};
            return WinError::invalidParameter;
        }
        layout.stride = static_cast<std::size_t>(stride);
        pixelBytes = stride * layout.rows;
    }
    // Holds header, masks and table to the block, which also makes the narrowing of both offsets
    // lossless. Pixel bytes need only be representable here, as the pixels may lie in another
    // block.
    if (pixelOffset > size || pixelBytes > std::numeric_limits<std::size_t>::max()) {
        layout = DibLayout{};
        return WinError::invalidParameter;
    }
    layout.colorTableOffset = static_cast<std::size_t>(tableOffset);
    layout.pixelOffset = static_cast<std::size_t>(pixelOffset);
    layout.pixelBytes = static_cast<std::size_t>(pixelBytes);
    return WinError::ok;
}

WinError checkDib(const void* data, std::size_t size, DibLayout& layout)
{
    if (const auto status = checkDibHeader(data, size, layout); status != WinError::ok)
        return status;
    if (!spanFits(size, layout.pixelOffset, layout.pixelBytes)) {
        layout = DibLayout{};
        return WinError::invalidParameter;
    }
    return WinError::ok;
}

// The first three bytes of a 3-byte and of a 4-byte entry are both blue, green, red, so one read
// serves both; the fourth byte is set to 0.
bool dibColor(const void* data, const DibLayout& layout, std::uint32_t index, RGBQUAD& color)
{
    if (index >= layout.colorCount)
        return false;
    const auto* entry =
        static_cast<const std::uint8_t*>(data) + layout.colorTableOffset + std::size_t{index} * layout.colorEntrySize;
    color = RGBQUAD{entry[0], entry[1], entry[2], 0};
    return true;
}

namespace {

bool masked(const DibLayout& layout)
{
    return layout.compression == DibCompression::bitFields || layout.compression == DibCompression::alphaBitFields;
}

// Entries that a normalised copy keeps of the table: all it has, except behind masks, where readers disagree on
// where the table lies and no pixel indexes it.
std::uint32_t keptColors(const DibLayout& layout)
{
    return masked(layout) ? 0 : layout.colorCount;
}

} // namespace

// Reads the stored header again because the layout has already replaced a zero colour count by the
// full one. An 8-bit bitmap with biClrUsed 0 has colorCount 256 and so is not normal, nor is one
// whose biSizeImage is 0.
bool isNormalDib(const void* data, const DibLayout& layout)
{
    if (layout.core || layout.headerSize != kInfoHeaderSize || layout.compression == DibCompression::alphaBitFields)
        return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    return header.biPlanes == 1 && header.biSizeImage == layout.pixelBytes && header.biClrUsed == keptColors(layout) &&
           header.biClrImportant <= header.biClrUsed;
}

std::vector<std::uint8_t> normalizedDib(const void* data, const DibLayout& layout, DibRowOrder order)
{
    const auto* source = static_cast<const std::uint8_t*>(data);
    const std::uint32_t colors = keptColors(layout);
    // Three masks even for alpha bit fields, whose fourth is dropped to match the BI_BITFIELDS
    // written below.
    const std::size_t masksBytes = masked(layout) ? 3 * sizeof(std::uint32_t) : 0;
    const std::size_t tableOffset = kInfoHeaderSize + masksBytes;
    const std::size_t pixelOffset = tableOffset + std::size_t{colors} * sizeof(RGBQUAD);
    std::vector<std::uint8_t> copy(pixelOffset + layout.pixelBytes);

    BITMAPINFOHEADER header{};
    // Later headers begin with the same 40 bytes, so resolution and important colours carry over.
    // A core header is shorter and laid out differently, so its copy starts from zeros.
    if (!layout.core)
        std::memcpy(&header, source, sizeof header);
    header.biSize = kInfoHeaderSize;
    header.biWidth = layout.width;
    header.biHeight = layout.height;
    header.biPlanes = 1;
    header.biBitCount = layout.bitCount;
    header.biCompression = masked(layout) ? BI_BITFIELDS : static_cast<DWORD>(layout.compression);
    header.biSizeImage = static_cast<DWORD>(layout.pixelBytes);
    header.biClrUsed = colors;
    if (header.biClrImportant > colors)
        header.biClrImportant = 0;
    // Reversing rows needs a fixed stride, which encoded pixels lack. The height turns positive
    // together with the row order; changing one without the other would show the picture upside
    // down.
    const bool flip = order == DibRowOrder::bottomUp && layout.topDown() && !layout.encoded();
    if (flip)
        header.biHeight = static_cast<LONG>(layout.rows);
    std::memcpy(copy.data(), &header, sizeof header);

    if (masksBytes) {
        const std::uint32_t masks[] = {layout.redMask, layout.greenMask, layout.blueMask};
        std::memcpy(copy.data() + kInfoHeaderSize, masks, sizeof masks);
    }
    if (layout.colorEntrySize == sizeof(RGBQUAD)) {
        std::memcpy(copy.data() + tableOffset, source + layout.colorTableOffset, std::size_t{colors} * sizeof(RGBQUAD));
    } else {
        // Widens 3-byte entries to 4. The result needs no test, as i stays below colorCount.
        for (std::uint32_t i = 0; i < colors; ++i) {
            RGBQUAD color{};
            dibColor(data, layout, i, color);
            std::memcpy(copy.data() + tableOffset + std::size_t{i} * sizeof color, &color, sizeof color);
        }
    }
    std::uint8_t* pixels = copy.data() + pixelOffset;
    if (!flip) {
        std::memcpy(pixels, source + layout.pixelOffset, layout.pixelBytes);
    } else {
        // With three rows, stored row 0 goes to place 2, row 1 stays and row 2 goes to place 0.
        for (std::uint32_t row = 0; row < layout.rows; ++row)
            std::memcpy(pixels + std::size_t{layout.rows - 1 - row} * layout.stride,
                        source + layout.pixelOffset + std::size_t{row} * layout.stride, layout.stride);
    }
    return copy;
}

WinError GdiDib::prepare(const void* data, const DibLayout& layout, DibRowOrder order)
{
    const bool turned = order == DibRowOrder::bottomUp && layout.topDown();
    if (!turned && isNormalDib(data, layout)) {
        // Drops an earlier copy, so that an empty copy() tells callers that the given bytes are in
        // use.
        copy_.clear();
        data_ = static_cast<const std::uint8_t*>(data);
        layout_ = layout;
        return WinError::ok;
    }
    copy_ = normalizedDib(data, layout, order);
    data_ = copy_.data();
    // The copy's offsets can differ from the source's, for instance when a 124-byte header became
    // 40, so layout_ is derived anew from the copy and the caller's layout must not be used with
    // data().
    return checkDib(copy_.data(), copy_.size(), layout_);
}

// Checks where the parts lie, not what the bitmap header says; that is left to checkDibHeader.
// Offsets are held to the record's own size rather than to `size`, so a part cannot reach into
// bytes behind the record.
WinError checkStretchDibRecord(const void* record, std::size_t size, RecordDib& dib)
{
    dib = RecordDib{};
    if (!record || size < sizeof(EMRSTRETCHDIBITS))
        return WinError::invalidParameter;
    EMRSTRETCHDIBITS fields;
    std::memcpy(&fields, record, sizeof fields);
    const std::size_t recordSize = fields.emr.nSize;
    if (fields.emr.iType != EMR_STRETCHDIBITS || recordSize < sizeof fields || recordSize > size ||
        !spanFits(recordSize, fields.offBmiSrc, fields.cbBmiSrc) ||
        !spanFits(recordSize, fields.offBitsSrc, fields.cbBitsSrc))
        return WinError::invalidParameter;
    dib = RecordDib{fields.offBmiSrc, fields.cbBmiSrc, fields.offBitsSrc, fields.cbBitsSrc};
    return WinError::ok;
}

} // namespace qpe
