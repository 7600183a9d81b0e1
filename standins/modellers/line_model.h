/*
 * Turns a finished grouping of a page into COM objects that a client can browse. LineModeller
 * keeps one shared LineModel and hands out a LineAreaView; from there a client goes down through
 * getLine, getElement and getText. Each view keeps the shared pointer together with a raw pointer
 * into the model, so it stays usable after the modeller has dropped or replaced its model. The
 * model is const once shared, and that keeps the raw pointers valid. The views do no layout: they
 * check indexes and copy values out.
 */
#pragma once
// The line model: areas of lines of elements, built once per page and served by the views below.

#include "com.h"

#include <qpe/linemodel.h>

#include <wrl/client.h>

#include <memory>
#include <optional>
#include <vector>

namespace qpe::modellers {

using Microsoft::WRL::ComPtr;

struct ElementTab
{
    uint32_t kind;
    int32_t offset;
};

// One item on a line. The ComPtr members hold references, so the model keeps these page objects
// alive, and the views hand out the same objects, not wrappers around them.
struct Element
{
    ComPtr<IPageObject> object;
    ComPtr<IPagePicture> picture; // set for a picture
    std::vector<ComPtr<IPageRun>> runs;
    // Handed out as it stands by ElementTextView::getTrailingRunCount; the views do not check it
    // against runs.size().
    uint32_t trailingRuns = 0;
    bool runList = false; // the run list is the element's form; otherwise its text is
    uint32_t alignment = QPE_ALIGN_LEFT;
    // ElementView::getBounds uses the same order: top, left, right, bottom. All four have one
    // type, so a swapped pair would compile unnoticed.
    int32_t top = 0, left = 0, right = 0, bottom = 0;
    std::vector<ElementTab> tabs;
    bool rightToLeft = false;
    // ElementView::getBackgroundColor does not report this; it answers QPE_COLOR_NONE for every
    // element.
    COLORREF areaBackground = QPE_COLOR_NONE;
    size_t order = 0; // place in the walk, which breaks ties
};

struct Line
{
    int32_t top = 0, height = 0;
    COLORREF background = QPE_COLOR_NONE;
    bool rightToLeft = false;
    // Views point straight at these entries, so the vector must not grow or be reordered once a
    // view exists. The const in LineModelPtr guards that.
    std::vector<Element> elements;
};

struct LineArea
{
    std::vector<Line> lines;
};

struct LineModel
{
    // An unset area was not built and is handed out as null. An area built without lines still
    // gets a view, whose getLineCount gives 0. LineModeller::buildLineModel clears the page area
    // flag in both cases.
    std::optional<LineArea> header, footer, body;
};

using LineModelPtr = std::shared_ptr<const LineModel>;

// Walks the page that `modeller` holds; only the areas that `mode` asks for are built.
LineModelPtr buildLineModel(IExactModeller2* modeller, uint32_t mode);

class LineAreaView final : public ComObject<ILineArea>
{
public:
    LineAreaView(LineModelPtr model, const LineArea* area) : model_(std::move(model)), area_(area) {}
    HRESULT STDMETHODCALLTYPE getLineCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getLine(uint32_t index, ILine** line) override;

private:
    void* find(REFIID iid) override;
    // A share in the whole model, not just this area; area_ would dangle without it.
    LineModelPtr model_;
    const LineArea* area_;
};

class LineView final : public ComObject<ILine>
{
public:
    LineView(LineModelPtr model, const Line* line) : model_(std::move(model)), line_(line) {}
    HRESULT STDMETHODCALLTYPE getTop(uint32_t* top) override;
    HRESULT STDMETHODCALLTYPE getHeight(int32_t* height) override;
    HRESULT STDMETHODCALLTYPE getElementCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getElement(uint32_t index, ILineElement** element) override;
    HRESULT STDMETHODCALLTYPE getBackgroundColor(COLORREF* color) override;
    HRESULT STDMETHODCALLTYPE isRightToLeft(uint32_t* rightToLeft) override;

private:
    void* find(REFIID iid) override;
    LineModelPtr model_;
    const Line* line_;
};

class ElementView final : public ComObject<ILineElement>
{
public:
    ElementView(LineModelPtr model, const Element* element) : model_(std::move(model)), element_(element) {}
    HRESULT STDMETHODCALLTYPE isSkipped(uint32_t* skipped) override;
    HRESULT STDMETHODCALLTYPE getAlignment(uint32_t* alignment) override;
    HRESULT STDMETHODCALLTYPE getBackgroundColor(COLORREF* color) override;
    HRESULT STDMETHODCALLTYPE getBounds(int32_t* top, int32_t* left, int32_t* right, int32_t* bottom) override;
    HRESULT STDMETHODCALLTYPE getReferenceBounds(int32_t* top, int32_t* left, int32_t* right, int32_t* bottom) override;
    HRESULT STDMETHODCALLTYPE hasRunList(uint32_t* runList) override;
    HRESULT STDMETHODCALLTYPE getRunCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getRun(uint32_t index, IPageRun** run) override;
    HRESULT STDMETHODCALLTYPE getText(ILineElementText** text) override;
    HRESULT STDMETHODCALLTYPE getTabCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getTab(uint32_t index, uint32_t* kind, int32_t* offset) override;
    HRESULT STDMETHODCALLTYPE getObject(IPageObject** object) override;
    HRESULT STDMETHODCALLTYPE isPicture(uint32_t* picture) override;
    HRESULT STDMETHODCALLTYPE getPicture(IPagePicture** picture) override;

private:
    void* find(REFIID iid) override;
    LineModelPtr model_;
    const Element* element_;
};

// The runs of an element as one text of one line (none for an element without runs).
class ElementTextView final : public ComObject<ILineElementText, ILineElementTextLine>
{
public:
    ElementTextView(LineModelPtr model, const Element* element) : model_(std::move(model)), element_(element) {}
    HRESULT STDMETHODCALLTYPE reserved4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getRunCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getRun(uint32_t index, IPageRun** run) override;
    HRESULT STDMETHODCALLTYPE getLineCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getLine(uint32_t index, ILineElementTextLine** line) override;
    HRESULT STDMETHODCALLTYPE reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved9() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getTrailingRunCount(uint32_t* count) override;

private:
    void* find(REFIID iid) override;
    LineModelPtr model_;
    const Element* element_;
};

} // namespace qpe::modellers
