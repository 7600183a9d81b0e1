// Pictures: the scales from the bitmap and metafile headers, the border words, the link and the bytes written.

#include "editable/exporter.h"

#include "capture_job.h"
#include "metafile_builder.h"
#include "rtf_reader.h"
#include "rtfdoc/job_writer.h"

#include <qpe/ids.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace qpe::test {
namespace {

// Makes a 24-bit bitmap with an info header and black pixels. A negative height means rows from
// the top down, so only its absolute value counts for the size. The resolution fields stay 0,
// which lets a test see whether they were filled in later.
std::vector<std::uint8_t> infoDib(std::int32_t width, std::int32_t height)
{
    // Rows are padded to a multiple of four bytes: a width of 95 needs 285 bytes and takes 288.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> dib(sizeof(BITMAPINFOHEADER) + stride * static_cast<std::size_t>(std::abs(height)));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(dib.data(), &header, sizeof header);
    return dib;
}

// Reads through memcpy because the offset need not be aligned for an int32. The caller sees to it
// that four bytes follow the offset.
std::int32_t at(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(PictureScales, BitmapsAreShownAtTheirNaturalSizeAt96PixelsPerInch)
{
    struct Case
    {
        std::int32_t width, height, naturalWidth, naturalHeight, scaleX, scaleY;
    };
    // At 96 pixels per inch a pixel is 15 twips. 192 pixels are 2,880 twips and need 100 percent;
    // 96 pixels are 1,440 and need 200 percent to reach 2,880; 192 pixels shown at 1,440 need 50.
    // The height of -96 must scale as 96 does.
    for (const Case& c : {Case{192, 192, 2880, 2880, 100, 100}, Case{192, -96, 2880, 1440, 100, 100},
                          Case{96, 48, 2880, 1440, 200, 200}, Case{192, 96, 1440, 1440, 50, 100}}) {
        auto dib = infoDib(c.width, c.height);
        std::int32_t x = 0, y = 0;
        DibScales(dib.data(), dib.size(), c.naturalWidth, c.naturalHeight, x, y);
        EXPECT_EQ(x, c.scaleX) << c.width << "x" << c.height;
        EXPECT_EQ(y, c.scaleY) << c.width << "x" << c.height;
        // Offsets 24 and 28 are the horizontal and vertical pixels per metre of the info header.
        // They were 0 before the call, so DibScales has written them into the caller's buffer.
        EXPECT_EQ(at(dib, 24), kPixelsPerMetre);
        EXPECT_EQ(at(dib, 28), kPixelsPerMetre);
    }
}

TEST(PictureScales, ABitmapThatDoesNotCheckOutKeepsFullScaleAndItsBytes)
{
    auto cut = infoDib(192, 192);
    // One byte short of the last row, while the header still promises 192 full rows.
    cut.resize(cut.size() - 1);
    BITMAPCOREHEADER coreHeader{sizeof(BITMAPCOREHEADER), 192, 192, 1, 24};
    // No padding is needed here: 192 pixels of three bytes give 576, already a multiple of four.
    std::vector<std::uint8_t> core(sizeof coreHeader + 192 * 192 * 3);
    std::memcpy(core.data(), &coreHeader, sizeof coreHeader);
    const auto coreBefore = core;
    // Start at 0, so that a 100 below must have been set by the call.
    std::int32_t x = 0, y = 0;
    DibScales(cut.data(), cut.size(), 2880, 2880, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    // The resolution field keeps its 0: a bitmap that is refused is not written to.
    EXPECT_EQ(at(cut, 24), 0);
    DibScales(nullptr, 0, 2880, 2880, x, y);
    EXPECT_EQ(x, 100);
    // A core header has no resolution fields; its scale comes from its size all the same.
    DibScales(core.data(), core.size(), 1440, 2880, x, y);
    // The core header is only 12 bytes long, so a resolution written at offset 24 would land in
    // the pixels.
    EXPECT_EQ(core, coreBefore);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 100);
}

TEST(PictureScales, MetafilesAreShownAtTheirNaturalSizeFromTheirFrame)
{
    // As long as the basic enhanced metafile header. Only the frame, four int32 values from offset
    // 24 to 40, is filled in.
    std::vector<std::uint8_t> header(88);
    const std::int32_t frame[] = {0, 0, 2540, 5080}; // one inch by two, in 0.01 mm
    std::memcpy(header.data() + 24, frame, sizeof frame);
    std::int32_t x = 0, y = 0;
    MetafileScales(header.data(), header.size(), 2880, 2880, x, y);
    // The frame is 1,440 twips wide and 2,880 high, so a natural size of 2,880 each way doubles
    // the width and leaves the height.
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
    // One byte less than the frame needs, so the frame must not be read although the buffer behind
    // it is longer.
    MetafileScales(header.data(), 39, 2880, 2880, x, y);
    EXPECT_EQ(x, 100);
    // Left equals right and bottom lies above top: a width of zero, which must not be divided by,
    // and a negative height.
    const std::int32_t empty[] = {100, 100, 100, 50};
    std::memcpy(header.data() + 24, empty, sizeof empty);
    MetafileScales(header.data(), header.size(), 2880, 2880, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
}

// Encodes bytes for the "data" key of a page. Three bytes become four digits; where the input ends
// early the missing bytes count as 0 and their digits become '='. The single byte 0x4D gives
// "TQ==".
std::string base64(const std::vector<std::uint8_t>& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += digits[(n >> 18) & 63];
        text += digits[(n >> 12) & 63];
        text += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return text;
}

// An element that stands for a picture without a report object.
class ElementWithoutObject final : public ILineElement
{
public:
    // Hands out the pointer without counting, which is in order because the counts below are
    // fixed.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IUnknown || iid == IID_ILineElement ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    // AddRef and Release return constants and never delete, so the object can live on a test's
    // stack. It must outlive every pointer to it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE isSkipped(uint32_t* v) override { return *v = 0, S_OK; }
    HRESULT STDMETHODCALLTYPE getAlignment(uint32_t* v) override { return *v = 2, S_OK; }
    HRESULT STDMETHODCALLTYPE getBackgroundColor(COLORREF* v) override { return *v = 0xFFFFFFFF, S_OK; }
    // Gives the same place and size as picture(720, ...). A null pointer is passed over, so a
    // caller may ask for some of the sides only.
    HRESULT STDMETHODCALLTYPE getBounds(int32_t* top, int32_t* left, int32_t* right, int32_t* bottom) override
    {
        for (auto [p, v] : {std::pair{top, 0}, std::pair{left, 720}, std::pair{right, 2160}, std::pair{bottom, 1440}})
            if (p)
                *p = v;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getReferenceBounds(int32_t*, int32_t*, int32_t*, int32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE hasRunList(uint32_t* v) override { return *v = 0, S_OK; }
    HRESULT STDMETHODCALLTYPE getRunCount(uint32_t* v) override { return *v = 0, S_OK; }
    HRESULT STDMETHODCALLTYPE getRun(uint32_t, IPageRun**) override { return E_INVALIDARG; }
    HRESULT STDMETHODCALLTYPE getText(ILineElementText**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getTabCount(uint32_t* v) override { return *v = 0, S_OK; }
    HRESULT STDMETHODCALLTYPE getTab(uint32_t, uint32_t*, int32_t*) override { return E_INVALIDARG; }
    // The point of this class: there is no object to ask for a hyperlink, and the out pointer is
    // cleared as well.
    HRESULT STDMETHODCALLTYPE getObject(IPageObject** object) override { return *object = nullptr, E_FAIL; }
    HRESULT STDMETHODCALLTYPE isPicture(uint32_t* v) override { return *v = 1, S_OK; }
    // The tests pass the picture to writePicture as its own argument, so it need not be fetched
    // from here.
    HRESULT STDMETHODCALLTYPE getPicture(IPagePicture**) override { return E_NOTIMPL; }
};

class PicturePlacement : public testing::Test
{
protected:
    PicturePlacement()
    {
        EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_INPROC_SERVER,
                                                  IID_IExactModeller2, reinterpret_cast<void**>(exact.GetAddressOf())));
        EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_LineModeller, nullptr, CLSCTX_INPROC_SERVER, IID_ILineModeller,
                                                  reinterpret_cast<void**>(lines.GetAddressOf())));
        EXPECT_EQ(document.open(nullptr), WinError::ok);
    }

    // The elements of the page's first body line.
    std::vector<ComPtr<ILineElement>> elementsOf(const std::string& objects)
    {
        // Kept in a member, so the bytes given to the modeller stay in place after this function
        // returns, until the next call replaces them.
        page = R"({"areas": [{"kind": "body", "rect": [0, 0, 12240, 15840], "objects": [)" + objects + "]}]}";
        auto size = static_cast<std::int32_t>(page.size());
        EXPECT_HRESULT_SUCCEEDED(exact->loadPageFromMemory(page.data(), &size));
        std::uint32_t flags = QPE_PAGE_AREA_FLAGS_ALL, count = 0;
        EXPECT_HRESULT_SUCCEEDED(lines->buildLineModel(exact.Get(), QPE_BUILD_BODY, &flags));
        ComPtr<ILineArea> body;
        ComPtr<ILine> line;
        lines->getBodyArea(&body);
        EXPECT_HRESULT_SUCCEEDED(body->getLine(0, &line));
        line->getElementCount(&count);
        std::vector<ComPtr<ILineElement>> elements(count);
        for (std::uint32_t i = 0; i < count; ++i)
            line->getElement(i, &elements[i]);
        return elements;
    }

    static ComPtr<IPagePicture> pictureOf(ILineElement* element)
    {
        ComPtr<IPagePicture> picture;
        EXPECT_HRESULT_SUCCEEDED(element->getPicture(&picture));
        return picture;
    }

    // Writes what the handler has put into the document and reads it back. The document is
    // prepared before it is written, and the bytes are parsed only after the writer has let go of
    // the job.
    RtfDocument written()
    {
        CapturingJob job;
        JobInfoRTFWriter writer;
        EXPECT_EQ(writer.attach(job.info()), WinError::ok);
        EXPECT_EQ(document.prepare(), WinError::ok);
        EXPECT_EQ(document.write(&writer), WinError::ok);
        writer.detach();
        return ParseRtf(job.bytes);
    }

    // Must stay the first member: it is then constructed before the COM pointers below and
    // destroyed after they are released.
    ComInit com;
    ComPtr<IExactModeller2> exact;
    ComPtr<ILineModeller> lines;
    std::string page;
    CRTFDocument document;
    // Declared after the document it is built on, and so destroyed before it.
    CPictureHandler handler{document};
};

// The bitmap of 96 by 96 pixels is 1,440 twips square at 96 pixels per inch, just the size of the
// rectangle, which gives a scale of 100. Further keys in more are joined on with a comma.
std::string picture(int x, const std::string& more)
{
    return R"({"kind": "picture", "rect": [)" + std::to_string(x) + R"(, 0, 1440, 1440], "type": "dib", "data": ")" +
           base64(infoDib(96, 96)) + "\"" + (more.empty() ? "" : ", " + more) + "}";
}

TEST_F(PicturePlacement, APictureWithoutAnObjectHasNoLinkOfThePictureBefore)
{
    ASSERT_EQ(handler.initialize(), WinError::ok);
    handler.setDibConversion(static_cast<std::uint32_t>(PictureConversion::jpeg));
    const auto elements = elementsOf(picture(720, R"("hyperlink": "www.example.com")"));
    ASSERT_EQ(elements.size(), 1u);
    ASSERT_EQ(handler.writePicture(pictureOf(elements[0].Get()).Get(), elements[0].Get()), WinError::ok);
    ElementWithoutObject bare;
    // The same picture again, through the same handler, so only the element differs. A link
    // remembered from the first call would show up as a second field or as a field of the second
    // picture.
    ASSERT_EQ(handler.writePicture(pictureOf(elements[0].Get()).Get(), &bare), WinError::ok);
    const auto doc = written();
    ASSERT_EQ(doc.pictures.size(), 2u);
    ASSERT_EQ(doc.fields.size(), 1u);
    EXPECT_EQ(doc.pictures[0].field, 0);
    EXPECT_EQ(doc.pictures[1].field, -1);
    EXPECT_EQ(doc.pictures[0].format, "jpegblip");
    EXPECT_EQ(doc.pictures[0].words.at("picscalex"), 100);
    EXPECT_EQ(doc.pictures[1].words.at("picw"), 1440);
}

TEST_F(PicturePlacement, ABitmapWrittenUnconvertedCarriesTheResolutionItIsScaledBy)
{
    // Without initialisation there is no converter, so the bitmap goes as fetched.
    const auto elements = elementsOf(picture(720, ""));
    ASSERT_EQ(handler.writePicture(pictureOf(elements[0].Get()).Get(), elements[0].Get()), WinError::ok);
    const auto doc = written();
    ASSERT_EQ(doc.pictures.size(), 1u);
    const auto& data = doc.pictures[0].data;
    // 3,779 pixels per metre (0x0EC3), which is 96 per inch, twice in little-endian order as the
    // two header fields hold it.
    const std::uint8_t resolutions[] = {0xC3, 0x0E, 0, 0, 0xC3, 0x0E, 0, 0};
    EXPECT_NE(std::search(data.begin(), data.end(), std::begin(resolutions), std::end(resolutions)), data.end());
    EXPECT_EQ(doc.pictures[0].words.at("picscalex"), 100);
}

TEST_F(PicturePlacement, TheBorderOfTheReportObjectGivesOneWordPerSide)
{
    // The sides are listed as top, right, bottom, left. The null stands for a right side without a
    // border.
    const auto elements = elementsOf(
        picture(720, R"("format": {"sides": [{"dash": "dot", "width": 20, "color": "#112233"}, null, {"strokes": 2,
                 "width": 30}, {"width": 15}]})"));
    ComPtr<IPageObject> object;
    ASSERT_HRESULT_SUCCEEDED(elements[0]->getObject(&object));
    RTFPictureInfo info;
    EXPECT_TRUE(ReadPictureBorders(object.Get(), info));
    // The width is in the bits from 16 up and the style in those below: a dotted side of 20 gives
    // 20 × 65,536 + 4 = 1,310,724.
    EXPECT_EQ(info.borderTop, (20ull << 16) | 4);
    EXPECT_EQ(info.borderRight, 0u);
    EXPECT_EQ(info.borderBottom, MakeBorder(30, RTFBorderStyle::doubled));
    EXPECT_EQ(info.borderLeft, MakeBorder(15, RTFBorderStyle::single));
    // One colour serves the whole picture; here only the top side states one.
    EXPECT_EQ(info.borderColor, RGB(0x11, 0x22, 0x33));

    const auto plain = elementsOf(picture(720, ""));
    // Releases the object of the first picture before the pointer is filled again.
    ASSERT_HRESULT_SUCCEEDED(plain[0]->getObject(object.ReleaseAndGetAddressOf()));
    RTFPictureInfo none;
    EXPECT_FALSE(ReadPictureBorders(object.Get(), none));
    EXPECT_FALSE(none.hasBorder);
}

} // namespace
} // namespace qpe::test

