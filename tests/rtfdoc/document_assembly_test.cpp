// A whole document, as the editable writer builds one: tables, header and footer, links, tabs, sections and a
// picture of every format, written through a host callback and read back by the strict reader.

#include "foundation/owners.h"
#include "sample_pictures.h"
#include "test_util.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace qpe {
namespace {

using test::RtfDocument;
using test::RtfRun;

// Builds a packed DIB: a BITMAPINFOHEADER with the pixel rows right behind it, and neither a file
// header nor a colour table, since 24-bit pixels need none. The positive biHeight makes the rows
// run bottom-up, so y = 0 is the lowest line of the picture.
std::vector<std::uint8_t> gradientDib(int width, int height)
{
    // DIB rows end on a four-byte boundary. A width of 32 needs 96 bytes and stays at 96; a width
    // of 31 needs 93 and is padded to 96.
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> dib(sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(stride) * height);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(dib.data(), &header, sizeof header);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* pixel = dib.data() + sizeof header + y * stride + x * 3;
            // Dividing by the width keeps the value below 255 and within a byte: at width 32 the
            // last column gets 255 * 31 / 32 = 247.
            pixel[0] = static_cast<std::uint8_t>(255 * x / width); // blue
            pixel[1] = 128;
            pixel[2] = static_cast<std::uint8_t>(255 * y / height);
        }
    }
    return dib;
}

// Records the drawing in memory, since no file name is given. The device context has to be closed
// before there is a metafile to read bits from.
std::vector<std::uint8_t> ellipseEmf()
{
    // Without a frame the picture's frame is what is drawn.
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    // The brush is still selected while the ellipse is recorded, so it has to live until
    // CloseEnhMetaFile has ended the device context. Its scope, the whole function, sees to that.
    const UniqueBrush brush(CreateSolidBrush(RGB(220, 40, 40)));
    SelectObject(dc, brush.get());
    Ellipse(dc, 0, 0, 200, 100);
    const UniqueEnhMetaFile emf(CloseEnhMetaFile(dc));
    // The first call passes no buffer and returns the size needed; the second fills a vector of
    // just that size.
    std::vector<std::uint8_t> bits(GetEnhMetaFileBits(emf.get(), 0, nullptr));
    GetEnhMetaFileBits(emf.get(), static_cast<UINT>(bits.size()), bits.data());
    return bits;
}

std::vector<std::uint8_t> rectangleWmf()
{
    HDC dc = CreateMetaFileW(nullptr);
    // The mapping mode has to come first: Windows ignores a window extent set in a fixed mode such
    // as the default MM_TEXT. The extent of 200 by 100 matches the rectangle, so the drawing fills
    // the picture at whatever size it is played.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 200, 100, nullptr);
    const UniqueBrush brush(CreateSolidBrush(RGB(40, 40, 220)));
    SelectObject(dc, brush.get());
    Rectangle(dc, 0, 0, 200, 100);
    const UniqueMetaFile wmf(CloseMetaFile(dc));
    std::vector<std::uint8_t> bits(GetMetaFileBitsEx(wmf.get(), 0, nullptr));
    GetMetaFileBitsEx(wmf.get(), static_cast<UINT>(bits.size()), bits.data());
    return bits;
}

// How one piece of text must come out.
struct Expected
{
    const wchar_t* text;
    // The part of the document searched for the text: "header", "footer" or "body".
    const char* part;
    const wchar_t* font;
    // RTF counts font sizes in half points, so the 18 points set in build() are expected here as
    // 36.
    int halfPoints;
    bool bold;
    bool italic;
    bool underline;
    long long color; // COLORREF, -1 automatic
    // Counted from 0, so the landscape section is 1.
    int section;
    // The whole field instruction. Null is a check too: the run must then stand outside a field.
    const wchar_t* link = nullptr;
    // An empty list means that the tab stops are not compared, not that the paragraph must have
    // none.
    std::vector<test::RtfTab> tabs = {};
    // A COLORREF, or -1 to leave the shading unchecked.
    long long shading = -1;
};

class DocumentAssembly : public test::DocumentTest
{
protected:
    CRTFTextFormatState& f() { return doc.getTextFormat(); }
    CRTFParagraphFormatState& p() { return doc.getParagraphFormat(); }

    // The assertions return from this helper alone: after a failure build() goes on with its next
    // step, and the failure is still reported.
    void writeLine(const wchar_t* text)
    {
        ASSERT_EQ(doc.writeText(text), WinError::ok);
        ASSERT_EQ(doc.newParagraph(), WinError::ok);
    }

