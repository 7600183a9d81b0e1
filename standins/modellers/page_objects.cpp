// Page information, contents, areas, and what every report object has: position, size, link and format.

#include "lengths.h"
#include "objects.h"

namespace qpe::modellers {

HRESULT putText(BSTR* out, const std::wstring& text)
{
    // Checked before the allocation, since a string made for a null pointer could be handed to no
    // one and would leak. The length is passed rather than found from a terminator, so a null
    // character inside the text survives and an empty text becomes an empty BSTR, not a null one.
    // The caller frees the string with SysFreeString.
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

void* PageInfoObject::find(REFIID iid)
{
    return is<IPageInfo>(iid) ? static_cast<IPageInfo*>(this) : nullptr;
}

HRESULT PageInfoObject::getPageSize(int32_t* width, int32_t* height)
{
    return modelCall([&] { return put(width, page_->width, height, page_->height); });
}

HRESULT PageInfoObject::getPageNumber(uint32_t* number)
{
    return modelCall([&] { return put(number, page_->number); });
}

HRESULT PageInfoObject::getMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    return modelCall([&] {
        // All four pointers are tested before the first write, so a call that fails with E_POINTER
        // leaves the caller's variables as they were.
        if (!left || !top || !right || !bottom)
            return E_POINTER;
        *left = page_->marginLeft;
        *top = page_->marginTop;
        *right = page_->marginRight;
        *bottom = page_->marginBottom;
        return S_OK;
    });
}

void* ContentsObject::find(REFIID iid)
{
    return is<IPageContents>(iid) ? static_cast<IPageContents*>(this) : nullptr;
}

HRESULT ContentsObject::getAreaCount(uint32_t* count)
{
    return modelCall([&] { return put(count, contents_->areas.size()); });
}

HRESULT ContentsObject::getArea(uint32_t index, IPageArea** area)
{
    return modelCall([&] {
        if (index >= contents_->areas.size())
            return E_INVALIDARG;
        // The area is handed on as a bare pointer into the page's vector. It stays good because
        // page_ goes with it and keeps the page alive, and because a loaded page is const, so the
        // vector does not grow and move its elements.
        return create<AreaObject>(area, page_, &contents_->areas[index]);
    });
}

HRESULT ContentsObject::getDrawingObject(uint32_t index, IPageObject** object)
{
    return modelCall([&] {
        if (index >= contents_->drawings.size())
            return E_INVALIDARG;
        return create<PageObject>(object, page_, &contents_->drawings[index]);
    });
}

HRESULT ContentsObject::getDrawingObjectCount(uint32_t* count)
{
    return modelCall([&] { return put(count, contents_->drawings.size()); });
}

void* AreaObject::find(REFIID iid)
{
    return is<IPageArea>(iid) ? static_cast<IPageArea*>(this) : nullptr;
}

HRESULT AreaObject::getAreaKind(uint32_t* kind)
{
    return modelCall([&] { return put(kind, area_->kind); });
}

HRESULT AreaObject::getPosition(int32_t* x, int32_t* y)
{
    return modelCall([&] { return put(x, area_->rect.x, y, area_->rect.y); });
}

HRESULT AreaObject::getSize(int32_t* width, int32_t* height)
{
    return modelCall([&] { return put(width, area_->rect.width, height, area_->rect.height); });
}

HRESULT AreaObject::getBackgroundColor(COLORREF* color)
{
    return modelCall([&] { return put(color, area_->background); });
}

HRESULT AreaObject::getObjectCount(uint32_t* count)
{
    return modelCall([&] { return put(count, area_->objects.size()); });
}

HRESULT AreaObject::getObject(uint32_t index, IPageObject** object)
{
    return modelCall([&] {
        if (index >= area_->objects.size())
            return E_INVALIDARG;
        return create<PageObject>(object, page_, &area_->objects[index]);
    });
}

// Gives an edge as {x1, y1, x2, y2}, running left to right or top to bottom for a rectangle of
// positive size. For x 100 and y 200 with the right end at 400 and the bottom at 250, the right
// side is {400, 200, 400, 250} and the left {100, 200, 100, 250}. A value other than right, bottom
// and left gives the top edge.
std::array<int32_t, 4> edgeOf(const Rect& r, uint32_t side)
{
    const int32_t right = endOf(r.x, r.width), bottom = endOf(r.y, r.height);
    switch (side) {
    case QPE_SIDE_RIGHT:
        return {right, r.y, right, bottom};
    case QPE_SIDE_BOTTOM:
        return {r.x, bottom, right, bottom};
    case QPE_SIDE_LEFT:
        return {r.x, r.y, r.x, bottom};
    default:
        return {r.x, r.y, right, r.y};
    }
}

namespace {

HRESULT endPoints(const StrokeView& view, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2)
{
    if (!x1 || !y1 || !x2 || !y2)
        return E_POINTER;
    // Points given in the page win; a stroke without them lies along the edge that came with the
    // view.
    const auto& p = view.stroke->points ? *view.stroke->points : view.edge;
    *x1 = p[0];
    *y1 = p[1];
    *x2 = p[2];
    *y2 = p[3];
    return S_OK;
}

} // namespace

void* LineObject::find(REFIID iid)
{
    return is<IPageLine>(iid) ? static_cast<IPageLine*>(this) : nullptr;
}

HRESULT LineObject::getColor(COLORREF* color)
{
    return modelCall([&] { return put(color, view_.stroke->color); });
}

HRESULT LineObject::getEndPoints(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2)
{
    return modelCall([&] { return endPoints(view_, x1, y1, x2, y2); });
}

HRESULT LineObject::getPitch(int32_t* pitch)
{
    return modelCall([&] { return put(pitch, view_.stroke->pitch); });
}

HRESULT LineObject::getWidth(int32_t* width)
{
    return modelCall([&] { return put(width, view_.stroke->width); });
}

HRESULT LineObject::getStyle(uint32_t* style)
{
    return modelCall([&] { return put(style, view_.stroke->style()); });
}

void* FormatObject::find(REFIID iid)
{
    return is<IPageFormat>(iid) ? static_cast<IPageFormat*>(this) : nullptr;
}

HRESULT FormatObject::getShadow(uint32_t* on, COLORREF* color, int32_t* dx, int32_t* dy)
{
    return modelCall([&] {
        // Without a shadow the call still succeeds: the switch is 0, and colour and offsets hold
        // the 0 that Format starts with, as the parser fills them only for a shadow.
        if (!on || !color || !dx || !dy)
            return E_POINTER;
        *on = format_->shadow ? 1 : 0;
        *color = format_->shadowColor;
        *dx = format_->shadowDx;
        *dy = format_->shadowDy;
        return S_OK;
    });
}

HRESULT FormatObject::getBorder(IPageBorder** border)
{
    // The rectangle travels from the object through its format to the border, because a Format has
    // no place of its own and getSide needs one to find its edges.
    return modelCall([&] { return create<BorderObject>(border, page_, format_, rect_); });
}

void* BorderObject::find(REFIID iid)
{
    return is<IPageBorder>(iid) ? static_cast<IPageBorder*>(this) : nullptr;
}

HRESULT BorderObject::getSideCount(uint32_t* count)
{
    return modelCall([&] { return put(count, QPE_BORDER_SIDE_COUNT); });
}

HRESULT BorderObject::getSide(uint32_t side, IPageLine** line)
{
    return modelCall([&] {
        if (side >= QPE_BORDER_SIDE_COUNT)
            return E_INVALIDARG;
        // The side number serves twice, as the index into the format's strokes and as the choice
        // of edge, so both must follow the same QPE_SIDE_* order. A side without strokes still
        // yields a line, with width 0 and QPE_COLOR_NONE, rather than an error.
        return create<LineObject>(line, page_, StrokeView{&format_->sides[side], edgeOf(rect_, side)});
    });
}

HRESULT BorderObject::getFillColor(COLORREF* color)
{
    return modelCall([&] { return put(color, format_->fill); });
}

HRESULT BorderObject::getBorderFlags(uint32_t* flags)
{
    return modelCall([&] { return put(flags, 0); });
}

void* PageObject::find(REFIID iid)
{
    // One class implements the interfaces of all kinds, so the kind of the object decides which of
    // them it admits to: a box asked for IPageText answers null. Each cast is made before the
    // pointer turns into void*, because the bases lie at different addresses inside the object and
    // a void* can no longer be adjusted.
    if (is<IPageObject>(iid))
        return static_cast<IPageObject*>(this);
    switch (object_->kind) {
    case QPE_OBJECT_LINE:
        return is<IPageLine>(iid) ? static_cast<IPageLine*>(this) : nullptr;
    case QPE_OBJECT_BOX:
        return is<IPageBox>(iid) ? static_cast<IPageBox*>(this) : nullptr;
    case QPE_OBJECT_PICTURE:
        return is<IPagePicture>(iid) ? static_cast<IPagePicture*>(this) : nullptr;
    case QPE_OBJECT_TEXT:
        return is<IPageText>(iid) ? static_cast<IPageText*>(this) : nullptr;
    case QPE_OBJECT_FIELD:
        return is<IPageField>(iid) ? static_cast<IPageField*>(this) : nullptr;
    case QPE_OBJECT_SINGLE_RUN:
        return is<IPageSingleRun>(iid) ? static_cast<IPageSingleRun*>(this) : nullptr;
    case QPE_OBJECT_GROUP:
        return is<IPageGroup>(iid) ? static_cast<IPageGroup*>(this) : nullptr;
    case QPE_OBJECT_SUBPAGE:
        return is<IPageSubPage>(iid) ? static_cast<IPageSubPage*>(this) : nullptr;
    case QPE_OBJECT_GRID:
        return is<IPageGrid>(iid) ? static_cast<IPageGrid*>(this) : nullptr;
    // A kind that the parser let through as an unlisted number still answers to IPageObject above,
    // and to nothing more here.
    default:
        return nullptr;
    }
}

HRESULT PageObject::getKind(uint32_t* kind)
{
    return modelCall([&] { return put(kind, object_->kind); });
}

HRESULT PageObject::getPosition(int32_t* x, int32_t* y)
{
    return modelCall([&] { return put(x, object_->rect.x, y, object_->rect.y); });
}

HRESULT PageObject::getHyperlink(BSTR* url)
{
    return modelCall([&] { return putText(url, object_->hyperlink); });
}

HRESULT PageObject::getRotation(int32_t* degrees)
{
    return modelCall([&] { return put(degrees, object_->rotation); });
}

HRESULT PageObject::getFormat(IPageFormat** format)
{
    return modelCall([&] {
        if (!format)
            return E_POINTER;
        // No format is a normal answer: the call succeeds with a null pointer, so a caller has to
        // test the pointer as well as the result.
        if (!object_->format) {
            *format = nullptr;
            return S_OK;
        }
        return create<FormatObject>(format, page_, &*object_->format, object_->rect);
    });
}

HRESULT PageObject::getSize(int32_t* width, int32_t* height)
{
    return modelCall([&] { return put(width, object_->rect.width, height, object_->rect.height); });
}

HRESULT PageObject::setPageContext(uint32_t context)
{
    return modelCall([&] {
        // Kept in this COM object alone, as the page behind it is const and may be shared with
        // other objects.
        pageContext_ = context;
        return S_OK;
    });
}

HRESULT PageObject::getLayer(uint32_t* layer)
{
    return modelCall([&] { return put(layer, object_->layer); });
}

HRESULT PageObject::getHyperlinkType(uint32_t* type)
{
    return modelCall([&] { return put(type, object_->hyperlinkType); });
}

} // namespace qpe::modellers
