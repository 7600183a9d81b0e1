/*
 * Builds small bitmaps in memory and checks how their layout is read, refused and brought into a
 * normal form. The usual path is that bitmap() puts a header into a zeroed block, checkDib fills a
 * DibLayout from it, and that layout goes with the same bytes to dibColor, normalizedDib or
 * GdiDib. A layout holds offsets and sizes, not pixels, so it only means something beside the
 * block it was read from. Block sizes are worked out by hand as header, masks, colour table and
 * padded rows.
 */
#include "picture/layout/dib.h"

#include "guarded_memory.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace qpe;

namespace {

// The tests fill this by position and may leave trailing fields out: {40, 1, 1, 16} is a 40-byte
// header for one pixel of 16 bits, uncompressed, with no counts given. Reordering the fields would
// change what those lists mean.
struct Header
{
    std::uint32_t size = 40;
    std::int32_t width = 3;
    std::int32_t height = 2;
    std::uint16_t bits = 8;
    std::uint32_t compression = BI_RGB;
    std::uint32_t colorsUsed = 0;
    std::uint32_t sizeImage = 0;
};

// A packed bitmap of `total` bytes whose info header holds the given fields (the rest zero).
std::vector<std::uint8_t> bitmap(const Header& h, std::size_t total)
{
    // The block starts at least as large as the header claims, so the 40 bytes copied below fit
    // even when the test wants a shorter block. A 124-byte header with a total of 100 is written
    // first and cut to 100 afterwards.
    std::vector<std::uint8_t> dib(std::max<std::size_t>(total, h.size));
    BITMAPINFOHEADER info{};
    info.biSize = h.size;
    info.biWidth = h.width;
    info.biHeight = h.height;
    info.biPlanes = 1;
    info.biBitCount = h.bits;
    info.biCompression = h.compression;
    info.biClrUsed = h.colorsUsed;
    info.biSizeImage = h.sizeImage;
    std::memcpy(dib.data(), &info, sizeof info);
    dib.resize(total);
    return dib;
}

} // namespace

TEST(DibLayout, FindsThePixelsBehindHeaderMasksAndTable)
{
    struct Case
    {
        const char* name;
        Header header;
        std::size_t tableOffset, colors, stride, pixelOffset;
    };
    // Rows are padded to 4 bytes: 33 pixels of 1 bit give a stride of 8, and 5 pixels of 24 bits
    // take 15 bytes and give 16. Three masks behind a 40-byte header end at 52, four at 56, while
    // a 56-byte header already contains them. In the V5 case three colours of 4 bytes follow the
    // header: 124 + 12 = 136.
    const Case cases[] = {
        {"1 bit, full table", {40, 33, 2, 1}, 40, 2, 8, 48},
        {"4 bits, colours used", {40, 3, 2, 4, BI_RGB, 5}, 40, 5, 4, 60},
        {"8 bits, top-down", {40, 3, -2, 8}, 40, 256, 4, 40 + 1024},
        {"16 bits, no table", {40, 3, 2, 16}, 40, 0, 8, 40},
        {"16 bits, masks behind the header", {40, 3, 2, 16, BI_BITFIELDS}, 52, 0, 8, 52},
        {"32 bits, masks with alpha behind the header", {40, 1, 1, 32, 6}, 56, 0, 4, 56},
        {"16 bits, masks inside a 56-byte header", {56, 3, 2, 16, BI_BITFIELDS}, 56, 0, 8, 56},
        {"24 bits, V5 header, optimisation palette", {124, 5, 1, 24, BI_RGB, 3}, 124, 3, 16, 136},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative height means rows stored top-down. The space needed, and the row count in the
        // layout, come from its absolute value.
        const auto rows = static_cast<std::size_t>(std::abs(c.header.height));
        const auto dib = bitmap(c.header, c.pixelOffset + c.stride * rows);
        DibLayout layout;
        ASSERT_EQ(checkDib(dib.data(), dib.size(), layout), WinError::ok);
        EXPECT_EQ(layout.colorTableOffset, c.tableOffset);
        EXPECT_EQ(layout.colorCount, c.colors);
        EXPECT_EQ(layout.stride, c.stride);
        EXPECT_EQ(layout.pixelOffset, c.pixelOffset);
        EXPECT_EQ(layout.rows, rows);
        // One byte less no longer holds the last row.
        EXPECT_EQ(checkDib(dib.data(), dib.size() - 1, layout), WinError::invalidParameter);
    }
}

