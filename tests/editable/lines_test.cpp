// Lines as paragraphs: line heights with the blank lines held back, and the tab stops where elements start.

#include "editable_fixture.h"

#include <algorithm>

namespace qpe::test {
namespace {

using Lines = EditableTest;

bool hasWord(const RtfDocument& doc, const std::string& word)
{
    return std::find(doc.words.begin(), doc.words.end(), word) != doc.words.end();
}

TEST_F(Lines, AGapBelowTheThresholdIsAddedToTheNextLineAndAHigherOneBecomesAnEmptyParagraph)
{
    struct Case
    {
        int gap;
        int betaSpacing; // the exact line spacing of the line below the gap
        std::wstring text;
    };
    for (const Case& c : {Case{60, -300, L"Alpha\nBeta\n"}, Case{99, -339, L"Alpha\nBeta\n"},
                          Case{100, -240, L"Alpha\n\nBeta\n"}, Case{150, -240, L"Alpha\n\nBeta\n"}}) {
        makeExporter();
        const auto doc = exportAndParse(
            {Page(Field(720, 1200, 3000, 240, "Alpha") + "," + Field(720, 1440 + c.gap, 3000, 240, "Beta"))});
        EXPECT_EQ(doc.text(), c.text) << c.gap;
        EXPECT_EQ(doc.runWith(L"Alpha")->para.lineSpacing, -240) << c.gap;
        EXPECT_EQ(doc.runWith(L"Beta")->para.lineSpacing, c.betaSpacing) << c.gap;
        EXPECT_EQ(hasWord(doc, "sl-" + std::to_string(c.gap)), c.gap >= 100) << c.gap;
    }
}

TEST_F(Lines, ALowGapAboveAPictureLineBecomesSpaceBefore)
{
    const std::string picture =
        R"({"kind": "picture", "rect": [720, 1480, 1440, 720], "type": "wmf", "data": "AQAJAAADDAAAAAAAAAAAAAMAAAAAAA=="})";
    const auto doc = exportAndParse({Page(Field(720, 1200, 3000, 240, "Alpha") + "," + picture)});
    ASSERT_EQ(doc.pictures.size(), 1u);
    EXPECT_TRUE(hasWord(doc, "sb40"));
    // Single spacing: neither the picture's height nor the gap is an exact line height. It is written although
    // "\pard" already restored it, since the line above was exactly spaced.
    EXPECT_FALSE(hasWord(doc, "sl-720"));
    EXPECT_FALSE(hasWord(doc, "sl-760"));
    EXPECT_TRUE(hasWord(doc, "sl240") && hasWord(doc, "slmult1"));
}

TEST_F(Lines, ElementsStandAtTabStopsMovedByTheirAlignment)
{
    struct Case
    {
        std::string more;
        int left, width;
        std::vector<RtfTab> tabs;
        std::wstring text;
    };
    const std::vector<Case> cases = {
        // At the margin, left-aligned: no tab and no stop; another alignment still gets a tab character.
        {"", 720, 3000, {}, L"Alpha\n"},
        {R"("align": 0)", 720, 3000, {}, L"\tAlpha\n"},
        {R"("align": "right")", 2000, 3000, {{4280, 'r'}}, L"\tAlpha\n"},
        {R"("align": "center")", 2000, 3000, {{2780, 'c'}}, L"\tAlpha\n"},
        {R"("align": "decimal")", 2000, 3000, {{3530, 'd'}}, L"\tAlpha\n"},
        {R"("align": "left")", 2000, 3000, {{1280, 'l'}}, L"\tAlpha\n"},
    };
    for (const Case& c : cases) {
        makeExporter();
        const auto doc = exportAndParse({Page(Field(c.left, 1200, c.width, 240, "Alpha", c.more))});
        EXPECT_EQ(doc.text(), c.text) << c.more;
        EXPECT_EQ(doc.runWith(L"Alpha")->para.tabs, c.tabs) << c.more;
    }
}

TEST_F(Lines, ARightAlignedElementWithTheLeftMarginOfTheExampleGivesItsRightEdge)
{
    const auto doc = exportAndParse({Page(Field(2000, 1200, 3000, 240, "Amount", R"("align": "right")"), "", "",
                                          R"("size": [12240, 15840], "margins": [1440, 720, 1440, 720])")});
    EXPECT_EQ(doc.runWith(L"Amount")->para.tabs, (std::vector<RtfTab>{{3560, 'r'}}));
}

TEST_F(Lines, TwoElementsAtOnePositionMakeOneStop)
{
    const auto doc = exportAndParse(
        {Page(Field(2000, 1200, 1000, 240, "One") + "," + Field(280, 1200, 1720, 240, "Two", R"("align": "right")"))});
    EXPECT_EQ(doc.text(), L"\tTwo\tOne\n");
    // The first element in the line keeps the position.
    EXPECT_EQ(doc.runWith(L"One")->para.tabs, (std::vector<RtfTab>{{1280, 'r'}}));
}

TEST_F(Lines, InnerTabsOfATextStandFromItsLeftEdgeAndNoneLeftOfTheMargin)
{
    const auto text = [](int left) {
        return R"({"kind": "text", "rect": [)" + std::to_string(left) +
               R"(, 1200, 6000, 240], "paragraphs": [{"tabs": [{"position": 300}, {"position": 2000, "align": "right"}],
                  "lines": [["A", {"tab": true}, "B"]]}]})";
    };
    makeExporter();
    EXPECT_EQ(exportAndParse({Page(text(1720))}).runWith(L"A", "body")->para.tabs,
              (std::vector<RtfTab>{{1000, 'l'}, {1300, 'l'}, {3000, 'r'}}));
    // Left of the margin the element's stop and the first inner one would lie at or before it.
    makeExporter();
    EXPECT_EQ(exportAndParse({Page(text(100))}).runWith(L"A", "body")->para.tabs, (std::vector<RtfTab>{{1380, 'r'}}));
}

