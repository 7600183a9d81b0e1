// The interfaces of line, box, picture, group, sub-page and grid objects, and grid cells.

#include "objects.h"

#include "foundation/owners.h"

#include <cstring>

namespace qpe::modellers {
namespace {

// Used for objects that have no stroke, so code reading a StrokeView needs no null test. It has
// static storage, so a LineObject can keep its address without owning it.
const Stroke kNoStroke = noStroke();

} // namespace

// A line object lies along the top edge of its rectangle, or along the left edge when it is taller than wide.
StrokeView PageObject::lineView() const
{
    const Rect& r = object_->rect;
    const Stroke* stroke = object_->stroke ? &*object_->stroke : &kNoStroke;
    // A rectangle of 100 by 0 takes the top edge, 0 by 50 the left, and a square of 40 by 40 the
    // top. The edge matters only when the stroke has no points of its own.
    return {stroke, edgeOf(r, r.width >= r.height ? QPE_SIDE_TOP : QPE_SIDE_LEFT)};
}

HRESULT PageObject::getColor(COLORREF* color)
{
    return modelCall([&] { return put(color, lineView().stroke->color); });
}

HRESULT PageObject::getEndPoints(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2)
{
    return modelCall([&] {
        // All four pointers are required and tested before anything is written, so a failing call
        // leaves every value as it was.
        if (!x1 || !y1 || !x2 || !y2)
            return E_POINTER;
        // Kept as a named local because p may refer to the array inside it.
        const StrokeView view = lineView();
        // Points given with the stroke win over the edge worked out from the rectangle.
        const auto& p = view.stroke->points ? *view.stroke->points : view.edge;
        *x1 = p[0];
        *y1 = p[1];
        *x2 = p[2];
        *y2 = p[3];
        return S_OK;
    });
}

HRESULT PageObject::getPitch(int32_t* pitch)
{
    return modelCall([&] { return put(pitch, lineView().stroke->pitch); });
}

HRESULT PageObject::getWidth(int32_t* width)
{
    return modelCall([&] { return put(width, lineView().stroke->width); });
}

HRESULT PageObject::getStyle(uint32_t* style)
{
    return modelCall([&] { return put(style, lineView().stroke->style()); });
}

HRESULT PageObject::getSide(uint32_t side, IPageLine** line)
{
    return modelCall([&] {
        // The whole outline is one stroke, so 0 is the only side accepted. The edge passed on
        // below is the top one whatever the shape, unlike in lineView.
        if (side != 0)
            return E_INVALIDARG;
        const Stroke* stroke = object_->stroke ? &*object_->stroke : &kNoStroke;
        return create<LineObject>(line, page_, StrokeView{stroke, edgeOf(object_->rect, QPE_SIDE_TOP)});
    });
}

HRESULT PageObject::getFillColor(COLORREF* color)
{
    return modelCall([&] { return put(color, object_->fill); });
}

HRESULT PageObject::getCornerSize(int32_t* width, int32_t* height)
{
    return modelCall([&] { return put(width, object_->cornerWidth, height, object_->cornerHeight); });
}

HRESULT PageObject::getData(uint32_t format, SAFEARRAY** data)
{
    return modelCall([&] {
        if (!data)
            return E_POINTER;
        *data = nullptr;
        const std::vector<uint8_t>* found = pictureData(*page_, object_->picture, format);
        // Having no bytes is no error: the caller gets S_OK with the null set above, and so must
        // test the pointer.
        if (!found)
            return S_OK;
        const std::vector<uint8_t>& bytes = *found;
        // One dimension of bytes with lower bound 0. The owner frees the array if a later step
        // returns early; release() below passes it to the caller, who then has to destroy it.
        UniqueSafeArray array(SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size())));
        if (!array)
            return E_OUTOFMEMORY;
        void* target = nullptr;
        if (const HRESULT hr = SafeArrayAccessData(array.get(), &target); FAILED(hr))
            return hr;
        std::memcpy(target, bytes.data(), bytes.size());
        // Has to come before the array is handed over: SafeArrayAccessData locks it, and a locked
        // array cannot be destroyed.
        SafeArrayUnaccessData(array.get());
        *data = array.release();
        return S_OK;
    });
}

