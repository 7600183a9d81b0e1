/*
 * Checks the RTF drawing shapes written for line and box objects. The first test gives the writer
 * plain widths, colours and styles; the others load objects from JSON and write them one by one
 * with the offset of their horizontal page. The helpers build the expected text in the writer's
 * order: the shape's rectangle, its type and layer, the outline, then shadow and fill for boxes.
 * Lengths in the rectangle are twips, while widths and shadow offsets in the properties are 635
 * times as large.
 */
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qpe::test {
namespace {

using LineWriter = WriterTest;

// Lines and boxes write the single solid defaults, and dash and dot with other values than frame outlines.
TEST_F(LineWriter, OutlinePropertiesOfLinesAndBoxes)
{
    const COLORREF red = RGB(255, 0, 0);
    struct Case
    {
        Twips width;
        COLORREF color;
        std::uint32_t style;
        std::string words;
    };
    // The low half of the style picks lineStyle (1, 2 and 3 strokes give 0, 1 and 4) and the high
    // half lineDashing (1, 2 and 3 give 0, 6 and 1). A style with neither value known, such as
    // 0x00005, still draws the outline but leaves both properties out. With no colour or no
    // strokes, only fLine 0 is written.
    const Case cases[] = {
        {1, red, 0x10001,
         prop("fLine", "1") + prop("lineColor", "255") + prop("lineWidth", "635") + prop("lineDashing", "0") +
             prop("lineStyle", "0")},
        {2, red, 0x30002,
         prop("fLine", "1") + prop("lineColor", "255") + prop("lineWidth", "1270") + prop("lineDashing", "1") +
             prop("lineStyle", "1")},
        {3, red, 0x20003,
         prop("fLine", "1") + prop("lineColor", "255") + prop("lineWidth", "1905") + prop("lineDashing", "6") +
             prop("lineStyle", "4")},
        {3, red, 0x00005, prop("fLine", "1") + prop("lineColor", "255") + prop("lineWidth", "1905")},
        {15, kNoColor, 0x10001, prop("fLine", "0")},
        {15, red, 0x10000, prop("fLine", "0")},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(out.writeLineShapeProperties(c.width, c.color, c.style), Status::ok);
        // Each pass compares its own words alone, so body() has to give back just what was written
        // since the last call.
        EXPECT_EQ(out.body(), c.words) << std::hex << c.style;
    }
}

// Leaves two groups open, \shp and \shpinst, so that the properties can follow. The expected text
// closes them with two braces after the last property.
std::string instance(int left, int top, int right, int bottom)
{
    return "{\\shp{\\*\\shpinst\\shpleft" + std::to_string(left) + "\\shptop" + std::to_string(top) + "\\shpright" +
           std::to_string(right) + "\\shpbottom" + std::to_string(bottom) +
           "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1" + prop("txflTextFlow", "0");
}

// Shape types are 1 for a rectangle, 2 for a rounded one, 3 for an ellipse and 20 for a line. In
// these tests only layer 1 puts an object in front of the text; layer 2 and no layer leave it
// behind.
std::string type(int shapeType, bool behind)
{
    return prop("shapeType", std::to_string(shapeType)) + prop("fBehindDocument", behind ? "1" : "0");
}

// The outline of an object that gives no stroke: black, solid, 15 twips wide (15 x 635 = 9525).
const std::string kBlackHairline = prop("fLine", "1") + prop("lineColor", "0") + prop("lineWidth", "9525") +
                                   prop("lineDashing", "0") + prop("lineStyle", "0");

// A rectangle wider than it is high gives a line along its top edge, any other one along its left
// edge, so the 10 by 10 square becomes a vertical line. The stroke's own points are not used: the
// fourth object runs level from 100 to 1100, although its points describe a slope.
TEST_F(LineWriter, LineLiesAlongOneEdgeOfItsRectangle)
{
    const LoadedPage page(pageWith(R"({"kind": "line", "rect": [100, 200, 2000, 10]},)"
                                   R"({"kind": "line", "rect": [100, 200, 10, 2000], "layer": 1},)"
                                   R"({"kind": "line", "rect": [100, 200, 10, 10], "layer": 2},)"
                                   R"({"kind": "line", "rect": [100, 200, 1000, 800],)"
                                   R"( "stroke": {"points": [100, 1000, 1100, 200], "color": "#FF0000"}},)"
                                   R"({"kind": "line", "rect": [13000, 5, 300, 0], "stroke": {"color": null}})"));
    for (std::uint32_t i = 0; i < 4; ++i)
        ASSERT_EQ(out.writeLineObject(page.object(i).Get(), 0), Status::ok);
    // The offset is taken from both ends: 13000 - 12240 = 760 and 13300 - 12240 = 1060.
    ASSERT_EQ(out.writeLineObject(page.object(4).Get(), 12240), Status::ok);
    EXPECT_EQ(out.body(), instance(100, 200, 2100, 200) + type(20, true) + kBlackHairline + "}}" +
                              instance(100, 200, 100, 2200) + type(20, false) + kBlackHairline + "}}" +
                              instance(100, 200, 100, 210) + type(20, true) + kBlackHairline + "}}" +
                              instance(100, 200, 1100, 200) + type(20, true) + prop("fLine", "1") +
                              prop("lineColor", "255") + prop("lineWidth", "9525") + prop("lineDashing", "0") +
                              prop("lineStyle", "0") + "}}" + instance(760, 5, 1060, 5) + type(20, true) +
                              prop("fLine", "0") + "}}");
    EXPECT_EQ(out.writeLineObject(nullptr, 0), Status::badArgument);
}

// A right or bottom edge beyond the range of a length stays at its end of the range, as RTF readers take 32 bits.
TEST_F(LineWriter, EdgesBeyondTheRangeOfALengthAreHeldAtItsEnd)
{
    // For the box, 720 + 2147483647 is too large and -1 - 2147483648 too small, so each is held at
    // its own end. The line is higher than wide, so its right edge equals its left and only the
    // bottom, 2147483000 + 2000, has to be held.
    const LoadedPage page(pageWith(R"({"kind": "box", "rect": [720, -1, 2147483647, -2147483648]},)"
                                   R"({"kind": "line", "rect": [-2147483648, 2147483000, -1, 2000]})"));
    ASSERT_EQ(out.writeBoxObject(page.object(0).Get(), 0), Status::ok);
    ASSERT_EQ(out.writeLineObject(page.object(1).Get(), 0), Status::ok);
    const std::string body = out.body();
    // The backslash that ends the search text makes sure the last number stops there and is not
    // the start of a longer one.
    EXPECT_NE(body.find("\\shpleft720\\shptop-1\\shpright2147483647\\shpbottom-2147483648\\"), std::string::npos)
        << body;
    EXPECT_NE(body.find("\\shpleft-2147483648\\shptop2147483000\\shpright-2147483648\\shpbottom2147483647\\"),
              std::string::npos)
        << body;
}

// A zero in either corner value gives a plain rectangle. The pair 1500 and 3000 is still a rounded
// one, while 1501 in both makes an ellipse.
TEST_F(LineWriter, BoxShapeByCornersWithOutlineShadowAndFill)
{
    const LoadedPage page(
        pageWith(R"({"kind": "box", "rect": [0, 0, 100, 50], "corner": [0, 400], "fill": "#0000FF"},)"
                 R"({"kind": "box", "rect": [0, 0, 100, 50], "corner": [1500, 3000], "layer": 1,)"
                 R"( "stroke": {"width": 30, "dash": "dash", "strokes": 2}},)"
                 R"({"kind": "box", "rect": [0, 0, 100, 50], "corner": [1501, 1501], "stroke": {"color": null},)"
                 R"( "format": {"shadow": {"color": "#00FF00", "offset": [-5, 5]}}})"));
    for (std::uint32_t i = 0; i < 3; ++i)
        ASSERT_EQ(out.writeBoxObject(page.object(i).Get(), 0), Status::ok);
    const std::string head = instance(0, 0, 100, 50);
    // A box without a fill must say fFilled 0, since RTF shapes are filled by default. The shadow
    // is written even where the outline is off, with its offsets converted like widths: -5 x 635 =
    // -3175.
    EXPECT_EQ(out.body(), head + type(1, true) + kBlackHairline + prop("fFilled", "1") + prop("fillColor", "16711680") +
                              "}}" + head + type(2, false) + prop("fLine", "1") + prop("lineColor", "0") +
                              prop("lineWidth", "19050") + prop("lineDashing", "6") + prop("lineStyle", "1") +
                              prop("fFilled", "0") + "}}" + head + type(3, true) + prop("fLine", "0") +
                              prop("shadowColor", "65280") + prop("shadowOffsetX", "-3175") +
                              prop("shadowOffsetY", "3175") + prop("fShadow", "1") + prop("fFilled", "0") + "}}");
}

} // namespace
} // namespace qpe::test
