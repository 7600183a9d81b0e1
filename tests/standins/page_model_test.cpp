// The exact modeller read through the page model: what the sample pages say, the defaults, and refused pages.

#include "walk.h"

#include "guarded_memory.h"

#include <gmock/gmock.h>

#include "foundation/owners.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>

namespace qpe::test {
namespace {

// Adds nothing to StandinTest. The derived fixture gives these tests a suite name of their own,
// under which a test filter can pick them out.
class PageModelTest : public StandinTest
{};

// A position and a size, not two corners: the right edge is x + width and the bottom edge y +
// height, as the check of the totals' right border works them out. The values are signed, as the
// getters of the page objects hand them back.
struct Rect
{
    int32_t x, y, width, height;
    bool operator==(const Rect&) const = default;
};

// Reports a failing getter with EXPECT, not ASSERT, because the fatal assertions of GoogleTest
// return without a value and so do not compile in a function that returns one. The rectangle
// starts as zeros, so there is a defined value to return even after a failure.
Rect rectOf(IPageObject* object)
{
    Rect r{};
    EXPECT_HRESULT_SUCCEEDED(object->getPosition(&r.x, &r.y));
    EXPECT_HRESULT_SUCCEEDED(object->getSize(&r.width, &r.height));
    return r;
}

// Keeps the order of the objects, so comparing the result with a list checks the sequence as well
// as the kinds.
std::vector<uint32_t> kindsOf(const std::vector<ComPtr<IPageObject>>& objects)
{
    std::vector<uint32_t> kinds;
    for (const auto& object : objects)
        kinds.push_back(kindOf(object.Get()));
    return kinds;
}

// Copies a one-dimensional array of bytes into a vector, so the result no longer depends on the
// array. A null array gives an empty vector, the same as an array without elements; a caller that
// must tell the two apart has to look at the pointer itself.
std::vector<uint8_t> bytesOf(SAFEARRAY* array)
{
    if (!array)
        return {};
    // The upper bound is inclusive, hence the + 1 in the length: bounds 0 and 3 make 4 bytes. The
    // starting values 0 and -1 make a length of 0, so nothing is copied should the bounds not be
    // filled in.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    void* data = nullptr;
    EXPECT_HRESULT_SUCCEEDED(SafeArrayAccessData(array, &data));
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data),
                               static_cast<const uint8_t*>(data) + (upper - lower + 1));
    // Ends the lock taken by SafeArrayAccessData. It comes after the copy, because the data
    // pointer may be used only while the lock is held, and it must not be left out, because a
    // locked array cannot be destroyed by its owner.
    SafeArrayUnaccessData(array);
    return bytes;
}

// Asks the picture for its data in the given format, which may differ from the type it is stored
// in, and returns a copy. The array is owned here and is freed on return, after bytesOf has copied
// it. Failing requests are tested with getData directly, since a failure in here is reported as a
// test failure.
std::vector<uint8_t> pictureBytes(IPageObject* object, uint32_t format)
{
    UniqueSafeArray data;
    EXPECT_HRESULT_SUCCEEDED(as<IPagePicture>(object)->getData(format, data.put()));
    return bytesOf(data.get());
}

// The colour of one pixel of a packed 24-bit DIB, as 0x00BBGGRR.
COLORREF pixelOf(const std::vector<uint8_t>& dib, int x, int y)
{
    // The header is copied out of the byte vector instead of being read through a cast pointer.
    // The vector must hold at least a whole header, which the tests assert before they ask for
    // pixels.
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    // Rows of a DIB are padded to a multiple of 4 bytes: a width of 96 takes 288 bytes and needs
    // no padding, while a width of 5 takes 15 bytes and is rounded up to 16.
    const size_t row = (static_cast<size_t>(header.biWidth) * 3 + 3) & ~size_t{3};
    // A DIB with a positive height stores its bottom row first, while y counts from the top. For a
    // 96 by 48 bitmap with a 40-byte header, pixel (2, 2) is in stored row 45, at byte 40 + 45 *
    // 288 + 6 = 13006. The pixels follow the header directly, as a packed 24-bit bitmap without a
    // colour table has them.
    const uint8_t* p = dib.data() + header.biSize + (header.biHeight - 1 - y) * row + x * 3;
    // The bytes of a pixel are stored as blue, green, red, so they are swapped round for RGB,
    // which takes red first.
    return RGB(p[2], p[1], p[0]);
}

bool similar(COLORREF a, COLORREF b)
{
    // Each channel may differ by up to 24, as JPEG compression is lossy and drawing can shift a
    // colour slightly. For an expected red of 0x1F, which is 31, the values 7 to 55 pass. The
    // channels are compared one by one, because a difference of the whole COLORREF values would
    // weigh blue far more than red.
    const auto close = [](int x, int y) { return std::abs(x - y) <= 24; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
}

TEST_F(PageModelTest, InvoiceHasItsSetUpAreasAndObjects)
{
    const auto modeller = loadSample(L"invoice", 1);
    ComPtr<IPageInfo> info;
    ASSERT_HRESULT_SUCCEEDED(modeller->getPageInfo(&info));
    int32_t width, height, left, top, right, bottom;
    uint32_t number = 0;
    ASSERT_HRESULT_SUCCEEDED(info->getPageSize(&width, &height));
    ASSERT_HRESULT_SUCCEEDED(info->getMargins(&left, &top, &right, &bottom));
    ASSERT_HRESULT_SUCCEEDED(info->getPageNumber(&number));
    // The values are gathered in one vector, so a mismatch prints them side by side. The page
    // number is cast because the other members are signed.
    EXPECT_EQ(std::vector<int32_t>({width, height, left, top, right, bottom, int32_t(number)}),
              std::vector<int32_t>({12240, 15840, 720, 720, 720, 720, 1}));

    const auto contents = contentsOf(modeller.Get());
    const auto areas = areasOf(contents.Get());
    // The areas are indexed below, so a wrong count has to end the test here instead of merely
    // being noted.
    ASSERT_EQ(areas.size(), 3u);
    std::vector<uint32_t> areaKinds;
    for (const auto& area : areas) {
        uint32_t kind = 0;
        ASSERT_HRESULT_SUCCEEDED(area->getAreaKind(&kind));
        areaKinds.push_back(kind);
    }
    // The order matters beyond this check: other tests in this file take the header of the invoice
    // as area 0 and its body as area 1.
    EXPECT_EQ(areaKinds, std::vector<uint32_t>({QPE_AREA_HEADER, QPE_AREA_BODY, QPE_AREA_FOOTER}));

    const auto header = objectsOf(areas[0].Get());
    EXPECT_EQ(kindsOf(header),
              std::vector<uint32_t>({QPE_OBJECT_PICTURE, QPE_OBJECT_TEXT, QPE_OBJECT_FIELD, QPE_OBJECT_LINE}));
    UniqueBstr link;
    ASSERT_HRESULT_SUCCEEDED(header[0]->getHyperlink(link.put()));
    EXPECT_STREQ(link.get(), L"www.northwind-stationers.example");
    EXPECT_EQ(textOf(header[1].Get()), L"Northwind Stationers Ltd\n14 Harbour Road, Bristol BS1 5TT\n");

    // "INVOICE": right aligned, one bold run of 400 twips in navy.
    const auto title = as<IPageField>(header[2].Get());
    // The vertical alignment starts at 9 so that a getter which succeeds without writing its
    // output fails the check below.
    uint32_t horizontal = 0, vertical = 9;
    ASSERT_HRESULT_SUCCEEDED(title->getAlignment(&horizontal, &vertical));
    EXPECT_EQ(horizontal, uint32_t{QPE_ALIGN_RIGHT});
    EXPECT_EQ(vertical, uint32_t{QPE_VALIGN_NONE});
    ComPtr<IPageRun> run;
    ASSERT_HRESULT_SUCCEEDED(title->getRun(0, &run));
    COLORREF color = 0;
    ASSERT_HRESULT_SUCCEEDED(run->getColor(&color));
    EXPECT_EQ(color, RGB(0x1F, 0x4E, 0x79));
    ComPtr<IPageFont> font;
    ASSERT_HRESULT_SUCCEEDED(run->getFont(&font));
    uint32_t size = 0, style = 0, weight = 0;
    ASSERT_HRESULT_SUCCEEDED(font->getSize(&size));
    ASSERT_HRESULT_SUCCEEDED(font->getStyle(&style));
    ASSERT_HRESULT_SUCCEEDED(font->getWeight(&weight));
    EXPECT_EQ(size, 400u);
    EXPECT_EQ(style, QPE_FONT_BOLD);
    // Bold is reported through the style flag alone. The weight remains 400, the same as that of
    // the default font, so code that wants to know whether text is bold cannot go by the weight.
    EXPECT_EQ(weight, 400u);

    // The navy rule under the header lies along the top edge of its rectangle.
    const auto rule = as<IPageLine>(header[3].Get());
    int32_t x1, y1, x2, y2, ruleWidth;
    uint32_t ruleStyle = 0;
    ASSERT_HRESULT_SUCCEEDED(rule->getEndPoints(&x1, &y1, &x2, &y2));
    ASSERT_HRESULT_SUCCEEDED(rule->getWidth(&ruleWidth));
    ASSERT_HRESULT_SUCCEEDED(rule->getStyle(&ruleStyle));
    // Both ends have the same y, so the line is horizontal. It runs from 720, the left margin, to
    // 11520, which is the page width 12240 less the right margin 720. The last number is the
    // thickness of the stroke.
    EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2, ruleWidth}), std::vector<int32_t>({720, 1500, 11520, 1500, 30}));
    EXPECT_EQ(ruleStyle, QPE_LINE_STYLE(QPE_LINE_SINGLE, QPE_DASH_SOLID));

    // Drawing objects belong to the page contents and not to an area. A walk over the areas alone
    // misses this box, which is why collectKinds asks for both.
    uint32_t drawings = 0;
    ASSERT_HRESULT_SUCCEEDED(contents->getDrawingObjectCount(&drawings));
    ASSERT_EQ(drawings, 1u);
    ComPtr<IPageObject> drawing;
    ASSERT_HRESULT_SUCCEEDED(contents->getDrawingObject(0, &drawing));
    const auto box = as<IPageBox>(drawing.Get());
    int32_t cornerWidth, cornerHeight;
    COLORREF fill = 0;
    ASSERT_HRESULT_SUCCEEDED(box->getCornerSize(&cornerWidth, &cornerHeight));
    ASSERT_HRESULT_SUCCEEDED(box->getFillColor(&fill));
    EXPECT_EQ(cornerWidth, 120);
    EXPECT_EQ(fill, QPE_COLOR_NONE);
}

