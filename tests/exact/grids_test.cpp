/*
 * Checks how a grid is cut into pieces when its cells reach past the right edge of a page. Each
 * test builds a page as JSON, formats it and compares the nodes: the outer index is the formatted
 * page, the inner one its horizontal pages, each 12240 twips wide unless the test says otherwise.
 * A piece draws the backgrounds of its cells and then the grid's lines, shifted left by the widths
 * of the pages before it. A cell's objects are written once, on the horizontal page where they
 * start, and their markers show their own x and that page's offset.
 */
#include "walk_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qpe::test {
namespace {

using Grids = WalkTest;

// A page whose one area, without background, holds the objects.
std::string plainPage(const std::string& objects)
{
    // With no background on the area, the expected text can start directly with what the grid
    // writes.
    return R"({"size": [12240, 15840], "areas": [{"rect": [0, 0, 12240, 15840], "objects": [)" + objects + "]}]}";
}

// The cell holds one field at its own x, so the marker tells which cell it came from: a cell at
// 13000 gives [F13000@12240]. The extra text replaces the default green background, so a caller
// that adds other keys must repeat the background to keep it.
std::string cell(int row, int column, int x, int width, const std::string& extra = R"(, "background": "#00FF00")")
{
    return R"({"row": )" + std::to_string(row) + R"(, "column": )" + std::to_string(column) + R"(, "rect": [)" +
           std::to_string(x) + ", " + std::to_string(1000 + 300 * row) + ", " + std::to_string(width) + ", 300]" +
           extra + R"(, "objects": [)" + field(x) + "]}";
}

// The rectangle stays 18000 wide whatever the cells are, which lets the tests show that the cells
// decide the number of pieces. The extra text is spliced in after the cells and must begin with a
// comma.
std::string grid(int rows, int columns, const std::vector<std::string>& cells, const std::string& extra = "")
{
    std::string list;
    for (const std::string& c : cells)
        list += (list.empty() ? "" : ",") + c;
    return R"({"kind": "grid", "rect": [0, 1000, 18000, 600], "rows": )" + std::to_string(rows) + R"(, "columns": )" +
           std::to_string(columns) + R"(, "cells": [)" + list + "]" + extra + "}";
}

// The background of a cell of row `row`, drawn at x on its horizontal page.
std::string cellBackground(int x, int row, int width)
{
    // This has to follow the same rule as the rectangle in cell: row 1 runs from 1300 to 1600. The
    // fill 65280 is 255 x 256, the number of #00FF00 with red in the lowest byte.
    const int y = 1000 + 300 * row;
    return "{\\shp{\\*\\shpinst\\shpleft" + std::to_string(x) + "\\shptop" + std::to_string(y) + "\\shpright" +
           std::to_string(x + width) + "\\shpbottom" + std::to_string(y + 300) +
           "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1"
           "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fBehindDocument}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 0}}"
           "{\\sp{\\sn fillColor}{\\sv 65280}}{\\sp{\\sn fFilled}{\\sv 1}}}}";
}

// Expects the default stroke: 9525 is 15 twips at 635 units each. The coordinates are those of the
// horizontal page, already shifted.
std::string gridLine(int left, int top, int right, int bottom)
{
    return "{\\shp{\\*\\shpinst\\shpleft" + std::to_string(left) + "\\shptop" + std::to_string(top) + "\\shpright" +
           std::to_string(right) + "\\shpbottom" + std::to_string(bottom) +
           "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt0"
           "{\\sp{\\sn shapeType}{\\sv 20}}{\\sp{\\sn fBehindDocument}{\\sv 0}}{\\sp{\\sn fLine}{\\sv 1}}"
           "{\\sp{\\sn lineColor}{\\sv 0}}{\\sp{\\sn lineWidth}{\\sv 9525}}{\\sp{\\sn lineDashing}{\\sv 0}}"
           "{\\sp{\\sn lineStyle}{\\sv 0}}}}";
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The cells end at 6000, so there is one piece although the grid's rectangle is 18000 wide. The
// second cell has no background and leaves only its marker, and the lines come after all the
// cells.
TEST_F(Grids, GridOnThePageIsOnePiece)
{
    const std::string lines = R"(, "lines": [{"points": [100, 500, 2000, 500]}, {"points": [2000, 500, 100, 500]}])";
    ASSERT_EQ(format(plainPage(grid(1, 2, {cell(0, 0, 0, 3000), cell(0, 1, 3000, 3000, "")}, lines))), Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns[0].size(), 1u);
    // A line given from either end is the same shape.
    EXPECT_EQ(columns[0][0], cellBackground(0, 0, 3000) + "[F0@0][F3000@0]" + gridLine(100, 500, 2000, 500) +
                                 gridLine(100, 500, 2000, 500));
}

TEST_F(Grids, CellReachingPastTheEdgeShowsAgainButItsObjectsOnce)
{
    const std::string lines = R"(, "lines": [{"points": [0, 1000, 18000, 1000]}])";
    ASSERT_EQ(
        format(plainPage(grid(1, 3, {cell(0, 0, 0, 6000), cell(0, 1, 6000, 6000), cell(0, 2, 12000, 6000)}, lines))),
        Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns[0].size(), 2u);
    // Shapes are not cut at the edge: the third cell is drawn here in its full width, from 12000
    // to 18000.
    EXPECT_EQ(columns[0][0], cellBackground(0, 0, 6000) + "[F0@0]" + cellBackground(6000, 0, 6000) + "[F6000@0]" +
                                 cellBackground(12000, 0, 6000) + "[F12000@0]" + gridLine(0, 1000, 18000, 1000));
    // The continuation, one page width on, draws the third cell from x -240 and the line shifted with it.
    EXPECT_EQ(columns[0][1], "\\page\\sect " + cellBackground(-240, 0, 6000) + gridLine(-12240, 1000, 5760, 1000));
}

// Row 0 passes the edge at 12240 in its third cell, row 1 already in its first. If all rows
// continued from the column where row 0 broke, the first two cells of row 1 would be missing from
// the second piece.
TEST_F(Grids, RowsThatPassTheEdgeAtDifferentColumnsLoseNoCell)
{
    ASSERT_EQ(format(plainPage(grid(2, 3,
                                    {cell(0, 0, 0, 5000), cell(0, 1, 5000, 5000), cell(0, 2, 10000, 5000),
                                     cell(1, 0, 0, 13000), cell(1, 1, 13000, 1000), cell(1, 2, 14000, 1000)}))),
              Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns[0].size(), 2u);
    EXPECT_EQ(columns[0][0], cellBackground(0, 0, 5000) + "[F0@0]" + cellBackground(5000, 0, 5000) + "[F5000@0]" +
                                 cellBackground(10000, 0, 5000) + "[F10000@0]" + cellBackground(0, 1, 13000) +
                                 "[F0@0]");
    // Objects of cells on the second horizontal page go there as they are met, then the piece draws its own parts.
    EXPECT_EQ(columns[0][1], "\\page\\sect " + cellBackground(-2240, 0, 5000) + cellBackground(-12240, 1, 13000) +
                                 cellBackground(760, 1, 1000) + "[F13000@12240]" + cellBackground(1760, 1, 1000) +
                                 "[F14000@12240]");
}

// The first cell alone passes the edge, and the second one starts beyond it at 15000 - 12240 =
// 2760. The walk has to go on to the next piece even though the first column is not finished in
// this one.
TEST_F(Grids, FirstColumnWiderThanThePageKeepsTheLaterColumns)
{
    ASSERT_EQ(format(plainPage(grid(1, 2, {cell(0, 0, 0, 15000), cell(0, 1, 15000, 2000)}))), Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns[0].size(), 2u);
    EXPECT_EQ(columns[0][0], cellBackground(0, 0, 15000) + "[F0@0]");
    EXPECT_EQ(columns[0][1],
              "\\page\\sect " + cellBackground(-12240, 0, 15000) + cellBackground(2760, 0, 2000) + "[F15000@12240]");
}

// The one cell covers all four positions of the grid. A walk over positions meets it four times
// and must write it at the first only.
TEST_F(Grids, SpanningCellIsWrittenOncePerPiece)
{
    const std::string span = R"(, "background": "#00FF00", "columnSpan": 2, "rowSpan": 2)";
    ASSERT_EQ(format(plainPage(grid(2, 2, {cell(0, 0, 0, 4000, span)}))), Status::ok);
    EXPECT_EQ(nodes()[0][0], cellBackground(0, 0, 4000) + "[F0@0]");
}

// A field opened in one node and closed in another would leave both with unbalanced braces, so
// every piece opens and closes its own. The brace counts below check that for each node.
TEST_F(Grids, EachPieceHasItsOwnLinkFieldInItsOwnNode)
{
    ASSERT_EQ(format(plainPage(grid(1, 2, {cell(0, 0, 0, 6000), cell(0, 1, 13000, 2000)},
                                    R"(, "hyperlink": "http://example.com/")"))),
              Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns[0].size(), 2u);
    for (const std::string& node : columns[0]) {
        EXPECT_EQ(count(node, "HYPERLINK"), 1u) << node;
        EXPECT_EQ(std::count(node.begin(), node.end(), '{'), std::count(node.begin(), node.end(), '}')) << node;
    }
}

// A format that is present but empty counts the same as none: three grids, one frame. The fill
// 16711680 is 255 x 65536, which is blue. All three grids still write their cell.
TEST_F(Grids, FrameShapeOnlyForAFormatWithFillOrOutline)
{
    ASSERT_EQ(format(plainPage(grid(1, 1, {cell(0, 0, 0, 1000, "")}, R"(, "format": {"fill": "#0000FF"})") + "," +
                               grid(1, 1, {cell(0, 0, 0, 1000, "")}, R"(, "format": {})") + "," +
                               grid(1, 1, {cell(0, 0, 0, 1000, "")}))),
              Status::ok);
    const std::string body = nodes()[0][0];
    EXPECT_EQ(count(body, "{\\sp{\\sn fillColor}{\\sv 16711680}}"), 1u);
    EXPECT_EQ(count(body, "[F0@0]"), 3u);
}

// Nothing of the grid is put on the first horizontal page. On the second, its cell and line begin
// at 13000 - 12240 = 760.
TEST_F(Grids, GridAtTheSecondHorizontalPageStartsThere)
{
    const std::string g = R"({"kind": "grid", "rect": [13000, 1000, 1000, 300], "rows": 1, "columns": 1,
        "cells": [{"row": 0, "column": 0, "rect": [13000, 1000, 1000, 300], "background": "#00FF00"}],
        "lines": [{"points": [13000, 1000, 14000, 1000]}]})";
    ASSERT_EQ(format(plainPage(g + "," + field(10))), Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns[0].size(), 2u);
    EXPECT_EQ(columns[0][1], "\\page\\sect " + cellBackground(760, 0, 1000) + gridLine(760, 1000, 1760, 1000));
    // The grid returns the spool to the page, where the next object goes.
    EXPECT_EQ(columns[0][0], "[F10@0]");
}

// Shifting -2147483000 left by 12240 would leave the 32-bit range, so the left edge is held at
// INT32_MIN. The cell's right edge is then counted from the held edge, 1000 further on. The line's
// right end stays in range and is shifted as usual. Neither the far cell nor the long line adds a
// piece.
TEST_F(Grids, PlacesAtTheEndsOfTheRangeStayLengths)
{
    // A grid of the second horizontal page whose line spans nearly the whole range and whose cell lies far left.
    const std::string g = R"({"kind": "grid", "rect": [13000, 1000, 1000, 300], "rows": 1, "columns": 1,
        "cells": [{"row": 0, "column": 0, "rect": [-2147483000, 1000, 1000, 300], "background": "#00FF00"}],
        "lines": [{"points": [-2147483000, 1000, 2147483000, 1000]}]})";
    ASSERT_EQ(format(plainPage(g)), Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns[0].size(), 2u);
    const std::string held = std::to_string(INT32_MIN);
    EXPECT_EQ(columns[0][1], "\\page\\sect {\\shp{\\*\\shpinst\\shpleft" + held + "\\shptop1000\\shpright" +
                                 std::to_string(static_cast<long long>(INT32_MIN) + 1000) +
                                 "\\shpbottom1300\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1"
                                 "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fBehindDocument}{\\sv 1}}"
                                 "{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn fillColor}{\\sv 65280}}"
                                 "{\\sp{\\sn fFilled}{\\sv 1}}}}" +
                                 gridLine(INT32_MIN, 1000, 2147483000 - 12240, 1000));
}

TEST_F(Grids, CellWiderThanTheHorizontalPagesAllowedFailsItsPage)
{
    // On a page 100 twips wide, a cell of 30,000 would need 300 pieces.
    const std::string json = R"({"size": [100, 15840], "areas": [{"rect": [0, 0, 100, 100], "objects": [)" +
                             grid(1, 1, {cell(0, 0, 0, 30000, "")}) + "]}]}";
    EXPECT_EQ(format(json), Status::badArgument);
    // The nodes opened before the limit was reached remain; the failure does not take them back.
    EXPECT_EQ(nodes()[0].size(), static_cast<std::size_t>(RTFPageFormatter::kMaxHorizontalPages));
    // The failure stays with its page: the next one formats normally and gets an entry of its own.
    ASSERT_EQ(format(plainPage(field(10))), Status::ok);
    EXPECT_EQ(nodes()[1], (std::vector<std::string>{"\\sl1\\slmult1\\page\\par [F10@0]"}));
}

// One dimension of zero leaves no position, but walking the other alone could still take
// 4294967295 steps. The frame, link and lines must be left out as well, so the only output is the
// field after the grids.
TEST_F(Grids, GridWithoutPositionsWritesNothing)
{
    // Dimensions that hold no position, however large one of them is, with a frame, a line and a link that a grid
    // with positions would write.
    const std::string extra = R"(, "format": {"fill": "#0000FF"}, "hyperlink": "www.example.com",
        "lines": [{"points": [100, 500, 2000, 500]}])";
    std::string objects;
    for (const char* dimensions :
         {R"("rows": 4294967295, "columns": 0)", R"("rows": 0, "columns": 4294967295)", R"("rows": 0, "columns": 0)"})
        objects += R"({"kind": "grid", "rect": [0, 1000, 18000, 600], )" + std::string(dimensions) + extra + "},";
    ASSERT_EQ(format(plainPage(objects + field(10))), Status::ok);
    EXPECT_EQ(nodes(), (std::vector<std::vector<std::string>>{{"[F10@0]"}}));
}

// With a width of zero there is no edge to pass, and moving on by one page width would never get
// any further. Everything therefore goes into one piece with offset 0.
TEST_F(Grids, PageWidthOfZeroWritesOnePiece)
{
    const std::string json = R"({"size": [0, 15840], "areas": [{"rect": [0, 0, 100, 100], "objects": [)" +
                             grid(1, 2, {cell(0, 0, 0, 6000), cell(0, 1, 6000, 6000)}) + "]}]}";
    ASSERT_EQ(format(json), Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns[0].size(), 1u);
    EXPECT_EQ(count(columns[0][0], "[F6000@0]"), 1u);
}

} // namespace
} // namespace qpe::test
