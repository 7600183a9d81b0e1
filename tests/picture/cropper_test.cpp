#include "picture/cropper.h"
#include "picture/pixels.h"
#include "picture_support.h"

#include "foundation/owners.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace qpe;
using namespace qpe::test;

namespace {

std::vector<std::uint8_t> cropBytes(const void* dib, std::size_t size, std::uint64_t left, std::uint64_t right,
                                    std::uint64_t top, std::uint64_t bottom, WinError expected = WinError::ok)
{
    CDibCropper cropper;
    cropper.setDib(dib, size);
    HGLOBAL handle = nullptr;
    EXPECT_EQ(cropper.cropToGlobal(left, right, top, bottom, &handle), expected);
    if (!handle)
        return {};
    const UniqueGlobal block(handle);
    const qpe::GlobalLock<std::uint8_t> locked(block.get());
    return {locked.get(), locked.get() + locked.size()};
}

} // namespace

TEST(DibCropper, HoldsExactlyThePixelsAskedFor)
{
    struct Rect
    {
        std::uint64_t left, right, top, bottom;
    };
    // Left edges inside a byte for 1 and 4 bits, right edges inside one, single columns and rows.
    const Rect rects[] = {{3, 17, 1, 4}, {1, 1, 0, 5}, {7, 8, 2, 2}, {0, 20, 0, 5}, {9, 19, 3, 5}};
    for (const unsigned bits : {1u, 4u, 8u, 16u, 24u, 32u})
        for (const Rows rows : {Rows::bottomUp, Rows::topDown})
            for (const Rect& r : rects) {
                SCOPED_TRACE(std::to_string(bits) + " bits" + (rows == Rows::topDown ? ", top-down" : "") +
                             ", columns " + std::to_string(r.left) + " to " + std::to_string(r.right) + ", rows " +
                             std::to_string(r.top) + " to " + std::to_string(r.bottom));
                const auto bitmap = makeBitmap({bits, 21, 6, rows});
                // Read back through GDI on both sides, which widens 5-bit components its own way.
                const Image source = decodeDib(blobOf(bitmap.bytes));
                const auto crop = cropBytes(bitmap.bytes.data(), bitmap.bytes.size(), r.left, r.right, r.top, r.bottom);
                BITMAPINFOHEADER header;
                std::memcpy(&header, crop.data(), sizeof header);
                const int width = static_cast<int>(r.right - r.left + 1),
                          height = static_cast<int>(r.bottom - r.top + 1);
                ASSERT_EQ(header.biWidth, width);
                ASSERT_EQ(header.biHeight, rows == Rows::topDown ? -height : height);
                const std::size_t stride = DibStride(bits, width);
                ASSERT_EQ(header.biSizeImage, stride * height);

                CBlob blob;
                blob.attachBorrowed(crop.data(), crop.size());
                const Image image = decodeDib(blob);
                ASSERT_EQ(image.width, width);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(image.at(x, y), source.at(static_cast<int>(r.left) + x, static_cast<int>(r.top) + y))
                            << x << ", " << y;

                // Behind the last pixel every row is zero.
                DibLayout layout;
                ASSERT_EQ(checkDib(crop.data(), crop.size(), layout), WinError::ok);
                for (std::uint32_t row = 0; row < layout.rows; ++row) {
                    const std::uint8_t* p = crop.data() + layout.pixelOffset + row * stride;
                    const std::size_t usedBits = std::size_t{bits} * width;
                    if (usedBits % 8) {
                        EXPECT_EQ(p[usedBits / 8] & (0xFF >> (usedBits % 8)), 0) << "row " << row;
                    }
                    for (std::size_t i = (usedBits + 7) / 8; i < stride; ++i)
                        EXPECT_EQ(p[i], 0) << "row " << row;
                }
            }
}

TEST(DibCropper, ClampsRightAndBottomToTheBitmap)
{
    auto bitmap = makeBitmap({24, 100, 50});
    const auto crop = cropBytes(bitmap.bytes.data(), bitmap.bytes.size(), 0, 10000, 0, 10000);
    // The crop states its image size.
    reinterpret_cast<BITMAPINFOHEADER*>(bitmap.bytes.data())->biSizeImage = 300 * 50;
    EXPECT_EQ(crop, bitmap.bytes);
}

TEST(DibCropper, RefusesBadRectanglesAndHeaders)
{
    const auto bitmap = makeBitmap({8, 10, 4});
    const auto core = makeBitmap({8, 10, 4, Rows::bottomUp, true});
    auto runLength = bitmap.bytes;
    reinterpret_cast<BITMAPINFOHEADER*>(runLength.data())->biCompression = BI_RLE8;
    reinterpret_cast<BITMAPINFOHEADER*>(runLength.data())->biSizeImage = 8;
    cropBytes(bitmap.bytes.data(), bitmap.bytes.size(), 5, 4, 0, 3, WinError::invalidParameter);
    cropBytes(bitmap.bytes.data(), bitmap.bytes.size(), 10, 20, 0, 3, WinError::invalidParameter);
    cropBytes(bitmap.bytes.data(), bitmap.bytes.size(), 0, 3, 4, 9, WinError::invalidParameter);
    cropBytes(core.bytes.data(), core.bytes.size(), 0, 3, 0, 1, WinError::invalidParameter);
    cropBytes(runLength.data(), runLength.size(), 0, 3, 0, 1, WinError::notImplemented);
    cropBytes(bitmap.bytes.data(), bitmap.bytes.size() - 1, 0, 3, 0, 1, WinError::invalidParameter);
    CDibCropper unset;
    HGLOBAL handle = nullptr;
    EXPECT_EQ(unset.cropToGlobal(0, 1, 0, 1, &handle), WinError::invalidParameter);
    EXPECT_EQ(handle, nullptr);
}

TEST(DibCropper, ReadsNothingBehindTheBitmap)
{
    for (const unsigned bits : {1u, 4u, 24u}) {
        // Rows of exactly the stride's width, so the last source byte ends at the page.
        const auto bitmap = makeBitmap({bits, static_cast<int>(32 / bits * 3), 3, Rows::topDown});
        const GuardedBlock block(bitmap.bytes);
        const int width = bitmap.shape.width;
        const auto crop = cropBytes(block.data(), block.size(), 1, width - 1, 2, 2);
        CBlob blob;
        blob.attachBorrowed(crop.data(), crop.size());
        const Image image = decodeDib(blob);
        ASSERT_EQ(image.width, width - 1);
        EXPECT_EQ(image.at(width - 2, 0), bitmap.at(width - 1, 2)) << bits;
    }
}

TEST(DibCropper, CropsIntoOrdinaryMemoryAlike)
{
    const auto bitmap = makeBitmap({4, 13, 5});
    CDibCropper cropper;
    cropper.setDib(bitmap.bytes.data(), bitmap.bytes.size());
    std::vector<std::uint8_t> buffer;
    ASSERT_EQ(cropper.cropToBuffer(3, 9, 1, 3, buffer), WinError::ok);
    EXPECT_EQ(buffer, cropBytes(bitmap.bytes.data(), bitmap.bytes.size(), 3, 9, 1, 3));
}