HRESULT PageObject::getPictureType(uint32_t* type)
{
    return modelCall([&] { return put(type, object_->picture.type); });
}

HRESULT PageObject::getNaturalSize(int32_t* width, int32_t* height)
{
    return modelCall([&] { return put(width, object_->picture.naturalWidth, height, object_->picture.naturalHeight); });
}

HRESULT PageObject::getObjectCount(uint32_t* count)
{
    // The count also takes counts.objects into account, whereas getObject checks its index against
    // the children held.
    return modelCall([&] { return put(count, reportedCount(object_->counts.objects, object_->children.size())); });
}

HRESULT PageObject::getObject(uint32_t index, IPageObject** object)
{
    return modelCall([&] {
        if (index >= object_->children.size())
            return E_INVALIDARG;
        return create<PageObject>(object, page_, &object_->children[index]);
    });
}

HRESULT PageObject::getContents(IPageContents** contents)
{
    return modelCall([&] { return create<ContentsObject>(contents, page_, object_->contents.get()); });
}

HRESULT PageObject::getDimensions(uint32_t* rows, uint32_t* columns)
{
    // Precondition for this method and the three below: the object has a grid.
    return modelCall([&] { return put(rows, object_->grid->rows, columns, object_->grid->columns); });
}

HRESULT PageObject::getCell(uint32_t row, uint32_t column, IPageGridCell** cell)
{
    return modelCall([&] {
        const Grid& grid = *object_->grid;
        if (row >= grid.rows || column >= grid.columns)
            return E_INVALIDARG;
        // Places run row by row: with 4 columns, row 1 and column 2 give 1 * 4 + 2 = 6. cellAt
        // therefore needs rows * columns entries. Widening row to size_t first lets a 64-bit build
        // multiply without wrapping at 32 bits.
        const int32_t at = grid.cellAt[size_t{row} * grid.columns + column];
        // A place inside the grid can be without a cell. ERROR_NOT_FOUND tells that apart from the
        // E_INVALIDARG of a place outside the grid.
        if (at < 0)
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        return create<CellObject>(cell, page_, &grid.cells[static_cast<size_t>(at)]);
    });
}

HRESULT PageObject::getLineCount(uint32_t* count)
{
    return modelCall([&] { return put(count, reportedCount(object_->counts.lines, object_->grid->lines.size())); });
}

HRESULT PageObject::getLine(uint32_t index, IPageLine** line)
{
    return modelCall([&] {
        const Grid& grid = *object_->grid;
        if (index >= grid.lines.size())
            return E_INVALIDARG;
        // The edge is the same for each grid line, the top of the grid's rectangle; only points in
        // the stroke itself place a line elsewhere.
        return create<LineObject>(line, page_, StrokeView{&grid.lines[index], edgeOf(object_->rect, QPE_SIDE_TOP)});
    });
}

void* CellObject::find(REFIID iid)
{
    return is<IPageGridCell>(iid) ? static_cast<IPageGridCell*>(this) : nullptr;
}

HRESULT CellObject::getCellId(uint32_t* id)
{
    return modelCall([&] { return put(id, cell_->id); });
}

HRESULT CellObject::getBackgroundColor(COLORREF* color)
{
    return modelCall([&] { return put(color, cell_->background); });
}

HRESULT CellObject::getSize(int32_t* width, int32_t* height)
{
    return modelCall([&] { return put(width, cell_->rect.width, height, cell_->rect.height); });
}

HRESULT CellObject::getPosition(int32_t* x, int32_t* y)
{
    return modelCall([&] { return put(x, cell_->rect.x, y, cell_->rect.y); });
}

HRESULT CellObject::getObjectCount(uint32_t* count)
{
    // Just the number of objects held, with no reported figure involved, so it matches the range
    // that getObject accepts.
    return modelCall([&] { return put(count, cell_->objects.size()); });
}

HRESULT CellObject::getObject(uint32_t index, IPageObject** object)
{
    return modelCall([&] {
        if (index >= cell_->objects.size())
            return E_INVALIDARG;
        return create<PageObject>(object, page_, &cell_->objects[index]);
    });
}

} // namespace qpe::modellers
