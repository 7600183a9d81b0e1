/*
 * Checks how picture objects become shapes: the frame and its properties, the cut at the text
 * area's edges, and the metafile that carries the bitmap. Bitmaps are built in memory, put into
 * page JSON as base64 and loaded, and writePictureObject then writes them. The tests look at the
 * words from body(), at the picture state the writer leaves behind, or at pixels of the metafile
 * after playing it back. Taking body() also empties it, so a test that needs the text twice keeps
 * a copy.
 */
#include "fake_model.h"
#include "picture_support.h"
#include "writer_fixture.h"

#include "foundation/exceptions.h"
#include "foundation/owners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qpe::test {
namespace {

// Packs three bytes at a time into four digits and pads a short last group with equals signs: the
// single byte 255 gives "/w==".
std::string base64(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes beyond the end count as zero, so the last group can be short without reading
        // outside the vector.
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
    // Bitmap rows are padded to a multiple of four bytes: two pixels take 6 bytes and are stored
    // in 8.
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
        // A positive height means that the bottom row is stored first, so with two rows the top
        // one, y = 0, lands at index 1.
        const int stored = height < 0 ? y : rows - 1 - y;
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            std::uint8_t* pixel = dib.data() + sizeof header + stored * stride + x * 3;
            // A 24-bit pixel is stored as blue, green, red, the reverse of the order in a
            // COLORREF.
            pixel[0] = GetBValue(c);
            pixel[1] = GetGValue(c);
            pixel[2] = GetRValue(c);
        }
    }
    return dib;
}

// The red of each pixel is its column number, so a test can tell from a surviving pixel which
// column it came from. RGB keeps only a byte, so columns repeat from 256 on.
std::vector<std::uint8_t> plainBitmap(int width, int height)
{
    return bitmap(width, height, [](int x, int) { return RGB(x, 0, 0); });
}

// Builds the JSON of one picture object. The rest is pasted in as raw members after a comma, so it
// must hold at least one, such as the rectangle.
std::string picture(const std::string& type, const std::vector<std::uint8_t>& data, const std::string& rest)
{
    return R"({"kind": "picture", "type": ")" + type + R"(", "data": ")" + base64(data) + "\", " + rest + "}";
}

// Gives the writer side margins of 720 twips, the edges against which the cropping tests work out
// their numbers.
class PictureWriter : public WriterTest
{
protected:
    void SetUp() override
    {
        // This override hides the base fixture's set-up, so that has to be called explicitly,
        // before the margins are changed.
        WriterTest::SetUp();
        out.state.pageSetup.leftMargin = 720;
        out.state.pageSetup.rightMargin = 720;
    }

    // The metafile that a written picture group holds, with the words before it.
    static std::vector<std::uint8_t> metafileOf(const std::string& body, std::string* words = nullptr)
    {
        // The group's words run up to the first blank, and the hexadecimal digits from there to
        // the closing brace. Only the first picture in the body is looked at.
        const std::size_t start = body.find("{\\pict");
        const std::size_t blank = body.find(' ', start);
        const std::size_t end = body.find('}', blank);
        // A search that starts at npos finds nothing, so a miss in an earlier step carries through
        // to this one check.
        if (start == std::string::npos || blank == std::string::npos || end == std::string::npos)
            return {};
        if (words)
            *words = body.substr(start, blank - start);
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = blank + 1; i + 1 < end; i += 2) {
            const std::string digits = body.substr(i, 2);
            // The digits are checked before the conversion because stoul would also take lower
            // case, a sign or leading blanks.
            EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digits;
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits, nullptr, 16)));
        }
        return bytes;
    }
};

// Screen pixels of one bitmap pixel in the played-back pictures.
constexpr int kZoom = 4;

// Pictures without a natural size are measured at this resolution, so expected sizes are derived
// from it and not fixed: 96 pixels per inch make 15 twips per pixel.
int screenDpi()
{
    return GetDeviceCaps(WindowDC().get(), LOGPIXELSX);
}

