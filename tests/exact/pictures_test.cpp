#include "writer_fixture.h"

#include "foundation/owners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qpe::test {
namespace {

std::string prop(const std::string& name, const std::string& value)
{
    return "{\\sp{\\sn " + name + "}{\\sv " + value + "}}";
}

std::string base64(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n =
            bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += kDigits[n >> 18 & 63];
        text += kDigits[n >> 12 & 63];
        text += i + 1 < bytes.size() ? kDigits[n >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return text;
}

// A 24-bit bitmap whose pixel at column x of row y (counted from the top) is colour(x, y). A negative height
// stores the rows top-down.
template <typename Colour>
std::vector<std::uint8_t> bitmap(int width, int height, Colour colour)
{
    const int rows = height < 0 ? -height : height;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> dib(sizeof(BITMAPINFOHEADER) + stride * rows);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(dib.data(), &header, sizeof header);
    for (int y = 0; y < rows; ++y) {
        const int stored = height < 0 ? y : rows - 1 - y;
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            std::uint8_t* pixel = dib.data() + sizeof header + stored * stride + x * 3;
            pixel[0] = GetBValue(c);
            pixel[1] = GetGValue(c);
            pixel[2] = GetRValue(c);
        }
    }
    return dib;
}

std::vector<std::uint8_t> plainBitmap(int width, int height)
{
    return bitmap(width, height, [](int x, int) { return RGB(x, 0, 0); });
}

std::string picture(const std::string& type, const std::vector<std::uint8_t>& data, const std::string& rest)
{
    return R"({"kind": "picture", "type": ")" + type + R"(", "data": ")" + base64(data) + "\", " + rest + "}";
}

class PictureWriter : public WriterTest
{
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        out.pageLeftMargin = 720;
        out.pageRightMargin = 720;
    }

    // The metafile that a written picture group holds, with the words before it.
    static std::vector<std::uint8_t> metafileOf(const std::string& body, std::string* words = nullptr)
    {
        const std::size_t start = body.find("{\\pict");
        const std::size_t blank = body.find(' ', start);
        const std::size_t end = body.find('}', blank);
        if (start == std::string::npos || blank == std::string::npos || end == std::string::npos)
            return {};
        if (words)
            *words = body.substr(start, blank - start);
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = blank + 1; i + 1 < end; i += 2) {
            const std::string digits = body.substr(i, 2);
            EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digits;
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits, nullptr, 16)));
        }
        return bytes;
    }
};

TEST_F(PictureWriter, PictureWithoutDataIsAFrameWithoutPicture)
{
    for (const char* type : {"none", "0", "1"}) {
        const std::string code = std::string(type) == "none" ? R"("none")" : type;
        const LoadedPage page(pageWith(R"({"kind": "picture", "rect": [1000, 2000, 300, 400], "type": )" + code + "}"));
        ASSERT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::ok);
        EXPECT_EQ(out.body(), "{\\shp{\\*\\shpinst\\shpleft1000\\shptop2000\\shpright1300\\shpbottom2400\\shpfhdr0"
                              "\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1" +
                                  prop("txflTextFlow", "0") + prop("shapeType", "75") + prop("fBehindDocument", "1") +
                                  prop("fLockAspectRatio", "0") + prop("fPreferRelativeResize", "0") + "}}")
            << type;
    }
}

TEST_F(PictureWriter, OnlyALastBitmapStandsInFrontOfTheText)
{
    const LoadedPage page(pageWith(picture("dib", plainBitmap(2, 2), R"("rect": [1000, 1000, 100, 100])") + ", " +
                                   R"({"kind": "picture", "rect": [1000, 1000, 100, 100], "type": 3})"));
    ASSERT_EQ(out.writePictureObject(page.object(0).Get(), 0, /*lastChild=*/true), Status::ok);
    EXPECT_NE(out.body().find(prop("fBehindDocument", "0")), std::string::npos);
    ASSERT_EQ(out.writePictureObject(page.object(0).Get(), 0, /*lastChild=*/false), Status::ok);
    EXPECT_NE(out.body().find(prop("fBehindDocument", "1")), std::string::npos);
    ASSERT_EQ(out.writePictureObject(page.object(1).Get(), 0, /*lastChild=*/true), Status::ok);
    EXPECT_NE(out.body().find(prop("fBehindDocument", "1")), std::string::npos);
}

