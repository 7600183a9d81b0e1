/*
 * Checks the RTF words written for paragraph borders, for a single side and for a whole border.
 * The tests build fake lines from a colour, a width and a style, pass them to the writer and
 * compare the returned status and the text. Reading the body also empties it, so each expected
 * text holds only what was written since the last look. Colour numbers follow the order of
 * registration, which makes the order of calls within a test matter.
 */
#include "fake_model.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qpe::test {
namespace {

using ParagraphBorders = WriterTest;

const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255);

TEST_F(ParagraphBorders, SideWordsWithSpacingAndRegisteredColour)
{
    // Red becomes number 2 and white number 3.
    ASSERT_EQ(out.registerColor(RGB(1, 2, 3)), Status::ok);
    ASSERT_EQ(out.registerColor(kRed), Status::ok);
    ASSERT_EQ(out.registerColor(kWhite), Status::ok);

    struct Case
    {
        std::uint32_t side;
        COLORREF color;
        Twips width;
        std::uint32_t style;
        Twips spacing;
        Status status;
        std::string words;
    };
    const Case cases[] = {
        {QPE_SIDE_LEFT, kRed, 15, 0x10001, 200, Status::ok, "\\brdrl\\brdrs\\brdrw15\\brsp200\\brdrcf2 "},
        {QPE_SIDE_RIGHT, kRed, 15, 0, 100, Status::ok, "\\brdrr\\brdrs\\brdrw10\\brsp100\\brdrcf3 "},
        {QPE_SIDE_TOP, kRed, 30, 0x10002, 0, Status::ok, "\\brdrt\\brdrdb\\brdrw30\\brsp0\\brdrcf2 "},
        {QPE_SIDE_BOTTOM, kRed, 74, 0x10003, 0, Status::ok, "\\brdrb\\brdrtriple\\brdrw74\\brsp0\\brdrcf2 "},
        {QPE_SIDE_BOTTOM, kRed, 75, 0x20001, 0, Status::ok, "\\brdrb\\brdrdash\\brsp0\\brdrcf2 "},
        {QPE_SIDE_LEFT, kRed, 5, 0x30001, 0, Status::ok, "\\brdrl\\brdrdashsm\\brdrw5\\brsp0\\brdrcf2 "},
        {QPE_SIDE_LEFT, kRed, 5, 0x10004, 7, Status::ok, "\\brdrl\\brdrw5\\brsp7\\brdrcf2 "},
        {QPE_SIDE_TOP, kNoColor, 5, 0x10001, 0, Status::ok, "\\brdrt\\brdrs\\brdrw5\\brsp0\\brdrcf3 "},
        {QPE_SIDE_RIGHT, kRed, 15, 0, 0, Status::ok, ""},
        {QPE_SIDE_TOP, kRed, 15, 0x00001, 0, Status::badArgument, "\\brdrt"},
        {4, kRed, 15, 0x10001, 0, Status::badArgument, ""},
    };
    for (const Case& c : cases) {
        auto line = makeFake<FakeLine>(c.color, c.width, c.style);
        EXPECT_EQ(out.writeParagraphBorderSide(c.side, line.Get(), c.spacing), c.status) << c.words;
        EXPECT_EQ(out.body(), c.words);
    }
    EXPECT_EQ(out.writeParagraphBorderSide(QPE_SIDE_TOP, nullptr, 0), Status::badArgument);
}

TEST_F(ParagraphBorders, FirstAndLastParagraphsAddTopAndBottomToTheSides)
{
    auto line = [](COLORREF color) { return makeFake<FakeLine>(color, 10, 0x10001u); };
    auto format = formatWithSides({line(RGB(1, 0, 0)), line(RGB(2, 0, 0)), line(RGB(3, 0, 0)), line(RGB(4, 0, 0))});
    // Borrowed from format, which must outlive each use below.
    IPageBorder* border = format->border.Get();

    ASSERT_EQ(out.writeParagraphBorders(border, true, true, 30, 40), Status::ok);
    EXPECT_EQ(out.body(), "\\brdrt\\brdrs\\brdrw10\\brsp0\\brdrcf1 "
                          "\\brdrb\\brdrs\\brdrw10\\brsp0\\brdrcf2 "
                          "\\brdrr\\brdrs\\brdrw10\\brsp40\\brdrcf3 "
                          "\\brdrl\\brdrs\\brdrw10\\brsp30\\brdrcf4 ");
    // Between two bordered paragraphs only right and left are written. Left takes the first
    // spacing, 30, and right the second, 40.
    ASSERT_EQ(out.writeParagraphBorders(border, false, false, 30, 40), Status::ok);
    EXPECT_EQ(out.body(), "\\brdrr\\brdrs\\brdrw10\\brsp40\\brdrcf3 "
                          "\\brdrl\\brdrs\\brdrw10\\brsp30\\brdrcf4 ");
    // A border that gives no line for a side it is asked for.
    format->border->sides[QPE_SIDE_LEFT] = nullptr;
    EXPECT_EQ(out.writeParagraphBorders(border, false, false, 0, 0), Status::badArgument);
    EXPECT_EQ(out.writeParagraphBorders(nullptr, true, true, 0, 0), Status::badArgument);
}

TEST_F(ParagraphBorders, SpacerSideRegistersWhiteAndAnUnknownColourHasNoReference)
{
    // Red is not registered, so the call succeeds and writes nothing.
    ASSERT_EQ(out.writeBorderColorRef(kRed), Status::ok);
    auto none = makeFake<FakeLine>(kRed, 15, 0u);
    ASSERT_EQ(out.writeParagraphBorderSide(QPE_SIDE_LEFT, none.Get(), 50), Status::ok);
    EXPECT_EQ(out.body(), "\\brdrl\\brdrs\\brdrw10\\brsp50\\brdrcf1 ");
    // One entry, and it is white: neither the reference above nor the line's own red was
    // registered.
    ASSERT_EQ(out.state.registries.colors.size(), 1u);
    EXPECT_EQ(out.state.registries.colors[0].red, 255);
    EXPECT_EQ(out.state.registries.colors[0].green, 255);
    EXPECT_EQ(out.state.registries.colors[0].blue, 255);
}

} // namespace
} // namespace qpe::test