// A picture answering for its bytes with an empty array or with none, to hand to the writer's steps.
struct FakePicture final : FakeObject<IPagePicture>
{
    // True answers with an array of no elements, false with a null array pointer; the call reports
    // success both ways.
    bool emptyArray = true;

    HRESULT STDMETHODCALLTYPE getData(uint32_t, SAFEARRAY** data) override
    {
        *data = emptyArray ? SafeArrayCreateVector(VT_UI1, 0, 0) : nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE reserved5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getPictureType(uint32_t* type) override
    {
        *type = QPE_PICTURE_DIB;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getNaturalSize(int32_t* width, int32_t* height) override
    {
        *width = *height = 1440;
        return S_OK;
    }
};

// Has the signature of StretchDIBits so that it can take its place in the writer's platform table.
// It sets a known last error, which the test then expects to see in the status.
int WINAPI stretchFailing(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT, DWORD)
{
    SetLastError(ERROR_INVALID_PARAMETER);
    // GDI_ERROR is an unsigned value, while the function returns int, where it becomes -1.
    return static_cast<int>(GDI_ERROR);
}

TEST_F(PictureWriter, PictureWithoutDataIsAFrameWithoutPicture)
{
    for (const char* type : {"none", "0", "1"}) {
        // The name has to be quoted in the JSON, whereas the numeric types stand bare.
        const std::string code = std::string(type) == "none" ? R"("none")" : type;
        const LoadedPage page(pageWith(R"({"kind": "picture", "rect": [1000, 2000, 300, 400], "type": )" + code + "}"));
        ASSERT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::ok);
        // The right and bottom edges are sums, 1000 + 300 and 2000 + 400. There is no pib
        // property, since that would hold the picture.
        EXPECT_EQ(out.body(), "{\\shp{\\*\\shpinst\\shpleft1000\\shptop2000\\shpright1300\\shpbottom2400\\shpfhdr0"
                              "\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1" +
                                  prop("txflTextFlow", "0") + prop("shapeType", "75") + prop("fBehindDocument", "1") +
                                  prop("fLockAspectRatio", "0") + prop("fPreferRelativeResize", "0") + "}}")
            << type;
    }
}

TEST_F(PictureWriter, OnlyALastBitmapStandsInFrontOfTheText)
{
    // The second object has a type but no data, so being the last child is not enough to bring it
    // to the front.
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
    // Drops the position and the properties common to all frames, which end with this pair, so
    // that each case compares only what its format adds.
    auto afterHead = [&](const std::string& body) { return body.substr(body.find(head) + head.size()); };

    ASSERT_EQ(out.writePictureObject(page.object(0).Get(), 0, false), Status::ok);
    // Colours are written as COLORREF numbers with red in the lowest byte, so #FF0000 is 255 and
    // #0000FF is 16711680. Shadow offsets are multiplied by 635, the number of EMUs in a twip: 3
    // gives 1905 and 4 gives 2540.
    EXPECT_EQ(afterHead(out.body()), prop("fLine", "1") + prop("lineColor", "255") + prop("lineStyle", "1") +
                                         prop("lineWidth", "25400") + prop("fFilled", "1") +
                                         prop("shadowColor", "16711680") + prop("shadowOffsetX", "1905") +
                                         prop("shadowOffsetY", "2540") + prop("fShadow", "1") + "}}");
    ASSERT_EQ(out.writePictureObject(page.object(1).Get(), 0, false), Status::ok);
    // Only this format names a dash, so only here does lineDashing appear. A side without a colour
    // is written as 0, and a shadow without an offset gets zeros.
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
    // The natural size differs from the frame on purpose: the picture's words must follow 1440 by
    // 720, not 300 by 200.
    const LoadedPage page(
        pageWith(picture("dib", plainBitmap(4, 2), R"("rect": [1000, 1000, 300, 200], "naturalSize": [1440, 720])")));
    ASSERT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::ok);
    const std::string body = out.body();
    EXPECT_NE(body.find(prop("fPreferRelativeResize", "0") + "{\\sp{\\sn pib}{\\sv {\\pict"), std::string::npos);
    // The five braces close the picture, its value, its property, the shape instruction and the
    // shape.
    EXPECT_EQ(body.substr(body.size() - 5), "}}}}}");
    std::string words;
    const std::vector<std::uint8_t> bytes = metafileOf(body, &words);
    EXPECT_EQ(words, "{\\pict\\wmetafile6\\picw1440\\pich720\\picwgoal1440\\pichgoal720\\picscalex100\\picscaley100");
    // Windows refuses bits that do not form a metafile and returns null, so a handle shows that
    // the digits came through whole.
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
    // These are the first fields of a bitmap header in little-endian order: size 40, width 2,
    // height 2. The source had a height of -2, so finding the positive one shows that the rows
    // were turned over.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(bottomUpHeader), std::end(bottomUpHeader)),
              bytes.end());

    const WindowDC screen;
    // The natural size of 1440 twips is one inch, so the target has as many pixels each way as the
    // screen has per inch.
    const int size = GetDeviceCaps(screen.get(), LOGPIXELSY);
    UniqueDC dc(CreateCompatibleDC(screen.get()));
    UniqueBitmap target(CreateCompatibleBitmap(screen.get(), size, size));
    const SelectObjectGuard selected(dc.get(), target.get());
    ASSERT_TRUE(PlayMetaFile(dc.get(), metafile.get()));
    // The samples are taken in the middle of each half, far from the seam where the two stretched
    // rows meet.
    EXPECT_EQ(GetPixel(dc.get(), size / 2, size / 4), top);
    EXPECT_EQ(GetPixel(dc.get(), size / 2, size * 3 / 4), bottom);
}

