#include "foundation/owners.h"
#include "test_util.h"

#include <cstring>

namespace qpe {
namespace {

using PictureTest = test::DocumentTest;

constexpr char kShapeProperties[] = "{\\sp{\\sn shapeType}{\\sv 75}}\r\n"
                                    "{\\sp{\\sn fFlipH}{\\sv 0}}\r\n"
                                    "{\\sp{\\sn fFlipV}{\\sv 0}}\r\n"
                                    "{\\sp{\\sn fLockAspectRatio}{\\sv 0}}\r\n"
                                    "{\\sp{\\sn fLine}{\\sv 1}}\r\n"
                                    "{\\sp{\\sn fPreferRelativeResize}{\\sv 1}}\r\n"
                                    "{\\sp{\\sn fLayoutInCell}{\\sv 1}}\r\n";

const unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};

RTFPictureInfo sized(std::uint64_t width, std::uint64_t height)
{
    RTFPictureInfo info;
    info.width = width;
    info.height = height;
    return info;
}

// A bottom-up 24-bit bitmap with a 40-byte header, followed by `extra` bytes.
std::vector<std::uint8_t> dib24(std::int32_t width, std::int32_t height, std::size_t extra = 0)
{
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> dib(40 + stride * static_cast<std::size_t>(height < 0 ? -height : height) + extra, 0x5A);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    std::memcpy(dib.data(), &header, sizeof header);
    return dib;
}

std::uint32_t u32At(const std::vector<std::uint8_t>& data, std::size_t at)
{
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}
std::uint16_t u16At(const std::vector<std::uint8_t>& data, std::size_t at)
{
    return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
}

TEST_F(PictureTest, AJpegIsWrittenWithItsSizeScaleAndKeyword)
{
    ASSERT_EQ(doc.writePicture(RTFPictureFormat::jpeg, sized(1440, 720), kJpeg, sizeof kJpeg), WinError::ok);
    EXPECT_EQ(body(), std::string("{\\*\\shppict\r\n{\\pict\r\n{\\*\\picprop\\shplid1\r\n") + kShapeProperties +
                          "{\\sp{\\sn fLine}{\\sv 1}}\r\n{\\sp{\\sn lineColor}{\\sv 16777215}}\r\n"
                          "{\\sp{\\sn lineType}{\\sv 0}}\r\n{\\sp{\\sn lineWidth}{\\sv 0}}\r\n}\r\n"
                          "\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0"
                          "\\picw1440\\pich720\\jpegblip\r\n FFD8FF}}\r\n");
    EXPECT_TRUE(doc.isContentWritten());
}

TEST_F(PictureTest, EachPictureHasTheNextShapeIdAndItsFormatKeyword)
{
    const RTFPictureFormat formats[] = {RTFPictureFormat::wmf, RTFPictureFormat::emf, RTFPictureFormat::jpeg,
                                        RTFPictureFormat::png};
    for (const auto format : formats)
        ASSERT_EQ(doc.writePicture(format, sized(100, 100), kJpeg, sizeof kJpeg), WinError::ok);
    const auto rtf = parsed();
    ASSERT_EQ(rtf.pictures.size(), 4u);
    const char* keywords[] = {"wmetafile8", "emfblip", "jpegblip", "pngblip"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rtf.pictures[i].format, keywords[i]);
        EXPECT_EQ(rtf.pictures[i].words.at("shplid"), static_cast<long long>(i + 1));
        EXPECT_EQ(rtf.pictures[i].data, std::vector<std::uint8_t>(kJpeg, kJpeg + 3));
    }
}

TEST_F(PictureTest, ABorderTakesTheBorderColourAndDropsTheLineProperties)
{
    RTFPictureInfo info = sized(100, 100);
    info.hasBorder = true;
    info.borderColor = RGB(255, 0, 0);
    info.borderLeft = MakeBorder(15, RTFBorderStyle::single);
    info.borderBottom = MakeBorder(30, RTFBorderStyle::dot);
    ASSERT_EQ(doc.writePicture(RTFPictureFormat::png, info, kJpeg, sizeof kJpeg), WinError::ok);
    const auto text = body();
    EXPECT_NE(text.find("}\r\n\\brdrl\\brdrs\\brdrw15\\brdrcf3 \\brdrb\\brdrdot\\brdrw30\\brdrcf3 \\picscalex100"),
              std::string::npos);
    EXPECT_EQ(text.find("lineColor"), std::string::npos);
    EXPECT_EQ(parsed().colorRef(3), RGB(255, 0, 0));
}

TEST_F(PictureTest, WithoutABorderTheLineTakesTheShadingBehindThePicture)
{
    doc.getParagraphFormat().setBackgroundColor(RGB(0, 0, 200));
    doc.writePicture(RTFPictureFormat::png, sized(10, 10), kJpeg, sizeof kJpeg);
    doc.newParagraph();
    doc.getTextFormat().setBackgroundColor(RGB(0, 200, 0));
    doc.writePicture(RTFPictureFormat::png, sized(10, 10), kJpeg, sizeof kJpeg);
    const auto rtf = parsed();
    EXPECT_EQ(rtf.pictures[0].properties.at("lineColor"), std::to_wstring(RGB(0, 0, 200)));
    EXPECT_EQ(rtf.pictures[1].properties.at("lineColor"), std::to_wstring(RGB(0, 200, 0)));
}

