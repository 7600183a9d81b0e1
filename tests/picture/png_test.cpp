/*
 * Checks dibToPng by decoding the PNG it makes and comparing size and pixels with the bitmap that
 * went in. The fixture initialises a new converter for each test, and within a test that converter
 * serves several bitmaps in a row. The other tests look at what a round trip does not show: the
 * number of palette entries, equal files for equal pictures, the status and untouched output on
 * failure, and bitmaps whose header claims more than their bytes hold.
 */
#include "picture/converter.h"
#include "picture_support.h"
#include "test_heap.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace qpe;
using namespace qpe::test;

namespace {

std::string describe(const BitmapShape& s)
{
    return std::to_string(s.bits) + " bits, " + std::to_string(s.width) + " wide, " +
           (s.rows == Rows::topDown ? "top-down" : "bottom-up") + (s.core ? ", core header" : "") +
           (s.bitFields ? ", masks" : "");
}

// The sizes are compared first, so that the loops stay inside both pictures. A failed ASSERT ends
// this helper at the first wrong pixel, but not the test that called it.
void expectSamePicture(const TestBitmap& bitmap, const Image& image)
{
    ASSERT_EQ(image.width, bitmap.shape.width);
    ASSERT_EQ(image.height, bitmap.shape.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(image.at(x, y), bitmap.at(x, y)) << "pixel " << x << ", " << y;
}

class DibToPng : public ::testing::Test
{
protected:
    // initConverter comes before any conversion. If it fails, the fatal ASSERT keeps the test body
    // from running.
    void SetUp() override { ASSERT_EQ(converter.initConverter(kConvertAll), WinError::ok); }
    CImageConverter converter;
};

} // namespace

TEST_F(DibToPng, KeepsEveryPixelOverDepthsRowOrdersAndOddWidths)
{
    std::vector<BitmapShape> shapes;
    for (const unsigned bits : {1u, 4u, 8u, 16u, 24u, 32u})
        for (const Rows rows : {Rows::bottomUp, Rows::topDown})
            for (const int width : {1, 7, 33})
                shapes.push_back({bits, width, 5, rows});
    // With bit masks in the header, which only 16 and 32 bits can have.
    shapes.push_back({16, 9, 3, Rows::bottomUp, false, 0, true});
    shapes.push_back({32, 9, 3, Rows::topDown, false, 0, true});
    // A core header knows neither 16 nor 32 bits, and its unsigned height has no top-down form.
    for (const unsigned bits : {1u, 4u, 8u, 24u})
        shapes.push_back({bits, 11, 4, Rows::bottomUp, true});

    for (const auto& shape : shapes) {
        SCOPED_TRACE(describe(shape));
        const auto bitmap = makeBitmap(shape);
        CBlob png;
        ASSERT_EQ(converter.dibToPng(blobOf(bitmap.bytes), png), WinError::ok);
        expectSamePicture(bitmap, decodePng(png));
    }
}

TEST_F(DibToPng, EveryAcceptedBitmapKeepsItsOwnColours)
{
    for (const auto& [name, shape] : acceptedBitmaps(10, 5)) {
        SCOPED_TRACE(name);
        const TestBitmap bitmap = makeBitmap(shape);
        CBlob png;
        ASSERT_EQ(converter.dibToPng(blobOf(bitmap.bytes), png), WinError::ok);
        const Image image = decodePng(png);
        ASSERT_EQ(image.width, 10);
        // Gathers the differences over all 50 pixels, so that a bad shape gives one message with
        // the first of them. It is told the source depth along with the two colours.
        PixelCheck check;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 10; ++x)
                check.compare(image.at(x, y), bitmap.at(x, y), shape.bits, x, y);
        EXPECT_EQ(check.wrong, 0) << check.first;
    }
}

// Counts the allocations of one good conversion, then repeats it with the first, second and so on
// up to the last one failing. Each time the call has to return generalFailure and leave its output
// empty.
TEST_F(DibToPng, EveryFailedAllocationIsOneMoreConversionFailure)
{
    // Without the reduction of 16- and 32-bit bitmaps, whose own status is passed on.
    for (const unsigned bits : {1u, 8u, 24u}) {
        SCOPED_TRACE(bits);
        const auto bitmap = makeBitmap({bits, 7, 5, Rows::bottomUp});
        const CBlob dib = blobOf(bitmap.bytes);
        CBlob png;
        // The PNG buffer, which the converter keeps, has grown before the allocations are counted.
        ASSERT_EQ(converter.dibToPng(dib, png), WinError::ok);
        std::int64_t allocations = 0;
        {
            // With this limit no allocation fails; the object only counts. The count has to be
            // read before the block ends.
            const FailingAllocation counting(INT64_MAX);
            ASSERT_EQ(converter.dibToPng(dib, png), WinError::ok);
            allocations = counting.made();
        }
        ASSERT_GT(allocations, 0);
        for (std::int64_t failAt = 1; failAt <= allocations; ++failAt) {
            CBlob untouched;
            WinError result = WinError::ok;
            {
                // The block ends before the checks, so that the test framework's own allocations
                // are not made to fail. That is also why the result is kept in a variable.
                const FailingAllocation failing(failAt);
                result = converter.dibToPng(dib, untouched);
            }
            EXPECT_EQ(result, WinError::generalFailure) << failAt;
            EXPECT_TRUE(untouched.empty()) << failAt;
        }
    }
}

