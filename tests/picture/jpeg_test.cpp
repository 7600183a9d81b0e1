/*
 * Compresses generated bitmaps to JPEG and checks the results by decoding them, comparing whole
 * files or looking at the error returned. The fixture initialises a converter before each test,
 * and compress() runs it on one bitmap. The converter carries its output buffer and a library
 * error from picture to picture, so the order of calls matters in the tests of those two.
 */
#include "picture/converter.h"
#include "picture/jpeg_destination.h"
#include "picture_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace qpe;
using namespace qpe::test;

namespace {

class DibToJpeg : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(converter.initConverter(kConvertAll), WinError::ok); }

    CBlob compress(const TestBitmap& bitmap)
    {
        // EXPECT is used because ASSERT works only in functions returning void. After a failure
        // the test goes on with whatever the blob holds.
        CBlob jpeg;
        EXPECT_EQ(converter.dibToJpeg(blobOf(bitmap.bytes), jpeg), WinError::ok);
        return jpeg;
    }
    // GoogleTest builds a new fixture for each test, so a grown buffer or a kept error does not
    // reach the next one.
    CImageConverter converter;
};

int difference(const Rgb& a, const Rgb& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

} // namespace

// The pictures are squares of 16 pixels, one per chroma block, so the colours inside survive compression closely.
TEST_F(DibToJpeg, KeepsThePictureOverDepthsRowOrdersAndOddWidths)
{
    for (const unsigned bits : {1u, 4u, 8u, 16u, 24u, 32u})
        for (const Rows rows : {Rows::bottomUp, Rows::topDown})
            for (const int width : {1, 17, 47}) {
                // The widths and the height of 35 are not multiples of 16, so blocks at the right
                // and bottom edges are only partly covered.
                const BitmapShape shape{bits, width, 35, rows, false, 0, false, 16};
                SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(width) + " wide" +
                             (rows == Rows::topDown ? ", top-down" : ""));
                const auto bitmap = makeBitmap(shape);
                const Image image = decodeJpeg(compress(bitmap));
                ASSERT_EQ(image.width, width);
                ASSERT_EQ(image.height, 35);
                long total = 0;
                int worst = 0;
                for (int y = 0; y < 35; ++y)
                    for (int x = 0; x < width; ++x) {
                        const int d = difference(image.at(x, y), bitmap.at(x, y));
                        total += d;
                        // Block interiors, away from the edges where ringing lives.
                        if (x % 16 >= 4 && x % 16 < 12 && y % 16 >= 4 && y % 16 < 12)
                            worst = std::max(worst, d);
                    }
                // At width 1 no pixel lies inside a block, so `worst` stays 0 and only the average
                // is tested. That average is an integer division, so anything below 11 passes.
                EXPECT_LE(worst, 24);
                EXPECT_LE(total / (35 * width), 10);
            }
}

TEST_F(DibToJpeg, CoreHeaderBitmapGivesTheSameFileAsItsInfoHeaderTwin)
{
    const auto core = makeBitmap({8, 9, 4, Rows::bottomUp, true});
    const auto info = makeBitmap({8, 9, 4, Rows::bottomUp});
    const CBlob a = compress(core), b = compress(info);
    // Two empty files would also compare equal, so one of them must be shown to hold something.
    ASSERT_GT(a.getSize(), 0u);
    EXPECT_EQ(std::string(a.getData(), a.getData() + a.getSize()), std::string(b.getData(), b.getData() + b.getSize()));
}

TEST_F(DibToJpeg, TopDownGivesTheSameFileAsBottomUp)
{
    const CBlob a = compress(makeBitmap({24, 19, 9, Rows::bottomUp}));
    const CBlob b = compress(makeBitmap({24, 19, 9, Rows::topDown}));
    EXPECT_EQ(std::string(a.getData(), a.getData() + a.getSize()), std::string(b.getData(), b.getData() + b.getSize()));
}

TEST_F(DibToJpeg, OneBitBitmapsUseTheLowerQuality)
{
    // The first luminance quantum is 16 at quality 50 and 8 at quality 75.
    unsigned oneBit = 0, eightBit = 0;
    // The standard luminance table starts with 16, and from quality 50 upwards libjpeg scales it
    // by 200 - 2 * quality percent: 100% leaves 16, 50% gives 8.
    decodeJpeg(compress(makeBitmap({1, 8, 8})), &oneBit);
    decodeJpeg(compress(makeBitmap({8, 8, 8})), &eightBit);
    EXPECT_EQ(oneBit, 16u);
    EXPECT_EQ(eightBit, 8u);
}

TEST_F(DibToJpeg, OutputBufferShrinksOnlyAfterFiveSmallerPictures)
{
    const auto large = makeBitmap({24, 400, 300});
    const auto small = makeBitmap({24, 8, 8});
    const CBlob big = compress(large);
    const std::size_t grown = converter.jpegBufferCapacity();
    ASSERT_GT(grown, 3 * kJpegPage);
    std::size_t smallSize = 0;
    // Five small pictures leave the capacity alone; the sixth, after the loop, brings it down.
    for (int i = 0; i < 5; ++i) {
        smallSize = compress(small).getSize();
        EXPECT_EQ(converter.jpegBufferCapacity(), grown) << i;
    }
    compress(small);
    // The new capacity is the whole pages plus one, so a picture of exactly one page would get
    // two.
    EXPECT_EQ(converter.jpegBufferCapacity(), (smallSize / kJpegPage + 1) * kJpegPage);
}

TEST_F(DibToJpeg, LibraryErrorIsKeptForLaterPictures)
{
    // Wider than the library's largest dimension.
    const auto wide = makeBitmap({8, 70000, 1});
    CBlob jpeg;
    EXPECT_EQ(converter.dibToJpeg(blobOf(wide.bytes), jpeg), WinError::generalFailure);
    // This bitmap is a plain one, so its failure can come only from the error the converter kept.
    EXPECT_EQ(converter.dibToJpeg(blobOf(makeBitmap({24, 8, 8}).bytes), jpeg), WinError::generalFailure);
}

TEST_F(DibToJpeg, RefusesBadAndRunLengthBitmapsWithoutReadingBeyondThem)
{
    auto runLength = makeBitmap({4, 6, 2});
    auto& header = *reinterpret_cast<BITMAPINFOHEADER*>(runLength.bytes.data());
    header.biCompression = BI_RLE4;
    // Two rows of six 4-bit pixels take 8 bytes, so the stated size fits the block and the refusal
    // concerns the compression alone.
    header.biSizeImage = 8;
    CBlob jpeg;
    EXPECT_EQ(converter.dibToJpeg(blobOf(runLength.bytes), jpeg), WinError::notImplemented);
    EXPECT_EQ(converter.dibToJpeg(CBlob{}, jpeg), WinError::invalidParameter);

    const auto bitmap = makeBitmap({32, 21, 3});
    const GuardedBlock exact(bitmap.bytes);
    EXPECT_EQ(converter.dibToJpeg(exact.blob(), jpeg), WinError::ok);
    auto tall = bitmap.bytes;
    // A row of 21 pixels takes 84 bytes and the block holds three, 252 bytes. Four rows would need
    // 336, reaching past its end.
    reinterpret_cast<BITMAPINFOHEADER*>(tall.data())->biHeight = -4;
    const GuardedBlock cut(tall);
    EXPECT_EQ(converter.dibToJpeg(cut.blob(), jpeg), WinError::invalidParameter);
}