TEST_F(PageModelTest, InvoiceTableIsAGridOfCellsAndLines)
{
    const auto modeller = loadSample(L"invoice", 1);
    const auto body = objectsOf(areasOf(contentsOf(modeller.Get()).Get())[1].Get());
    ComPtr<IPageObject> table;
    // The table is looked up by its kind, so the test does not depend on its place in the body.
    // The loop has no early exit: if there were several grids, the last one would be tested.
    for (const auto& object : body)
        if (kindOf(object.Get()) == QPE_OBJECT_GRID)
            table = object;
    ASSERT_TRUE(table);
    const auto grid = as<IPageGrid>(table.Get());
    uint32_t rows = 0, columns = 0, lines = 0;
    ASSERT_HRESULT_SUCCEEDED(grid->getDimensions(&rows, &columns));
    ASSERT_HRESULT_SUCCEEDED(grid->getLineCount(&lines));
    EXPECT_EQ(std::vector<uint32_t>({rows, columns, lines}), std::vector<uint32_t>({5, 4, 6}));

    ComPtr<IPageGridCell> heading, amount;
    ASSERT_HRESULT_SUCCEEDED(grid->getCell(0, 0, &heading));
    ASSERT_HRESULT_SUCCEEDED(grid->getCell(4, 3, &amount));
    COLORREF background = 0;
    ASSERT_HRESULT_SUCCEEDED(heading->getBackgroundColor(&background));
    EXPECT_EQ(background, RGB(0x1F, 0x4E, 0x79));
    int32_t x, y;
    ASSERT_HRESULT_SUCCEEDED(amount->getPosition(&x, &y));
    EXPECT_EQ(x, 9520);
    // Row indexes start at 0, so the fifth row begins four row heights of 360 below the grid's top
    // at 5200, which is 6640. Adding its own height gives 7000, the y of the bottom line checked
    // below, so cells and lines are measured from the same origin.
    EXPECT_EQ(y, 5200 + 4 * 360);
    ComPtr<IPageObject> value;
    ASSERT_HRESULT_SUCCEEDED(amount->getObject(0, &value));
    EXPECT_EQ(textOf(value.Get()), L"904.40");
    uint32_t first = 0, last = 0;
    ASSERT_HRESULT_SUCCEEDED(heading->getCellId(&first));
    ASSERT_HRESULT_SUCCEEDED(amount->getCellId(&last));
    // Cell ids tell cells apart. The test of spanning cells relies on this when it takes equal ids
    // as a sign of one and the same cell.
    EXPECT_NE(first, last);

    ComPtr<IPageLine> bottomLine;
    ASSERT_HRESULT_SUCCEEDED(grid->getLine(5, &bottomLine));
    int32_t x1, y1, x2, y2;
    ASSERT_HRESULT_SUCCEEDED(bottomLine->getEndPoints(&x1, &y1, &x2, &y2));
    EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2}), std::vector<int32_t>({720, 5200 + 1800, 11520, 5200 + 1800}));

    // Rows 0 to 4 exist, so row 5 is the first index past the end.
    ComPtr<IPageGridCell> outside;
    EXPECT_HRESULT_FAILED(grid->getCell(5, 0, &outside));
}

TEST_F(PageModelTest, SpanningCellAnswersAtEachOfItsPositions)
{
    // The first cell covers columns 0 and 1 of row 0, so no cell is listed for (0, 1). The last
    // one starts at (0, 2) and claims 9 rows where the grid has 2. The cells need not be listed
    // row by row: that last one comes after those of row 1.
    const auto modeller = loadPage(R"({"areas": [{"objects": [{"kind": "grid", "rows": 2, "columns": 3, "cells": [
        {"row": 0, "column": 0, "columnSpan": 2}, {"row": 1, "column": 0}, {"row": 1, "column": 1},
        {"row": 0, "column": 2, "rowSpan": 9}]}]}]})");
    const auto grid = as<IPageGrid>(objectsOf(areasOf(contentsOf(modeller.Get()).Get())[0].Get())[0].Get());
    // Looks a cell up by position and returns its id. Interface pointers are not compared, as
    // different pointers could still stand for the same cell; the id is the identity the model
    // offers.
    const auto idAt = [&](uint32_t row, uint32_t column) {
        ComPtr<IPageGridCell> cell;
        uint32_t id = 0;
        EXPECT_HRESULT_SUCCEEDED(grid->getCell(row, column, &cell));
        EXPECT_HRESULT_SUCCEEDED(cell->getCellId(&id));
        return id;
    };
    EXPECT_EQ(idAt(0, 0), idAt(0, 1));
    EXPECT_NE(idAt(1, 0), idAt(1, 1));
    EXPECT_NE(idAt(0, 0), idAt(1, 0));
    // A span past the last row is cut at the grid's edge.
    EXPECT_EQ(idAt(0, 2), idAt(1, 2));
    ComPtr<IPageGridCell> outside;
    // The exact code is checked here, not just failure, so changing the error for an index outside
    // the grid breaks this test.
    EXPECT_EQ(grid->getCell(2, 0, &outside), E_INVALIDARG);
}