TEST_F(PictureTest, ABitmapIsWrappedIntoAMetafile)
{
    const auto dib = dib24(80, 4); // 40 + 240 × 4 = 1,000 bytes
    ASSERT_EQ(dib.size(), 1000u);
    ASSERT_EQ(doc.writePicture(RTFPictureFormat::dib, sized(1440, 360), dib.data(), dib.size()), WinError::ok);
    const auto rtf = parsed();
    ASSERT_EQ(rtf.pictures.size(), 1u);
    const auto& wmf = rtf.pictures[0].data;
    EXPECT_EQ(rtf.pictures[0].format, "wmetafile8");
    ASSERT_EQ(wmf.size(), 1100u);
    EXPECT_EQ(u16At(wmf, 0), 1);
    EXPECT_EQ(u16At(wmf, 2), 9);
    EXPECT_EQ(u16At(wmf, 4), 0x0300);
    EXPECT_EQ(u32At(wmf, 6), 550u);
    EXPECT_EQ(u32At(wmf, 12), 514u);
    EXPECT_EQ(u16At(wmf, 40), 0x020C);
    EXPECT_EQ(u16At(wmf, 42), 360); // window height: the picture's
    EXPECT_EQ(u16At(wmf, 44), 1440);
    EXPECT_EQ(u32At(wmf, 56), 514u);
    EXPECT_EQ(u16At(wmf, 60), 0x0F43);
    EXPECT_EQ(u32At(wmf, 62), 0x00CC0020u);
    EXPECT_EQ(u16At(wmf, 68), 4); // source: the whole bitmap
    EXPECT_EQ(u16At(wmf, 70), 80);
    EXPECT_EQ(u16At(wmf, 76), 360);
    EXPECT_EQ(u16At(wmf, 78), 1440);
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), wmf.begin() + 84));
    EXPECT_EQ(u16At(wmf, 1088), 0x0107);
    EXPECT_EQ(u32At(wmf, 1094), 3u);

    // The metafile is one a reader can play.
    const UniqueMetaFile played(SetMetaFileBitsEx(static_cast<UINT>(wmf.size()), wmf.data()));
    EXPECT_TRUE(played);
}

TEST_F(PictureTest, ABitmapOfOddSizeIsPaddedToWholeWords)
{
    const auto dib = dib24(80, 4, 1);
    ASSERT_EQ(doc.writePicture(RTFPictureFormat::dib, sized(0, 0), dib.data(), dib.size()), WinError::ok);
    const auto& wmf = parsed().pictures[0].data;
    ASSERT_EQ(wmf.size(), 1102u);
    EXPECT_EQ(u32At(wmf, 6), 551u);
    EXPECT_EQ(wmf[84 + 1001], 0);
    EXPECT_EQ(u16At(wmf, 1086 + 4), 0x0107);
    // Without a size given, the window is the bitmap's own.
    EXPECT_EQ(u16At(wmf, 42), 4);
    EXPECT_EQ(u16At(wmf, 44), 80);
}

TEST_F(PictureTest, RefusedPicturesLeaveNothingInTheBody)
{
    // A valid 1-bit bitmap behind a core header: two colours of three bytes, four rows of four bytes.
    auto core = std::vector<std::uint8_t>(12 + 2 * 3 + 4 * 4, 0);
    BITMAPCOREHEADER header{sizeof(BITMAPCOREHEADER), 4, 4, 1, 1};
    std::memcpy(core.data(), &header, sizeof header);
    auto lying = dib24(80, 4);
    reinterpret_cast<BITMAPINFOHEADER*>(lying.data())->biHeight = 400;
    auto pixelless = dib24(80, 4);
    pixelless.resize(20);

    const struct
    {
        RTFPictureFormat format;
        const void* data;
        std::size_t size;
        WinError expected;
    } cases[] = {
        {RTFPictureFormat::dib, nullptr, 0, WinError::noJob},
        {RTFPictureFormat::dib, core.data(), core.size(), WinError::badFormat},
        {RTFPictureFormat::dib, lying.data(), lying.size(), WinError::invalidParameter},
        {RTFPictureFormat::dib, pixelless.data(), pixelless.size(), WinError::invalidParameter},
        {static_cast<RTFPictureFormat>(9), kJpeg, sizeof kJpeg, WinError::invalidParameter},
        {RTFPictureFormat::jpeg, nullptr, 3, WinError::invalidParameter},
        {RTFPictureFormat::png, kJpeg, 0, WinError::invalidParameter},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.writePicture(c.format, sized(10, 10), c.data, c.size), c.expected);
    EXPECT_EQ(body(), "");
    EXPECT_FALSE(doc.isContentWritten());
}

} // namespace
} // namespace qpe
