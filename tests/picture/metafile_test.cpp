#include "picture/converter.h"
#include "picture_support.h"

#include "foundation/owners.h"
#include "picture/layout/dib.h"

#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace qpe;
using namespace qpe::test;

namespace {

// Records the drawing into an enhanced metafile framed by what is drawn, and hands back its bytes.
template <typename Draw>
CBlob recordMetafile(Draw&& draw)
{
    const HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    draw(dc);
    const UniqueEnhMetaFile metafile(CloseEnhMetaFile(dc));
    CBlob bytes;
    const UINT size = GetEnhMetaFileBits(metafile.get(), 0, nullptr);
    GetEnhMetaFileBits(metafile.get(), size, bytes.prepare(size));
    bytes.setSize(size);
    return bytes;
}

void stretch(HDC dc, const TestBitmap& bitmap, int x)
{
    DibLayout layout;
    ASSERT_EQ(checkDib(bitmap.bytes.data(), bitmap.bytes.size(), layout), WinError::ok);
    StretchDIBits(dc, x, 0, bitmap.shape.width, bitmap.shape.height, 0, 0, bitmap.shape.width, bitmap.shape.height,
                  bitmap.bytes.data() + layout.pixelOffset, reinterpret_cast<const BITMAPINFO*>(bitmap.bytes.data()),
                  DIB_RGB_COLORS, SRCCOPY);
}

std::vector<std::uint8_t> bytesOf(const CBlob& blob)
{
    return {blob.getData(), blob.getData() + blob.getSize()};
}

class Metafiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(converter.initConverter(kConvertAll), WinError::ok); }
    CImageConverter converter;
};

} // namespace

TEST_F(Metafiles, BitmapDrawnIntoAMetafilePlaysBackOverDepthsAndRowOrders)
{
    for (const unsigned bits : {1u, 4u, 8u, 16u, 24u, 32u})
        for (const Rows rows : {Rows::bottomUp, Rows::topDown}) {
            SCOPED_TRACE(std::to_string(bits) + (rows == Rows::topDown ? " bits, top-down" : " bits, bottom-up"));
            // The header lists its colours: Wine's metafile recorder faults on 4- and 8-bit bitmaps that leave them at
            // 0.
            const auto bitmap = makeBitmap({bits, 18, 12, rows, false, 0, false, 6});
            CBlob emf;
            // 15 twips are one pixel at 96 dots per inch.
            ASSERT_EQ(converter.dibToEmf(blobOf(bitmap.bytes), emf, 18 * 15, 12 * 15), WinError::ok);
            const Image image = playMetafile(emf, 18, 12);
            ASSERT_EQ(image.width, 18);
            // The centre of each square, which a scaling by a pixel either way does not leave.
            for (int y = 3; y < 12; y += 6)
                for (int x = 3; x < 18; x += 6)
                    EXPECT_EQ(image.at(x, y), bitmap.at(x, y)) << x << ", " << y;
        }
}

TEST_F(Metafiles, EveryAcceptedBitmapPlaysBackInItsOwnColours)
{
    constexpr int kWidth = 10, kHeight = 5, kZoom = 4;
    for (const auto& [name, shape] : acceptedBitmaps(kWidth, kHeight)) {
        SCOPED_TRACE(name);
        const TestBitmap bitmap = makeBitmap(shape);
        CBlob emf;
        // 15 twips are one pixel at 96 dots per inch.
        ASSERT_EQ(converter.dibToEmf(blobOf(bitmap.bytes), emf, kWidth * kZoom * 15, kHeight * kZoom * 15),
                  WinError::ok);
        const Image image = playMetafile(emf, kWidth * kZoom, kHeight * kZoom);
        ASSERT_EQ(image.width, kWidth * kZoom);
        PixelCheck check;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                check.compare(image.at(x * kZoom + kZoom / 2, y * kZoom + kZoom / 2), bitmap.at(x, y), shape.bits, x,
                              y);
        EXPECT_EQ(check.wrong, 0) << check.first;
    }
}

TEST_F(Metafiles, RunLengthBitmapIsNotDrawnAsRows)
{
    auto bitmap = makeBitmap({8, 4, 2});
    auto& header = *reinterpret_cast<BITMAPINFOHEADER*>(bitmap.bytes.data());
    header.biCompression = BI_RLE8;
    header.biSizeImage = 8;
    CBlob emf;
    EXPECT_EQ(converter.dibToEmf(blobOf(bitmap.bytes), emf, 60, 30), WinError::notImplemented);
    EXPECT_EQ(converter.dibToEmf(CBlob{}, emf, 60, 30), WinError::invalidParameter);
}

