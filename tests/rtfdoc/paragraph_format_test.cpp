#include "test_util.h"

namespace qpe {
namespace {

using ParagraphFormatTest = test::DocumentTest;

TabStopArray tabsAt(std::initializer_list<std::uint64_t> positions)
{
    TabStopArray tabs;
    for (const auto p : positions)
        tabs.emplace_back(p, TabStopKind::left);
    return tabs;
}

std::vector<std::uint64_t> positionsOf(const TabStopArray& tabs)
{
    std::vector<std::uint64_t> positions;
    for (const auto& tab : tabs)
        positions.push_back(tab.getPosition());
    return positions;
}

TEST_F(ParagraphFormatTest, TabsCloserThan29TwipsAreMovedOn)
{
    const struct
    {
        TabStopArray tabs;
        const char* words;
        std::vector<std::uint64_t> stored;
    } cases[] = {
        {tabsAt({500, 100, 110}), "\\tx100\\tx130\\tx500", {100, 130, 500}},
        {tabsAt({10}), "\\tx29", {29}},
        {tabsAt({28}), "\\tx28", {28}},
        {tabsAt({0, 300}), "\\tx300", {0, 300}},
        // A moved tab that passes the next one moves that one on too, so the order holds.
        {tabsAt({100, 110, 120}), "\\tx100\\tx130\\tx160", {100, 130, 160}},
        // None is moved beyond the largest length that readers take.
        {tabsAt({2147483600, 2147483610, 2147483647}), "\\tx2147483600\\tx2147483630", {2147483600, 2147483630}},
        {{TabStop(5000, TabStopKind::right), TabStop(6000, TabStopKind::decimal)},
         "\\tqr\\tx5000\\tqdec\\tx6000",
         {5000, 6000}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(doc.newParagraph(), WinError::ok);
        ASSERT_EQ(doc.getParagraphFormat().setTabs(c.tabs), WinError::ok);
        EXPECT_EQ(positionsOf(doc.getParagraphFormat().getTabs()), c.stored) << c.words;
        EXPECT_EQ(body().substr(body().rfind("\\pard") + 5), c.words);
    }
    EXPECT_EQ(doc.getParagraphFormat().setTabs({}), WinError::ok);
    EXPECT_EQ(doc.getParagraphFormat().getTabs().size(), 2u);
}

TEST_F(ParagraphFormatTest, SettersWriteChangesUntilTheParagraphHasContent)
{
    auto& p = doc.getParagraphFormat();
    p.setSpaceBefore(120);
    p.setSpaceBefore(120);
    p.setSpaceAfter(60);
    p.setFirstIndent(-360);
    p.setLeftIndent(720);
    p.setRightIndent(0);
    p.setRightToLeft(true);
    p.setBackgroundColor(RGB(9, 9, 9));
    p.setBackgroundColor(kNoColor);
    doc.writeText(L"x");
    EXPECT_EQ(p.setLeftIndent(100), WinError::invalidLevel);
    EXPECT_EQ(p.setTabs(tabsAt({100})), WinError::invalidLevel);
    EXPECT_EQ(body(), "\\sb120\\sa60\\fi-360\\li720\\rtlpar\\cbpat3\\cbpat0 x");

    CRTFParagraphFormatState detached;
    EXPECT_EQ(detached.setSpaceBefore(1), WinError::invalidLevel);
}

TEST_F(ParagraphFormatTest, LineSpacingIsExactOrAMultiple)
{
    auto& p = doc.getParagraphFormat();
    p.setExactLineSpacing(240);
    p.setExactLineSpacing(240);
    p.setLineSpacingMultiple(1.0f);
    p.setLineSpacingMultiple(1.0f);
    p.setLineSpacingMultiple(1.5f);
    EXPECT_EQ(p.setLineSpacingMultiple(0), WinError::invalidParameter);
    EXPECT_EQ(body(), "\\sl-240\\sl240\\slmult1\\sl360\\slmult1");
}

TEST_F(ParagraphFormatTest, AfterANewParagraphTheStateIsRTFsDefaultButTheLineSpacingLastWritten)
{
    // "\pard" restores RTF's defaults, so an indent equal to the last paragraph's is written again.
    auto& p = doc.getParagraphFormat();
    p.setLeftIndent(720);
    p.setExactLineSpacing(480);
    doc.writeText(L"a");
    doc.newParagraph();
    p.setLeftIndent(720);
    // The state keeps the exact spacing it wrote last, so single spacing is written in the new paragraph, as a
    // picture line after an exactly spaced line has it.
    p.setLineSpacingMultiple(1.0f);
    doc.writeText(L"b");
    doc.newParagraph();
    // A multiple equal to the one written last is not written again.
    p.setLineSpacingMultiple(1.0f);
    doc.writeText(L"c");
    EXPECT_EQ(body(), "\\li720\\sl-480 a\\par\\pard\\li720\\sl240\\slmult1 b\\par\\pard c");
}

TEST_F(ParagraphFormatTest, StyleCarriesItsTabsAndSize)
{
    CRTFStyle* style = nullptr;
    doc.getStyleSheet().addParagraphStyle(nullptr, &style);
    style->addTab(TabStop(1440, TabStopKind::left));
    style->addTab(TabStop(0, TabStopKind::left));
    auto& f = doc.getTextFormat();
    f.setFontSize(12);
    auto& p = doc.getParagraphFormat();
    ASSERT_EQ(p.setStyle(style), WinError::ok);
    // A style without a name equals no other style, not even itself: it is written again.
    p.setStyle(style);
    // The style's size word changed the size in force: a run at 12 points says so again.
    f.setFontSize(12);
    doc.writeText(L"styled");
    doc.newParagraph();
    p.setStyle(style);
    p.setStyle(nullptr);
    p.setStyle(nullptr);
    // A named style equals itself, and is written once.
    CRTFStyle* named = nullptr;
    doc.getStyleSheet().addParagraphStyle(L"Heading", &named);
    p.setStyle(named);
    p.setStyle(named);
    EXPECT_EQ(body(),
              "\\fs24\\s15\\tx1440\\fs20\\s15\\tx1440\\fs20\\fs24 styled\\par\\pard\\s15\\tx1440\\fs20\\s0\\s16\\fs20");
    const auto* run = parsed().runWith(L"styled");
    EXPECT_EQ(run->chars.fontSize, 24);
    EXPECT_EQ(run->para.style, 15);
}

TEST_F(ParagraphFormatTest, PushAndPopRestoreThroughTheSetters)
{
    auto& p = doc.getParagraphFormat();
    p.setLeftIndent(720);
    ASSERT_EQ(doc.pushParagraphFormat(), WinError::ok);
    p.setLeftIndent(100);
    ASSERT_EQ(doc.popParagraphFormat(), WinError::ok);
    EXPECT_EQ(p.getLeftIndent(), 720);
    EXPECT_EQ(doc.popParagraphFormat(), WinError::notFound);
    EXPECT_EQ(body(), "\\li720\\li100\\li720");
}

TEST_F(ParagraphFormatTest, AddTabAndReset)
{
    auto& p = doc.getParagraphFormat();
    p.addTab(200, TabStopKind::center);
    p.addTab(200, TabStopKind::right);
    p.setSpaceAfter(10);
    ASSERT_EQ(p.reset(), WinError::ok);
    EXPECT_EQ(body(), "\\tqc\\tx200\\sa10\\sa0\\pard");
}

} // namespace
} // namespace qpe
