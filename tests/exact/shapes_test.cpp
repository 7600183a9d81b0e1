/*
 * Checks the RTF written for drawing shapes, from single properties up to whole frames and
 * background rectangles. Each test calls the formatter directly and compares its body with the
 * full text expected, where prop() stands for one shape property, so a property missing, added or
 * moved fails the test. Positions stay in twips, while lengths within properties become EMU at 635
 * to the twip. Colours are written as the decimal value of a COLORREF, with red in the lowest
 * byte. Fake formats and lines replace the page model where a border or a shadow has to be read.
 */
#include "fake_model.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qpe::test {
namespace {

using ShapeWriter = WriterTest;

TEST_F(ShapeWriter, InstanceHeadGivesRightAndBottomThenTheAnchoring)
{
    ASSERT_EQ(out.beginShape(), Status::ok);
    // Takes left, top, width and height, but RTF wants the edges: 100 + 300 gives right 400 and
    // 200 + 50 gives bottom 250. beginShape must come before and endShape after, since the two
    // closing braces end groups opened by different calls.
    ASSERT_EQ(out.writeShapeInstance(100, 200, 300, 50), Status::ok);
    ASSERT_EQ(out.endShape(), Status::ok);
    EXPECT_EQ(out.body(), "{\\shp{\\*\\shpinst\\shpleft100\\shptop200\\shpright400\\shpbottom250"
                          "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1}}");
}

TEST_F(ShapeWriter, ShapeTypeAndPlacementComeInOnePiece)
{
    ASSERT_EQ(out.writeShapeType(ShapeKind::Line, /*behindText=*/false), Status::ok);
    ASSERT_EQ(out.writeShapeType(ShapeKind::TextBox, /*behindText=*/true), Status::ok);
    // A value that is no known kind is refused before anything is written: the body holds only the
    // two shapes above.
    EXPECT_EQ(out.writeShapeType(static_cast<ShapeKind>(6), true), Status::badArgument);
    EXPECT_EQ(out.body(), prop("shapeType", "20") + prop("fBehindDocument", "0") + prop("shapeType", "202") +
                              prop("fBehindDocument", "1"));
}

TEST_F(ShapeWriter, ColoursAreSignedColourValuesAndLengthsAreEmu)
{
    // RGB(255, 0, 0) is 255 because red is the lowest byte, and RGB(0, 0, 255) is 255 * 65536 =
    // 16711680. kNoColor is still written, as -1, so a caller that wants no property must not
    // call.
    ASSERT_EQ(out.writeLineColor(RGB(255, 0, 0)), Status::ok);
    ASSERT_EQ(out.writeFillColor(RGB(0, 0, 255)), Status::ok);
    ASSERT_EQ(out.writeFillColor(kNoColor), Status::ok);
    ASSERT_EQ(out.writeLineWidth(1), Status::ok);
    // Negative lengths keep their sign: -2 * 635 = -1270.
    ASSERT_EQ(out.writeLineWidth(-2), Status::ok);
    EXPECT_EQ(out.body(), prop("lineColor", "255") + prop("fillColor", "16711680") + prop("fillColor", "-1") +
                              prop("lineWidth", "635") + prop("lineWidth", "-1270"));
}

TEST_F(ShapeWriter, OutlineStyleLeavesOutTheSingleSolidDefaults)
{
    struct Case
    {
        std::uint32_t style;
        std::string words;
    };
    // The low half of the style selects the strokes and the high half the dash. In 0x30003 the 3
    // strokes become lineStyle 4 and the dash 3 becomes lineDashing 6. A 1 in either half is the
    // default and writes nothing, so 0x20001 gives the dash alone.
    const Case cases[] = {
        {0x20002, prop("lineStyle", "1") + prop("lineDashing", "7")},
        {0x10001, ""},
        {0x30000, ""}, // no strokes, whatever the dash
        {0x30003, prop("lineStyle", "4") + prop("lineDashing", "6")},
        {0x20001, prop("lineDashing", "7")},
        {0x10004, ""},
    };
    for (const Case& c : cases) {
        // A formatter for each case, so that no words of one case appear in the next.
        ProbeFormatter f;
        ASSERT_EQ(f.initialize(), Status::ok);
        ASSERT_EQ(f.writeLineStyle(c.style), Status::ok);
        EXPECT_EQ(f.body(), c.words) << std::hex << c.style;
    }
}

TEST_F(ShapeWriter, ShadowByValuePutsTheSwitchFirstAndFromAFormatLast)
{
    // The offsets are twips: -10 gives -6350 and 20 gives 12700.
    ASSERT_EQ(out.writeShadowProperties(RGB(0, 0, 255), -10, 20), Status::ok);
    auto format = makeFake<FakeFormat>();
    // Any value but 0 switches the shadow on here, whereas writeFrameShape wants exactly 1.
    format->shadowOn = 2;
    format->shadowColor = RGB(255, 0, 0);
    format->dx = 4;
    format->dy = -4;
    ASSERT_EQ(out.writeShapeShadow(format.Get()), Status::ok);
    // Without a colour there is no shadow, even when switched on. This call, the one with the
    // switch off and the one without a format all return ok and add nothing to the body.
    format->shadowColor = kNoColor;
    ASSERT_EQ(out.writeShapeShadow(format.Get()), Status::ok);
    format->shadowColor = RGB(1, 2, 3);
    format->shadowOn = 0;
    ASSERT_EQ(out.writeShapeShadow(format.Get()), Status::ok);
    ASSERT_EQ(out.writeShapeShadow(nullptr), Status::ok);
    EXPECT_EQ(out.body(), prop("fShadow", "1") + prop("shadowColor", "16711680") + prop("shadowOffsetX", "-6350") +
                              prop("shadowOffsetY", "12700") + prop("shadowColor", "255") +
                              prop("shadowOffsetX", "2540") + prop("shadowOffsetY", "-2540") + prop("fShadow", "1"));
}

// Colour and width are voted on separately, so a summary can join the colour of one side to the
// width of another. Sides without a line vote as well, for kNoColor and width 0, and can win.
TEST_F(ShapeWriter, BorderSummaryTakesWhatMostSidesShareAndTheFirstSideWinsATie)
{
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    // Makes a side with a single solid line, since only colour and width matter to the vote.
    auto line = [](COLORREF color, std::int32_t width) { return makeFake<FakeLine>(color, width, 0x10001u); };
    // A side that fails its calls, though it fills in its answers, votes as a side without a line.
    auto failing = [&](COLORREF color, std::int32_t width) {
        auto side = line(color, width);
        side->result = E_FAIL;
        return side;
    };
    struct Case
    {
        std::array<Microsoft::WRL::ComPtr<FakeLine>, 4> sides;
        COLORREF color;
        Twips width;
    };
    // In the first case red and blue tie at two each, and red wins because it comes first; width
    // 15 has two votes. In the second, blue has two votes but all widths differ, so the first, 5,
    // is taken from the red side. In the third, three sides without a line outvote the green one.
    // In the last, two failing sides tie with two blue ones and come first.
    const Case cases[] = {
        {{line(red, 15), line(blue, 15), line(red, 0), line(blue, 30)}, red, 15},
        {{line(red, 5), line(blue, 6), line(blue, 7), line(green, 8)}, blue, 5},
        {{line(green, 20), nullptr, nullptr, nullptr}, kNoColor, 0},
        {{failing(red, 15), failing(red, 15), line(blue, 5), line(blue, 5)}, kNoColor, 0},
    };
    for (const Case& c : cases) {
        auto format = formatWithSides(c.sides, RGB(9, 9, 9));
        COLORREF fill = 0, color = 0;
        // Starts at -1, so that an expected width of 0 can only come from the call.
        Twips width = -1;
        std::uint32_t style = 0;
        out.summarizeBorder(format->border.Get(), &fill, &color, &width, &style);
        EXPECT_EQ(fill, RGB(9, 9, 9));
        EXPECT_EQ(color, c.color);
        EXPECT_EQ(width, c.width);
    }
    // Each variable starts at a value other than the one expected, which proves that a missing
    // border still sets all four results.
    COLORREF fill = 0, color = 0;
    Twips width = -1;
    std::uint32_t style = 9;
    out.summarizeBorder(nullptr, &fill, &color, &width, &style);
    EXPECT_EQ(fill, kNoColor);
    EXPECT_EQ(color, kNoColor);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(style, 0u);
}

TEST_F(ShapeWriter, FrameShapeDrawsOutlineFillAndShadowOfTheFormat)
{
    // The right and bottom edges follow from the calls below: 10 + 30 = 40 and 20 + 40 = 60. The
    // shape is always a rectangle placed behind the text.
    const std::string head = "{\\shp{\\*\\shpinst\\shpleft10\\shptop20\\shpright40\\shpbottom60"
                             "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1" +
                             prop("shapeType", "1") + prop("fBehindDocument", "1");
    // Two strokes with the solid dash, so lineStyle 1 is written but no lineDashing. The width of
    // 20 twips becomes 12700.
    auto side = [] { return makeFake<FakeLine>(RGB(255, 0, 0), 20, 0x10002u); };

    // Four double sides, a fill and a shadow that is exactly on.
    auto format = formatWithSides({side(), side(), side(), side()}, RGB(0, 0, 255));
    format->shadowOn = 1;
    format->shadowColor = RGB(0, 255, 0);
    format->dx = 1;
    format->dy = 2;
    ASSERT_EQ(out.writeFrameShape(format.Get(), 10, 20, 30, 40), Status::ok);
    // One side only: the outline votes for none, the fill stays; an "on" of 2 casts no shadow here.
    auto oneSide = formatWithSides({side(), nullptr, nullptr, nullptr}, RGB(0, 0, 255));
    // Overrides nothing else of the format: the colour is valid, so only the value of the switch
    // can keep the shadow away.
    oneSide->shadowOn = 2;
    oneSide->shadowColor = RGB(0, 255, 0);
    ASSERT_EQ(out.writeFrameShape(oneSide.Get(), 10, 20, 30, 40), Status::ok);
    // Neither fill nor outline: nothing at all.
    auto bare = formatWithSides({side(), nullptr, nullptr, nullptr});
    ASSERT_EQ(out.writeFrameShape(bare.Get(), 10, 20, 30, 40), Status::ok);
    // An outline of width 0 is no outline.
    auto thin = makeFake<FakeLine>(RGB(255, 0, 0), 0, 0x10001u);
    ASSERT_EQ(out.writeFrameShape(formatWithSides({thin, thin, thin, thin}).Get(), 10, 20, 30, 40), Status::ok);
    // Refused without output; it leaves no opened shape behind.
    EXPECT_EQ(out.writeFrameShape(nullptr, 0, 0, 0, 0), Status::badArgument);

    // Four formats are accepted but only three shapes appear. The bare one writes none, while the
    // one with lines of width 0 still writes its shape, with both fLine and fFilled at 0.
    EXPECT_EQ(out.body(), head + prop("fLine", "1") + prop("lineColor", "255") + prop("lineStyle", "1") +
                              prop("lineWidth", "12700") + prop("fillColor", "16711680") + prop("fFilled", "1") +
                              prop("fShadow", "1") + prop("shadowColor", "65280") + prop("shadowOffsetX", "635") +
                              prop("shadowOffsetY", "1270") + "}}" + head + prop("fLine", "0") +
                              prop("fillColor", "16711680") + prop("fFilled", "1") + "}}" + head + prop("fLine", "0") +
                              prop("fFilled", "0") + "}}");
}

TEST_F(ShapeWriter, BackgroundRectangleIsFilledWithoutOutlineOrNothing)
{
    // Returns ok without opening a shape, so a caller need not test the colour first.
    ASSERT_EQ(out.writeBackgroundRect(0, 0, 100, 100, kNoColor), Status::ok);
    // Gives width 7 and height 8, hence the edges 5 + 7 = 12 and 6 + 8 = 14.
    ASSERT_EQ(out.writeBackgroundRect(5, 6, 7, 8, RGB(0, 0, 255)), Status::ok);
    EXPECT_EQ(out.body(), "{\\shp{\\*\\shpinst\\shpleft5\\shptop6\\shpright12\\shpbottom14"
                          "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1" +
                              prop("shapeType", "1") + prop("fBehindDocument", "1") + prop("fLine", "0") +
                              prop("fillColor", "16711680") + prop("fFilled", "1") + "}}");
}

} // namespace
} // namespace qpe::test