TEST_F(Metafiles, RenderingStartsWhite)
{
    const CBlob emf = recordMetafile([](HDC dc) {
        const UniqueBrush red(CreateSolidBrush(RGB(255, 0, 0)));
        const RECT left{0, 0, 50, 100};
        FillRect(dc, &left, red.get());
        // A point far right, so the frame spans the whole picture.
        SetPixel(dc, 99, 99, RGB(255, 255, 255));
    });
    CBlob dib;
    bool found = true;
    ASSERT_EQ(converter.emfToDib(emf, dib, 0, 20, 10, true, &found), WinError::ok);
    EXPECT_FALSE(found);
    const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(dib.getData());
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biSizeImage, 60u * 10);
    EXPECT_EQ(dib.getSize(), 40u + 600);
    const Image image = decodeDib(dib);
    EXPECT_EQ(image.at(2, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(image.at(17, 5), (Rgb{255, 255, 255}));

    const CBlob empty = recordMetafile([](HDC) {});
    ASSERT_EQ(converter.emfToDib(empty, dib, 0, 5, 3, false, nullptr), WinError::ok);
    for (const Rgb& pixel : decodeDib(dib).pixels)
        EXPECT_EQ(pixel, (Rgb{255, 255, 255}));
    EXPECT_EQ(converter.emfToDib(CBlob{}, dib, 0, 5, 3, false, nullptr), WinError::invalidParameter);
}

TEST_F(Metafiles, SingleBitmapIsTakenOutUnchanged)
{
    // The header lists its colours: Wine's metafile recorder faults on 4- and 8-bit bitmaps that leave them at 0.
    const auto bitmap = makeBitmap({8, 7, 3, Rows::topDown, false, 16});
    const CBlob one = recordMetafile([&](HDC dc) { stretch(dc, bitmap, 0); });
    CBlob dib;
    bool found = false;
    ASSERT_EQ(converter.emfToDib(one, dib, 0, 50, 50, true, &found), WinError::ok);
    EXPECT_TRUE(found);
    EXPECT_EQ(bytesOf(dib), bitmap.bytes);

    // Converted on to PNG, the header of the found bitmap comes along.
    CBlob png;
    BITMAPINFOHEADER header{};
    found = false;
    ASSERT_EQ(converter.emfToPng(one, png, 0, 50, 50, true, &found, &header), WinError::ok);
    EXPECT_TRUE(found);
    EXPECT_EQ(header.biWidth, 7);
    EXPECT_EQ(header.biHeight, -3);
    EXPECT_EQ(decodePng(png).pixels, bitmap.pixels);

    const CBlob two = recordMetafile([&](HDC dc) {
        stretch(dc, bitmap, 0);
        stretch(dc, bitmap, 20);
    });
    ASSERT_EQ(converter.emfToDib(two, dib, 0, 30, 20, true, &found), WinError::ok);
    EXPECT_FALSE(found);
    EXPECT_EQ(dib.getSize(), 40u + DibStride(24, 30) * 20);
}

TEST_F(Metafiles, BitmapRecordReachingOutsideItselfIsRefused)
{
    // The header lists its colours: Wine's metafile recorder faults on 4- and 8-bit bitmaps that leave them at 0.
    const auto bitmap = makeBitmap({24, 4, 4});
    const CBlob emf = recordMetafile([&](HDC dc) { stretch(dc, bitmap, 0); });
    std::vector<std::uint8_t> bytes = bytesOf(emf);
    // Walk the records to the bitmap's and move its bits past the record's end.
    std::size_t at = 0;
    for (;;) {
        EMR record;
        std::memcpy(&record, bytes.data() + at, sizeof record);
        if (record.iType == EMR_STRETCHDIBITS)
            break;
        ASSERT_NE(record.iType, static_cast<DWORD>(EMR_EOF));
        at += record.nSize;
    }
    EMRSTRETCHDIBITS record;
    std::memcpy(&record, bytes.data() + at, sizeof record);
    record.offBitsSrc = record.emr.nSize - record.cbBitsSrc + 4;
    std::memcpy(bytes.data() + at, &record, sizeof record);

    // GDI itself takes the metafile; the record's offsets are what is refused.
    ASSERT_TRUE(UniqueEnhMetaFile(SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data())));
    CBlob dib, jpeg;
    bool found = false;
    EXPECT_EQ(converter.emfToDib(blobOf(bytes), dib, 0, 4, 4, true, &found), WinError::invalidParameter);
    EXPECT_FALSE(found);
    EXPECT_EQ(converter.emfToJpeg(blobOf(bytes), jpeg, 0, 4, 4, true, &found, nullptr), WinError::invalidParameter);
}

TEST_F(Metafiles, RecordsThatDoNotChainUpAreRefused)
{
    const CBlob emf = recordMetafile([](HDC dc) { Rectangle(dc, 0, 0, 10, 10); });
    const std::vector<std::uint8_t> sound = bytesOf(emf);
    EMR header;
    std::memcpy(&header, sound.data(), sizeof header);
    const std::size_t second = header.nSize;

    struct Case
    {
        const char* what;
        std::uint32_t size; // of the record after the header
    };
    // A size of 0 would have GDI play the same record for ever.
    for (const Case& c : {Case{"empty record", 0}, Case{"record shorter than its head", 4},
                          Case{"size not a multiple of 4", 14}, Case{"record beyond the end", 0x10000}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = sound;
        std::memcpy(bytes.data() + second + offsetof(EMR, nSize), &c.size, sizeof c.size);
        CBlob dib;
        EXPECT_EQ(converter.emfToDib(blobOf(bytes), dib, 0, 5, 5, true, nullptr), WinError::invalidParameter);
    }
    // Without its end-of-file record.
    const std::vector<std::uint8_t> cut(sound.begin(), sound.end() - 20);
    CBlob dib;
    EXPECT_EQ(converter.emfToDib(blobOf(cut), dib, 0, 5, 5, true, nullptr), WinError::invalidParameter);
    EXPECT_EQ(converter.emfToDib(emf, dib, 0, 5, 5, true, nullptr), WinError::ok);
}
