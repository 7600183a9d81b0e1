/*
 * Checks the routines that change a bitmap's pixel depth or header: convertDibPixels, dibToDepth
 * and CoreDibToInfoDib. For convertDibPixels, oneRow builds a bitmap from known bytes, so that a
 * test can state the expected output byte for byte. The tests of the other two take a bitmap from
 * makeBitmap and compare the decoded result with the pixels it recorded. The converted bitmaps
 * start with a 40-byte header, hence the recurring offset of 40.
 */
#include "picture/converter.h"
#include "picture/pixels.h"
#include "picture/unused_pixels.h"
#include "picture_support.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace qpe;
using namespace qpe::test;

namespace {

// A one-row bitmap with a table of `colors` entries (entry i is blue i, green 10 + i, red 20 + i) and the given
// pixel bytes.
std::vector<std::uint8_t> oneRow(unsigned bits, int width, unsigned colors, std::vector<std::uint8_t> pixels)
{
    BITMAPINFOHEADER header{sizeof header, width, 1, 1, static_cast<WORD>(bits), BI_RGB};
    header.biClrUsed = colors;
    std::vector<std::uint8_t> dib(sizeof header);
    std::memcpy(dib.data(), &header, sizeof header);
    for (unsigned i = 0; i < colors; ++i)
        dib.insert(dib.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(10 + i),
                               static_cast<std::uint8_t>(20 + i), 0});
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 4 bits are 12 bits, (12 + 31) / 32 =
    // 1, so 4 bytes. Callers pass the pixel bytes alone and the padding is filled with zeros.
    pixels.resize((bits * width + 31) / 32 * 4);
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

// Returns the first 9 bytes behind the header, which are three pixels at 24 bits. For a narrower
// picture the tail is not pixel data and the caller has to cut it off.
std::vector<std::uint8_t> convert(const std::vector<std::uint8_t>& dib, int bits, bool srcBgr, bool dstBgr)
{
    CImageConverter converter;
    std::vector<std::uint8_t> out(40 + 64);
    // EXPECT, since the fatal ASSERT macros need a function that returns void.
    EXPECT_EQ(converter.convertDibPixels(dib.data(), dib.size(), out.data(), out.size(), bits, srcBgr, dstBgr),
              WinError::ok);
    return {out.begin() + 40, out.begin() + 40 + 9};
}

} // namespace

TEST(ConvertDibPixels, FourBitPixelsGoThroughTheTableHighNibbleFirst)
{
    // 0x12 gives indexes 1 and 2, the high nibble of 0x30 gives 3; its low nibble lies beyond the
    // width of 3.
    const auto dib = oneRow(4, 3, 16, {0x12, 0x30});
    EXPECT_EQ(convert(dib, 24, false, false), (std::vector<std::uint8_t>{1, 11, 21, 2, 12, 22, 3, 13, 23}));
}

TEST(ConvertDibPixels, OrderFlagsSwapRedAndBlueOnlyWhereTheyDiffer)
{
    const auto palette = oneRow(8, 1, 2, {1});
    const auto direct = oneRow(24, 1, 0, {1, 2, 3});
    struct Case
    {
        const std::vector<std::uint8_t>& dib;
        bool srcBgr, dstBgr;
        std::vector<std::uint8_t> first;
    };
    // Direct pixels change only when the flags differ. Table colours do come out red first when
    // both flags are set: entry 1 is stored as {1, 11, 21} and becomes {21, 11, 1}.
    const Case cases[] = {
        {palette, false, false, {1, 11, 21}}, {palette, true, true, {21, 11, 1}}, {direct, false, false, {1, 2, 3}},
        {direct, true, true, {1, 2, 3}},      {direct, false, true, {3, 2, 1}},   {direct, true, false, {3, 2, 1}},
    };
    for (const auto& c : cases) {
        const auto out = convert(c.dib, 24, c.srcBgr, c.dstBgr);
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 3), c.first) << c.srcBgr << c.dstBgr;
    }
}

