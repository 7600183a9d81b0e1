/*
 * Exercises helpers around bitmaps: field format strings, bit and nibble routines on a row, BMP
 * files and header conversion, and rendering of GDI bitmaps and metafiles. The bitmap tests take
 * their input from makeBitmap or from GDI and check the result by exact sizes and decoded pixels.
 * Refused input is tested next to the good case, usually by shortening or altering the same bytes.
 */
#include "picture/unused_bitmap_files.h"
#include "picture/unused_bits.h"
#include "picture/unused_format_string.h"
#include "picture/unused_pixels.h"
#include "picture_support.h"

#include "foundation/owners.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace qpe;
using namespace qpe::test;

TEST(DataFormatString, ExpandsRunsAndAddsUpTheFields)
{
    struct Case
    {
        const char* format;
        bool ok;
        const char* expanded;
        std::size_t size;
    };
    // A count follows its letter and may have several digits. B, W, D and F take 1, 2, 4 and 8
    // bytes, so "BWDF" is 15 and "W3D" is 3 * 2 + 4 = 10. The empty string is valid, while a count
    // without a letter, a count of 0 and null are not.
    const Case cases[] = {
        {"BWDF", true, "BWDF", 15}, {"W3D", true, "WWWD", 10}, {"B12", true, "BBBBBBBBBBBB", 12},
        {"", true, "", 0},          {"X", false, "", 0},       {"3B", false, "", 0},
        {"W0", false, "", 0},       {nullptr, false, "", 0},
    };
    for (const auto& c : cases) {
        CDataFormatStringParser parser;
        EXPECT_EQ(parser.parse(c.format), c.ok) << (c.format ? c.format : "null");
        if (c.ok) {
            EXPECT_EQ(parser.expanded(), c.expanded);
            EXPECT_EQ(parser.totalSize(), c.size);
        }
    }
    std::uint8_t record[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(FixByteOrder(record, sizeof record, "W3D"), WinError::ok);
    EXPECT_EQ(record[0], 1); // a little-endian host changes nothing
    // The size has to match the format's total of 10 exactly.
    EXPECT_EQ(FixByteOrder(record, 9, "W3D"), WinError::invalidParameter);
}

TEST(BitRoutines, CountFromTheMostSignificantBit)
{
    // The calls below build on each other's result in these two bytes, so their order matters.
    std::uint8_t row[2] = {0b1010'0000, 0x12};
    EXPECT_TRUE(GetBit(row, 0));
    EXPECT_FALSE(GetBit(row, 1));
    // Bit 0 is the 0x80 bit: 1010 0000 with bit 1 set and bit 0 cleared is 0110 0000.
    SetBit(row, 1, true);
    SetBit(row, 0, false);
    EXPECT_EQ(row[0], 0b0110'0000);
    MirrorBits(row, 4); // 0110 stays 0110
    EXPECT_EQ(row[0], 0b0110'0000);
    MirrorBits(row, 3); // 011 becomes 110
    EXPECT_EQ(row[0], 0b1100'0000);
    EXPECT_EQ(GetPixel1(row, 1), 1);
    // In 0x12, pixel 0 is the high nibble, 1, and pixel 1 the low nibble, 2.
    EXPECT_EQ(GetPixel4(row + 1, 0), 1);
    EXPECT_EQ(GetPixel4(row + 1, 1), 2);
    ExchangePixels4(row + 1, 0, 1);
    EXPECT_EQ(row[1], 0x21);
    SwapNibbles(row + 1, 1);
    EXPECT_EQ(row[1], 0x12);
    ReverseBytes(row, 2);
    EXPECT_EQ(row[0], 0x12);
}

TEST(BitmapFiles, BmpFilePointsAtThePixelsBehindTheWholeTable)
{
    // An 8-bit bitmap whose header leaves the colour count at 0 carries all 256 entries.
    const auto bitmap = makeBitmap({8, 3, 2});
    std::vector<std::uint8_t> file;
    ASSERT_EQ(MakeBmpFile(bitmap.bytes.data(), bitmap.bytes.size(), file), WinError::ok);
    BITMAPFILEHEADER header;
    std::memcpy(&header, file.data(), sizeof header);
    EXPECT_EQ(header.bfType, 0x4D42);
    EXPECT_EQ(header.bfSize, 14 + bitmap.bytes.size());
    // 14 bytes of file header, 40 of bitmap header and 1024 of table put the pixels at 1078. An
    // offset taken from the count of 0 in the header would point at the table.
    EXPECT_EQ(header.bfOffBits, 14u + 40 + 256 * 4);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 14, file.end()), bitmap.bytes);
    // 30 bytes do not even hold the 40-byte header.
    EXPECT_EQ(MakeBmpFile(bitmap.bytes.data(), 30, file), WinError::invalidParameter);

    std::vector<RGBQUAD> colors;
    ASSERT_EQ(ReadColorTable(bitmap.bytes.data(), bitmap.bytes.size(), colors), WinError::ok);
    EXPECT_EQ(colors.size(), 256u);
}

TEST(BitmapFiles, CoreHeaderRoundTrip)
{
    const auto bitmap = makeBitmap({4, 9, 3});
    CBlob core, info;
    ASSERT_EQ(InfoDibToCoreDib(blobOf(bitmap.bytes), core), WinError::ok);
    EXPECT_EQ(core.getSize(), 12u + 16 * 3 + 8 * 3);
    ASSERT_EQ(CoreDibToInfoDib(core, info), WinError::ok);
    EXPECT_EQ(decodeDib(info).pixels, bitmap.pixels);
    // A core header stores its height unsigned, so it cannot express top-down rows.
    EXPECT_EQ(InfoDibToCoreDib(blobOf(makeBitmap({8, 3, 2, Rows::topDown}).bytes), core), WinError::invalidParameter);
}

TEST(BitmapFiles, GdiBitmapBecomesAPackedBitmap)
{
    const auto bitmap = makeBitmap({24, 7, 4});
    const WindowDC screen;
    // At 24 bits there is no table and the pixels start right behind the header. The new bitmap
    // takes the screen's format, so the exact comparison below needs a screen that keeps all 24
    // bits of colour.
    const UniqueBitmap gdi(CreateDIBitmap(screen.get(), reinterpret_cast<const BITMAPINFOHEADER*>(bitmap.bytes.data()),
                                          CBM_INIT, bitmap.bytes.data() + 40,
                                          reinterpret_cast<const BITMAPINFO*>(bitmap.bytes.data()), DIB_RGB_COLORS));
    ASSERT_TRUE(gdi);
    CBlob dib;
    ASSERT_EQ(BitmapToDib(gdi.get(), dib), WinError::ok);
    EXPECT_EQ(decodeDib(dib).pixels, bitmap.pixels);
}

TEST(BitmapFiles, WindowsMetafileIsRendered)
{
    const HDC recorder = CreateMetaFileW(nullptr);
    SetMapMode(recorder, MM_ANISOTROPIC);
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    // The window is 20 by 10 units and is rendered at 20 by 10 pixels, so one unit is one pixel.
    // Only the right half is painted; the left half has to show the white background.
    SetWindowExtEx(recorder, 20, 10, nullptr);
    const UniqueBrush blue(CreateSolidBrush(RGB(0, 0, 255)));
    const RECT right{10, 0, 20, 10};
    FillRect(recorder, &right, blue.get());
    const UniqueMetaFile metafile(CloseMetaFile(recorder));
    CBlob wmf;
    // The first call, without a buffer, only returns the size in bytes; the second one copies.
    const UINT size = GetMetaFileBitsEx(metafile.get(), 0, nullptr);
    GetMetaFileBitsEx(metafile.get(), size, wmf.prepare(size));
    wmf.setSize(size);

    CBlob dib;
    ASSERT_EQ(WmfToDib(wmf, dib, 20, 10), WinError::ok);
    const Image image = decodeDib(dib);
    EXPECT_EQ(image.at(15, 5), (Rgb{0, 0, 255}));
    EXPECT_EQ(image.at(4, 5), (Rgb{255, 255, 255}));
    EXPECT_EQ(WmfToDib(CBlob{}, dib, 20, 10), WinError::invalidParameter);

    // Records that do not chain up to the end record within the bytes are refused before GDI plays them.
    const std::vector<std::uint8_t> sound(wmf.getData(), wmf.getData() + wmf.getSize());
    for (const std::uint32_t words : {0u, 2u, 0x7FFFFFFFu}) {
        std::vector<std::uint8_t> bytes = sound;
        // The metafile header is 18 bytes, so this overwrites the length of the first record,
        // counted in 16-bit words. A length of 0 would never move on, 2 is less than the 3 words
        // every record has, and 0x7FFFFFFF leads far past the end.
        std::memcpy(bytes.data() + 18, &words, sizeof words);
        CBlob broken;
        std::memcpy(broken.prepare(bytes.size()), bytes.data(), bytes.size());
        broken.setSize(bytes.size());
        EXPECT_EQ(WmfToDib(broken, dib, 20, 10), WinError::invalidParameter) << words;
    }
    CBlob cut;
    // The end record is 3 words long, so taking off 6 bytes removes just that record.
    std::memcpy(cut.prepare(sound.size() - 6), sound.data(), sound.size() - 6);
    cut.setSize(sound.size() - 6);
    EXPECT_EQ(WmfToDib(cut, dib, 20, 10), WinError::invalidParameter);
}
