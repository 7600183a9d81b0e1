// The line model's COM objects: views into a built line model.

#include "line_model.h"

namespace qpe::modellers {
namespace {

// Copies a held interface pointer to a caller's out-pointer. CopyTo adds a reference, which the
// caller has to release. A null `from` is a normal answer: *out becomes null and the result is
// S_OK, so callers must test the pointer and not only the HRESULT.
template <typename T>
HRESULT copyOut(const ComPtr<T>& from, T** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return from ? from.CopyTo(out) : S_OK;
}

// Bounds whose out-pointers may each be null.
HRESULT bounds(const Element& e, int32_t* top, int32_t* left, int32_t* right, int32_t* bottom)
{
    // Each pointer is tested by itself, so a call with all four null still succeeds and writes
    // nothing.
    if (top)
        *top = e.top;
    if (left)
        *left = e.left;
    if (right)
        *right = e.right;
    if (bottom)
        *bottom = e.bottom;
    return S_OK;
}

} // namespace

void* LineAreaView::find(REFIID iid)
{
    return is<ILineArea>(iid) ? static_cast<ILineArea*>(this) : nullptr;
}

HRESULT LineAreaView::getLineCount(uint32_t* count)
{
    return modelCall([&] { return put(count, area_->lines.size()); });
}

HRESULT LineAreaView::getLine(uint32_t index, ILine** line)
{
    return modelCall([&] {
        // With three lines, indexes 0 to 2 pass and 3 gives E_INVALIDARG. That return comes before
        // `line` is touched, so the caller's old value stays in it.
        if (index >= area_->lines.size())
            return E_INVALIDARG;
        // The address of a vector entry is enough here, since the new view gets its own share of
        // the model.
        return create<LineView>(line, model_, &area_->lines[index]);
    });
}

void* LineView::find(REFIID iid)
{
    return is<ILine>(iid) ? static_cast<ILine*>(this) : nullptr;
}

HRESULT LineView::getTop(uint32_t* top)
{
    return modelCall([&] { return put(top, line_->top); });
}

HRESULT LineView::getHeight(int32_t* height)
{
    return modelCall([&] { return put(height, line_->height); });
}

HRESULT LineView::getElementCount(uint32_t* count)
{
    return modelCall([&] { return put(count, line_->elements.size()); });
}

HRESULT LineView::getElement(uint32_t index, ILineElement** element)
{
    return modelCall([&] {
        if (index >= line_->elements.size())
            return E_INVALIDARG;
        return create<ElementView>(element, model_, &line_->elements[index]);
    });
}

HRESULT LineView::getBackgroundColor(COLORREF* color)
{
    return modelCall([&] { return put(color, line_->background); });
}

HRESULT LineView::isRightToLeft(uint32_t* rightToLeft)
{
    return modelCall([&] { return put(rightToLeft, line_->rightToLeft ? 1 : 0); });
}

void* ElementView::find(REFIID iid)
{
    return is<ILineElement>(iid) ? static_cast<ILineElement*>(this) : nullptr;
}

HRESULT ElementView::isSkipped(uint32_t* skipped)
{
    // No element is reported as skipped, whatever the model holds.
    return modelCall([&] { return put(skipped, 0); });
}

HRESULT ElementView::getAlignment(uint32_t* alignment)
{
    return modelCall([&] { return put(alignment, element_->alignment); });
}

// An element has no background of its own; its line has its area's.
HRESULT ElementView::getBackgroundColor(COLORREF* color)
{
    return modelCall([&] { return put(color, QPE_COLOR_NONE); });
}

HRESULT ElementView::getBounds(int32_t* top, int32_t* left, int32_t* right, int32_t* bottom)
{
    return modelCall([&] { return bounds(*element_, top, left, right, bottom); });
}

HRESULT ElementView::getReferenceBounds(int32_t* top, int32_t* left, int32_t* right, int32_t* bottom)
{
    // The model keeps one rectangle per element, so this gives the same values as getBounds.
    return modelCall([&] { return bounds(*element_, top, left, right, bottom); });
}

HRESULT ElementView::hasRunList(uint32_t* runList)
{
    // The flag does not gate the runs: getRunCount and getRun answer from the same vector whether
    // it is set or not.
    return modelCall([&] { return put(runList, element_->runList ? 1 : 0); });
}

HRESULT ElementView::getRunCount(uint32_t* count)
{
    return modelCall([&] { return put(count, element_->runs.size()); });
}

HRESULT ElementView::getRun(uint32_t index, IPageRun** run)
{
    return modelCall([&] {
        if (index >= element_->runs.size())
            return E_INVALIDARG;
        return copyOut(element_->runs[index], run);
    });
}

HRESULT ElementView::getText(ILineElementText** text)
{
    // Asked for even when the element has no runs; the text then reports no runs and no lines, in
    // place of a null text.
    return modelCall([&] { return create<ElementTextView>(text, model_, element_); });
}

HRESULT ElementView::getTabCount(uint32_t* count)
{
    return modelCall([&] { return put(count, element_->tabs.size()); });
}

HRESULT ElementView::getTab(uint32_t index, uint32_t* kind, int32_t* offset)
{
    return modelCall([&] {
        if (index >= element_->tabs.size())
            return E_INVALIDARG;
        return put(kind, element_->tabs[index].kind, offset, element_->tabs[index].offset);
    });
}

HRESULT ElementView::getObject(IPageObject** object)
{
    return modelCall([&] { return copyOut(element_->object, object); });
}

HRESULT ElementView::isPicture(uint32_t* picture)
{
    // Tests the same pointer that getPicture hands out, so 1 here means a non-null picture there.
    return modelCall([&] { return put(picture, element_->picture ? 1 : 0); });
}

HRESULT ElementView::getPicture(IPagePicture** picture)
{
    return modelCall([&] { return copyOut(element_->picture, picture); });
}

// The two interfaces are separate bases, each at its own address within the object. The cast has
// to name the one asked for, because a bare `this` turned into void* could lead the caller to the
// wrong method table.
void* ElementTextView::find(REFIID iid)
{
    if (is<ILineElementText>(iid))
        return static_cast<ILineElementText*>(this);
    if (is<ILineElementTextLine>(iid))
        return static_cast<ILineElementTextLine*>(this);
    return nullptr;
}

HRESULT ElementTextView::getRunCount(uint32_t* count)
{
    return modelCall([&] { return put(count, element_->runs.size()); });
}

HRESULT ElementTextView::getRun(uint32_t index, IPageRun** run)
{
    return modelCall([&] {
        if (index >= element_->runs.size())
            return E_INVALIDARG;
        return copyOut(element_->runs[index], run);
    });
}

HRESULT ElementTextView::getLineCount(uint32_t* count)
{
    // The runs all sit on one line: five runs give 1 and no runs give 0. getLine follows the same
    // rule and accepts index 0 only when there are runs.
    return modelCall([&] { return put(count, element_->runs.empty() ? 0 : 1); });
}

HRESULT ElementTextView::getLine(uint32_t index, ILineElementTextLine** line)
{
    return modelCall([&] {
        if (!line)
            return E_POINTER;
        if (index != 0 || element_->runs.empty())
            return E_INVALIDARG;
        // The text serves as its own line, so no new object is made. The caller will release the
        // pointer it gets; without this AddRef, that release would take away a reference held by
        // someone else.
        AddRef();
        *line = static_cast<ILineElementTextLine*>(this);
        return S_OK;
    });
}

HRESULT ElementTextView::getTrailingRunCount(uint32_t* count)
{
    return modelCall([&] { return put(count, element_->trailingRuns); });
}

} // namespace qpe::modellers