TEST(ConvertDibPixels, IndexBeyondTheTableIsBlackAndTheTargetKeepsItsLayout)
{
    // Two colours listed; the second pixel points past them into the pixel bytes.
    const auto dib = oneRow(8, 2, 2, {1, 200});
    CImageConverter converter;
    // Exactly the room needed: two pixels of 4 bytes behind the header.
    std::vector<std::uint8_t> out(40 + 8);
    ASSERT_EQ(converter.convertDibPixels(dib.data(), dib.size(), out.data(), out.size(), 32, false, false),
              WinError::ok);
    BITMAPINFOHEADER header;
    std::memcpy(&header, out.data(), sizeof header);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biSizeImage, 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 40, out.end()),
              (std::vector<std::uint8_t>{1, 11, 21, 0, 0, 0, 0, 0}));
}

TEST(ConvertDibPixels, RefusesBadArgumentsSmallTargetsAndRunLengthData)
{
    // Five pixels take 16 bytes at 24 bits and 20 at 32.
    auto dib = oneRow(8, 5, 2, {0, 1, 0, 1, 1});
    CImageConverter converter;
    // The exact size for 24 bits, so that one byte less, or the same buffer at 32 bits, is too
    // small. A target size of 0 counts as a bad argument, not as a small buffer.
    std::vector<std::uint8_t> out(40 + 16);
    EXPECT_EQ(converter.convertDibPixels(nullptr, 10, out.data(), out.size(), 24, false, false),
              WinError::invalidParameter);
    EXPECT_EQ(converter.convertDibPixels(dib.data(), dib.size(), out.data(), 0, 24, false, false),
              WinError::invalidParameter);
    EXPECT_EQ(converter.convertDibPixels(dib.data(), dib.size(), out.data(), out.size() - 1, 24, false, false),
              WinError::insufficientBuffer);
    EXPECT_EQ(converter.convertDibPixels(dib.data(), dib.size(), out.data(), out.size(), 32, false, false),
              WinError::insufficientBuffer);
    auto& header = *reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    header.biCompression = BI_RLE8;
    // The length of run-length data does not follow from the width, so the header has to give it.
    // The 4 bytes named here lie within the 8 of the padded row.
    header.biSizeImage = 4;
    EXPECT_EQ(converter.convertDibPixels(dib.data(), dib.size(), out.data(), out.size(), 24, false, false),
              WinError::notImplemented);
}

TEST(DibToDepth, WidensOtherDepthsAndLeavesTheSameDepthAlone)
{
    CImageConverter converter;
    CBlob out;
    const auto same = makeBitmap({24, 5, 3});
    EXPECT_EQ(converter.dibToDepth(blobOf(same.bytes), out, 24), WinError::ok);
    // Success with an empty output means that the source already has the wanted depth, so a caller
    // must go on with the source.
    EXPECT_EQ(out.getSize(), 0u);
    EXPECT_EQ(converter.dibToDepth(blobOf(same.bytes), out, 16), WinError::invalidParameter);

    const auto palette = makeBitmap({4, 5, 3, Rows::topDown});
    ASSERT_EQ(converter.dibToDepth(blobOf(palette.bytes), out, 32), WinError::ok);
    EXPECT_EQ(out.getSize(), 40u + 5 * 4 * 3);
    EXPECT_EQ(decodeDib(out).pixels, palette.pixels);
}

TEST(CoreDibToInfoDib, KeepsThePicture)
{
    const auto core = makeBitmap({4, 9, 3, Rows::bottomUp, true});
    CBlob info;
    ASSERT_EQ(CoreDibToInfoDib(blobOf(core.bytes), info), WinError::ok);
    // The table grows from 3 to 4 bytes an entry. A row of 9 pixels at 4 bits is 36 bits, padded
    // to 8 bytes.
    EXPECT_EQ(info.getSize(), 40u + 16 * 4 + 8 * 3);
    EXPECT_EQ(decodeDib(info).pixels, core.pixels);
    // One blob cannot be both source and target.
    EXPECT_EQ(CoreDibToInfoDib(info, info), WinError::invalidParameter);
}