TEST(DibLayout, ReadsCoreHeadersAndTheirTriples)
{
    // The 12-byte core header, two colours of three bytes, and one row of five 1-bit pixels padded
    // to 4 bytes.
    std::vector<std::uint8_t> dib(12 + 2 * 3 + 4);
    const BITMAPCOREHEADER core{12, 5, 1, 1, 1};
    std::memcpy(dib.data(), &core, sizeof core);
    const std::uint8_t table[] = {1, 2, 3, 4, 5, 6};
    std::memcpy(dib.data() + 12, table, sizeof table);
    DibLayout layout;
    ASSERT_EQ(checkDib(dib.data(), dib.size(), layout), WinError::ok);
    EXPECT_TRUE(layout.core);
    EXPECT_EQ(layout.pixelOffset, 18u);
    RGBQUAD color;
    // Entry 1 starts at 12 + 3 and is stored blue, green, red, hence 4 and 6. Index 2 is the first
    // one past the table and must give false, because the bytes there are already pixels.
    ASSERT_TRUE(dibColor(dib.data(), layout, 1, color));
    EXPECT_EQ(color.rgbBlue, 4);
    EXPECT_EQ(color.rgbRed, 6);
    EXPECT_FALSE(dibColor(dib.data(), layout, 2, color));
}

TEST(DibLayout, DefaultAndHeaderMasks)
{
    DibLayout layout;
    // Without masks in the bitmap, 16-bit pixels count as 5-5-5, so red is the five bits of
    // 0x7C00.
    auto dib = bitmap({40, 1, 1, 16}, 44);
    ASSERT_EQ(checkDib(dib.data(), dib.size(), layout), WinError::ok);
    EXPECT_EQ(layout.redMask, 0x7C00u);
    EXPECT_EQ(layout.blueMask, 0x001Fu);

    // Behind the header come 12 bytes of masks and one padded row. bitmap() leaves the masks zero,
    // so they are copied in before the check. Red and green of 5-6-5 differ from the default, so
    // values left in the reused layout from the first check would be noticed.
    dib = bitmap({40, 1, 1, 16, BI_BITFIELDS}, 56);
    const std::uint32_t masks[] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(dib.data() + 40, masks, sizeof masks);
    ASSERT_EQ(checkDib(dib.data(), dib.size(), layout), WinError::ok);
    EXPECT_EQ(layout.redMask, 0xF800u);
    EXPECT_EQ(layout.greenMask, 0x07E0u);
}

TEST(DibLayout, RunLengthPixelsAreTheImageSizeInsideTheBlock)
{
    DibLayout layout;
    // Two colours end the table at 48. Unpacked, 300 by 200 pixels would need 60000 bytes, so only
    // the stated image size of 10 can tell where run-length data ends.
    auto dib = bitmap({40, 300, 200, 8, BI_RLE8, 2, 10}, 48 + 10);
    ASSERT_EQ(checkDib(dib.data(), dib.size(), layout), WinError::ok);
    EXPECT_TRUE(layout.encoded());
    EXPECT_EQ(layout.pixelBytes, 10u);
    EXPECT_EQ(checkDib(dib.data(), dib.size() - 1, layout), WinError::invalidParameter);
}