TEST_F(PageModelTest, TotalsCarryTabsAndAFramedShadowedFormat)
{
    const auto modeller = loadSample(L"invoice", 1);
    const auto body = objectsOf(areasOf(contentsOf(modeller.Get()).Get())[1].Get());
    ComPtr<IPageObject> totals;
    // The totals are found by their text, because the body may hold other text objects. Checking
    // the kind first matters: the text is looked at only for text objects.
    for (const auto& object : body)
        if (kindOf(object.Get()) == QPE_OBJECT_TEXT && textOf(object.Get()).find(L"Total due") != std::wstring::npos)
            totals = object;
    ASSERT_TRUE(totals);
    // A tab separates label and amount, and a newline ends each paragraph, the last one too.
    // Leaving out the final newline would break the comparison.
    EXPECT_EQ(textOf(totals.Get()), L"Subtotal\t1,204.50\nVAT 20 %\t240.90\nTotal due\t1,445.40\n");

    ComPtr<IPageParagraph> paragraph;
    ASSERT_HRESULT_SUCCEEDED(as<IPageText>(totals.Get())->getParagraph(0, &paragraph));
    uint32_t tabs = 0, kind = 0;
    int32_t position = 0;
    ASSERT_HRESULT_SUCCEEDED(paragraph->getTabCount(&tabs));
    ASSERT_HRESULT_SUCCEEDED(paragraph->getTab(0, &kind, &position));
    EXPECT_EQ(tabs, 1u);
    // The kind of a tab stop uses the same codes as horizontal alignment: text at a right tab ends
    // at the position, so the amounts line up on their right.
    EXPECT_EQ(kind, uint32_t{QPE_ALIGN_RIGHT});
    EXPECT_EQ(position, 3900);

    ComPtr<IPageFormat> format;
    ASSERT_HRESULT_SUCCEEDED(totals->getFormat(&format));
    ASSERT_TRUE(format);
    uint32_t on = 0;
    COLORREF shadow = 0;
    int32_t dx = 0, dy = 0;
    ASSERT_HRESULT_SUCCEEDED(format->getShadow(&on, &shadow, &dx, &dy));
    EXPECT_EQ(std::vector<int32_t>({int32_t(on), dx, dy}), std::vector<int32_t>({1, 60, 60}));
    ComPtr<IPageBorder> border;
    ASSERT_HRESULT_SUCCEEDED(format->getBorder(&border));
    uint32_t sides = 0;
    COLORREF fill = 0;
    ASSERT_HRESULT_SUCCEEDED(border->getSideCount(&sides));
    ASSERT_HRESULT_SUCCEEDED(border->getFillColor(&fill));
    EXPECT_EQ(sides, 4u);
    EXPECT_EQ(fill, RGB(255, 255, 255));
    // The right side lies on the right edge of the object's rectangle.
    ComPtr<IPageLine> right;
    ASSERT_HRESULT_SUCCEEDED(border->getSide(QPE_SIDE_RIGHT, &right));
    int32_t x1, y1, x2, y2, width;
    ASSERT_HRESULT_SUCCEEDED(right->getEndPoints(&x1, &y1, &x2, &y2));
    ASSERT_HRESULT_SUCCEEDED(right->getWidth(&width));
    const Rect r = rectOf(totals.Get());
    // The side runs from the top right corner down to the bottom right corner, so both x values
    // are r.x + r.width. The 20 is the width of the stroke and does not move the end points.
    EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2, width}),
              std::vector<int32_t>({r.x + r.width, r.y, r.x + r.width, r.y + r.height, 20}));
    ComPtr<IPageLine> none;
    // With four sides the valid indexes are 0 to 3, so 4 is the first one refused.
    EXPECT_HRESULT_FAILED(border->getSide(4, &none));
}

TEST_F(PageModelTest, DefaultsFillWhatThePageLeavesOut)
{
    // The page gives no size, margins, number, context or area kind, so what is read below are
    // defaults. The three objects cover different gaps: a null format against an empty one, a run
    // written as a bare string, and a kind without a name.
    const auto modeller = loadPage(R"({"areas": [{"objects": [
        {"kind": "line", "rect": [100, 200, 50, 3000], "format": null},
        {"kind": "field", "runs": ["plain"], "format": {}},
        {"kind": 42, "rect": [1, 2, 3, 4]}]}]})");
    ComPtr<IPageInfo> info;
    ASSERT_HRESULT_SUCCEEDED(modeller->getPageInfo(&info));
    int32_t width, height, left, top, right, bottom;
    // The context starts at 9 because its expected default is 0: a getter that succeeds but leaves
    // the output alone would otherwise pass. The colour, layer, link type and rotation further
    // down start at non-zero values for the same reason.
    uint32_t number = 0, context = 9;
    ASSERT_HRESULT_SUCCEEDED(info->getPageSize(&width, &height));
    ASSERT_HRESULT_SUCCEEDED(info->getMargins(&left, &top, &right, &bottom));
    ASSERT_HRESULT_SUCCEEDED(info->getPageNumber(&number));
    ASSERT_HRESULT_SUCCEEDED(modeller->getPageContext(&context));
    EXPECT_EQ(std::vector<int32_t>({width, height, left, top, right, bottom, int32_t(number), int32_t(context)}),
              std::vector<int32_t>({12240, 15840, 720, 720, 720, 720, 1, 0}));

    const auto areas = areasOf(contentsOf(modeller.Get()).Get());
    uint32_t areaKind = 0;
    COLORREF areaBackground = 0;
    ASSERT_HRESULT_SUCCEEDED(areas[0]->getAreaKind(&areaKind));
    ASSERT_HRESULT_SUCCEEDED(areas[0]->getBackgroundColor(&areaBackground));
    EXPECT_EQ(areaKind, uint32_t{QPE_AREA_BODY});
    EXPECT_EQ(areaBackground, QPE_COLOR_NONE);
    const auto objects = objectsOf(areas[0].Get());

    // A line taller than wide lies along the left edge; the stroke is black, 15 wide, single, solid, pitch 30.
    const auto line = as<IPageLine>(objects[0].Get());
    COLORREF color = 1;
    int32_t x1, y1, x2, y2, lineWidth, pitch;
    uint32_t style = 0;
    ASSERT_HRESULT_SUCCEEDED(line->getColor(&color));
    ASSERT_HRESULT_SUCCEEDED(line->getEndPoints(&x1, &y1, &x2, &y2));
    ASSERT_HRESULT_SUCCEEDED(line->getWidth(&lineWidth));
    ASSERT_HRESULT_SUCCEEDED(line->getPitch(&pitch));
    ASSERT_HRESULT_SUCCEEDED(line->getStyle(&style));
    EXPECT_EQ(color, 0u);
    // The rectangle is 50 wide and 3000 high, so the line is vertical: x remains 100 and y runs
    // from 200 to 200 + 3000 = 3200. The pitch of 30 is twice the default stroke width of 15.
    EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2, lineWidth, pitch}),
              std::vector<int32_t>({100, 200, 100, 3200, 15, 30}));
    EXPECT_EQ(style, QPE_LINE_STYLE(QPE_LINE_SINGLE, QPE_DASH_SOLID));
    uint32_t layer = 9, linkType = 9;
    int32_t rotation = 9;
    UniqueBstr link;
    ASSERT_HRESULT_SUCCEEDED(objects[0]->getLayer(&layer));
    ASSERT_HRESULT_SUCCEEDED(objects[0]->getHyperlinkType(&linkType));
    ASSERT_HRESULT_SUCCEEDED(objects[0]->getRotation(&rotation));
    ASSERT_HRESULT_SUCCEEDED(objects[0]->getHyperlink(link.put()));
    // SysStringLen gives 0 for a null string as well as for an empty one, so the check accepts
    // either as having no hyperlink.
    EXPECT_EQ(std::vector<int32_t>({int32_t(layer), int32_t(linkType), rotation, int32_t(SysStringLen(link.get()))}),
              std::vector<int32_t>({0, 0, 0, 0}));
    ComPtr<IPageFormat> noFormat;
    ASSERT_HRESULT_SUCCEEDED(objects[0]->getFormat(&noFormat));
    // A null format is not an error: the call succeeds and hands back a null pointer. Callers must
    // test the pointer as well as the result. The empty format of the next object, in contrast,
    // does give a format and a border.
    EXPECT_FALSE(noFormat);

    // A run given as a string has the default font; an empty format has four sides without strokes.
    ComPtr<IPageRun> run;
    ASSERT_HRESULT_SUCCEEDED(as<IPageField>(objects[1].Get())->getRun(0, &run));
    ComPtr<IPageFont> font;
    ASSERT_HRESULT_SUCCEEDED(run->getFont(&font));
    UniqueBstr face;
    uint32_t size, weight, fontStyle, charSet, pitchAndFamily, tab, hasText;
    ASSERT_HRESULT_SUCCEEDED(font->getFaceName(face.put()));
    ASSERT_HRESULT_SUCCEEDED(font->getSize(&size));
    ASSERT_HRESULT_SUCCEEDED(font->getWeight(&weight));
    ASSERT_HRESULT_SUCCEEDED(font->getStyle(&fontStyle));
    ASSERT_HRESULT_SUCCEEDED(font->getCharSet(&charSet));
    ASSERT_HRESULT_SUCCEEDED(font->getPitchAndFamily(&pitchAndFamily));
    ASSERT_HRESULT_SUCCEEDED(run->isTab(&tab));
    ASSERT_HRESULT_SUCCEEDED(run->hasText(&hasText));
    EXPECT_STREQ(face.get(), L"Arial");
    EXPECT_EQ(std::vector<uint32_t>({size, weight, fontStyle, charSet, pitchAndFamily, tab, hasText}),
              std::vector<uint32_t>({200, 400, 0, 0, 34, 0, 1}));
    ComPtr<IPageFormat> format;
    ASSERT_HRESULT_SUCCEEDED(objects[1]->getFormat(&format));
    ComPtr<IPageBorder> border;
    ASSERT_HRESULT_SUCCEEDED(format->getBorder(&border));
    ComPtr<IPageLine> side;
    ASSERT_HRESULT_SUCCEEDED(border->getSide(QPE_SIDE_TOP, &side));
    uint32_t sideStyle = 9;
    COLORREF sideColor = 0;
    ASSERT_HRESULT_SUCCEEDED(side->getStyle(&sideStyle));
    ASSERT_HRESULT_SUCCEEDED(side->getColor(&sideColor));
    // The style packs strokes and dash into one number. The macro takes out the strokes part, so
    // this check says nothing about the dash of a side that has no stroke.
    EXPECT_EQ(QPE_LINE_STYLE_STROKES(sideStyle), uint32_t{QPE_LINE_NONE});
    EXPECT_EQ(sideColor, QPE_COLOR_NONE);

    // A kind given as a number is handed on as that code, with nothing of any kind behind it.
    EXPECT_EQ(kindOf(objects[2].Get()), 42u);
    ComPtr<IPageText> notText;
    // The object still answers as an IPageObject, with its kind and its position, but offers no
    // interface for text. Callers that meet an unknown kind have to stop at the general interface.
    EXPECT_EQ(objects[2]->QueryInterface(IID_PPV_ARGS(&notText)), E_NOINTERFACE);
}

