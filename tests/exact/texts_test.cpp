/*
 * Checks word for word the frames that writeTextObject, writeFieldObject and writeSingleRunObject
 * give for text at a page position. Objects come from JSON through LoadedPage, and the formatter's
 * body is compared with a text built from run, tabs and literal control words. The position and
 * size stand once at the head of a frame and hold for all its paragraphs, so settings also carry
 * over from one paragraph to the next and must be set back. Several tests write more than one
 * object before reading the body, to show that frames don't affect each other.
 */
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qpe::test {
namespace {

using TextWriter = WriterTest;

// Gives the default tab stops, the multiples of 360 strictly between the two bounds.
std::string tabs(int from, int below)
{
    std::string words;
    // The division rounds down, so the first stop is always past a non-negative from: 500 / 360 +
    // 1 = 2 gives 720, and from 360 itself also goes on to 720. For tabs(0, 2880) the last stop is
    // 2520, as 2880 is not below the width.
    for (int stop = (from / 360 + 1) * 360; stop < below; stop += 360)
        words += "\\tx" + std::to_string(stop);
    return words;
}

// Only the first paragraph follows the \pard and the frame words; a second \pard would drop the
// frame's position. The height is negative because RTF reads that as an exact height. Of the runs
// a, b and c, only c, the last of the last line, ends the paragraph.
TEST_F(TextWriter, TextObjectIsOneFrameOfItsParagraphs)
{
    const LoadedPage page(pageWith(R"({"kind": "text", "rect": [1440, 720, 2880, 360], "paragraphs": [)"
                                   R"({"lines": [["Total"]]},)"
                                   R"({"lines": [["a", "b"], ["c"]], "align": "right", "valign": "center"}]})"));
    ASSERT_EQ(out.writeTextObject(page.object().Get(), 0), Status::ok);
    EXPECT_EQ(out.body(), "{\\pard \\pvpg\\phpg\\posx1440\\posy720\\absw2880\\absh-360"
                          "\\fi0 \\ltrpar\\ql" +
                              tabs(0, 2880) + run("Total") + "\\fi0 \\ltrpar\\qr\\vertalc" + tabs(0, 2880) +
                              run("a", false) + run("b", false) + run("c") + "}");
}

TEST_F(TextWriter, ParagraphWordsIndentSpacingDirectionAndTabStops)
{
    const LoadedPage page(
        pageWith(R"({"kind": "text", "rect": [0, 0, 1500, 100], "paragraphs": [)"
                 R"({"firstIndent": -120, "leftIndent": 50, "rtl": true, "lineSpacing": {"rule": 0, "value": 98304},)"
                 R"( "tabs": [{"position": 500, "align": "right"}], "lines": [["x"]]},)"
                 R"({"tabs": [{"position": 900, "align": "center"}, {"position": 300, "align": "decimal"}]},)"
                 R"({"tabs": [{"position": 1500}], "lineSpacing": {"rule": 1, "value": 300}}]})"));
    ASSERT_EQ(out.writeTextObject(page.object().Get(), 0), Status::ok);
    // Rule 0 takes the spacing in 65536ths of a line: 98304 is 1.5 lines, and at 240 to the line
    // that is \sl360 with \slmult1. Rule 1 writes its value of 300 unchanged with \slmult0. The
    // left indent of 50 leaves no word in a frame. After the stop at 500 the defaults go on at 720
    // and end at 1440, below the width of 1500.
    EXPECT_EQ(out.body(), "{\\pard \\pvpg\\phpg\\posx0\\posy0\\absw1500\\absh-100"
                          "\\fi-120 \\sl360\\slmult1\\rtlpar \\ql\\tqr\\tx500\\tx720\\tx1080\\tx1440" +
                              run("x") +
                              // Stops in the paragraph's order; the defaults go on from the furthest.
                              // Without spacing of its own, it sets the first one's back.
                              "\\fi0 \\sl0\\slmult0\\ltrpar\\ql\\tqc\\tx900\\tqdec\\tx300\\tx1080\\tx1440"
                              // A stop at the frame's width leaves no room for defaults.
                              "\\fi0 \\sl300\\slmult0\\ltrpar\\ql\\tx1500}");
}

// When the last line is empty, the run before it was written without \par, so a bare \par has to
// follow. Without it the text of the next paragraph or frame would join "First". The frames are
// 300 wide, less than the first default stop at 360, which keeps tab words out of the expected
// text.
TEST_F(TextWriter, ParagraphEndsInItsOwnFrameWhenItsLastLineHasNoRun)
{
    const LoadedPage page(pageWith(R"({"kind": "text", "rect": [0, 0, 300, 100], "paragraphs": [)"
                                   R"({"lines": [["First"], []]}, {"lines": [[], []]}, {"lines": []}]},)"
                                   R"({"kind": "text", "rect": [0, 500, 300, 100], "paragraphs": [)"
                                   R"({"lines": [["Second"]]}]})"));
    ASSERT_EQ(out.writeTextObject(page.object(0).Get(), 0), Status::ok);
    ASSERT_EQ(out.writeTextObject(page.object(1).Get(), 0), Status::ok);
    // Paragraphs that wrote no run end without one, as before.
    EXPECT_EQ(out.body(), "{\\pard \\pvpg\\phpg\\posx0\\posy0\\absw300\\absh-100"
                          "\\fi0 \\ltrpar\\ql" +
                              run("First", false) +
                              "\\par\\fi0 \\ltrpar\\ql\\fi0 \\ltrpar\\ql}"
                              "{\\pard \\pvpg\\phpg\\posx0\\posy500\\absw300\\absh-100"
                              "\\fi0 \\ltrpar\\ql" +
                              run("Second") + "}");
}

// Without a new \pard, spacing, alignment and vertical position hold until they are changed.
// Alignment 7 and spacing rule 9 are unknown and don't fail the object; in a later paragraph they
// count as left and automatic.
TEST_F(TextWriter, LaterParagraphSetsBackWhatAnEarlierOneOfItsFrameSet)
{
    const LoadedPage page(pageWith(
        R"({"kind": "text", "rect": [0, 0, 300, 100], "paragraphs": [)"
        R"({"lineSpacing": {"rule": "exact", "value": 720}, "align": "right", "valign": "center", "lines": [["a"]]},)"
        R"({"align": 7, "lines": [["b"]]}, {"lineSpacing": {"rule": 9, "value": 5}, "lines": [["c"]]}]},)"
        R"({"kind": "text", "rect": [0, 500, 300, 100], "paragraphs": [{"align": 7, "lines": [["d"]]}]})"));
    // The third paragraph repeats \sl0 and \vertalt although the second has already set them back.
    ASSERT_EQ(out.writeTextObject(page.object(0).Get(), 0), Status::ok);
    // Alignment 7 in the first paragraph of a frame writes no alignment word at all, since there
    // is nothing to set back.
    ASSERT_EQ(out.writeTextObject(page.object(1).Get(), 0), Status::ok);
    // Each later paragraph of the first frame takes automatic spacing, left alignment and the top back; the next
    // frame begins afresh and writes what its paragraph has, as before.
    EXPECT_EQ(out.body(), "{\\pard \\pvpg\\phpg\\posx0\\posy0\\absw300\\absh-100"
                          "\\fi0 \\sl720\\slmult0\\ltrpar\\qr\\vertalc" +
                              run("a") + "\\fi0 \\sl0\\slmult0\\ltrpar\\ql\\vertalt" + run("b") +
                              "\\fi0 \\sl0\\slmult0\\ltrpar\\ql\\vertalt" + run("c") +
                              "}"
                              "{\\pard \\pvpg\\phpg\\posx0\\posy500\\absw300\\absh-100\\fi0 \\ltrpar" +
                              run("d") + "}");
}

TEST_F(TextWriter, FrameOnALaterHorizontalPageAndWithALink)
{
    const LoadedPage page(pageWith(R"({"kind": "text", "rect": [13000, 10, 200, 20], "hyperlink": "www.a.b",)"
                                   R"( "paragraphs": [{"lines": [["z"]]}]})"));
    ASSERT_EQ(out.writeTextObject(page.object().Get(), 12240), Status::ok);
    // The whole frame lies inside the field's result, so four braces close the frame, the result's
    // inner group, the result and the field.
    EXPECT_EQ(out.body(), "{\\field {\\*\\fldinst {HYPERLINK \"http://www.a.b\"}}{\\fldrslt {"
                          "{\\pard \\pvpg\\phpg\\posx760\\posy10\\absw200\\absh-20\\fi0 \\ltrpar\\ql" +
                              run("z") + "}}}}");
}

// The height becomes 300 + 20 + 100 = 420, with the bottom side at its full 100, although its line
// is written as 75, the widest \brdrw allows. The position stays as it was. A frame is written
// even without paragraphs. Colours are numbered as they are first used: the sides take 1 and 2,
// and the fill comes last with 3.
TEST_F(TextWriter, FrameTakesTheFormatsBordersAndGrowsForThem)
{
    const LoadedPage page(pageWith(
        R"({"kind": "text", "rect": [1000, 100, 2000, 300], "paragraphs": [],)"
        R"( "format": {"sides": [{"width": 20}, null, {"color": "#FF0000", "width": 100}, null], "fill": "#0000FF"}})"));
    ASSERT_EQ(out.writeTextObject(page.object().Get(), 0), Status::ok);
    // The top and bottom lines add their thickness to the height; the span of the top side is the width itself.
    EXPECT_EQ(out.body(), "{\\pard \\pvpg\\phpg\\posx1000\\posy100\\absw2000\\absh-420"
                          "\\brdrt\\brdrs\\brdrw20\\brdrcf1\\brdrb\\brdrs\\brdrw75\\brdrcf2\\shading100\\cbpat3}");
}

// Default stops lie strictly below the width: 360 and 720 for 1000, none for 360 and one for 500.
// A vertical position is written only where the object names one, while a missing alignment
// becomes \ql.
TEST_F(TextWriter, FieldFrameCarriesAlignmentDefaultTabsAndItsRuns)
{
    const LoadedPage page(pageWith(R"({"kind": "field", "rect": [100, 200, 1000, 300], "align": "right",)"
                                   R"( "runs": ["a", "b"]}, {"kind": "field", "rect": [0, 0, 360, 10], "align":)"
                                   R"( "justify", "valign": "top"}, {"kind": "field", "rect": [0, 0, 500, 10],)"
                                   R"( "hyperlink": "http://l", "runs": ["c"]})"));
    ASSERT_EQ(out.writeFieldObject(page.object(0).Get(), 0), Status::ok);
    ASSERT_EQ(out.writeFieldObject(page.object(1).Get(), 0), Status::ok);
    ASSERT_EQ(out.writeFieldObject(page.object(2).Get(), 0), Status::ok);
    EXPECT_EQ(out.body(), "{\\pard \\pvpg\\phpg\\posx100\\posy200\\absw1000\\absh-300\\qr\\tx360\\tx720" +
                              run("a", false) + run("b") +
                              "}"
                              "{\\pard \\pvpg\\phpg\\posx0\\posy0\\absw360\\absh-10\\qj\\vertalt}"
                              "{\\field {\\*\\fldinst {HYPERLINK \"http://l\"}}{\\fldrslt {"
                              "{\\pard \\pvpg\\phpg\\posx0\\posy0\\absw500\\absh-10\\ql\\tx360" +
                              run("c") + "}}}}");
}

// A single run stays a frame at 90 degrees, where a text or field object would become a text box.
// Without a run the frame is still written, left aligned and empty.
TEST_F(TextWriter, SingleRunObjectIsAFrameWhateverItsRotation)
{
    const LoadedPage page(pageWith(R"({"kind": "run", "rect": [10, 20, 30, 40], "rotation": 90, "align": "center",)"
                                   R"( "run": "s"}, {"kind": "run", "rect": [1, 2, 3, 4]})"));
    ASSERT_EQ(out.writeSingleRunObject(page.object(0).Get(), 0), Status::ok);
    ASSERT_EQ(out.writeSingleRunObject(page.object(1).Get(), 0), Status::ok);
    EXPECT_EQ(out.body(), "{\\pard \\pvpg\\phpg\\posx10\\posy20\\absw30\\absh-40\\qc" + run("s") +
                              "}{\\pard \\pvpg\\phpg\\posx1\\posy2\\absw3\\absh-4\\ql}");
    // A null object is refused with a status, not dereferenced.
    EXPECT_EQ(out.writeSingleRunObject(nullptr, 0), Status::badArgument);
}

} // namespace
} // namespace qpe::test