    // The size in the document comes from width and height, not from the data: the bitmap of 32 by
    // 16 pixels goes in as 960 by 480. The blank puts text between one picture and the next.
    void picture(RTFPictureFormat format, const std::vector<std::uint8_t>& data, std::uint64_t width,
                 std::uint64_t height)
    {
        RTFPictureInfo info;
        info.width = width;
        info.height = height;
        ASSERT_EQ(doc.writePicture(format, info, data.data(), data.size()), WinError::ok);
        ASSERT_EQ(doc.writeText(L" "), WinError::ok);
    }

    // Writes the document that the test below describes piece by piece. The order counts: the test
    // relies on it for section and page numbers and for the sequence of pictures. Text, format or
    // order changed here has to be changed in the expectations as well.
    void build()
    {
        // This has to precede the first break, after which setPageSetup answers alreadyAssigned.
        // Sizes are in twips, 1440 to the inch, so the page is 8.5 by 11 inches. Its text width is
        // 12240 - 2 * 1080 = 10080, which is where the header's right tab stop stands.
        ASSERT_EQ(doc.setPageSetup(CRTFPageSetupInfo(12240, 15840, 1080, 1080, 1080, 1080, false)), WinError::ok);

        // Header: a style for its tab stops, as header lines carry them.
        const TabStopArray headerTabs{TabStop(4680, TabStopKind::center), TabStop(10080, TabStopKind::right)};
        ASSERT_EQ(doc.beginHeader(), WinError::ok);
        CRTFStyle* style = nullptr;
        // A style with the same tab stops is used again if the sheet has one; otherwise a new one
        // is added and given them.
        if (!doc.getStyleSheet().findStyleByTabs(headerTabs, &style)) {
            doc.getStyleSheet().addParagraphStyle(nullptr, &style);
            style->setTabs(headerTabs);
        }
        ASSERT_EQ(p().setStyle(style), WinError::ok);
        // The paragraph gets the tab stops as well as the style. The reader reports tabs for the
        // paragraph of each run, and the test compares those with the same two positions.
        ASSERT_EQ(p().setTabs(headerTabs), WinError::ok);
        f().setBold(true);
        doc.writeText(L"Quarterly report");
        f().setBold(false);
        doc.writePlainTab();
        doc.writeText(L"Centre of the header");
        doc.writePlainTab();
        doc.writeText(L"Page one");
        ASSERT_EQ(doc.endHeader(), WinError::ok);

        ASSERT_EQ(doc.beginFooter(), WinError::ok);
        // Italic and grey are not switched off before the footer ends. The title that follows is
        // expected upright and in the automatic colour, so endFooter has to bring back the earlier
        // format.
        f().setItalic(true);
        f().setTextColor(RGB(90, 90, 90));
        doc.writeText(L"Confidential \u2013 internal use");
        ASSERT_EQ(doc.endFooter(), WinError::ok);

        // Body: a title, a line of tab stops, links and every picture format.
        f().setFont(L"Times New Roman", 1, 0, 0);
        f().setFontSize(18);
        f().setBold(true);
        writeLine(L"Sales by region");
        // From here the text is expected in the default again: Arial at 20 half points, neither
        // bold nor coloured.
        f().resetToDefault();

        // Paragraph settings go in while the paragraph is still empty; setLeftIndent, for one, is
        // refused once it has content.
        p().setTabs({TabStop(5000, TabStopKind::right), TabStop(8000, TabStopKind::decimal)});
        p().setBackgroundColor(RGB(238, 242, 247));
        doc.writeText(L"North");
        doc.writePlainTab();
        // Only the amount is underlined. The line uses both kinds of tab, which the reader must
        // return as the same character.
        f().setUnderline(true);
        doc.writeText(L"1,204.50");
        f().setUnderline(false);
        doc.writeTab();
        doc.writeText(L"+3.5%");
        ASSERT_EQ(doc.newParagraph(), WinError::ok);

        f().setFont(L"Verdana", 2, 0, 0);
        f().setFontSize(11);
        f().setTextColor(RGB(0, 100, 0));
        doc.writeText(L"See the ");
        // The address stands in quotation marks inside the field instruction, where a bare quote
        // would end it early. The two quotes are therefore expected back as %22.
        ASSERT_EQ(f().beginHyperlinkField(L"http://example.com/q-3?r=\"all\""), WinError::ok);
        // Only bold is set inside the link, yet the run is expected blue and underlined too: this
        // kind of field brings its own look. The text after it must be green and not bold again,
        // so ending the field restores the format.
        f().setBold(true);
        doc.writeText(L"full report");
        ASSERT_EQ(f().endHyperlinkField(), WinError::ok);
        doc.writeText(L" or ");
        // This kind of link keeps the colour in force: "write to us" is expected green, with just
        // the underline added.
        ASSERT_EQ(f().beginSegmentHyperlinkField(L"mailto:sales-team@example.com"), WinError::ok);
        doc.writeText(L"write to us");
        ASSERT_EQ(f().endSegmentHyperlinkField(), WinError::ok);
        writeLine(L" today.");
        f().resetToDefault();

        // The order of these five calls is the order of the formats array in the test, and it
        // gives the pictures their ids 1 to 5.
        picture(RTFPictureFormat::dib, gradientDib(32, 16), 960, 480);
        picture(RTFPictureFormat::wmf, rectangleWmf(), 1200, 600);
        picture(RTFPictureFormat::emf, ellipseEmf(), 1200, 600);
        picture(RTFPictureFormat::jpeg, jpeg, 960, 480);
        picture(RTFPictureFormat::png, png, 960, 480);
        writeLine(L"after the pictures");

        // A second section in landscape, with a header of its own.
        ASSERT_EQ(doc.newSection(CRTFPageSetupInfo(15840, 12240, 720, 720, 720, 720, true)), WinError::ok);
        ASSERT_EQ(doc.beginHeader(), WinError::ok);
        doc.writeText(L"Landscape header");
        ASSERT_EQ(doc.endHeader(), WinError::ok);
        f().setTextColor(RGB(200, 0, 0));
        // Braces and the backslash are RTF syntax. Unescaped they would open groups or start
        // control words, so they must come back here as plain text.
        writeLine(L"Second section {braces} and back\\slash");
        f().resetToDefault();
        ASSERT_EQ(doc.pageBreak(), WinError::ok);
        doc.writeText(L"Third page");
        doc.writeParagraphMark();
    }