TEST_F(PageModelTest, LengthsAtTheEndsOfTheRangeAreHeldThere)
{
    // A box far right whose top edge would end past the range, and a stroke so wide that twice it would too.
    const auto modeller = loadPage(R"({"areas": [{"objects": [
        {"kind": "box", "rect": [2147483000, -2147483000, 1000, -1000], "stroke": {"width": 2147483647},
         "format": {"sides": [null, null, {}, null]}}]}]})");
    const auto objects = objectsOf(areasOf(contentsOf(modeller.Get()).Get())[0].Get());
    ComPtr<IPageLine> side;
    ASSERT_HRESULT_SUCCEEDED(as<IPageBox>(objects[0].Get())->getSide(QPE_SIDE_TOP, &side));
    int32_t x1, y1, x2, y2, pitch;
    ASSERT_HRESULT_SUCCEEDED(side->getEndPoints(&x1, &y1, &x2, &y2));
    ASSERT_HRESULT_SUCCEEDED(side->getPitch(&pitch));
    // The right end would be 2147483000 + 1000 = 2147484000, which is above INT32_MAX, 2147483647.
    // A wrapped sum would come out negative and throw the line to the far left; instead the end is
    // held at the limit. The pitch, twice the stroke width of 2147483647, is held there as well.
    EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2, pitch}),
              std::vector<int32_t>({2147483000, -2147483000, INT32_MAX, -2147483000, INT32_MAX}));
    ComPtr<IPageFormat> format;
    ComPtr<IPageBorder> border;
    ComPtr<IPageLine> bottom;
    ASSERT_HRESULT_SUCCEEDED(objects[0]->getFormat(&format));
    ASSERT_HRESULT_SUCCEEDED(format->getBorder(&border));
    ASSERT_HRESULT_SUCCEEDED(border->getSide(QPE_SIDE_BOTTOM, &bottom));
    ASSERT_HRESULT_SUCCEEDED(bottom->getEndPoints(&x1, &y1, &x2, &y2));
    // The negative height is accepted and puts the bottom above the top: -2147483000 - 1000 =
    // -2147484000 lies below INT32_MIN, so both y values are held at that limit.
    EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2}),
              std::vector<int32_t>({2147483000, INT32_MIN, INT32_MAX, INT32_MIN}));
}

