#include "picture/converter.h"
#include "picture_support.h"

#include <gtest/gtest.h>

using namespace qpe;
using namespace qpe::test;

TEST(ImageConverter, InitialisesOnce)
{
    IImageConverter* converter = nullptr;
    ASSERT_EQ(CreateImageConverter(&converter, kConvertAll), WinError::ok);
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->initConverter(kConvertAll), WinError::alreadyInitialised);
    ReleaseImageConverter(&converter);
    EXPECT_EQ(converter, nullptr);
    ReleaseImageConverter(&converter);
}

TEST(ImageConverter, OnlyWhatWasInitialisedWorks)
{
    const auto bitmap = makeBitmap({24, 8, 8});
    CBlob out;
    CImageConverter metafileOnly;
    ASSERT_EQ(metafileOnly.initConverter(kConvertMetafile), WinError::ok);
    EXPECT_EQ(metafileOnly.dibToJpeg(blobOf(bitmap.bytes), out), WinError::notInitialised);
    EXPECT_EQ(metafileOnly.dibToEmf(blobOf(bitmap.bytes), out, 120, 120), WinError::ok);
    EXPECT_GT(out.getSize(), 0u);

    CImageConverter jpegOnly;
    ASSERT_EQ(jpegOnly.initConverter(kConvertJpeg), WinError::ok);
    EXPECT_EQ(jpegOnly.dibToEmf(blobOf(bitmap.bytes), out, 120, 120), WinError::notInitialised);
    EXPECT_EQ(jpegOnly.dibToJpeg(blobOf(bitmap.bytes), out), WinError::ok);
}

TEST(Blob, ReusesAnOwnedBlockThatIsLargeEnough)
{
    CBlob blob;
    std::uint8_t* first = blob.prepare(100);
    EXPECT_EQ(blob.prepare(60), first);
    EXPECT_EQ(blob.getCapacity(), 100u);
    blob.prepare(101);
    EXPECT_EQ(blob.getCapacity(), 101u);

    const std::uint8_t borrowed[4] = {1, 2, 3, 4};
    blob.attachBorrowed(borrowed, sizeof borrowed);
    EXPECT_NE(blob.prepare(2), borrowed); // never written through
    const std::uint8_t* owned = blob.getData();
    const auto block = blob.detach();
    EXPECT_EQ(block.get(), owned);
    EXPECT_EQ(blob.getData(), nullptr);
}