    // Kept as vectors so that the bytes handed to the writer can be compared directly with those
    // the reader returns.
    const std::vector<std::uint8_t> jpeg{std::begin(test::kSampleJpeg), std::end(test::kSampleJpeg)};
    const std::vector<std::uint8_t> png{std::begin(test::kSamplePng), std::end(test::kSamplePng)};
};

// Finds the run with the text in the given part and compares its format. A missing run ends this
// call alone, so the remaining pieces are still checked.
void expectRun(const RtfDocument& rtf, const Expected& e)
{
    // Each wide character is cut down to a char. The en dash of the footer is garbled by that, but
    // only in the trace message.
    SCOPED_TRACE(testing::Message() << "text: " << std::string(e.text, e.text + std::wcslen(e.text)));
    const RtfRun* run = rtf.runWith(e.text, e.part);
    ASSERT_NE(run, nullptr);
    // A run holds numbers into the font and colour tables, which are looked up before comparing.
    // The order in which the writer fills its tables is thus left open.
    EXPECT_EQ(rtf.fonts.at(run->chars.font).name, e.font);
    EXPECT_EQ(run->chars.fontSize, e.halfPoints);
    EXPECT_EQ(run->chars.bold, e.bold);
    EXPECT_EQ(run->chars.italic, e.italic);
    EXPECT_EQ(run->chars.underline, e.underline);
    EXPECT_EQ(rtf.colorRef(run->chars.color), e.color);
    EXPECT_EQ(run->section, e.section);
    if (e.link) {
        // Stops before a negative number could be used as an index into the fields.
        ASSERT_GE(run->field, 0);
        EXPECT_EQ(rtf.fields[run->field].instruction, e.link);
    } else {
        EXPECT_EQ(run->field, -1);
    }
    if (!e.tabs.empty()) {
        EXPECT_EQ(run->para.tabs, e.tabs);
    }
    if (e.shading >= 0) {
        EXPECT_EQ(rtf.colorRef(run->para.shading), e.shading);
    }
}