namespace qpe::test {
namespace {

// PNG stores its numbers with the highest byte first. That byte is widened to unsigned before the
// shift, since 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return (std::uint32_t{bytes[at]} << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
}

TEST_F(PicturePlacement, AMetafileIsDrawnAtMost8192PixelsWideAndKeepsTheWordsOfItsNaturalSize)
{
    ASSERT_EQ(handler.initialize(), WinError::ok);
    handler.setEmfConversion(static_cast<std::uint32_t>(PictureConversion::png));
    // A frame of one inch square (1,440 twips) and a natural size of 300,000 by 1,500 twips: 20,000 by 100 pixels at
    // 15 twips each.
    const std::string emf = EmfBuilder(4)
                                .add(EMR_CREATEBRUSHINDIRECT, Fields().u32(1).u32(BS_SOLID).u32(0x0000FF).u32(0))
                                .add(EMR_SELECTOBJECT, Fields().u32(1))
                                .add(EMR_RECTANGLE, Fields().i32(0).i32(0).i32(96).i32(96))
                                .finish();
    const auto elements = elementsOf(R"({"kind": "picture", "rect": [720, 0, 1440, 1440], "type": "emf", "data": ")" +
                                     base64({emf.begin(), emf.end()}) + R"(", "naturalSize": [300000, 1500]})");
    ASSERT_EQ(elements.size(), 1u);
    ASSERT_EQ(handler.writePicture(pictureOf(elements[0].Get()).Get(), elements[0].Get()), WinError::ok);
    const auto doc = written();
    ASSERT_EQ(doc.pictures.size(), 1u);
    const auto& png = doc.pictures[0];
    ASSERT_EQ(png.format, "pngblip");
    // Eight bytes of signature and eight of chunk length and type come before the width at 16 and
    // the height at 20.
    ASSERT_GE(png.data.size(), 24u);
    // The width is cut from 20,000 to 8,192 pixels while the height stays at 100, so the pixels
    // alone no longer have the picture's proportions. The scale words must make up for that.
    EXPECT_EQ(bigEndian(png.data, 16), 8192u);
    EXPECT_EQ(bigEndian(png.data, 20), 100u);
    // The scales bring the frame, in whole twips, to the natural size, however many pixels the drawing has.
    const double frameTwips = std::floor(2540 / 100.0 * 56.6929);
    EXPECT_EQ(png.words.at("picscalex"), static_cast<std::int32_t>(100.0 / frameTwips * 300000));
    EXPECT_EQ(png.words.at("picscaley"), static_cast<std::int32_t>(100.0 / frameTwips * 1500));
    EXPECT_EQ(png.words.at("picw"), 1440);
}

} // namespace
} // namespace qpe::test
