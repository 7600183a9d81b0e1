// Grids: a frame shape, each cell's background and objects, and the grid lines, at their page positions. A grid
// wider than the page goes on in further pieces, one horizontal page each.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"
#include "foundation/owners.h"

#include <wrl/client.h>

#include <algorithm>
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
    return guardedNoMemoryFails([&] {
        required(object);
        check(writeGridBody(object, 0, xOffset));
        check(flushBuffer());
        check(spool.goUpToLevel(0));
    });
}

// What stays the same from one piece of a grid to the next, and how far each row has come.
struct RTFPageFormatter::GridWalk
{
    IPageGrid& grid;
    IPageFormat* format = nullptr;
    BSTR link = nullptr;
    FrameRect frame;
    std::uint32_t rows = 0, columns = 0, lineCount = 0;
    // The first column of each row walked so far that an earlier piece did not finish. It grows with the rows the
    // model answers for, never by the row count it reports.
    std::vector<std::uint32_t> nextColumn;
    std::uint32_t startColumn = 0;
    // The cells whose objects are written: each cell's objects are written once, in the first piece it shows in.
    std::unordered_set<std::uint32_t> cellsWritten;
};

// One piece: the horizontal page it stands on, its offset and its right edge, and the cells shown in it.
struct RTFPageFormatter::GridPiece
{
    std::int64_t offset = 0;
    std::int64_t level = 0;
    std::int64_t edge = 0;
    // The cells shown in this piece, written once however many positions they span, and those of them that reach
    // past the right edge, where their rows stop.
    std::unordered_set<std::uint32_t> shown, reachingOn;
};

// Writes the piece that starts at startColumn and every piece that continues it. A piece holds, in the node of its
// own horizontal page, its own hyperlink field, the grid's frame, the backgrounds of the cells visible on that page
// and the grid lines; each cell's objects are written once, in the piece where the cell first shows, and find their
// own horizontal pages. A cell that reaches past the right edge shows again in the next piece, and a row goes on
// in the next piece from the first cell it could not finish.
Status RTFPageFormatter::writeGridBody(IPageObject* object, std::uint32_t startColumn, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(object);
        const FrameRect frame = frameRectOf(*object);
        ComPtr<IPageGrid> grid;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&grid)));
        GridWalk walk{*grid.Get()};
        walk.frame = frame;
        checkHr(grid->getDimensions(&walk.rows, &walk.columns));
        // A grid without positions has nothing to show, whatever else it gives.
        if (walk.rows == 0 || walk.columns == 0)
            return;
        ComPtr<IPageFormat> format;
        checkHr(object->getFormat(&format));
        walk.format = format.Get();
        UniqueBstr link;
        if (FAILED(object->getHyperlink(link.put())))
            link.reset();
        walk.link = link.get();
        checkHr(grid->getLineCount(&walk.lineCount));
        walk.startColumn = startColumn;

        for (std::int64_t offset = xOffset;; offset += pageSetup.width) {
            bool more = false;
            check(writeGridPiece(walk, offset, &more));
            // A page width of 0 gives no edge to go past: the whole grid is one piece.
            if (!more || pageSetup.width == 0)
                break;
        }
    });
}

// One piece of a grid on the horizontal page at `offset`; `more` says whether a row goes on in the next piece.
Status RTFPageFormatter::writeGridPiece(GridWalk& walk, std::int64_t offset, bool* more)
{
    return guardedNoMemoryFails([&] {
        GridPiece piece;
        piece.offset = offset;
        piece.level = pageSetup.width == 0 ? 0 : offset / static_cast<std::int64_t>(pageSetup.width);
        piece.edge = pageSetup.width == 0 ? INT64_MAX : offset + pageSetup.width;

        check(moveToHorizontalPage(piece.level));
        if (hasLink(walk.link))
            check(beginHyperlink(walk.link));
        if (walk.format)
            check(writeFrameShape(walk.format, clampTwips(walk.frame.x - offset), walk.frame.y, walk.frame.width,
                                  walk.frame.height));

        *more = false;
        for (std::uint32_t r = 0; r < walk.rows; ++r) {
            bool rowGoesOn = false;
            check(writeGridRow(walk, piece, r, &rowGoesOn));
            *more = *more || rowGoesOn;
        }

        check(moveToHorizontalPage(piece.level));
        for (std::uint32_t i = 0; i < walk.lineCount; ++i) {
            ComPtr<IPageLine> line;
            checkHr(walk.grid.getLine(i, &line));
            if (line)
                check(writeGridLine(line.Get(), clampTwips(offset)));
        }
        if (hasLink(walk.link))
            check(endHyperlink(walk.link));
        check(flushBuffer());
    });
}

// The cells of one row that show in a piece, from the first that no earlier piece finished up to the first that
// begins beyond the piece's edge or reaches past it; `goesOn` says whether the row has cells left for the next piece.
Status RTFPageFormatter::writeGridRow(GridWalk& walk, GridPiece& piece, std::uint32_t row, bool* goesOn)
{
    return guardedNoMemoryFails([&] {
        // Rows are walked in order, so a row met for the first time is the next one.
        if (row == walk.nextColumn.size())
            walk.nextColumn.push_back(walk.startColumn);
        std::uint32_t c = walk.nextColumn[row];
        for (; c < walk.columns; ++c) {
            ComPtr<IPageGridCell> cell;
            checkHr(walk.grid.getCell(row, c, &cell));
            required(cell.Get(), Status::failed);
            std::uint32_t id = 0;
            checkHr(cell->getCellId(&id));
            if (piece.shown.count(id)) {
                // A cell that spans positions is written once a piece.
                if (piece.reachingOn.count(id))
                    break;
                continue;
            }
            const CellBox box = boxOf(*cell.Get());
            if (box.x > piece.edge)
                break;
            check(moveToHorizontalPage(piece.level));
            if (walk.cellsWritten.insert(id).second) {
                check(writeGridCell(cell.Get(), clampTwips(piece.offset)));
            } else {
                COLORREF background = kNoColor;
                checkHr(cell->getBackgroundColor(&background));
                check(writeBackgroundRect(clampTwips(box.x - piece.offset), box.y, box.width, box.height, background));
            }
            piece.shown.insert(id);
            if (static_cast<std::int64_t>(box.x) + box.width > piece.edge) {
                piece.reachingOn.insert(id);
                break;
            }
        }
        walk.nextColumn[row] = c;
        *goesOn = c < walk.columns;
    });
}

Status RTFPageFormatter::writeGridCell(IPageGridCell* cell, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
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
    return guardedNoMemoryFails([&] {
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
        check(writeWords(*this, "\\shpleft", left, "\\shptop", top, "\\shpright", right, "\\shpbottom", bottom));
        // Unlike the other shapes, a grid line stands in front of the text.
        check(writeString("\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt0"));
        check(writeShapeType(ShapeKind::Line, /*behindText=*/false));
        const LineLook look = lookOf(*line);
        check(writeLineShapeProperties(look.width, look.color, look.style));
        check(endShape());
    });
}

} // namespace qpe