TEST_F(PageModelTest, NamesStandForTheirCodes)
{
    // Names and numbers are mixed on purpose of coverage: "decimal" and "dot" are names, while 77
    // for the alignment and 2 for the strokes are codes written out.
    const auto modeller = loadPage(R"({"areas": [{"kind": "footer", "objects": [
        {"kind": "run", "align": "decimal", "valign": "bottom", "run": {"text": "x", "tab": true, "rtl": true,
         "color": "#102030", "spacing": -5, "hyperlink": "h", "font": {"italic": true, "underline": true,
         "strike": true, "weight": 700, "charset": 204}}},
        {"kind": "box", "stroke": {"dash": "dot", "strokes": 2, "width": 7}},
        {"kind": "text", "paragraphs": [{"align": 77, "rtl": true, "lineSpacing": {"rule": "exact", "value": 300},
         "firstIndent": -100, "leftIndent": 50, "rightIndent": 60}]}]}]})");
    const auto areas = areasOf(contentsOf(modeller.Get()).Get());
    uint32_t areaKind = 0;
    ASSERT_HRESULT_SUCCEEDED(areas[0]->getAreaKind(&areaKind));
    EXPECT_EQ(areaKind, uint32_t{QPE_AREA_FOOTER});
    const auto objects = objectsOf(areas[0].Get());

    const auto single = as<IPageSingleRun>(objects[0].Get());
    uint32_t horizontal, vertical;
    ASSERT_HRESULT_SUCCEEDED(single->getAlignment(&horizontal, &vertical));
    EXPECT_EQ(horizontal, uint32_t{QPE_ALIGN_DECIMAL});
    EXPECT_EQ(vertical, uint32_t{QPE_VALIGN_BOTTOM});
    ComPtr<IPageRun> run;
    ASSERT_HRESULT_SUCCEEDED(single->getRun(&run));
    const auto run3 = as<IPageRun3>(run.Get());
    uint32_t tab, hasText, order, style, weight, charSet;
    int32_t spacing;
    COLORREF color;
    UniqueBstr link;
    ASSERT_HRESULT_SUCCEEDED(run3->isTab(&tab));
    ASSERT_HRESULT_SUCCEEDED(run3->hasText(&hasText));
    ASSERT_HRESULT_SUCCEEDED(run3->getReadingOrder(&order));
    ASSERT_HRESULT_SUCCEEDED(run3->getColor(&color));
    ASSERT_HRESULT_SUCCEEDED(run3->getCharSpacing(&spacing));
    ASSERT_HRESULT_SUCCEEDED(run3->getHyperlink(link.put()));
    ComPtr<IPageFont> font;
    ASSERT_HRESULT_SUCCEEDED(run3->getFont(&font));
    ASSERT_HRESULT_SUCCEEDED(font->getStyle(&style));
    ASSERT_HRESULT_SUCCEEDED(font->getWeight(&weight));
    ASSERT_HRESULT_SUCCEEDED(font->getCharSet(&charSet));
    // The run carries the text "x" and is also marked as a tab. The tab wins: isTab answers 1 and
    // hasText answers 0, so a reader must not expect text from such a run.
    EXPECT_EQ(std::vector<uint32_t>({tab, hasText, order, weight, charSet}),
              std::vector<uint32_t>({1, 0, QPE_READING_RIGHT_TO_LEFT, 700, 204}));
    // The weight of 700 does not add the bold flag, the reverse of the invoice title, which has
    // the flag but a weight of 400. Style and weight are independent in both directions.
    EXPECT_EQ(style, QPE_FONT_ITALIC | QPE_FONT_UNDERLINE | QPE_FONT_STRIKE);
    // The page writes colours as red, green, blue, while a COLORREF keeps red in its lowest byte.
    // So "#102030" becomes 0x00302010, with 0x10 for red at the end.
    EXPECT_EQ(color, 0x00302010u);
    EXPECT_EQ(spacing, -5);
    EXPECT_STREQ(link.get(), L"h");

    ComPtr<IPageLine> outline;
    ASSERT_HRESULT_SUCCEEDED(as<IPageBox>(objects[1].Get())->getSide(0, &outline));
    uint32_t outlineStyle = 0;
    int32_t pitch = 0;
    ASSERT_HRESULT_SUCCEEDED(outline->getStyle(&outlineStyle));
    ASSERT_HRESULT_SUCCEEDED(outline->getPitch(&pitch));
    EXPECT_EQ(outlineStyle, QPE_LINE_STYLE(QPE_LINE_DOUBLE, QPE_DASH_DOT));
    // Without a pitch in the page, it is twice the stroke width: 2 * 7 = 14.
    EXPECT_EQ(pitch, 14);

    ComPtr<IPageParagraph> paragraph;
    ASSERT_HRESULT_SUCCEEDED(as<IPageText>(objects[2].Get())->getParagraph(0, &paragraph));
    const auto paragraph2 = as<IPageParagraph2>(paragraph.Get());
    uint32_t rule, value, align, valign;
    int32_t first, left, right;
    ASSERT_HRESULT_SUCCEEDED(paragraph2->getReadingOrder(&order));
    ASSERT_HRESULT_SUCCEEDED(paragraph2->getLineSpacingRule(&rule));
    ASSERT_HRESULT_SUCCEEDED(paragraph2->getLineSpacing(&value));
    ASSERT_HRESULT_SUCCEEDED(paragraph2->getAlignment(&align, &valign));
    ASSERT_HRESULT_SUCCEEDED(paragraph2->getFirstLineIndent(&first));
    ASSERT_HRESULT_SUCCEEDED(paragraph2->getLeftIndent(&left));
    ASSERT_HRESULT_SUCCEEDED(paragraph2->getRightIndent(&right));
    // The alignment 77 has no name and is handed on unchanged, so consumers must cope with codes
    // they do not know. The vertical alignment is left out of the page and comes back as 0.
    EXPECT_EQ(std::vector<uint32_t>({order, rule, value, align, valign}),
              std::vector<uint32_t>({QPE_READING_RIGHT_TO_LEFT, QPE_SPACING_EXACT, 300, 77, 0}));
    EXPECT_EQ(std::vector<int32_t>({first, left, right}), std::vector<int32_t>({-100, 50, 60}));
}

TEST_F(PageModelTest, JpegIsHandedOnAsItIsOrRenderedAsABitmap)
{
    const auto modeller = loadSample(L"invoice", 1);
    const auto logo = objectsOf(areasOf(contentsOf(modeller.Get()).Get())[0].Get())[0];
    uint32_t type = 0;
    int32_t width, height;
    ASSERT_HRESULT_SUCCEEDED(as<IPagePicture>(logo.Get())->getPictureType(&type));
    ASSERT_HRESULT_SUCCEEDED(as<IPagePicture>(logo.Get())->getNaturalSize(&width, &height));
    EXPECT_EQ(type, uint32_t{QPE_PICTURE_JPEG});
    EXPECT_EQ(width, 1440);
    // The natural size is not in pixels: 1440 by 720 belongs to the 96 by 48 bitmap checked below,
    // which makes 15 units to a pixel in both directions.
    EXPECT_EQ(height, 720);

    const auto jpeg = pictureBytes(logo.Get(), QPE_PICTURE_JPEG);
    ASSERT_GE(jpeg.size(), 2u);
    // A JPEG stream begins with the bytes FF D8, so this tells that the encoded picture came back
    // and not a bitmap made from it.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);

    const auto dib = pictureBytes(logo.Get(), QPE_PICTURE_DIB);
    ASSERT_GT(dib.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(header.biWidth, 96);
    EXPECT_EQ(header.biHeight, 48);
    // pixelOf works only for 24 bits per pixel and a positive height, so these header checks also
    // cover what the colour checks below rely on.
    EXPECT_EQ(header.biBitCount, 24);
    // Navy in the corner, the yellow disc at (24, 24), the white bar at (70, 24).
    EXPECT_PRED2(similar, pixelOf(dib, 2, 2), RGB(0x1F, 0x4E, 0x79));
    EXPECT_PRED2(similar, pixelOf(dib, 24, 24), RGB(0xF2, 0xB1, 0x34));
    EXPECT_PRED2(similar, pixelOf(dib, 70, 24), RGB(255, 255, 255));

    // A JPEG can be had in its own format or as a bitmap, but it is not converted to a metafile.
    UniqueSafeArray refused;
    EXPECT_HRESULT_FAILED(as<IPagePicture>(logo.Get())->getData(QPE_PICTURE_EMF, refused.put()));
}

TEST_F(PageModelTest, MetafilesAreRenderedAsBitmapsAtScreenResolution)
{
    const auto modeller = loadSample(L"listing", 1);
    const auto body = objectsOf(areasOf(contentsOf(modeller.Get()).Get())[1].Get());
    // The first record's icon is an enhanced metafile, the second's a Windows metafile.
    const auto pictureOf = [&](size_t record) {
        // Takes the first object of the given record, so each record of the body has to be a group
        // that begins with its picture. The returned pointer keeps the picture alive after the
        // temporary group pointer is gone.
        ComPtr<IPageObject> picture;
        EXPECT_HRESULT_SUCCEEDED(as<IPageGroup>(body[record].Get())->getObject(0, &picture));
        return picture;
    };
    const auto icon = pictureOf(0), badge = pictureOf(1);
    uint32_t iconType = 0, badgeType = 0;
    ASSERT_HRESULT_SUCCEEDED(as<IPagePicture>(icon.Get())->getPictureType(&iconType));
    ASSERT_HRESULT_SUCCEEDED(as<IPagePicture>(badge.Get())->getPictureType(&badgeType));
    EXPECT_EQ(iconType, uint32_t{QPE_PICTURE_EMF});
    EXPECT_EQ(badgeType, uint32_t{QPE_PICTURE_WMF});

    const auto emf = pictureBytes(icon.Get(), QPE_PICTURE_EMF);
    // The signature " EMF" fills bytes 40 to 43 of an enhanced metafile, so at least 44 bytes must
    // be there before they are compared.
    ASSERT_GE(emf.size(), 44u);
    EXPECT_EQ(std::memcmp(emf.data() + 40, " EMF", 4), 0);

    // Both metafile formats go through the same checks, each with its own colours for the corner
    // and the centre.
    for (const auto& [picture, corner, centre] : {std::tuple{icon, RGB(0x1F, 0x4E, 0x79), RGB(0xF2, 0xB1, 0x34)},
                                                  std::tuple{badge, RGB(0x7F, 0x7F, 0x7F), RGB(0x3C, 0x9C, 0x30)}}) {
        const auto dib = pictureBytes(picture.Get(), QPE_PICTURE_DIB);
        ASSERT_GT(dib.size(), sizeof(BITMAPINFOHEADER));
        BITMAPINFOHEADER header;
        std::memcpy(&header, dib.data(), sizeof header);
        // 720 twips at 96 dots per inch.
        EXPECT_EQ(header.biWidth, 48);
        // A twip is 1/1440 inch, so 720 / 1440 * 96 = 48. The positive sign also says that the
        // rows are stored bottom up, as pixelOf needs.
        EXPECT_EQ(header.biHeight, 48);
        EXPECT_PRED2(similar, pixelOf(dib, 2, 2), corner);
        EXPECT_PRED2(similar, pixelOf(dib, 24, 24), centre);
    }
}

TEST_F(PageModelTest, BrokenPictureBytesFailTheRenderingOnly)
{
    // The base64 text is well formed and decodes to the bytes 0, 1, 2, 3, which are neither a JPEG
    // nor a metafile. The page loads all the same, since the content of a picture is not looked
    // into until a bitmap is asked for.
    const auto modeller = loadPage(R"({"areas": [{"objects": [
        {"kind": "picture", "type": "jpeg", "data": "AAECAw==", "rect": [0, 0, 100, 100]},
        {"kind": "picture", "type": "emf", "data": "AAECAw==", "rect": [0, 0, 100, 100]},
        {"kind": "picture", "type": "none"}]}]})");
    const auto objects = objectsOf(areasOf(contentsOf(modeller.Get()).Get())[0].Get());
    for (size_t i : {0, 1}) {
        const auto picture = as<IPagePicture>(objects[i].Get());
        UniqueSafeArray data;
        EXPECT_HRESULT_FAILED(picture->getData(QPE_PICTURE_DIB, data.put())) << i;
        uint32_t type = 0;
        ASSERT_HRESULT_SUCCEEDED(picture->getPictureType(&type));
        // Asked for in its own type, the picture hands its bytes on without decoding them, so
        // broken data comes back unchanged and a consumer has to be ready for it.
        ASSERT_HRESULT_SUCCEEDED(picture->getData(type, data.put()));
        EXPECT_EQ(bytesOf(data.get()), std::vector<uint8_t>({0, 1, 2, 3}));
    }
    UniqueSafeArray nothing;
    // A picture of type "none" is not a failure: the call succeeds and leaves the array null. That
    // is a different answer from the error that broken data gives.
    ASSERT_HRESULT_SUCCEEDED(as<IPagePicture>(objects[2].Get())->getData(QPE_PICTURE_DIB, nothing.put()));
    EXPECT_FALSE(nothing);
}

