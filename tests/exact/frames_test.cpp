/*
 * Checks the RTF words for a frame's place, size, borders and shading, and the field that wraps a
 * link. The cases hand plain values or fake formats and lines straight to a writer and compare its
 * body. Colour numbers in the expected text start at 1 and follow the order in which a test first
 * uses its colours. Growing a frame changes only the caller's numbers, while writing its borders
 * only adds words.
 */
#include "fake_model.h"
#include "writer_fixture.h"

#include "foundation/owners.h"

#include <gtest/gtest.h>

#include <string>

namespace qpe::test {
namespace {

using FrameWriter = WriterTest;

// The low half of a style counts the strokes and the high half picks the pattern: 0x10002 is two
// strokes in pattern 1. kSingleNoPattern has a stroke but pattern 0, for which there is no border
// word.
constexpr std::uint32_t kSingleSolid = 0x10001, kDouble = 0x10002, kSingleNoPattern = 0x00001;

// The height goes out negated because RTF reads a negative \absh as an exact height and a positive
// one as a minimum.
TEST_F(FrameWriter, FrameOpensWithPositionAndExactSize)
{
    ASSERT_EQ(out.openFrameParagraph(), Status::ok);
    ASSERT_EQ(out.writeFramePosition(1440, 720), Status::ok);
    ASSERT_EQ(out.writeFrameSize(2880, 360), Status::ok);
    ASSERT_EQ(out.closeGroup(), Status::ok);
    EXPECT_EQ(out.body(), "{\\pard \\pvpg\\phpg\\posx1440\\posy720\\absw2880\\absh-360}");
}

// Merely negated, -300 would come out as a minimum height of 300, and INT32_MIN has no positive
// counterpart in 32 bits. The height is therefore raised to 0 before its sign is turned.
TEST_F(FrameWriter, NegativeHeightIsHeldAtZero)
{
    for (const Twips height : {-300, INT32_MIN})
        ASSERT_EQ(out.writeFrameSize(2880, height), Status::ok);
    EXPECT_EQ(out.body(), "\\absw2880\\absh-0\\absw2880\\absh-0");
}

TEST_F(FrameWriter, BorderSideWordsByStrokesWidthAndColourNumber)
{
    // Entering two colours first fixes their numbers at 1 and 2. Sides drawn in second must reuse
    // 2, while third is new when the top side is written and takes 3.
    std::uint16_t index = 0;
    ASSERT_EQ(out.getColorIndex(RGB(1, 1, 1), &index), Status::ok);
    ASSERT_EQ(out.getColorIndex(RGB(2, 2, 2), &index), Status::ok);
    const COLORREF third = RGB(3, 3, 3), second = RGB(2, 2, 2);

    // The shadow flag is set here, yet the top side writes no \brdrsh, and neither does the left
    // one below. Right and bottom do.
    EXPECT_EQ(out.writeBorderSide(QPE_SIDE_TOP, kSingleSolid, 15, third, /*shadow=*/true), Status::ok);
    EXPECT_EQ(out.writeBorderSide(QPE_SIDE_RIGHT, kDouble, 30, second, true), Status::ok);
    // RTF allows at most 75 for \brdrw, so a width of 100 is held there.
    EXPECT_EQ(out.writeBorderSide(QPE_SIDE_BOTTOM, 0x20001, 100, second, true), Status::ok);
    EXPECT_EQ(out.writeBorderSide(QPE_SIDE_LEFT, 0x10003, 5, second, true), Status::ok);
    EXPECT_EQ(out.writeBorderSide(QPE_SIDE_BOTTOM, 0x30001, 5, second, false), Status::ok);
    // Sides that draw nothing write nothing.
    EXPECT_EQ(out.writeBorderSide(QPE_SIDE_TOP, kSingleSolid, 15, kNoColor, false), Status::ok);
    EXPECT_EQ(out.writeBorderSide(QPE_SIDE_TOP, kSingleSolid, 0, second, false), Status::ok);
    EXPECT_EQ(out.writeBorderSide(QPE_SIDE_TOP, 0x10000, 15, second, false), Status::ok);
    // No word for the strokes: the side word stays. No such side: nothing.
    EXPECT_EQ(out.writeBorderSide(QPE_SIDE_LEFT, kSingleNoPattern, 15, second, false), Status::badArgument);
    EXPECT_EQ(out.writeBorderSide(QPE_SIDE_TOP, 0x10004, 15, second, false), Status::badArgument);
    EXPECT_EQ(out.writeBorderSide(4, kSingleSolid, 15, second, false), Status::badArgument);

    // The last two side words come from the refused styles, as the side word goes out before the
    // style is looked up.
    EXPECT_EQ(out.body(), "\\brdrt\\brdrs\\brdrw15\\brdrcf3"
                          "\\brdrr\\brdrsh\\brdrdb\\brdrw30\\brdrcf2"
                          "\\brdrb\\brdrsh\\brdrdash\\brdrw75\\brdrcf2"
                          "\\brdrl\\brdrtriple\\brdrw5\\brdrcf2"
                          "\\brdrb\\brdrdot\\brdrw5\\brdrcf2"
                          "\\brdrl\\brdrt");
}

// kNoColor must not enter the colour table either, or blue would no longer be number 1.
TEST_F(FrameWriter, ShadingOnlyForAFill)
{
    ASSERT_EQ(out.writeShading(kNoColor), Status::ok);
    ASSERT_EQ(out.writeShading(RGB(0, 0, 255)), Status::ok);
    EXPECT_EQ(out.body(), "\\shading100\\cbpat1");
}

// The top line gives the horizontal span and the right line the vertical one. Here they reach past
// the frame on both sides: 990 to 3010 against 1000 to 3000, and 480 to 900 against 500 to 800.
TEST_F(FrameWriter, FrameGrowsToTheBorderSpanShadowAndLineThickness)
{
    auto top = makeFake<FakeLine>(0, 5, kSingleSolid);
    top->x1 = 990;
    top->x2 = 3010;
    auto right = makeFake<FakeLine>(0, 10, kDouble);
    // The pitch runs from the start of one stroke to the start of the next, so the gap between
    // them is 30 - 10 = 20.
    right->pitch = 30;
    right->y1 = 480;
    right->y2 = 900;
    auto bottom = makeFake<FakeLine>(0, 7, 0x10003);
    bottom->pitch = 12;
    auto left = makeFake<FakeLine>(0, 20, kSingleSolid);
    auto format = formatWithSides({top, right, bottom, left});
    format->shadowOn = 1;
    format->dx = 60;
    format->dy = 40;

    Twips x = 1000, y = 500, width = 2000, height = 300;
    // All four numbers are updated in place, and the size comes before the position in the
    // argument list.
    ASSERT_EQ(out.growFrameForBorders(format.Get(), &width, &height, &x, &y), Status::ok);
    EXPECT_EQ(x, 990);
    // 3010 - 990 + 60, then the left side's 20 and the right side's 2 x 10 + (30 - 10).
    EXPECT_EQ(width, 2080 + 20 + 40);
    EXPECT_EQ(y, 480);
    // 900 - 480 + 40, then the top side's 5 and the bottom side's 3 x 7 + 2 x (12 - 7).
    EXPECT_EQ(height, 460 + 5 + 31);
    EXPECT_EQ(out.body(), "");
}

TEST_F(FrameWriter, FrameWithoutFourSidesOrWithoutBorderKeepsItsRectangle)
{
    auto threeSides = formatWithSides({makeFake<FakeLine>(), makeFake<FakeLine>(), makeFake<FakeLine>(), nullptr});
    threeSides->border->sideCount = 3;
    // Four different values, so that a changed or swapped one shows after all the calls below.
    Twips x = 1, y = 2, width = 3, height = 4;
    EXPECT_EQ(out.growFrameForBorders(threeSides.Get(), &width, &height, &x, &y), Status::badArgument);
    EXPECT_EQ(out.writeFrameBorders(threeSides.Get()), Status::badArgument);

    auto noBorder = makeFake<FakeFormat>();
    EXPECT_EQ(out.growFrameForBorders(noBorder.Get(), &width, &height, &x, &y), Status::ok);
    EXPECT_EQ(out.growFrameForBorders(nullptr, &width, &height, &x, &y), Status::ok);
    EXPECT_EQ(out.writeFrameBorders(noBorder.Get()), Status::ok);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 4);
    // This covers the refused call too: the side count is checked before any side is written.
    EXPECT_EQ(out.body(), "");
}

// A style without a word ends only its own side. The bottom keeps its first two words, the left
// side and the shading still follow, and the call succeeds.
TEST_F(FrameWriter, BordersCarryTheShadowOnRightAndBottomAndSkipASideWithoutWord)
{
    const COLORREF red = RGB(255, 0, 0);
    auto format =
        formatWithSides({makeFake<FakeLine>(red, 15, kSingleSolid), makeFake<FakeLine>(red, 15, kSingleSolid),
                         makeFake<FakeLine>(red, 15, kSingleNoPattern), makeFake<FakeLine>(red, 15, kSingleSolid)},
                        RGB(0, 0, 255));
    format->shadowOn = 1;
    ASSERT_EQ(out.writeFrameBorders(format.Get()), Status::ok);
    EXPECT_EQ(out.body(), "\\brdrt\\brdrs\\brdrw15\\brdrcf1"
                          "\\brdrr\\brdrsh\\brdrs\\brdrw15\\brdrcf1"
                          "\\brdrb\\brdrsh"
                          "\\brdrl\\brdrs\\brdrw15\\brdrcf1"
                          "\\shading100\\cbpat2");
}

// Unlike a style without a word, which is passed over, a write that fails must not be swallowed by
// the loop over the sides.
TEST(FrameWriterOutput, AFailedBorderWriteReachesTheCaller)
{
    RegistrySandbox registry;
    ProbeFormatter unready; // never initialised, so it has nowhere to write
    auto side = makeFake<FakeLine>(RGB(255, 0, 0), 15, kSingleSolid);
    auto format = formatWithSides({side, nullptr, nullptr, nullptr});
    EXPECT_NE(unready.writeFrameBorders(format.Get()), Status::ok);
    EXPECT_NE(unready.writeFramePosition(1, 2), Status::ok);
}

class FrameLink : public WriterTest
{
protected:
    std::string linked(const wchar_t* url)
    {
        UniqueBstr link(SysAllocString(url));
        ProbeFormatter f;
        // EXPECT instead of ASSERT, because GoogleTest's fatal checks return without a value and
        // so cannot stand in a function that returns a string.
        EXPECT_EQ(f.initialize(), Status::ok);
        EXPECT_EQ(f.beginHyperlink(link.get()), Status::ok);
        EXPECT_EQ(f.endHyperlink(link.get()), Status::ok);
        return f.body();
    }
};

TEST_F(FrameLink, TargetIsEscapedWithFourBackslashesForOneAndPlainHyphens)
{
    const std::string open = "{\\field {\\*\\fldinst {HYPERLINK \"";
    const std::string close = "\"}}{\\fldrslt {}}}";
    EXPECT_EQ(linked(L"\\\\server\\a-b"), open + "\\\\\\\\\\\\\\\\server\\\\\\\\a-b" + close);
    EXPECT_EQ(linked(L"www.x.com/{a}"), open + "http://www.x.com/\\'7Ba\\'7D" + close);
    EXPECT_EQ(linked(L"http://x/?q=\"1\""), open + "http://x/?q=%221%22" + close);
    EXPECT_EQ(linked(L"http://x/\u00E9"), open + "\\uc1 http://x/\\u233 ?" + close);
    EXPECT_EQ(linked(L""), "");
}

} // namespace
} // namespace qpe::test