TEST_F(PictureWriter, FrameOutlineFillAndShadowFromTheFormat)
{
    const LoadedPage page(
        pageWith(R"({"kind": "picture", "rect": [1000, 1000, 10, 10], "type": "none", "format": {"sides": [)"
                 R"({"strokes": 2, "width": 10, "color": "#FF0000"}, null, null, null], "fill": "#FF0000",)"
                 R"( "shadow": {"color": "#0000FF", "offset": [3, 4]}}},)"
                 R"({"kind": "picture", "rect": [1000, 1000, 10, 10], "type": "none", "format": {"sides": [)"
                 R"({"strokes": 3, "width": 100, "dash": "dot"}, null, null, null], "fill": "#FFFFFF",)"
                 R"( "shadow": {"color": "#0000FF"}}},)"
                 R"({"kind": "picture", "rect": [1000, 1000, 10, 10], "type": "none", "format": {}})"));
    const std::string head = prop("fLockAspectRatio", "0") + prop("fPreferRelativeResize", "0");
    auto afterHead = [&](const std::string& body) { return body.substr(body.find(head) + head.size()); };

    ASSERT_EQ(out.writePictureObject(page.object(0).Get(), 0, false), Status::ok);
    EXPECT_EQ(afterHead(out.body()), prop("fLine", "1") + prop("lineColor", "255") + prop("lineStyle", "1") +
                                         prop("lineWidth", "25400") + prop("fFilled", "1") +
                                         prop("shadowColor", "16711680") + prop("shadowOffsetX", "1905") +
                                         prop("shadowOffsetY", "2540") + prop("fShadow", "1") + "}}");
    ASSERT_EQ(out.writePictureObject(page.object(1).Get(), 0, false), Status::ok);
    EXPECT_EQ(afterHead(out.body()), prop("fLine", "1") + prop("lineColor", "0") + prop("lineStyle", "4") +
                                         prop("lineDashing", "6") + prop("lineWidth", "63500") + prop("fFilled", "1") +
                                         prop("fillColor", "16777215") + prop("shadowColor", "16711680") +
                                         prop("shadowOffsetX", "0") + prop("shadowOffsetY", "0") +
                                         prop("fShadow", "1") + "}}");
    // A format without strokes or shadow still says the frame has a line.
    ASSERT_EQ(out.writePictureObject(page.object(2).Get(), 0, false), Status::ok);
    EXPECT_EQ(afterHead(out.body()), prop("fLine", "1") + prop("lineColor", "-1") + prop("lineWidth", "0") + "}}");
}

TEST_F(PictureWriter, PictureGroupHoldsAMetafileOfTheNaturalSize)
{
    const LoadedPage page(
        pageWith(picture("dib", plainBitmap(4, 2), R"("rect": [1000, 1000, 300, 200], "naturalSize": [1440, 720])")));
    ASSERT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::ok);
    const std::string body = out.body();
    EXPECT_NE(body.find(prop("fPreferRelativeResize", "0") + "{\\sp{\\sn pib}{\\sv {\\pict"), std::string::npos);
    EXPECT_EQ(body.substr(body.size() - 5), "}}}}}");
    std::string words;
    const std::vector<std::uint8_t> bytes = metafileOf(body, &words);
    EXPECT_EQ(words, "{\\pict\\wmetafile6\\picw1440\\pich720\\picwgoal1440\\pichgoal720\\picscalex100\\picscaley100");
    const UniqueMetaFile metafile(SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data()));
    EXPECT_TRUE(metafile);
}

TEST_F(PictureWriter, TopDownBitmapIsDrawnWholeAndUpright)
{
    const COLORREF top = RGB(255, 0, 0), bottom = RGB(0, 0, 255);
    const auto rows = [&](int, int y) { return y == 0 ? top : bottom; };
    // 1440 twips at the screen's resolution; the metafile is played into a bitmap of that size.
    const LoadedPage page(
        pageWith(picture("dib", bitmap(2, -2, rows), R"("rect": [1000, 1000, 10, 10], "naturalSize": [1440, 1440])")));
    ASSERT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::ok);
    const std::vector<std::uint8_t> bytes = metafileOf(out.body());
    const UniqueMetaFile metafile(SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data()));
    ASSERT_TRUE(metafile);
    // The metafile carries the rows bottom-up, which every reader draws upright.
    const std::uint8_t bottomUpHeader[] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(bottomUpHeader), std::end(bottomUpHeader)),
              bytes.end());

    const WindowDC screen;
    const int size = GetDeviceCaps(screen.get(), LOGPIXELSY);
    UniqueDC dc(CreateCompatibleDC(screen.get()));
    UniqueBitmap target(CreateCompatibleBitmap(screen.get(), size, size));
    const SelectObjectGuard selected(dc.get(), target.get());
    ASSERT_TRUE(PlayMetaFile(dc.get(), metafile.get()));
    EXPECT_EQ(GetPixel(dc.get(), size / 2, size / 4), top);
    EXPECT_EQ(GetPixel(dc.get(), size / 2, size * 3 / 4), bottom);
}

