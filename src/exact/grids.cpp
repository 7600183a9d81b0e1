// Grids: a frame shape, each cell's background and objects, and the grid lines, at their page positions. A grid
// wider than the page goes on in further pieces, one horizontal page each.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"
#include "foundation/owners.h"

#include <wrl/client.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

struct CellBox
{
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

CellBox boxOf(IPageGridCell& cell)
{
    CellBox box;
    checkHr(cell.getPosition(&box.x, &box.y));
    checkHr(cell.getSize(&box.width, &box.height));
    return box;
}

} // namespace

Status RTFPageFormatter::writeGridObject(IPageObject* object, Twips xOffset)
{
    return guarded([&] {
        required(object);
        check(writeGridBody(object, 0, xOffset));
        check(flushBuffer());
        check(spool.goUpToLevel(0));
    });
}

// Writes the piece that starts at startColumn and every piece that continues it. A piece holds, in the node of its
// own horizontal page, its own hyperlink field, the grid's frame, the backgrounds of the cells visible on that page
// and the grid lines; each cell's objects are written once, in the piece where the cell first shows, and find their
// own horizontal pages. A cell that reaches past the right edge shows again in the next piece, and a row goes on
// in the next piece from the first cell it could not finish.
Status RTFPageFormatter::writeGridBody(IPageObject* object, std::uint32_t startColumn, Twips xOffset)
{
    return guarded([&] {
        required(object);
        std::int32_t x = 0, y = 0, width = 0, height = 0;
        checkHr(object->getPosition(&x, &y));
        checkHr(object->getSize(&width, &height));
        ComPtr<IPageGrid> grid;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&grid)));
        std::uint32_t rows = 0, columns = 0;
        checkHr(grid->getDimensions(&rows, &columns));
        ComPtr<IPageFormat> format;
        checkHr(object->getFormat(&format));
        UniqueBstr link;
        if (FAILED(object->getHyperlink(link.put())))
            link.reset();
        const bool linked = link && SysStringLen(link.get()) > 0;
        std::uint32_t lineCount = 0;
        checkHr(grid->getLineCount(&lineCount));

        std::vector<std::uint32_t> nextColumn(rows, startColumn);
        std::unordered_set<std::uint32_t> cellsWritten;
        std::int64_t offset = xOffset;
        for (bool more = true; more;) {
            const std::int64_t level = pageWidth == 0 ? 0 : offset / static_cast<std::int64_t>(pageWidth);
            const Twips pieceOffset = clampTwips(offset);
            // A page width of 0 gives no edge to go past: the whole grid is one piece.
            const std::int64_t edge = pageWidth == 0 ? INT64_MAX : offset + pageWidth;

            check(moveToHorizontalPage(level));
            if (linked)
                check(beginHyperlink(link.get()));
            if (format)
                check(writeFrameShape(format.Get(), clampTwips(x - offset), y, width, height));

            std::unordered_set<std::uint32_t> shownHere, reachingOn;
            more = false;
            for (std::uint32_t r = 0; r < rows; ++r) {
                std::uint32_t c = nextColumn[r];
                for (; c < columns; ++c) {
                    ComPtr<IPageGridCell> cell;
                    checkHr(grid->getCell(r, c, &cell));
                    required(cell.Get(), Status::failed);
                    std::uint32_t id = 0;
                    checkHr(cell->getCellId(&id));
                    if (shownHere.count(id)) {
                        // A cell that spans positions is written once a piece.
                        if (reachingOn.count(id))
                            break;
                        continue;
                    }
                    const CellBox box = boxOf(*cell.Get());
                    if (box.x > edge)
                        break;
                    check(moveToHorizontalPage(level));
                    if (cellsWritten.insert(id).second) {
                        check(writeGridCell(cell.Get(), pieceOffset));
                    } else {
                        COLORREF background = kNoColor;
                        checkHr(cell->getBackgroundColor(&background));
                        check(
                            writeBackgroundRect(clampTwips(box.x - offset), box.y, box.width, box.height, background));
                    }
                    shownHere.insert(id);
                    if (static_cast<std::int64_t>(box.x) + box.width > edge) {
                        reachingOn.insert(id);
                        break;
                    }
                }
                nextColumn[r] = c;
                more = more || c < columns;
            }

            check(moveToHorizontalPage(level));
            for (std::uint32_t i = 0; i < lineCount; ++i) {
                ComPtr<IPageLine> line;
                checkHr(grid->getLine(i, &line));
                if (line)
                    check(writeGridLine(line.Get(), pieceOffset));
            }
            if (linked)
                check(endHyperlink(link.get()));
            check(flushBuffer());
            if (pageWidth == 0)
                break;
            offset += pageWidth;
        }
    });
}

Status RTFPageFormatter::writeGridCell(IPageGridCell* cell, Twips xOffset)
{
    return guarded([&] {
        required(cell);
        const CellBox box = boxOf(*cell);
        COLORREF background = kNoColor;
        checkHr(cell->getBackgroundColor(&background));
        check(writeBackgroundRect(clampTwips(static_cast<std::int64_t>(box.x) - xOffset), box.y, box.width, box.height,
                                  background));
        std::uint32_t count = 0;
        checkHr(cell->getObjectCount(&count));
        for (std::uint32_t i = 0; i < count; ++i) {
            ComPtr<IPageObject> child;
            checkHr(cell->getObject(i, &child));
            if (child)
                check(writeObject(child.Get(), xOffset, /*lastChild=*/false));
        }
    });
}

Status RTFPageFormatter::writeGridLine(IPageLine* line, Twips xOffset)
{
    return guarded([&] {
        required(line);
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        checkHr(line->getEndPoints(&x1, &y1, &x2, &y2));
        check(beginShape());
        check(writeString("{\\*\\shpinst"));
        // The shape runs from the top-left to the bottom-right corner of the line's rectangle. The ends are moved
        // onto the piece's horizontal page in 64 bits and kept within the range of a length.
        const Twips left1 = clampTwips(static_cast<std::int64_t>(x1) - xOffset);
        const Twips left2 = clampTwips(static_cast<std::int64_t>(x2) - xOffset);
        const std::int32_t left = std::min(left1, left2), right = std::max(left1, left2);
        const std::int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
        const std::string place = "\\shpleft" + std::to_string(left) + "\\shptop" + std::to_string(top) + "\\shpright" +
                                  std::to_string(right) + "\\shpbottom" + std::to_string(bottom);
        check(writeString(place.c_str()));
        // Unlike the other shapes, a grid line stands in front of the text.
        check(writeString("\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt0"));
        check(writeShapeType(ShapeKind::Line, /*behindText=*/false));
        COLORREF color = 0;
        std::int32_t width = 0;
        std::uint32_t style = 0;
        checkHr(line->getColor(&color));
        checkHr(line->getWidth(&width));
        checkHr(line->getStyle(&style));
        check(writeLineShapeProperties(width, color, style));
        check(endShape());
    });
}

} // namespace qpe