TEST_F(DocumentAssembly, TheReaderFindsEveryPieceInItsFormat)
{
    build();
    const auto bytes = test::WriteDocument(doc);
    // Set the variable to an existing folder to keep the document for viewing; the stream creates
    // no folder. Binary mode keeps the line ends as they were written.
    if (const char* keep = std::getenv("QPE_KEEP_OUTPUT"))
        std::ofstream(std::string(keep) + "\\document_assembly.rtf", std::ios::binary) << bytes;
    const auto rtf = test::ParseRtf(bytes);

    const long long automatic = -1;
    const long long blue = RGB(0, 0, 255);
    // The reader marks the kind of a tab stop by a letter: c for centre, r for right, d for
    // decimal.
    const std::vector<test::RtfTab> headerTabs{{4680, 'c'}, {10080, 'r'}};
    const std::vector<test::RtfTab> lineTabs{{5000, 'r'}, {8000, 'd'}};
    const Expected pieces[] = {
        {L"Quarterly report", "header", L"Arial", 20, true, false, false, automatic, 0, nullptr, headerTabs},
        {L"Centre of the header", "header", L"Arial", 20, false, false, false, automatic, 0, nullptr, headerTabs},
        {L"Confidential \u2013 internal use", "footer", L"Arial", 20, false, true, false, RGB(90, 90, 90), 0},
        {L"Sales by region", "body", L"Times New Roman", 36, true, false, false, automatic, 0},
        {L"North", "body", L"Arial", 20, false, false, false, automatic, 0, nullptr, lineTabs, RGB(238, 242, 247)},
        {L"1,204.50", "body", L"Arial", 20, false, false, true, automatic, 0, nullptr, lineTabs},
        {L"+3.5%", "body", L"Arial", 20, false, false, false, automatic, 0},
        {L"See the ", "body", L"Verdana", 22, false, false, false, RGB(0, 100, 0), 0},
        {L"full report", "body", L"Verdana", 22, true, false, true, blue, 0,
         L"HYPERLINK \"http://example.com/q-3?r=%22all%22\""},
        {L" or ", "body", L"Verdana", 22, false, false, false, RGB(0, 100, 0), 0},
        {L"write to us", "body", L"Verdana", 22, false, false, true, RGB(0, 100, 0), 0,
         L"HYPERLINK \"mailto:sales-team@example.com\""},
        {L" today.", "body", L"Verdana", 22, false, false, false, RGB(0, 100, 0), 0},
        {L"after the pictures", "body", L"Arial", 20, false, false, false, automatic, 0},
        {L"Landscape header", "header", L"Arial", 20, false, false, false, automatic, 1},
        {L"Second section {braces} and back\\slash", "body", L"Arial", 20, false, false, false, RGB(200, 0, 0), 1},
        {L"Third page", "body", L"Arial", 20, false, false, false, automatic, 1},
    };
    for (const auto& piece : pieces)
        expectRun(rtf, piece);

    // The headers of both sections come back in one string, each closed by a line end.
    EXPECT_EQ(rtf.text("header"), L"Quarterly report\tCentre of the header\tPage one\nLandscape header\n");
    EXPECT_EQ(rtf.text("footer"), L"Confidential \u2013 internal use\n");
    EXPECT_NE(rtf.text().find(L"North\t1,204.50\t+3.5%\n"), std::wstring::npos);
    // Pages count from 0: the new section makes page 1 and the page break after it page 2.
    EXPECT_EQ(rtf.runWith(L"Third page")->page, 2);

    ASSERT_EQ(rtf.sections.size(), 2u);
    EXPECT_FALSE(rtf.sections[0].landscape);
    EXPECT_EQ(rtf.sections[0].words.at("margtsxn"), 1080);
    EXPECT_TRUE(rtf.sections[1].landscape);
    EXPECT_EQ(rtf.sections[1].words.at("pgwsxn"), 15840);

    ASSERT_EQ(rtf.pictures.size(), 5u);
    // The DIB is expected as a metafile too, hence "wmetafile8" twice.
    const char* formats[] = {"wmetafile8", "wmetafile8", "emfblip", "jpegblip", "pngblip"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rtf.pictures[i].format, formats[i]);
        EXPECT_EQ(rtf.pictures[i].words.at("shplid"), static_cast<long long>(i + 1));
    }
    // The wrapping adds 100 bytes to the DIB: 40 of header and 16 rows of 96 make 1576, so 1676
    // are expected.
    EXPECT_EQ(rtf.pictures[0].data.size(), gradientDib(32, 16).size() + 100);
    // JPEG and PNG data must pass through unchanged.
    EXPECT_EQ(rtf.pictures[3].data, jpeg);
    EXPECT_EQ(rtf.pictures[4].data, png);
    EXPECT_EQ(rtf.pictures[1].words.at("picw"), 1200);
}

} // namespace
} // namespace qpe