TEST_F(PictureWriter, BitmapThatDoesNotFitItsBlockFailsTheObject)
{
    std::vector<std::uint8_t> dib = plainBitmap(4, 4);
    // A row of four pixels takes 12 bytes, so only 4 bytes of the last one remain, while the
    // header still promises four rows.
    dib.resize(dib.size() - 8); // the last row is cut short
    const LoadedPage page(pageWith(picture("dib", dib, R"("rect": [1000, 1000, 10, 10])")));
    EXPECT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::badArgument);
    // The failure must come before any word of the frame is written, or an unfinished group would
    // be left in the body.
    EXPECT_EQ(out.body(), "");
}

TEST_F(PictureWriter, PictureReachingIntoTheLeftMarginLosesThatPart)
{
    // 2000 wide, 500 of them in the margin: a quarter of the frame and of the bitmap's columns go.
    const LoadedPage page(pageWith(picture("dib", plainBitmap(8, 2), R"("rect": [220, 1000, 2000, 100])")));
    ASSERT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::ok);
    EXPECT_EQ(out.state.currentPicture.x, 720);
    EXPECT_EQ(out.state.currentPicture.width, 1500);
    // The right edge stays at 220 + 2000 = 2220; only the left edge moves to the margin.
    EXPECT_NE(out.body().find("\\shpleft720\\shptop1000\\shpright2220\\shpbottom1100"), std::string::npos);

    ASSERT_TRUE(out.state.currentPicture.croppedDib);
    const GlobalLock<std::uint8_t> cut(out.state.currentPicture.croppedDib.get());
    BITMAPINFOHEADER header{};
    std::memcpy(&header, cut.get(), sizeof header);
    // Two of the eight columns are gone, in step with the 500 of 2000 twips cut from the frame.
    EXPECT_EQ(header.biWidth, 6);
    EXPECT_EQ(header.biHeight, 2);
    // The first pixel kept is column 2, whose red is 2.
    EXPECT_EQ(cut.get()[sizeof header + 2], 2);

    // A quarter of the natural width, 8 pixels at the screen's resolution, is cut away.
    const int naturalWidth = 8 * 1440 / GetDeviceCaps(WindowDC().get(), LOGPIXELSX);
    // At 96 pixels per inch the natural width is 120 twips and the cut 30.
    const int cropLeft = naturalWidth / 4;
    EXPECT_EQ(out.state.currentPicture.cropLeft, cropLeft);
    // Both steps read the crop that writePictureObject left in the state, so they must follow it.
    // For a cut of 30 the shape property is 642, the fraction of 642.42 being dropped, while the
    // picture's own words carry 30 unchanged.
    ASSERT_EQ(out.writeShapeCrop(), Status::ok);
    ASSERT_EQ(out.writePictCrop(), Status::ok);
    EXPECT_EQ(out.body(), prop("cropFromLeft", std::to_string(static_cast<int>(cropLeft * 21.414f))) +
                              "\\piccropt0\\piccropb0\\piccropl" + std::to_string(cropLeft) + "\\piccropr0 ");
}