// Repeats the opening and closing text depth times around the inner text: nested("[", "]", 2, "1")
// gives "[[1]]". The caller must pass a pair that matches, as the function does not look at
// either.
std::string nested(const char* open, const char* close, int depth, const char* inner)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST_F(PageModelTest, MalformedPagesAreRefusedAndLeaveNoPage)
{
    const std::string invoice = readFile(samplePath(L"invoice", 1));
    // Forty levels go past the limit of 32 nested objects, and the brackets they need remain below
    // the separate limit of 256, so the message about objects is the one that appears. The
    // sub-pages below count towards the same limit.
    const std::string groups =
        R"({"areas": [{"objects": [)" + nested(R"({"kind": "group", "objects": [)", "]}", 40, "") + "]}]}";
    const std::string subpages = R"({"areas": [{"objects": [)" +
                                 nested(R"({"kind": "subpage", "areas": [{"objects": [)", "]}]}", 40, "") + "]}]}";
    // Each also says what is wrong and where, in the thread's error information.
    const struct
    {
        const char* what;
        std::string page;
        // A part of the expected message, not the whole. Byte positions in it count from 0: the
        // text without a closing brace is 19 bytes long and fails at 19. In the last case the
        // first "[" is at byte 6 and the brace is level 1, so the 256th "[" at byte 261 opens
        // level 257.
        const wchar_t* says;
    } cases[] = {
        {"empty", "", L"the page is empty"},
        {"not JSON", "report", L"the page is not JSON: Invalid value at byte 0"},
        {"not an object", "[1, 2]", L"the page: an object belongs here, not an array of 2 values"},
        {"cut short", invoice.substr(0, invoice.size() / 2), L"the page is not JSON: "},
        {"no closing brace", R"({"size": [100, 100])",
         L"the page is not JSON: Missing a comma or '}' after an object member at byte 19"},
        {"size of strings", R"({"size": ["wide", "tall"]})",
         L"size[0]: a whole number of 32 bits belongs here, not \"wide\""},
        {"size of three", R"({"size": [1, 2, 3]})",
         L"size: an array of 2 values belongs here, not an array of 3 values"},
        {"fractional length", R"({"margins": [1.5, 0, 0, 0]})",
         L"margins[0]: a whole number of 32 bits belongs here, not 1.5"},
        {"length beyond 32 bits", R"({"size": [4294967296, 1]})",
         L"size[0]: a whole number of 32 bits belongs here, "
         L"not 4294967296"},
        {"areas not a list", R"({"areas": {}})", L"areas: an array belongs here, not an object"},
        {"object without kind", R"({"areas": [{"objects": [{"rect": [0, 0, 1, 1]}]}]})",
         L"areas[0].objects[0]: an object with a \"kind\" belongs here"},
        {"unknown kind name", R"({"areas": [{"objects": [{"kind": "chart"}]}]})",
         L"areas[0].objects[0].kind: a number or one of \"line\", \"box\", "},
        {"colour by name", R"({"areas": [{"background": "navy"}]})",
         L"areas[0].background: a colour \"#RRGGBB\" or null belongs here, not \"navy\""},
        {"colour cut short", R"({"areas": [{"background": "#12345"}]})", L"not \"#12345\""},
        {"colour not hex", R"({"areas": [{"background": "#12345G"}]})", L"not \"#12345G\""},
        {"bold as text", R"({"areas": [{"objects": [{"kind": "run", "run": {"font": {"bold": "yes"}}}]}]})",
         L"areas[0].objects[0].run.font.bold: true or false belongs here, not \"yes\""},
        {"run of a number", R"({"areas": [{"objects": [{"kind": "field", "runs": [7]}]}]})",
         L"areas[0].objects[0].runs[0]: an object belongs here, not 7"},
        {"three sides", R"({"areas": [{"objects": [{"kind": "box", "format": {"sides": [null, null, null]}}]}]})",
         L"areas[0].objects[0].format.sides: an array of 4 values"},
        {"bad base64", R"({"areas": [{"objects": [{"kind": "picture", "type": "dib", "data": "A!=="}]}]})",
         L"areas[0].objects[0].data: base64 text belongs here"},
        {"negative grid", R"({"areas": [{"objects": [{"kind": "grid", "rows": -1, "columns": 2}]}]})",
         L"areas[0].objects[0].rows: a whole number from 0, of 32 bits belongs here, not -1"},
        {"huge grid", R"({"areas": [{"objects": [{"kind": "grid", "rows": 100000, "columns": 100000}]}]})",
         L"areas[0].objects[0]: a grid of at most 1048576 rows times columns"},
        {"invalid UTF-8", "{\"areas\": [{\"objects\": [{\"kind\": \"field\", \"runs\": [\"\xC3\x28\"]}]}]}",
         L"the page is not JSON: Invalid encoding in string at byte 52"},
        {"groups nested absurdly deep", groups, L": objects nested at most 32 deep belongs here"},
        {"sub-pages nested absurdly deep", subpages, L": objects nested at most 32 deep belongs here"},
        {"lists nested absurdly deep", R"({"x": )" + nested("[", "]", 100000, "") + "}",
         L"brackets nested more than 256 deep at byte 261"},
    };
    const auto modeller = newExactModeller();
    for (const auto& [what, page, says] : cases) {
        // A good page is loaded before each bad one. Without it, the checks at the end of the loop
        // could not show that a failed load drops the page that was there before.
        ASSERT_HRESULT_SUCCEEDED(tryLoad(modeller.Get(), invoice));
        // Clears the error information of this thread, so that what is read below was set by the
        // refused load and is not left over from an earlier case.
        SetErrorInfo(0, nullptr);
        EXPECT_HRESULT_FAILED(tryLoad(modeller.Get(), page)) << what;
        ComPtr<IErrorInfo> error;
        UniqueBstr description;
        // GetErrorInfo returns S_FALSE when there is nothing to fetch, and that counts as success.
        // The comparison with S_OK is therefore needed, and it protects the use of the pointer
        // below.
        ASSERT_EQ(GetErrorInfo(0, &error), S_OK) << what;
        error->GetDescription(description.put());
        EXPECT_THAT(std::wstring(description.get()), ::testing::HasSubstr(says)) << what;
        ComPtr<IPageContents> contents;
        EXPECT_HRESULT_FAILED(modeller->getPageContents(&contents)) << what;
        EXPECT_FALSE(contents) << what;
    }
    int32_t size = 10;
    EXPECT_HRESULT_FAILED(modeller->loadPageFromMemory(nullptr, &size));
    // The size must be set again, because the parameter is also an output. Here the pointer is
    // good and the length is zero, the counterpart of the null pointer above.
    size = 0;
    EXPECT_HRESULT_FAILED(modeller->loadPageFromMemory("{}", &size));
}

// Each prefix of a page is placed right before memory that cannot be read: every one is refused, and none is read
// past its end.
TEST_F(PageModelTest, EveryPrefixOfAPageIsRefusedWithoutReadingPastIt)
{
    const std::string page = R"({"areas": [{"kind": "header", "background": "#102030", "objects": [
        {"kind": "field", "rect": [1, 2, 3, 4], "runs": ["A\u00e9", {"text": "b", "font": {"bold": true}}]},
        {"kind": "picture", "type": "dib", "data": "AAECAw=="}]}], "number": 12})";
    const auto modeller = newExactModeller();
    for (size_t length = 1; length <= page.size(); ++length) {
        const qpe::test::GuardedCopy prefix(page.data(), length);
        // The size is set afresh for each round, since the load may write to it.
        int32_t size = static_cast<int32_t>(length);
        const HRESULT result = modeller->loadPageFromMemory(prefix.data(), &size);
        // The full length has to succeed. Without that, a load that refused everything put into
        // guarded memory would pass the test.
        if (length < page.size())
            EXPECT_HRESULT_FAILED(result) << length;
        else
            EXPECT_HRESULT_SUCCEEDED(result);
    }
}