TEST_F(DibToPng, PaletteHoldsTheColoursTheHeaderLists)
{
    // An 8-bit bitmap may have 256 colours, but this header lists 16 and the PNG has to carry just
    // those.
    const auto bitmap = makeBitmap({8, 6, 2, Rows::bottomUp, false, 16});
    CBlob png;
    ASSERT_EQ(converter.dibToPng(blobOf(bitmap.bytes), png), WinError::ok);
    unsigned entries = 0;
    expectSamePicture(bitmap, decodePng(png, &entries));
    EXPECT_EQ(entries, 16u);
}

TEST_F(DibToPng, TopDownAndBottomUpTwinsGiveTheSameFile)
{
    const auto up = makeBitmap({24, 7, 5, Rows::bottomUp});
    const auto down = makeBitmap({24, 7, 5, Rows::topDown});
    CBlob a, b;
    ASSERT_EQ(converter.dibToPng(blobOf(up.bytes), a), WinError::ok);
    ASSERT_EQ(converter.dibToPng(blobOf(down.bytes), b), WinError::ok);
    // Compares the files byte for byte instead of the decoded pictures, so the row order of the
    // source may leave no trace in the PNG.
    EXPECT_EQ(std::vector<std::uint8_t>(a.getData(), a.getData() + a.getSize()),
              std::vector<std::uint8_t>(b.getData(), b.getData() + b.getSize()));
}

TEST_F(DibToPng, RefusesWhatItCannotReadAndKeepsTheOutput)
{
    // Built as a valid 24-bit bitmap; only the depth field is changed afterwards.
    auto twoBit = makeBitmap({24, 4, 1});
    reinterpret_cast<BITMAPINFOHEADER*>(twoBit.bytes.data())->biBitCount = 2;
    auto runLength = makeBitmap({8, 4, 2});
    auto& header = *reinterpret_cast<BITMAPINFOHEADER*>(runLength.bytes.data());
    header.biCompression = BI_RLE8;
    // Two rows of 4 bytes, so the stated length agrees with the data present.
    header.biSizeImage = 8;
    auto cut = makeBitmap({24, 7, 5});
    // A row of 7 pixels is 21 bytes, padded to 24. The missing byte is thus only padding, yet the
    // bitmap is refused.
    cut.bytes.pop_back();

    CBlob png;
    // Four bytes without a terminator. All four refused calls must leave them as they are, hence
    // the comparison by size at the end.
    png.assign("keep", 4);
    EXPECT_EQ(converter.dibToPng(blobOf(twoBit.bytes), png), WinError::invalidParameter);
    EXPECT_EQ(converter.dibToPng(blobOf(runLength.bytes), png), WinError::notImplemented);
    EXPECT_EQ(converter.dibToPng(blobOf(cut.bytes), png), WinError::invalidParameter);
    EXPECT_EQ(converter.dibToPng(CBlob{}, png), WinError::invalidParameter);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(png.getData()), png.getSize()), "keep");
}

TEST_F(DibToPng, ReadsNothingBehindTheBitmap)
{
    for (const unsigned bits : {1u, 4u, 8u, 16u, 24u, 32u}) {
        SCOPED_TRACE(bits);
        const auto bitmap = makeBitmap({bits, 13, 3});
        const GuardedBlock block(bitmap.bytes);
        CBlob png;
        ASSERT_EQ(converter.dibToPng(block.blob(), png), WinError::ok);
        expectSamePicture(bitmap, decodePng(png));

        // A header that claims one more row than the block holds.
        auto tall = bitmap.bytes;
        // At 1 bit, 13 pixels take 4 bytes a row: the header now asks for 16 bytes where 12 are
        // present.
        reinterpret_cast<BITMAPINFOHEADER*>(tall.data())->biHeight = 4;
        const GuardedBlock cut(tall);
        EXPECT_EQ(converter.dibToPng(cut.blob(), png), WinError::invalidParameter);
    }
}

TEST_F(DibToPng, IndexBeyondTheTableIsBlackInAPaletteThatCoversIt)
{
    // Two colours listed; the second pixel's index 200 points past them.
    BITMAPINFOHEADER header{sizeof header, 2, 1, 1, 8, BI_RGB};
    header.biClrUsed = 2;
    std::vector<std::uint8_t> dib(sizeof header + 12);
    std::memcpy(dib.data(), &header, sizeof header);
    // Two table entries of blue, green, red and a zero byte, then the row with indexes 1 and 200
    // and two bytes of padding.
    const std::uint8_t rest[] = {1, 2, 3, 0, 4, 5, 6, 0, 1, 200, 0, 0};
    std::memcpy(dib.data() + sizeof header, rest, sizeof rest);
    CBlob png;
    ASSERT_EQ(converter.dibToPng(blobOf(dib), png), WinError::ok);
    unsigned entries = 0;
    const Image image = decodePng(png, &entries);
    // The palette has to reach the highest index in use, as a PNG index without an entry is
    // invalid: 200 + 1 = 201. Index 1 stays {4, 5, 6}, read back as red 6, green 5, blue 4.
    EXPECT_EQ(entries, 201u);
    EXPECT_EQ(image.pixels, (std::vector<Rgb>{{6, 5, 4}, {0, 0, 0}}));
}