TEST_F(PictureWriter, PictureOnALaterHorizontalPageIsCutAgainstThatPage)
{
    // At 23000 on the second horizontal page: 10760 there, and its last 240 lie beyond the right margin's edge.
    const LoadedPage page(pageWith(picture("dib", plainBitmap(10, 1), R"("rect": [23000, 10, 1000, 100])")));
    // The second argument is the left edge of the horizontal page. It is subtracted before the
    // cut, so 23000 becomes 10760 and the end at 11760 is compared with 11520.
    ASSERT_EQ(out.writePictureObject(page.object().Get(), 12240, false), Status::ok);
    EXPECT_EQ(out.state.currentPicture.x, 10760);
    EXPECT_EQ(out.state.currentPicture.width, 760);
    EXPECT_NE(out.body().find("\\shpleft10760\\shptop10\\shpright11520\\shpbottom110"), std::string::npos);
}

TEST_F(PictureWriter, PictureReachingIntoTheRightMarginKeepsTheColumnsItShows)
{
    // A quarter of 10 columns lies beyond the text area: 2.5 columns, of which 2 whole ones go.
    const LoadedPage page(pageWith(picture("dib", plainBitmap(10, 2), R"("rect": [10020, 1000, 2000, 100])")));
    ASSERT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::ok);
    // The frame would run from 10020 to 12020, which is 500 past the end of the text area at
    // 11520.
    EXPECT_EQ(out.state.currentPicture.width, 1500);
    ASSERT_TRUE(out.state.currentPicture.croppedDib);
    const GlobalLock<std::uint8_t> cut(out.state.currentPicture.croppedDib.get());
    BITMAPINFOHEADER header{};
    std::memcpy(&header, cut.get(), sizeof header);
    EXPECT_EQ(header.biWidth, 9);
    // The last pixel kept is column 8, whose red is 8.
    EXPECT_EQ(cut.get()[sizeof header + 8 * 3 + 2], 8);
}