TEST_F(PageModelTest, ModestNestingAndUnknownKeysAreAccepted)
{
    // Three keys here mean nothing to the model: "note", "any" and "colour". They are skipped with
    // whatever they hold. The 20 groups and the field inside them remain below the limit of 32
    // that the test of malformed pages goes past.
    const std::string groups = R"({"note": {"any": [[[1]]]}, "areas": [{"objects": [)" +
                               nested(R"({"kind": "group", "colour": "teal", "objects": [)", "]}", 20,
                                      R"({"kind": "field", "runs": ["deep"]})") +
                               "]}]}";
    const auto modeller = loadPage(groups);
    ComPtr<IPageObject> object = objectsOf(areasOf(contentsOf(modeller.Get()).Get())[0].Get())[0];
    for (int level = 0; level < 20; ++level) {
        ComPtr<IPageObject> child;
        ASSERT_HRESULT_SUCCEEDED(as<IPageGroup>(object.Get())->getObject(0, &child));
        // Moves one level down. Assigning releases the parent, and the child lives on by its own
        // reference, so the walk holds one object at a time.
        object = child;
    }
    EXPECT_EQ(textOf(object.Get()), L"deep");
}

TEST_F(PageModelTest, MemoryLoadTellsHowManyBytesThePageTook)
{
    const std::string first = R"({"number": 1})", second = R"({"number": 2})";
    const std::string both = first + "\n" + second + "\n";
    const auto modeller = newExactModeller();
    // The parameter works in both directions: it goes in as the number of bytes available and
    // comes back as the number the page took. Here 28 goes in and 13 comes out, without the
    // newline that follows the first page.
    int32_t size = static_cast<int32_t>(both.size());
    ASSERT_HRESULT_SUCCEEDED(modeller->loadPageFromMemory(both.data(), &size));
    EXPECT_EQ(size, static_cast<int32_t>(first.size()));
    // The remaining 15 bytes begin with that newline, so the second load also shows that white
    // space before a page is accepted. A reader can step through a buffer of several pages in this
    // way.
    int32_t rest = static_cast<int32_t>(both.size()) - size;
    ASSERT_HRESULT_SUCCEEDED(modeller->loadPageFromMemory(both.data() + size, &rest));
    ComPtr<IPageInfo> info;
    uint32_t number = 0;
    ASSERT_HRESULT_SUCCEEDED(modeller->getPageInfo(&info));
    ASSERT_HRESULT_SUCCEEDED(info->getPageNumber(&number));
    EXPECT_EQ(number, 2u);
}

TEST_F(PageModelTest, FileLoadReadsAPageAndRefusesAMissingFile)
{
    const auto modeller = newExactModeller();
    UniqueBstr path(SysAllocString(samplePath(L"listing", 3).c_str()));
    ASSERT_HRESULT_SUCCEEDED(modeller->loadPageFile(path.get()));
    ComPtr<IPageInfo> info;
    uint32_t number = 0, context = 0;
    ASSERT_HRESULT_SUCCEEDED(modeller->getPageInfo(&info));
    ASSERT_HRESULT_SUCCEEDED(info->getPageNumber(&number));
    ASSERT_HRESULT_SUCCEEDED(modeller->getPageContext(&context));
    EXPECT_EQ(number, 3u);
    EXPECT_EQ(context, 3u);

    UniqueBstr missing(SysAllocString((samplePath(L"listing", 3) + L".missing").c_str()));
    EXPECT_HRESULT_FAILED(modeller->loadPageFile(missing.get()));
    // The failed load has removed the page loaded before, as a failed load from memory does.
    // ReleaseAndGetAddressOf lets go of the earlier page info before the pointer is used as an
    // output again.
    EXPECT_HRESULT_FAILED(modeller->getPageInfo(info.ReleaseAndGetAddressOf()));
}