// Stops are worked out in 64 bits; one beyond the range of a length stays at its end, as RTF readers take 32 bits.
TEST_F(Lines, AStopBeyondTheRangeOfALengthIsHeldAtItsEnd)
{
    const auto doc =
        exportAndParse({Page(Field(2147483000, 1200, 2147483000, 240, "Far", R"("align": "right")") + "," +
                             R"({"kind": "text", "rect": [2147480000, 1200, 6000, 240], "paragraphs": [)"
                             R"({"tabs": [{"position": 2147483647}], "lines": [["In", {"tab": true}]]}]})")});
    EXPECT_EQ(doc.runWith(L"Far")->para.tabs,
              (std::vector<RtfTab>{{2147479280, 'l'}, {2147482927, 'r'}, {2147483647, 'l'}}));
}

// The heights of an area's lines are summed in 64 bits: two lines across the whole range of a length do not wrap.
TEST_F(Lines, LinesAcrossTheWholeRangeOfALengthAreSummedWithoutWrapping)
{
    const auto doc = exportAndParse(
        {Page(Field(720, 720, 1000, 240, "Body"), "",
              Field(720, -2147483647 - 1, 1000, 2147483647, "Low") + "," + Field(720, 0, 1000, 2147483647, "High"))});
    EXPECT_NE(doc.runWith(L"High"), nullptr);
}

TEST_F(Lines, HeaderLinesTakeAParagraphStyleWithTheirTabs)
{
    const std::string header =
        Field(720, 300, 3000, 240, "Left") + "," + Field(8000, 300, 3520, 240, "Right", R"("align": "right")");
    const auto doc = exportAndParse({Page(Field(720, 1200, 3000, 240, "Body"), header)});
    const auto* right = doc.runWith(L"Right", "header");
    ASSERT_NE(right, nullptr);
    ASSERT_NE(right->para.style, 0);
    EXPECT_EQ(doc.styles.at(right->para.style).tabs, (std::vector<RtfTab>{{10800, 'r'}}));
    EXPECT_EQ(right->para.tabs, (std::vector<RtfTab>{{10800, 'r'}}));
}

} // namespace
} // namespace qpe::test