TEST_F(PictureWriter, EveryAcceptedBitmapPlaysBackInItsOwnColours)
{
    const int dpi = screenDpi();
    // Twips per pixel must be a whole number, or the frame sizes below would not match whole
    // pixels and the sampling points would drift.
    ASSERT_EQ(1440 % dpi, 0);
    const int twipsPerPixel = 1440 / dpi;
    constexpr int kWidth = 10, kHeight = 5;
    // At 96 pixels per inch the frame is 10 * 4 * 15 = 600 twips wide and 300 high.
    const int frameWidth = kWidth * kZoom * twipsPerPixel, frameHeight = kHeight * kZoom * twipsPerPixel;
    struct Placement
    {
        const char* name;
        int x;                    // of the frame; the text area runs from 720 to 11520
        int firstColumn, columns; // of the bitmap that stay
    };
    // A quarter of the frame in the margin: 2.5 columns, of which 2 go on the left and 2 on the right.
    const Placement placements[] = {
        {"inside the text area", 2000, 0, kWidth},
        {"cut on the left", 720 - frameWidth / 4, 2, kWidth - 2},
        {"cut on the right", 11520 - frameWidth * 3 / 4, 0, kWidth - 1},
    };
    // Every bitmap shape is tried in every placement, and the trace names the pair that a failure
    // belongs to.
    for (const auto& [name, shape] : acceptedBitmaps(kWidth, kHeight))
        for (const Placement& place : placements) {
            SCOPED_TRACE(std::string(name) + ", " + place.name);
            const TestBitmap bitmap = makeBitmap(shape);
            // The natural size equals the frame, so a played-back bitmap pixel covers kZoom screen
            // pixels when nothing is cut.
            const LoadedPage page(
                pageWith(picture("dib", bitmap.bytes,
                                 "\"rect\": [" + std::to_string(place.x) + ", 1000, " + std::to_string(frameWidth) +
                                     ", " + std::to_string(frameHeight) + "], \"naturalSize\": [" +
                                     std::to_string(frameWidth) + ", " + std::to_string(frameHeight) + "]")));
            ASSERT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::ok);
            // The metafile draws what stays at the picture's whole natural size.
            const int width = kWidth * kZoom, height = kHeight * kZoom;
            const Image image = playWinMetafile(metafileOf(out.body()), width, height);
            ASSERT_EQ(image.width, width);
            PixelCheck check;
            for (int y = 0; y < kHeight; ++y)
                for (int c = 0; c < place.columns; ++c) {
                    // The columns that stay are stretched over the whole width, so the sample is
                    // the middle of each stretched column: with 8 columns over 40 pixels they lie
                    // at 2, 7, 12 and so on.
                    const int x = (2 * c + 1) * width / (2 * place.columns);
                    // The bitmap is asked for its original column, so the first one kept is added
                    // to c.
                    check.compare(image.at(x, y * kZoom + kZoom / 2), bitmap.at(place.firstColumn + c, y), shape.bits,
                                  place.firstColumn + c, y);
                }
            // Mismatches are gathered over the whole image and reported once, with the first as
            // the example, not pixel by pixel.
            EXPECT_EQ(check.wrong, 0) << check.first;
        }
}

TEST_F(PictureWriter, RunLengthBitmapPlaysBackInItsOwnColours)
{
    // The 8-bit bitmap of the table, its pixels stored as runs of one: count 1 and the index, each row closed by
    // an end of line, the last by the end of the bitmap. Its header leaves colours-used at 0.
    constexpr int kWidth = 10, kHeight = 5;
    const TestBitmap plain = makeBitmap({8, kWidth, kHeight});
    // An 8-bit bitmap whose colours-used is 0 has a full table of 256 entries, so the pixels begin
    // at 40 + 256 * 4 = 1064.
    const std::size_t pixelOffset = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
    // Ten one-byte pixels are padded to 12 bytes in the plain bitmap; the encoded rows leave the
    // padding out.
    const std::size_t stride = (kWidth + 3) & ~3;
    std::vector<std::uint8_t> dib(plain.bytes.begin(), plain.bytes.begin() + pixelOffset);
    // The rows are encoded in the order they are stored, so the run-length copy keeps the
    // direction of the plain bitmap.
    for (int row = 0; row < kHeight; ++row) {
        for (int x = 0; x < kWidth; ++x) {
            dib.push_back(1);
            dib.push_back(plain.bytes[pixelOffset + row * stride + x]);
        }
        dib.push_back(0);
        dib.push_back(row + 1 < kHeight ? 0 : 1);
    }
    BITMAPINFOHEADER header{};
    std::memcpy(&header, dib.data(), sizeof header);
    // The header is patched last because a compressed bitmap must state its byte count, known only
    // after encoding: five rows of 22 bytes make 110.
    header.biCompression = BI_RLE8;
    header.biSizeImage = static_cast<DWORD>(dib.size() - pixelOffset);
    std::memcpy(dib.data(), &header, sizeof header);

    // One bitmap pixel becomes kZoom screen pixels, which at 96 pixels per inch is 15 * 4 = 60
    // twips.
    const int twips = 1440 / screenDpi() * kZoom;
    const LoadedPage page(
        pageWith(picture("dib", dib,
                         "\"rect\": [2000, 1000, 10, 10], \"naturalSize\": [" + std::to_string(kWidth * twips) + ", " +
                             std::to_string(kHeight * twips) + "]")));
    ASSERT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::ok);
    const Image image = playWinMetafile(metafileOf(out.body()), kWidth * kZoom, kHeight * kZoom);
    ASSERT_EQ(image.width, kWidth * kZoom);
    PixelCheck check;
    // The result is compared with the uncompressed bitmap, at the middle of each block of kZoom by
    // kZoom pixels.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            check.compare(image.at(x * kZoom + kZoom / 2, y * kZoom + kZoom / 2), plain.at(x, y), 8, x, y);
    EXPECT_EQ(check.wrong, 0) << check.first;
}