TEST(DibLayout, RefusesWhatDoesNotFit)
{
    struct Case
    {
        const char* name;
        Header header;
        std::size_t total;
    };
    // Where the block size is not the point, the block is large enough, so that just one thing is
    // wrong: 2 bits with four colours would fit exactly in 40 + 16 + 4 = 60. Two cases aim at
    // 32-bit arithmetic: 0xFFFFFFFF colours times 4 plus 40 would wrap to 36, and a stride of
    // 0x1FFFFFFFC does not fit in 32 bits at all. INT32_MIN has no positive counterpart, so that
    // height cannot simply be negated.
    const Case cases[] = {
        {"unknown header size", {64, 1, 1, 24}, 68},
        {"header longer than the block", {124, 1, 1, 24}, 100},
        {"2 bits", {40, 4, 1, 2}, 60},
        {"zero width", {40, 0, 1, 24}, 44},
        {"negative width", {40, -1, 1, 24}, 44},
        {"zero height", {40, 1, 0, 24}, 44},
        {"more colours than 4 bits address", {40, 1, 1, 4, BI_RGB, 17}, 40 + 17 * 4 + 4},
        {"bit fields on 24 bits", {40, 1, 1, 24, BI_BITFIELDS}, 56},
        {"masks cut off", {40, 1, 1, 16, BI_BITFIELDS}, 48},
        {"RLE4 on 8 bits", {40, 1, 1, 8, BI_RLE4, 0, 4}, 1100},
        {"RLE stored top-down", {40, 1, -1, 8, BI_RLE8, 0, 4}, 1100},
        {"RLE without image size", {40, 1, 1, 8, BI_RLE8}, 1100},
        {"unknown compression", {40, 1, 1, 24, 9}, 44},
        {"stride times rows far beyond the block", {40, 0x7FFFFFFF, 0x7FFFFFFF, 32}, 44},
        {"table beyond the block", {40, 1, 1, 24, BI_RGB, 0xFFFFFFFF}, 44},
        {"the lowest height", {40, 1, INT32_MIN, 24}, 44},
    };
    for (const auto& c : cases) {
        const auto dib = bitmap(c.header, c.total);
        DibLayout layout;
        EXPECT_EQ(checkDib(dib.data(), dib.size(), layout), WinError::invalidParameter) << c.name;
    }
    DibLayout layout;
    EXPECT_EQ(checkDib(nullptr, 100, layout), WinError::invalidParameter);
    // Three bytes cannot hold the 4-byte size field, although the first one already reads 40.
    const std::uint8_t tiny[3] = {40};
    EXPECT_EQ(checkDib(tiny, sizeof tiny, layout), WinError::invalidParameter);
}

TEST(DibLayout, HeaderCutShortBeforeANoAccessPageIsNotRead)
{
    // Only the size field of a 40-byte header is there; the page behind it cannot be read.
    const std::uint32_t size = 40;
    // The block ends after 4 bytes, so code that believed the size field and loaded 40 bytes would
    // fault instead of returning an error.
    const qpe::test::GuardedCopy block(&size, sizeof size);
    DibLayout layout;
    EXPECT_EQ(checkDib(block.data(), block.size(), layout), WinError::invalidParameter);
}

