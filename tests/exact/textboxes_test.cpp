/*
 * Checks word for word the RTF that writeTextObject and writeFieldObject give for rotated objects,
 * and the link properties of writeShapeHyperlink. A test loads its objects from JSON through
 * LoadedPage, hands them to the fixture's formatter and compares body() with a text joined from
 * boxHead, insets, prop and run. boxHead leaves groups open, so the expected text that follows it
 * has to close them. Where the body is read more than once, each expectation holds only what was
 * written since the last reading.
 */
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qpe::test {
namespace {

using TextBoxWriter = WriterTest;

// The shape head of a text box at the rectangle, with the text flow and the type.
std::string boxHead(int x, int y, int width, int height, int flow)
{
    // The shape words take edges, not sizes, so the rectangle 100, 200, 3000, 900 gives right 3100
    // and bottom 1100. The groups of \shp and \shpinst stay open here; the "}}}" that ends a box
    // closes the text group and then these two.
    return "{\\shp{\\*\\shpinst\\shpleft" + std::to_string(x) + "\\shptop" + std::to_string(y) + "\\shpright" +
           std::to_string(x + width) + "\\shpbottom" + std::to_string(y + height) +
           "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1" +
           prop("txflTextFlow", std::to_string(flow)) + prop("shapeType", "202") + prop("fBehindDocument", "1") +
           prop("fLine", "0");
}

// Left and right are in twips and become EMUs at 635 to the twip, so insets(200, 100) gives 127000
// and 63500. Top and bottom are zero in every box expected here.
std::string insets(int left, int right)
{
    return prop("dxTextLeft", std::to_string(left * 635)) + prop("dyTextTop", "0") +
           prop("dxTextRight", std::to_string(right * 635)) + prop("dyTextBottom", "0");
}

TEST_F(TextBoxWriter, RotatedTextObjectBecomesATextBox)
{
    // The rotation doesn't swap width and height: the right edge is 1440 + 2880 = 4320 and the
    // bottom 720 + 360 = 1080.
    const LoadedPage page(pageWith(R"({"kind": "text", "rect": [1440, 720, 2880, 360], "rotation": 90,)"
                                   R"( "paragraphs": [{"lines": [["Total"]]}]})"));
    ASSERT_EQ(out.writeTextObject(page.object().Get(), 0), Status::ok);
    // Spelled out without boxHead and insets, so this expectation doesn't move with a change to
    // those helpers.
    EXPECT_EQ(out.body(),
              "{\\shp{\\*\\shpinst\\shpleft1440\\shptop720\\shpright4320\\shpbottom1080\\shpfhdr0\\shpbxpage"
              "\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1{\\sp{\\sn txflTextFlow}{\\sv 2}}{\\sp{\\sn shapeType}{\\sv "
              "202}}{\\sp{\\sn fBehindDocument}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn dxTextLeft}{\\sv "
              "0}}{\\sp{\\sn dyTextTop}{\\sv 0}}{\\sp{\\sn dxTextRight}{\\sv 0}}{\\sp{\\sn dyTextBottom}{\\sv "
              "0}}{\\shptxt\\pard\\plain\\fs20\\li0\\ri0\\ql\\fi0" +
                  run("Total") + "}}}");
}

// Only exactly 90 and 270 turn the text, to flows 2 and 3. The angles here are 180, 270, -90 and
// 45, giving 0, 3, 0 and 0; -90 is not taken as 270.
TEST_F(TextBoxWriter, TextFlowFollowsQuarterTurnsOnly)
{
    const LoadedPage page(pageWith(R"({"kind": "text", "rect": [0, 0, 10, 10], "rotation": 180},)"
                                   R"({"kind": "text", "rect": [0, 0, 10, 10], "rotation": 270},)"
                                   R"({"kind": "text", "rect": [0, 0, 10, 10], "rotation": -90},)"
                                   R"({"kind": "text", "rect": [0, 0, 10, 10], "rotation": 45})"));
    // A box without paragraphs has no insets either, as they come from its first paragraph.
    const std::string empty = "{\\shptxt" + prop("fFilled", "0") + "}}}";
    for (std::uint32_t i = 0; i < 4; ++i)
        ASSERT_EQ(out.writeTextObject(page.object(i).Get(), 0), Status::ok);
    EXPECT_EQ(out.body(), boxHead(0, 0, 10, 10, 0) + empty + boxHead(0, 0, 10, 10, 3) + empty +
                              boxHead(0, 0, 10, 10, 0) + empty + boxHead(0, 0, 10, 10, 0) + empty);
}

// The first paragraph's indents of 200 and 100 become the insets, and each paragraph's own are
// written less those. The second gets 300 - 200 = 100 and 50 - 100 = -50, the third 150 - 200 =
// -50 and 150 - 100 = 50. The first line indent of 30 is not shifted.
TEST_F(TextBoxWriter, FirstParagraphGivesTheInsetsAndLaterOnesIndentRelativeToThem)
{
    const LoadedPage page(pageWith(
        R"({"kind": "text", "rect": [100, 200, 3000, 900], "rotation": 270, "paragraphs": [)"
        R"({"leftIndent": 200, "rightIndent": 100, "firstIndent": 30, "tabs": [{"position": 400, "align": "right"}],)"
        R"( "lines": [["a"], []]},)"
        R"({"leftIndent": 300, "rightIndent": 50, "align": "center", "lines": [["b", "c"]]},)"
        R"({"leftIndent": 150, "rightIndent": 150, "align": "justify", "valign": "bottom"}]})"));
    ASSERT_EQ(out.writeTextObject(page.object().Get(), 0), Status::ok);
    // The "valign" of the third paragraph leaves no word in a text box. Each paragraph starts with
    // \pard\plain, so the tab stop of the first doesn't carry over to the second.
    EXPECT_EQ(out.body(), boxHead(100, 200, 3000, 900, 3) + insets(200, 100) +
                              // Only the paragraph's own tab stops. The last line has no run to end the
                              // paragraph, which ends all the same, so that its text stays in it.
                              "{\\shptxt\\pard\\plain\\fs20\\li0\\ri0\\ql\\fi30\\tqr\\tx400" + run("a", false) +
                              "\\par\\pard\\plain\\fs20\\li100\\ri-50\\qc\\fi0" + run("b", false) + run("c") +
                              "\\pard\\plain\\fs20\\li-50\\ri50\\qj\\fi0}}}");
}

// The differences don't fit 32 bits and must stop at the limits instead of wrapping. On the left,
// 1440 + 2147483648 = 2147485088 becomes 2147483647; on the right, -2147483648 - 2147483647
// becomes -2147483648.
TEST_F(TextBoxWriter, RelativeIndentsStayWithinTheRangeOfALength)
{
    const LoadedPage page(pageWith(R"({"kind": "text", "rect": [0, 0, 3000, 900], "rotation": 90, "paragraphs": [)"
                                   R"({"leftIndent": -2147483648, "rightIndent": 2147483647, "lines": [["a"]]},)"
                                   R"({"leftIndent": 1440, "rightIndent": -2147483648, "lines": [["b"]]}]})"));
    ASSERT_EQ(out.writeTextObject(page.object().Get(), 0), Status::ok);
    // Only the second paragraph's words are looked for, so the insets made from the extreme first
    // indents are left unchecked.
    EXPECT_NE(out.body().find("\\pard\\plain\\fs20\\li2147483647\\ri-2147483648\\ql"), std::string::npos) << out.body();
}

// The top side goes on the first paragraph only and the bottom side on the last. Both carry spacer
// sides left and right, whose spacing of 40 and 60 equals the insets. The second paragraph has no
// indents of its own, so it gets 0 - 40 and 0 - 60. In the shadow colour blue is the high byte, so
// #0000FF is 16711680, and its offsets are EMUs: 10 * 635 = 6350.
TEST_F(TextBoxWriter, ParagraphsCarryTheFormatsFillAndBordersAndTheShadowGoesOnTheShape)
{
    const LoadedPage page(pageWith(
        R"({"kind": "text", "rect": [0, 0, 100, 100], "rotation": 90, "paragraphs": [)"
        R"({"leftIndent": 40, "rightIndent": 60, "lines": [["a"]]}, {"lines": [["b"]]}],)"
        R"( "format": {"sides": [{"width": 10}, null, {"width": 20, "color": "#FF0000"}, null], "fill": "#00FF00",)"
        R"( "shadow": {"color": "#0000FF", "offset": [10, 20]}}},)"
        R"({"kind": "text", "rect": [0, 0, 100, 100], "rotation": 90, "paragraphs": [{}],)"
        R"( "format": {"sides": [null, null, null, null]}})"));
    // run() always writes colour 1, which the fill has taken here, so the expected runs have their
    // \cf1 replaced by \cf2, the black.
    ASSERT_EQ(out.writeTextObject(page.object(0).Get(), 0), Status::ok);
    // Green is colour 1 (the fill), black 2 (the top side), white 3 (the spacer sides), red 4 (the bottom side).
    EXPECT_EQ(out.body(), boxHead(0, 0, 100, 100, 2) + prop("shadowColor", "16711680") + prop("shadowOffsetX", "6350") +
                              prop("shadowOffsetY", "12700") + prop("fShadow", "1") + insets(40, 60) +
                              "{\\shptxt\\pard\\plain\\fs20\\li0\\ri0\\ql\\fi0\\shading100\\cbpat1 "
                              "\\brdrt\\brdrs\\brdrw10\\brsp0\\brdrcf2 \\brdrr\\brdrs\\brdrw10\\brsp60\\brdrcf3 "
                              "\\brdrl\\brdrs\\brdrw10\\brsp40\\brdrcf3 " +
                              run("a").replace(run("a").find("\\cf1"), 4, "\\cf2") +
                              "\\pard\\plain\\fs20\\li-40\\ri-60\\ql\\fi0\\shading100\\cbpat1 "
                              "\\brdrb\\brdrs\\brdrw20\\brsp0\\brdrcf4 \\brdrr\\brdrs\\brdrw10\\brsp60\\brdrcf3 "
                              "\\brdrl\\brdrs\\brdrw10\\brsp40\\brdrcf3 " +
                              run("b").replace(run("b").find("\\cf1"), 4, "\\cf2") + "}}}");

    // A format whose sides are all null and which has no fill adds no border words. The paragraph
    // without a run still gives insets and its opening words, and the box is made transparent
    // after them.
    ASSERT_EQ(out.writeTextObject(page.object(1).Get(), 0), Status::ok);
    EXPECT_EQ(out.body(), boxHead(0, 0, 100, 100, 2) + insets(0, 0) +
                              "{\\shptxt\\pard\\plain\\fs20\\li0\\ri0\\ql\\fi0" + prop("fFilled", "0") + "}}}");
}

// White counts as a fill like any other colour, so the second box does without the fFilled
// property that makes the first transparent.
TEST_F(TextBoxWriter, EmptyTextBoxIsTransparentUnlessTheBorderFillsIt)
{
    const LoadedPage page(pageWith(R"({"kind": "text", "rect": [0, 0, 10, 10], "rotation": 90},)"
                                   R"({"kind": "text", "rect": [0, 0, 10, 10], "rotation": 90, "format": {"fill":)"
                                   R"( "#FFFFFF"}})"));
    ASSERT_EQ(out.writeTextObject(page.object(0).Get(), 0), Status::ok);
    ASSERT_EQ(out.writeTextObject(page.object(1).Get(), 0), Status::ok);
    EXPECT_EQ(out.body(), boxHead(0, 0, 10, 10, 2) + "{\\shptxt" + prop("fFilled", "0") + "}}}" +
                              boxHead(0, 0, 10, 10, 2) + "{\\shptxt}}}");
}

// "decimal" is an alignment that a tab stop can have, but a paragraph has no control word for it,
// so the whole call is refused.
TEST_F(TextBoxWriter, AlignmentWithoutALetterFailsTheBox)
{
    const LoadedPage page(pageWith(R"({"kind": "text", "rect": [0, 0, 10, 10], "rotation": 90,)"
                                   R"( "paragraphs": [{"align": "decimal"}]})"));
    EXPECT_EQ(out.writeTextObject(page.object().Get(), 0), Status::badArgument);
}

// The horizontal offset is taken off both the shape and the frame inside it: 13000 - 12240 = 760.
// Both use page positions, so they must agree.
TEST_F(TextBoxWriter, RotatedFieldHoldsOneFrameParagraphAtItsOwnRectangle)
{
    const LoadedPage page(pageWith(R"({"kind": "field", "rect": [13000, 50, 1000, 200], "rotation": 90,)"
                                   R"( "align": "center", "runs": ["a", "b"]},)"
                                   R"({"kind": "field", "rect": [10, 20, 300, 40], "rotation": 270})"));
    ASSERT_EQ(out.writeFieldObject(page.object(0).Get(), 12240), Status::ok);
    ASSERT_EQ(out.writeFieldObject(page.object(1).Get(), 0), Status::ok);
    // The default stops are multiples of 360 below the width: 360 and 720 for 1000, none for 300.
    // For a field without runs, fFilled stands before the paragraph, while a text object has it
    // after. Four braces close the paragraph, the text and the two groups of the head.
    EXPECT_EQ(out.body(), boxHead(760, 50, 1000, 200, 2) + insets(0, 0) +
                              "{\\shptxt{\\pard \\pvpg\\phpg\\posx760\\posy50\\absw1000\\absh-200\\qc\\tx360\\tx720" +
                              run("a", false) + run("b") + "}}}}" + boxHead(10, 20, 300, 40, 3) + insets(0, 0) +
                              "{\\shptxt" + prop("fFilled", "0") +
                              "{\\pard \\pvpg\\phpg\\posx10\\posy20\\absw300\\absh-40\\ql}}}}");
}

class ShapeLink : public WriterTest
{
protected:
    // The url is pasted into the JSON as it is, so a caller has to escape it for JSON first.
    // Reading the body here leaves the next call with its own link alone.
    std::string linkOf(const std::string& url)
    {
        const LoadedPage page(pageWith(R"({"kind": "line", "rect": [0, 0, 10, 0], "hyperlink": ")" + url + "\"}"));
        // An ASSERT can't stand here, as it returns without a value and this method returns a
        // string.
        EXPECT_EQ(out.writeShapeHyperlink(page.object().Get()), Status::ok);
        return out.body();
    }
};

TEST_F(ShapeLink, TargetStandsTwiceAndMakesTheShapeAButton)
{
    auto expected = [](const std::string& target) {
        return "{\\sp{\\sn pihlShape}{\\sv{\\*\\hl{\\hlfr " + target + " }{\\hlsrc " + target +
               " }}}}{\\sp{\\sn fIsButton}{\\sv 1}}";
    };
    // An address with an @ gets "mailto:" in front, unless it already has it in whatever case;
    // then its own spelling is kept.
    EXPECT_EQ(linkOf("x@y.z"), expected("mailto:x@y.z"));
    EXPECT_EQ(linkOf("MAILTO:x@y.z"), expected("MAILTO:x@y.z"));
    EXPECT_EQ(linkOf("http://a-b/\\u00e9{"), expected("\\uc1 http://a-b/\\u233 ?\\'7B"));
    EXPECT_EQ(linkOf(""), "");
}

} // namespace
} // namespace qpe::test