TEST_F(PictureWriter, BitmapThatDoesNotFitItsBlockFailsTheObject)
{
    std::vector<std::uint8_t> dib = plainBitmap(4, 4);
    dib.resize(dib.size() - 8); // the last row is cut short
    const LoadedPage page(pageWith(picture("dib", dib, R"("rect": [1000, 1000, 10, 10])")));
    EXPECT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::badArgument);
    EXPECT_EQ(out.body(), "");
}

TEST_F(PictureWriter, PictureReachingIntoTheLeftMarginLosesThatPart)
{
    // 2000 wide, 500 of them in the margin: a quarter of the frame and of the bitmap's columns go.
    const LoadedPage page(pageWith(picture("dib", plainBitmap(8, 2), R"("rect": [220, 1000, 2000, 100])")));
    ASSERT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::ok);
    EXPECT_EQ(out.pictureX, 720);
    EXPECT_EQ(out.pictureWidth, 1500);
    EXPECT_NE(out.body().find("\\shpleft720\\shptop1000\\shpright2220\\shpbottom1100"), std::string::npos);

    ASSERT_TRUE(out.croppedDib);
    const GlobalLock<std::uint8_t> cut(out.croppedDib.get());
    BITMAPINFOHEADER header{};
    std::memcpy(&header, cut.get(), sizeof header);
    EXPECT_EQ(header.biWidth, 6);
    EXPECT_EQ(header.biHeight, 2);
    // The first pixel kept is column 2, whose red is 2.
    EXPECT_EQ(cut.get()[sizeof header + 2], 2);

    // A quarter of the natural width, 8 pixels at the screen's resolution, is cut away.
    const int naturalWidth = 8 * 1440 / GetDeviceCaps(WindowDC().get(), LOGPIXELSX);
    const int cropLeft = naturalWidth / 4;
    EXPECT_EQ(out.cropLeft, cropLeft);
    ASSERT_EQ(out.writeShapeCrop(), Status::ok);
    ASSERT_EQ(out.writePictCrop(), Status::ok);
    EXPECT_EQ(out.body(), prop("cropFromLeft", std::to_string(static_cast<int>(cropLeft * 21.414f))) +
                              "\\piccropt0\\piccropb0\\piccropl" + std::to_string(cropLeft) + "\\piccropr0 ");
}

TEST_F(PictureWriter, PictureOnALaterHorizontalPageIsCutAgainstThatPage)
{
    // At 23000 on the second horizontal page: 10760 there, and its last 240 lie beyond the right margin's edge.
    const LoadedPage page(pageWith(picture("dib", plainBitmap(10, 1), R"("rect": [23000, 10, 1000, 100])")));
    ASSERT_EQ(out.writePictureObject(page.object().Get(), 12240, false), Status::ok);
    EXPECT_EQ(out.pictureX, 10760);
    EXPECT_EQ(out.pictureWidth, 760);
    EXPECT_NE(out.body().find("\\shpleft10760\\shptop10\\shpright11520\\shpbottom110"), std::string::npos);
}

TEST_F(PictureWriter, PictureWhollyInAMarginWritesNothing)
{
    const LoadedPage page(pageWith(picture("dib", plainBitmap(2, 2), R"("rect": [100, 10, 400, 100])") + ", " +
                                   picture("dib", plainBitmap(2, 2), R"("rect": [11600, 10, 400, 100])")));
    ASSERT_EQ(out.writePictureObject(page.object(0).Get(), 0, false), Status::ok);
    ASSERT_EQ(out.writePictureObject(page.object(1).Get(), 0, false), Status::ok);
    EXPECT_EQ(out.body(), "");
}

} // namespace
} // namespace qpe::test
