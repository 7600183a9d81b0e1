/*
 * Checks the body that a document builds up: breaks, sections, headers and footers, tabs, fields,
 * fitted text and blank space. Each test drives the fixture's document through its public calls,
 * then either compares the raw RTF from body() or reads the result back with parsed(). Raw
 * comparison pins the exact control words; parsing shows what a reader makes of them. Much of it
 * concerns state: which format the document believes to be in force after a break or a header
 * group, since it leaves out words that would change nothing.
 */
#include "test_util.h"

#include <limits>

namespace qpe {
namespace {

using BodyTest = test::DocumentTest;

// The break sits in a paragraph of its own. The negative \sl means an exact height, 40 twips or
// two points, so that paragraph takes hardly any room. Both resets keep the surrounding format out
// of it.
constexpr char kBreak[] = "\\pard\\plain\\sl-40\\page\\par\\pard\\plain\\fs20\r\n";
const CRTFPageSetupInfo kLandscape(15840, 12240, 720, 720, 720, 720, true);

TEST_F(BodyTest, PageBreaksLeaveThePlainDefaultFormat)
{
    doc.getTextFormat().setBold(true);
    ASSERT_EQ(doc.pageBreak(), WinError::ok);
    ASSERT_EQ(doc.pageBreak(), WinError::ok);
    EXPECT_EQ(doc.getPageCount(), 2u);
    EXPECT_EQ(doc.getTextFormat().compare(doc.getDefaultTextFormat()), 0);
    // The break has already reset the format, so switching bold off writes nothing.
    doc.getTextFormat().setBold(false);
    doc.writeText(L"x");
    EXPECT_EQ(body(), std::string("\\b") + kBreak + kBreak + "x");
}

TEST_F(BodyTest, NewSectionWritesPageWordsOnlyWhenTheSetUpChanges)
{
    // With an unchanged set-up the new section is a mere page break, without \sect. It still
    // counts as a page, and the second call makes two.
    ASSERT_EQ(doc.newSection(doc.getSectionPageSetup()), WinError::ok);
    ASSERT_EQ(doc.newSection(kLandscape), WinError::ok);
    EXPECT_EQ(doc.getPageCount(), 2u);
    EXPECT_TRUE(doc.getSectionPageSetup().isEqual(kLandscape));
    EXPECT_EQ(body(), std::string(kBreak) +
                          "\\sect\\pgwsxn15840\\pghsxn12240\\marglsxn720\\margrsxn720\\margtsxn720\\margbsxn720"
                          "\\headery720\\footery720\\landscape\r\n\\pard\\plain\\fs20\r\n");
}

TEST_F(BodyTest, EachSectionHasOneHeaderAndOneFooter)
{
    ASSERT_EQ(doc.beginHeader(), WinError::ok);
    EXPECT_EQ(doc.beginHeader(), WinError::alreadyExists);
    ASSERT_EQ(doc.endHeader(), WinError::ok);
    EXPECT_EQ(doc.endHeader(), WinError::invalidLevel);
    // Neither ending the header nor a page break frees the place; only a new section does.
    EXPECT_EQ(doc.beginHeader(), WinError::alreadyExists);
    doc.pageBreak();
    EXPECT_EQ(doc.beginHeader(), WinError::alreadyExists);
    doc.newSection(doc.getSectionPageSetup());
    EXPECT_EQ(doc.beginHeader(), WinError::ok);
    // The footer is accepted although the header just begun has not been ended.
    EXPECT_EQ(doc.beginFooter(), WinError::ok);
    EXPECT_EQ(doc.endFooter(), WinError::ok);
    EXPECT_EQ(doc.beginFooter(), WinError::alreadyExists);
}

TEST_F(BodyTest, HeaderGroupsInheritTheFormatInForce)
{
    doc.beginHeader();
    doc.endHeader();
    doc.newSection(kLandscape);
    // Marks where the output of the second header begins.
    const auto before = body().size();
    doc.getTextFormat().setBold(true);
    doc.beginHeader();
    doc.endHeader();
    // The first 30 characters are the whole first header. It has to write \plain\fs20 because no
    // format has been written yet; the second inherits the bold in force and writes none.
    EXPECT_EQ(body().substr(0, 30), "\r\n{\\header\r\n\\plain\\fs20\\par}\r\n");
    EXPECT_EQ(body().substr(before), "\\b\r\n{\\header\r\n\\par}\r\n");
}

TEST_F(BodyTest, ABreakClosesAnOpenHeader)
{
    doc.beginHeader();
    doc.writeText(L"h");
    // The break ends the header paragraph and its group first, since a page cannot break inside a
    // header.
    doc.pageBreak();
    EXPECT_EQ(body(), std::string("\r\n{\\header\r\n\\plain\\fs20 h\\par}\r\n") + kBreak);
}

TEST_F(BodyTest, PlainTabShowsNoUnderline)
{
    doc.getTextFormat().setUnderline(true);
    ASSERT_EQ(doc.writePlainTab(), WinError::ok);
    doc.writeTab();
    // The plain tab switches underline off and on again around itself, while the ordinary tab
    // stays underlined.
    EXPECT_EQ(body(), "\\ul\\ul0\t\\ul\t");
    // The plain tab leaves no saved format behind on the stack.
    EXPECT_EQ(doc.popTextFormat(), WinError::notFound);
}

// One space after a control word is a delimiter, while after a group or a line end it is text. The
// writer must tell these apart after each kind of element tried here.
TEST_F(BodyTest, NoBlankAppearsThatTheTextDoesNotHave)
{
    auto& f = doc.getTextFormat();
    doc.writeText(L"A");
    doc.beginHeader();
    doc.writeText(L"H");
    doc.endHeader();
    doc.writeText(L"B");
    f.beginHyperlinkField(L"http://a");
    doc.writeText(L"L");
    f.endHyperlinkField();
    doc.writeText(L"C");
    const RTFPictureInfo info{.width = 20, .height = 20};
    const unsigned char png[] = {0x89, 0x50};
    doc.writePicture(RTFPictureFormat::png, info, png, sizeof png);
    doc.writeText(L"P");
    doc.pageBreak();
    doc.writeText(L"D");
    doc.newSection(kLandscape);
    doc.writeText(L"E");
    doc.writeLineBreak();
    doc.writeText(L"F");
    doc.newParagraph();
    doc.writeText(L"G");
    const auto rtf = parsed();
    // The page break gives \f and the end of its paragraph \n. The picture and the new section add
    // no character.
    EXPECT_EQ(rtf.text(), L"ABLCP\f\nDE\u2028F\nG");
    EXPECT_EQ(rtf.text("header"), L"H\n");
}

TEST_F(BodyTest, AfterAHeaderTheParagraphFormatIsTheOneBeforeIt)
{
    CRTFStyle* style = nullptr;
    doc.getStyleSheet().addParagraphStyle(nullptr, &style);
    auto& p = doc.getParagraphFormat();
    const COLORREF shade = RGB(230, 230, 250);
    // The same settings are made in each paragraph. If the document took those of the header group
    // as still in force, it would skip them in the body, and that text would lose its style,
    // shading and spacing.
    const auto setLine = [&] {
        EXPECT_EQ(p.setStyle(style), WinError::ok);
        EXPECT_EQ(p.setBackgroundColor(shade), WinError::ok);
        EXPECT_EQ(p.setExactLineSpacing(300), WinError::ok);
    };
    doc.beginHeader();
    setLine();
    doc.writeText(L"head");
    doc.endHeader();
    setLine();
    doc.writeText(L"body");
    doc.newParagraph();
    doc.beginFooter();
    setLine();
    doc.writeText(L"foot");
    doc.endFooter();
    setLine();
    doc.writeText(L"more");

    const auto rtf = parsed();
    for (const auto* text : {L"head", L"body", L"foot", L"more"}) {
        const auto* run = rtf.runWith(text);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->para.style, 15) << text;
        EXPECT_EQ(rtf.colorRef(run->para.shading), shade) << text;
        // Exact spacing is negative in RTF, so 300 comes back as -300.
        EXPECT_EQ(run->para.lineSpacing, -300) << text;
    }
}

TEST_F(BodyTest, ContentOfTheParagraphSurvivesAHeaderGroup)
{
    doc.writeText(L"started");
    doc.beginHeader();
    EXPECT_EQ(doc.getParagraphFormat().setLeftIndent(100), WinError::ok) << "the header starts its own paragraph";
    doc.endHeader();
    // The body paragraph already holds "started", and the header must not make the document forget
    // that.
    EXPECT_EQ(doc.getParagraphFormat().setLeftIndent(100), WinError::invalidLevel);
}

TEST_F(BodyTest, FieldsStandOnlyInHeadersAndFooters)
{
    // In the body the call succeeds but writes nothing: the output below holds the footer field
    // alone.
    ASSERT_EQ(doc.insertField(RTFFieldKind::page, nullptr), WinError::ok);
    doc.beginFooter();
    ASSERT_EQ(doc.insertField(RTFFieldKind::numPages, "{9}"), WinError::ok);
    EXPECT_EQ(doc.insertField(static_cast<RTFFieldKind>(7), nullptr), WinError::invalidParameter);
    doc.endFooter();
    EXPECT_EQ(body(),
              "\r\n{\\footer\r\n\\plain\\fs20{\\field\r\n{\\*\\fldinst NUMPAGES}\r\n{\\fldrslt \\'7B9\\'7D}}\r\n"
              "\\par}\r\n");
    const auto rtf = parsed();
    ASSERT_EQ(rtf.fields.size(), 1u);
    EXPECT_EQ(rtf.fields[0].result, L"{9}");
}

TEST_F(BodyTest, FittedTextAndBlankSpace)
{
    EXPECT_EQ(doc.beginFitText(0), WinError::notSupportedState);
    EXPECT_EQ(doc.endFitText(), WinError::notSupportedState);
    ASSERT_EQ(doc.beginFitText(1440), WinError::ok);
    EXPECT_EQ(doc.beginFitText(1440), WinError::notSupportedState);
    doc.writeText(L"fit");
    ASSERT_EQ(doc.endFitText(), WinError::ok);
    // The largest 64-bit value comes out as -1, the same bits read as signed.
    doc.beginFitText(std::numeric_limits<std::uint64_t>::max());
    doc.endFitText();
    doc.writeBlankSpace(100);
    // Space is split into steps of the second argument, the last step taking the rest: 250 by 100
    // gives 100 and 150, not 100, 100 and 50. A step of 0 leaves it whole.
    doc.writeBlankSpace(250, 100);
    doc.writeBlankSpace(250, 0);
    EXPECT_EQ(body(), "{\\fittext1440 fit}{\\fittext-1}{\\sb100\\par}{\\sb100\\par}{\\sb150\\par}{\\sb250\\par}");
}

} // namespace
} // namespace qpe