TEST_F(PageModelTest, FileMayBeginWithAByteOrderMarkButHoldsNothingAfterThePage)
{
    wchar_t folder[MAX_PATH], path[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
    // With 0 as its third argument, GetTempFileNameW picks an unused name and creates an empty
    // file under it. CREATE_ALWAYS below overwrites that file each time.
    ASSERT_NE(GetTempFileNameW(folder, L"epf", 0, path), 0u);
    const auto loadWritten = [&](const std::string& bytes) {
        {
            // The file is opened without sharing, so it cannot be opened again while this handle
            // lives. The inner block closes it before the load, and without that block the load
            // would fail for the wrong reason.
            UniqueFile file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            DWORD written = 0;
            EXPECT_TRUE(WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        }
        UniqueBstr name(SysAllocString(path));
        // A new modeller for each load keeps the result of one case from depending on the case
        // before it.
        return newExactModeller()->loadPageFile(name.get());
    };
    EXPECT_HRESULT_SUCCEEDED(loadWritten("\xEF\xBB\xBF{\"number\": 4}\r\n"));
    // Loading from memory stops after the first page and tells its length; loading from a file has
    // no way to report the rest, so a second page is an error. The line break after the page in
    // the case above is allowed.
    EXPECT_HRESULT_FAILED(loadWritten("{\"number\": 4}\n{\"number\": 5}\n"));
    DeleteFileW(path);
}

TEST_F(PageModelTest, ObjectsOutliveTheLoadOfTheNextPage)
{
    const auto modeller = loadSample(L"invoice", 1);
    // The temporary contents, area and object list are gone after this statement. From here on the
    // title is held by its own pointer alone, and it must keep what it needs of the page alive.
    const auto title = objectsOf(areasOf(contentsOf(modeller.Get()).Get())[0].Get())[2];
    ASSERT_HRESULT_SUCCEEDED(tryLoad(modeller.Get(), "{}"));
    EXPECT_EQ(textOf(title.Get()), L"INVOICE");
    // An empty JSON object is a valid page without areas, so the load above succeeded and did
    // replace the invoice.
    EXPECT_TRUE(areasOf(contentsOf(modeller.Get()).Get()).empty());
}

TEST_F(PageModelTest, OptionalInterfacesCanBeWithheld)
{
    const auto modeller = loadSample(L"invoice", 1);
    const auto header = objectsOf(areasOf(contentsOf(modeller.Get()).Get())[0].Get());
    // The run and the paragraph are fetched before anything is withheld. The refusals below
    // therefore show that withholding acts on objects that already exist, at the moment of the
    // query.
    ComPtr<IPageRun> run;
    ASSERT_HRESULT_SUCCEEDED(as<IPageField>(header[2].Get())->getRun(0, &run));
    ComPtr<IPageParagraph> paragraph;
    ASSERT_HRESULT_SUCCEEDED(as<IPageText>(header[1].Get())->getParagraph(0, &paragraph));

    ComPtr<IPageRun2> run2;
    ComPtr<IPageRun3> run3;
    ComPtr<IPageParagraph2> paragraph2;
    ComPtr<IExactModeller2> modeller2;
    hooks().withhold(IID_IPageRun2);
    hooks().withhold(IID_IPageRun3);
    hooks().withhold(IID_IPageParagraph2);
    hooks().withhold(IID_IExactModeller2);
    EXPECT_EQ(run->QueryInterface(IID_PPV_ARGS(&run2)), E_NOINTERFACE);
    EXPECT_EQ(run->QueryInterface(IID_PPV_ARGS(&run3)), E_NOINTERFACE);
    EXPECT_EQ(paragraph->QueryInterface(IID_PPV_ARGS(&paragraph2)), E_NOINTERFACE);
    EXPECT_EQ(modeller->QueryInterface(IID_PPV_ARGS(&modeller2)), E_NOINTERFACE);
    // Lifts the withholding for one interface and leaves the others in place; reset below lifts
    // those that remain.
    hooks().withhold(IID_IPageRun3, false);
    EXPECT_HRESULT_SUCCEEDED(run->QueryInterface(IID_PPV_ARGS(&run3)));
    hooks().reset();
    EXPECT_HRESULT_SUCCEEDED(run->QueryInterface(IID_PPV_ARGS(&run2)));
    EXPECT_HRESULT_SUCCEEDED(paragraph->QueryInterface(IID_PPV_ARGS(&paragraph2)));
}

// Declared ahead because the two overloads call each other: contents lead to objects, and a
// sub-page object leads back to contents.
void collectKinds(IPageObject* object, std::set<uint32_t>& kinds, std::set<uint32_t>& pictures);

// Walks the areas first and then the drawing objects, which are not part of an area. The sets are
// passed by reference and only grow, so one pair can gather the findings of many pages. The return
// type is void because the fatal assertions inside need it; such an assertion leaves just the
// current call.
void collectKinds(IPageContents* contents, std::set<uint32_t>& kinds, std::set<uint32_t>& pictures)
{
    for (const auto& area : areasOf(contents))
        for (const auto& object : objectsOf(area.Get()))
            collectKinds(object.Get(), kinds, pictures);
    uint32_t drawings = 0;
    ASSERT_HRESULT_SUCCEEDED(contents->getDrawingObjectCount(&drawings));
    for (uint32_t i = 0; i < drawings; ++i) {
        ComPtr<IPageObject> drawing;
        ASSERT_HRESULT_SUCCEEDED(contents->getDrawingObject(i, &drawing));
        collectKinds(drawing.Get(), kinds, pictures);
    }
}

void collectKinds(IPageObject* object, std::set<uint32_t>& kinds, std::set<uint32_t>& pictures)
{
    const uint32_t kind = kindOf(object);
    kinds.insert(kind);
    // Filled for groups and grids only. For other kinds it remains empty and the loop at the end
    // does nothing, while a sub-page is followed through the overload for contents.
    std::vector<ComPtr<IPageObject>> children;
    if (kind == QPE_OBJECT_PICTURE) {
        uint32_t type = 0;
        ASSERT_HRESULT_SUCCEEDED(as<IPagePicture>(object)->getPictureType(&type));
        pictures.insert(type);
    } else if (kind == QPE_OBJECT_GROUP) {
        const auto group = as<IPageGroup>(object);
        uint32_t count = 0;
        ASSERT_HRESULT_SUCCEEDED(group->getObjectCount(&count));
        // The vector gets its full size before the loop, so that there is a pointer to fill at
        // each index.
        children.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            ASSERT_HRESULT_SUCCEEDED(group->getObject(i, &children[i]));
    } else if (kind == QPE_OBJECT_GRID) {
        ComPtr<IPageGridCell> cell;
        // A grid is sampled, not searched: the first object of cell (1, 1) stands for the rest. A
        // sample grid must therefore have at least two rows and two columns and an object in that
        // cell, and a kind that occurs elsewhere in a grid is not found.
        ASSERT_HRESULT_SUCCEEDED(as<IPageGrid>(object)->getCell(1, 1, &cell));
        children.resize(1);
        ASSERT_HRESULT_SUCCEEDED(cell->getObject(0, &children[0]));
    } else if (kind == QPE_OBJECT_SUBPAGE) {
        ComPtr<IPageContents> contents;
        ASSERT_HRESULT_SUCCEEDED(as<IPageSubPage>(object)->getContents(&contents));
        collectKinds(contents.Get(), kinds, pictures);
    }
    for (const auto& child : children)
        collectKinds(child.Get(), kinds, pictures);
}

TEST_F(PageModelTest, SamplesTogetherUseEveryObjectKindAndPictureType)
{
    std::set<uint32_t> kinds, pictures;
    // The sets gather over five pages, so a kind needs to occur on just one of them. Pairs give
    // the report and its number of pages, counted from 1.
    for (const auto& [report, pages] : {std::pair{L"invoice", 1}, {L"listing", 3}, {L"crosstab", 1}})
        for (int page = 1; page <= pages; ++page)
            collectKinds(contentsOf(loadSample(report, page).Get()).Get(), kinds, pictures);
    // Comparing whole sets works both ways: the test fails if a sample loses the last use of a
    // kind, and also if a new code turns up that is not listed here.
    EXPECT_EQ(kinds, std::set<uint32_t>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(pictures, std::set<uint32_t>({QPE_PICTURE_WMF, QPE_PICTURE_EMF, QPE_PICTURE_DIB, QPE_PICTURE_JPEG}));
}

// Every call of a walk over every sample page fails once, in turn: the failure comes back, nothing crashes and
// nothing stays alive.
TEST_F(PageModelTest, EveryCallCanFailWithoutLeaks)
{
    const std::string pages[] = {readFile(samplePath(L"invoice", 1)), readFile(samplePath(L"listing", 1)),
                                 readFile(samplePath(L"crosstab", 1))};
    for (const auto& page : pages) {
        const auto modeller = loadPage(page);
        // With 0 no call is made to fail, so this first walk runs to its end and the count read
        // after it is the number of calls one walk makes.
        hooks().failCall(0);
        ASSERT_HRESULT_SUCCEEDED(walkPageModel(modeller.Get()));
        const uint32_t calls = hooks().callCount();
        // Guards the loop below: if the count were 0 or very small, the loop would test little or
        // nothing and still pass.
        ASSERT_GT(calls, 100u);
        for (uint32_t n = 1; n <= calls; ++n) {
            hooks().failCall(n);
            // The failing call must be reached and its own error must come back through the walk.
            // Any other result, success included, means that a failure was swallowed or replaced
            // on the way.
            ASSERT_EQ(walkPageModel(modeller.Get()), E_FAIL) << "call " << n;
            // The one object left is the modeller held by this test. A higher count means that the
            // walk did not release something on the path where this call failed.
            ASSERT_EQ(hooks().liveObjects(), 1) << "call " << n;
        }
        // Stops the failing of calls before the next round, which loads its page before it reaches
        // the failCall(0) at its own start.
        hooks().failCall(0);
    }
}

} // namespace
} // namespace qpe::test