TEST(DibLayout, StretchRecordKeepsItsBitmapInsideItself)
{
    struct Case
    {
        const char* name;
        DWORD recordSize, infoOffset, infoBytes, bitsOffset, bitsBytes;
        std::size_t available;
        WinError expected;
    };
    // The fixed fields take 80 bytes, so the info part runs from 80 to 124 and the bits from 124
    // to 128. In 32 bits 0xFFFFFFF0 + 0x20 comes out as 0x10, which looks well inside the record
    // if only the end is compared. The bytes at offset 80 stay zero, so the accepted case judges
    // the ranges and not the bitmap header in them.
    const Case cases[] = {
        {"fits", 128, 80, 44, 124, 4, 128, WinError::ok},
        {"bits past the record", 128, 80, 44, 124, 5, 128, WinError::invalidParameter},
        {"info offset wraps", 128, 0xFFFFFFF0, 0x20, 124, 4, 128, WinError::invalidParameter},
        {"record larger than the metafile", 128, 80, 44, 124, 4, 100, WinError::invalidParameter},
        {"record shorter than its fields", 40, 0, 0, 0, 0, 128, WinError::invalidParameter},
    };
    for (const auto& c : cases) {
        // The storage has to take the whole struct for the copy below, while the check is told
        // only the available size.
        std::vector<std::uint8_t> bytes(std::max<std::size_t>(c.available, sizeof(EMRSTRETCHDIBITS)));
        EMRSTRETCHDIBITS record{};
        record.emr.iType = EMR_STRETCHDIBITS;
        record.emr.nSize = c.recordSize;
        record.offBmiSrc = c.infoOffset;
        record.cbBmiSrc = c.infoBytes;
        record.offBitsSrc = c.bitsOffset;
        record.cbBitsSrc = c.bitsBytes;
        std::memcpy(bytes.data(), &record, sizeof record);
        RecordDib dib;
        EXPECT_EQ(checkStretchDibRecord(bytes.data(), c.available, dib), c.expected) << c.name;
        if (c.expected == WinError::ok) {
            EXPECT_EQ(dib.bitsOffset, c.bitsOffset);
            EXPECT_EQ(dib.infoBytes, c.infoBytes);
        }
    }
}