TEST_F(PictureWriter, FailedDrawingFailsThePicture)
{
    // Only the drawing call is replaced, so the bitmap itself is accepted and the failure arises
    // while the metafile is being drawn.
    out.state.platform.stretchDIBits = stretchFailing;
    const LoadedPage page(pageWith(picture("dib", plainBitmap(2, 2), R"("rect": [1000, 1000, 100, 100])")));
    EXPECT_EQ(out.writePictureObject(page.object().Get(), 0, false), CWinException::codeFor(ERROR_INVALID_PARAMETER));
}

TEST_F(PictureWriter, EmptyByteArrayIsAPictureWithoutData)
{
    const LoadedPage page(pageWith(R"({"kind": "picture", "rect": [1000, 2000, 300, 400], "type": "none"})"));
    for (const bool emptyArray : {true, false}) {
        SCOPED_TRACE(emptyArray ? "empty array" : "no array");
        const auto fake = makeFake<FakePicture>();
        fake->emptyArray = emptyArray;
        // The frame's rectangle comes from the page object and the bytes from the fake, so the
        // step is called directly with both.
        ASSERT_EQ(out.preparePicture(page.object().Get(), fake.Get(), 0), Status::ok);
        // Missing bytes are no error: the data stays empty, yet the position and width are still
        // prepared for the frame.
        EXPECT_FALSE(out.state.currentPicture.data);
        EXPECT_EQ(out.state.currentPicture.x, 1000);
        EXPECT_EQ(out.state.currentPicture.width, 300);
    }
}

TEST_F(PictureWriter, CutAtTheEndsOfTheRangeStaysALength)
{
    // A paper of negative width and a left margin of -2^31 as the page gives them: the cut on the left, rounded in
    // single precision, would move the frame past the largest length.
    const LoadedPage page(pageWith(picture("dib", plainBitmap(8, 2), R"("rect": [1440, 10, 2147483646, 100])")));
    // Read as a signed number, this width is -1.
    out.state.pageSetup.width = 0xFFFFFFFF;
    out.state.pageSetup.leftMargin = 0x80000000;
    out.state.pageSetup.rightMargin = 0;
    ASSERT_EQ(out.writePictureObject(page.object().Get(), 0, false), Status::ok);
    // The position is held at the largest 32-bit length instead of wrapping around to a negative
    // one.
    EXPECT_EQ(out.state.currentPicture.x, INT32_MAX);
    EXPECT_EQ(out.state.currentPicture.width, 1406);
}

TEST_F(PictureWriter, PictureWhollyInAMarginWritesNothing)
{
    // The first picture ends at 500, short of the left margin at 720, and the second starts at
    // 11600, past the text area's end at 11520.
    const LoadedPage page(pageWith(picture("dib", plainBitmap(2, 2), R"("rect": [100, 10, 400, 100])") + ", " +
                                   picture("dib", plainBitmap(2, 2), R"("rect": [11600, 10, 400, 100])")));
    ASSERT_EQ(out.writePictureObject(page.object(0).Get(), 0, false), Status::ok);
    ASSERT_EQ(out.writePictureObject(page.object(1).Get(), 0, false), Status::ok);
    // Both calls succeed, and not even an empty frame is left behind.
    EXPECT_EQ(out.body(), "");
}

} // namespace
} // namespace qpe::test