TEST(DibLayout, NormalisedCopySaysInA40ByteHeaderWhatItHolds)
{
    struct Case
    {
        const char* name;
        Header header;
        std::size_t total;
        std::uint32_t compression, colorsUsed;
        std::size_t pixelOffset;
    };
    // A colour count of 0 is written out as 256, and longer headers shrink to 40 bytes. Masks end
    // up in the 12 bytes behind the header, wherever they came from, and a fourth one for alpha is
    // dropped, so those pixels start at 52. The 24-bit palette is kept (40 + 8 = 48), but the one
    // behind masks is not. The image size of 0x7FFFFFF0 has to give way to the real 24 bytes.
    const Case cases[] = {
        {"8 bits, colours used 0", {40, 3, 2, 8}, 40 + 1024 + 8, BI_RGB, 256, 40 + 1024},
        {"4 bits, short table, V4 header", {108, 3, 2, 4, BI_RGB, 3}, 108 + 12 + 8, BI_RGB, 3, 40 + 12},
        {"32 bits, masks inside a V5 header",
         {124, 3, 2, 32, BI_BITFIELDS, 0, 0x7FFFFFF0},
         124 + 24,
         BI_BITFIELDS,
         0,
         52},
        {"32 bits, alpha masks behind the header", {40, 3, 2, 32, 6}, 56 + 24, BI_BITFIELDS, 0, 52},
        {"24 bits, optimisation palette, V4 header", {108, 3, 2, 24, BI_RGB, 2}, 116 + 24, BI_RGB, 2, 48},
        {"16 bits, masks and a palette behind the header",
         {40, 3, 2, 16, BI_BITFIELDS, 2},
         60 + 16,
         BI_BITFIELDS,
         0,
         52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dib = bitmap(c.header, c.total);
        // This pattern repeats only after 256 bytes, so pixels copied from a slightly wrong offset
        // would not compare equal.
        for (std::size_t i = c.header.size; i < dib.size(); ++i)
            dib[i] = static_cast<std::uint8_t>(i * 7 + 1);
        // Offset 40 serves both kinds of header: a 124-byte one has its mask fields there, and a
        // 40-byte one ends there. The masks must follow the fill, which would overwrite those
        // behind a short header.
        if (c.header.compression != BI_RGB) {
            const std::uint32_t masks[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
            std::memcpy(dib.data() + 40, masks, sizeof masks);
        }
        DibLayout layout;
        ASSERT_EQ(checkDib(dib.data(), dib.size(), layout), WinError::ok);
        EXPECT_FALSE(isNormalDib(dib.data(), layout));
        const auto copy = normalizedDib(dib.data(), layout);
        BITMAPINFOHEADER header{};
        std::memcpy(&header, copy.data(), sizeof header);
        EXPECT_EQ(header.biSize, 40u);
        EXPECT_EQ(header.biCompression, c.compression);
        EXPECT_EQ(header.biClrUsed, c.colorsUsed);
        EXPECT_EQ(header.biSizeImage, layout.pixelBytes);
        ASSERT_EQ(copy.size(), c.pixelOffset + layout.pixelBytes);
        // The pixels come along unchanged, and the copy is its own normal form.
        EXPECT_TRUE(std::equal(copy.begin() + c.pixelOffset, copy.end(), dib.begin() + layout.pixelOffset));
        DibLayout normal;
        ASSERT_EQ(checkDib(copy.data(), copy.size(), normal), WinError::ok);
        EXPECT_EQ(normal.redMask, layout.redMask);
        EXPECT_EQ(normal.blueMask, layout.blueMask);
        EXPECT_TRUE(isNormalDib(copy.data(), normal));
        EXPECT_EQ(normalizedDib(copy.data(), normal), copy);
    }
}

TEST(DibLayout, NormalisedCopyCanStoreTheRowsBottomUp)
{
    // Rows of one 8-bit pixel take 4 bytes and start at 44, 48 and 52, behind a single colour. The
    // colour count and image size are stated, so the bitmap is already in normal form and only the
    // requested row order changes the result.
    auto dib = bitmap({40, 1, -3, 8, BI_RGB, 1, 12}, 44 + 12);
    dib[44] = 1, dib[48] = 2, dib[52] = 3;
    DibLayout layout;
    ASSERT_EQ(checkDib(dib.data(), dib.size(), layout), WinError::ok);
    EXPECT_TRUE(isNormalDib(dib.data(), layout));
    const auto copy = normalizedDib(dib.data(), layout, DibRowOrder::bottomUp);
    BITMAPINFOHEADER header{};
    std::memcpy(&header, copy.data(), sizeof header);
    EXPECT_EQ(header.biHeight, 3);
    EXPECT_EQ(copy[44], 3);
    EXPECT_EQ(copy[48], 2);
    EXPECT_EQ(copy[52], 1);
}

TEST(DibLayout, ReadyForGdiCopiesOnlyABitmapOutOfTheNormalForm)
{
    const auto topDown = bitmap({40, 1, -3, 8, BI_RGB, 1, 12}, 44 + 12);
    const auto laterHeader = bitmap({108, 3, 2, 4, BI_RGB, 3}, 108 + 12 + 8);
    struct Case
    {
        const char* name;
        // The cases refer to the two vectors above and copy neither, so the vectors must outlive
        // them.
        const std::vector<std::uint8_t>& dib;
        DibRowOrder order;
        bool copied;
        std::int32_t height;
    };
    const Case cases[] = {
        {"normal, rows as stored", topDown, DibRowOrder::asStored, false, -3},
        {"normal, rows top-down where bottom-up are asked for", topDown, DibRowOrder::bottomUp, true, 3},
        {"later header", laterHeader, DibRowOrder::asStored, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DibLayout layout;
        ASSERT_EQ(checkDib(c.dib.data(), c.dib.size(), layout), WinError::ok);
        GdiDib ready;
        ASSERT_EQ(ready.prepare(c.dib.data(), layout, c.order), WinError::ok);
        EXPECT_EQ(ready.copy().empty(), !c.copied);
        // Without a copy, data() points into the caller's block, which therefore has to stay alive
        // while the GdiDib is in use. With one, layout() describes the copy: a height of -3
        // becomes 3, and a 108-byte header becomes 40.
        EXPECT_EQ(ready.data(), c.copied ? ready.copy().data() : c.dib.data());
        EXPECT_EQ(ready.layout().headerSize, 40u);
        EXPECT_EQ(ready.layout().height, c.height);
    }
}
