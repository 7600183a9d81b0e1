/*
 * Declares the COM classes through which a client reads a parsed page, from the contents down to
 * single fonts. Contents lead to areas and drawing objects; a PageObject leads on to paragraphs,
 * text lines, runs and fonts, to grid cells that hold objects again, or to a sub-page with
 * contents of its own. Each class takes the PagePtr first and passes it on to the views it makes,
 * next to a bare pointer into the page data. Those pointers are to const, so the views read the
 * page and do not change it.
 */
#pragma once
// The page model's COM objects: views into a parsed page.

#include "com.h"
#include "page.h"

#include <array>

namespace qpe::modellers {

// The one view here that keeps nothing but the page, because its answers concern the page as a
// whole.
class PageInfoObject final : public ComObject<IPageInfo>
{
public:
    explicit PageInfoObject(PagePtr page) : page_(std::move(page)) {}
    HRESULT STDMETHODCALLTYPE getPageSize(int32_t* width, int32_t* height) override;
    HRESULT STDMETHODCALLTYPE getPageNumber(uint32_t* number) override;
    HRESULT STDMETHODCALLTYPE getMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) override;

private:
    void* find(REFIID iid) override;
    PagePtr page_;
};

// Two separate lists, areas and drawing objects, each with its own count, so an index into one
// means nothing in the other. PageObject::getContents makes this same class for a sub-page, which
// lets a client walk nested contents with the code it uses for the page.
class ContentsObject final : public ComObject<IPageContents>
{
public:
    ContentsObject(PagePtr page, const Contents* contents) : page_(std::move(page)), contents_(contents) {}
    HRESULT STDMETHODCALLTYPE getAreaCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getArea(uint32_t index, IPageArea** area) override;
    HRESULT STDMETHODCALLTYPE getDrawingObject(uint32_t index, IPageObject** object) override;
    HRESULT STDMETHODCALLTYPE getDrawingObjectCount(uint32_t* count) override;

private:
    void* find(REFIID iid) override;
    PagePtr page_;
    // Not owned. It has to point into the page that page_ refers to, and the same pairing holds
    // for the other views below.
    const Contents* contents_;
};

class AreaObject final : public ComObject<IPageArea>
{
public:
    AreaObject(PagePtr page, const Area* area) : page_(std::move(page)), area_(area) {}
    HRESULT STDMETHODCALLTYPE getAreaKind(uint32_t* kind) override;
    // Keeps a place in the interface's method table. The number counts from IUnknown's three
    // methods: getAreaKind is 4, this is 5 and getPosition is 6. The reserved names in the classes
    // below follow the same count. A caller who does reach one gets E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE reserved5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getPosition(int32_t* x, int32_t* y) override;
    HRESULT STDMETHODCALLTYPE getSize(int32_t* width, int32_t* height) override;
    HRESULT STDMETHODCALLTYPE getBackgroundColor(COLORREF* color) override;
    HRESULT STDMETHODCALLTYPE getObjectCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getObject(uint32_t index, IPageObject** object) override;

private:
    void* find(REFIID iid) override;
    PagePtr page_;
    const Area* area_;
};

// A stroke with the end points it takes when the page gives none.
struct StrokeView
{
    // Not owned, and read without a null test, so it must be set. For an object without a stroke
    // it points at the constant kNoStroke in object_kinds.cpp, not into the page.
    const Stroke* stroke;
    // In the order x1, y1, x2, y2, as getEndPoints writes them. PageObject::getEndPoints uses them
    // only if stroke->points is unset.
    std::array<int32_t, 4> edge;
};

// The end points of a stroke lying on one edge of a rectangle.
std::array<int32_t, 4> edgeOf(const Rect& rect, uint32_t side);

// A border side, the outline of a box or a grid line.
class LineObject final : public ComObject<IPageLine>
{
public:
    // The view is taken by value because callers build it as a temporary. Only the stroke it
    // points at has to outlast this object.
    LineObject(PagePtr page, StrokeView view) : page_(std::move(page)), view_(view) {}
    HRESULT STDMETHODCALLTYPE getColor(COLORREF* color) override;
    HRESULT STDMETHODCALLTYPE getEndPoints(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) override;
    HRESULT STDMETHODCALLTYPE reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getPitch(int32_t* pitch) override;
    HRESULT STDMETHODCALLTYPE getWidth(int32_t* width) override;
    HRESULT STDMETHODCALLTYPE getStyle(uint32_t* style) override;

private:
    void* find(REFIID iid) override;
    PagePtr page_;
    StrokeView view_;
};

// Takes the same three values as BorderObject, so getBorder has at hand what a border object
// needs.
class FormatObject final : public ComObject<IPageFormat>
{
public:
    FormatObject(PagePtr page, const Format* format, Rect rect) : page_(std::move(page)), format_(format), rect_(rect)
    {}
    HRESULT STDMETHODCALLTYPE getShadow(uint32_t* on, COLORREF* color, int32_t* dx, int32_t* dy) override;
    HRESULT STDMETHODCALLTYPE getBorder(IPageBorder** border) override;

private:
    void* find(REFIID iid) override;
    PagePtr page_;
    const Format* format_;
    // A copy, so this object does not depend on where the caller's Rect lives.
    Rect rect_;
};

// The rectangle is kept beside the format because a side handed out as IPageLine needs end points,
// and edgeOf works those out from a rectangle and a side.
class BorderObject final : public ComObject<IPageBorder>
{
public:
    BorderObject(PagePtr page, const Format* format, Rect rect) : page_(std::move(page)), format_(format), rect_(rect)
    {}
    HRESULT STDMETHODCALLTYPE getSideCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getSide(uint32_t side, IPageLine** line) override;
    HRESULT STDMETHODCALLTYPE getFillColor(COLORREF* color) override;
    HRESULT STDMETHODCALLTYPE reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getBorderFlags(uint32_t* flags) override;

private:
    void* find(REFIID iid) override;
    PagePtr page_;
    const Format* format_;
    Rect rect_;
};

// Every report object, with the interface of its kind.
class PageObject final : public ComObject<IPageObject, IPageLine, IPageBox, IPagePicture, IPageText, IPageField,
                                          IPageSingleRun, IPageGroup, IPageSubPage, IPageGrid>
{
public:
    // One class implements all ten interfaces, whatever the kind of the Object behind it. Where
    // several interfaces declare a method with the same name and parameters, a single override
    // serves them all, so a change to its body shows through each of them.
    PageObject(PagePtr page, const Object* object) : page_(std::move(page)), object_(object) {}

    // IPageObject
    HRESULT STDMETHODCALLTYPE getKind(uint32_t* kind) override;
    HRESULT STDMETHODCALLTYPE getPosition(int32_t* x, int32_t* y) override;
    HRESULT STDMETHODCALLTYPE getHyperlink(BSTR* url) override;
    HRESULT STDMETHODCALLTYPE getRotation(int32_t* degrees) override;
    HRESULT STDMETHODCALLTYPE getFormat(IPageFormat** format) override;
    HRESULT STDMETHODCALLTYPE getSize(int32_t* width, int32_t* height) override;
    HRESULT STDMETHODCALLTYPE setPageContext(uint32_t context) override;
    HRESULT STDMETHODCALLTYPE getLayer(uint32_t* layer) override;
    HRESULT STDMETHODCALLTYPE getHyperlinkType(uint32_t* type) override;

    // Unused places of every interface here.
    HRESULT STDMETHODCALLTYPE reserved4() override { return E_NOTIMPL; }
    // Giving one of these a body would change the answer for each interface that has a reserved
    // method of this name.
    HRESULT STDMETHODCALLTYPE reserved5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved12() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved13() override { return E_NOTIMPL; }

    // IPageLine
    HRESULT STDMETHODCALLTYPE getColor(COLORREF* color) override;
    HRESULT STDMETHODCALLTYPE getEndPoints(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) override;
    HRESULT STDMETHODCALLTYPE getPitch(int32_t* pitch) override;
    HRESULT STDMETHODCALLTYPE getWidth(int32_t* width) override;
    HRESULT STDMETHODCALLTYPE getStyle(uint32_t* style) override;

    // IPageBox
    HRESULT STDMETHODCALLTYPE getSide(uint32_t side, IPageLine** line) override;
    HRESULT STDMETHODCALLTYPE getFillColor(COLORREF* color) override;
    HRESULT STDMETHODCALLTYPE getCornerSize(int32_t* width, int32_t* height) override;

    // IPagePicture
    HRESULT STDMETHODCALLTYPE getData(uint32_t format, SAFEARRAY** data) override;
    HRESULT STDMETHODCALLTYPE getPictureType(uint32_t* type) override;
    HRESULT STDMETHODCALLTYPE getNaturalSize(int32_t* width, int32_t* height) override;

    // IPageText
    HRESULT STDMETHODCALLTYPE getParagraphCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getParagraph(uint32_t index, IPageParagraph** paragraph) override;

    // IPageField and IPageSingleRun
    HRESULT STDMETHODCALLTYPE getAlignment(uint32_t* horizontal, uint32_t* vertical) override;
    // This overload takes an index and the one below takes none. C++ treats them as separate
    // virtual functions, so each needs its own body.
    HRESULT STDMETHODCALLTYPE getRun(uint32_t index, IPageRun** run) override;
    HRESULT STDMETHODCALLTYPE getValue(VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE getRunCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getRun(IPageRun** run) override;

    // IPageGroup
    HRESULT STDMETHODCALLTYPE getObjectCount(uint32_t* count) override;
    // Children come back as PageObject views again, so a group inside a group is read in the same
    // way as the outer one.
    HRESULT STDMETHODCALLTYPE getObject(uint32_t index, IPageObject** object) override;

    // IPageSubPage
    HRESULT STDMETHODCALLTYPE getContents(IPageContents** contents) override;

    // IPageGrid
    HRESULT STDMETHODCALLTYPE getDimensions(uint32_t* rows, uint32_t* columns) override;
    HRESULT STDMETHODCALLTYPE getCell(uint32_t row, uint32_t column, IPageGridCell** cell) override;
    HRESULT STDMETHODCALLTYPE getLineCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getLine(uint32_t index, IPageLine** line) override;

private:
    // Some methods rely on parts that not every object has: getCell, for one, reads the grid
    // without a test. The interface given out therefore has to fit the object's kind.
    void* find(REFIID iid) override;
    // Worked out afresh on each call. The five IPageLine methods above all read through it, so a
    // change here alters colour, end points, pitch, width and style together. It owns nothing, and
    // its stroke must not be kept beyond the page.
    StrokeView lineView() const;

    PagePtr page_;
    const Object* object_;
    // Belongs to this view and not to the page: a second PageObject made over the same Object
    // starts at 0 again.
    uint32_t pageContext_ = 0;
};

// Knows neither its row nor its column. PageObject::getCell finds the cell through the grid's
// table and passes on just the Cell, so getPosition and getSize answer from the cell's own
// rectangle.
class CellObject final : public ComObject<IPageGridCell>
{
public:
    CellObject(PagePtr page, const Cell* cell) : page_(std::move(page)), cell_(cell) {}
    HRESULT STDMETHODCALLTYPE getCellId(uint32_t* id) override;
    HRESULT STDMETHODCALLTYPE reserved5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getBackgroundColor(COLORREF* color) override;
    HRESULT STDMETHODCALLTYPE reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getSize(int32_t* width, int32_t* height) override;
    HRESULT STDMETHODCALLTYPE getPosition(int32_t* x, int32_t* y) override;
    HRESULT STDMETHODCALLTYPE getObjectCount(uint32_t* count) override;
    // Gives PageObject views, so a cell can hold whatever objects the page can, further grids
    // included.
    HRESULT STDMETHODCALLTYPE getObject(uint32_t index, IPageObject** object) override;

private:
    void* find(REFIID iid) override;
    PagePtr page_;
    const Cell* cell_;
};

// The step between a text object and its runs: getParagraph on the object leads here, getLine
// leads to a text line, and the line's getRun to the runs.
class ParagraphObject final : public ComObject<IPageParagraph2>
{
public:
    ParagraphObject(PagePtr page, const Paragraph* paragraph) : page_(std::move(page)), paragraph_(paragraph) {}
    HRESULT STDMETHODCALLTYPE getAlignment(uint32_t* horizontal, uint32_t* vertical) override;
    HRESULT STDMETHODCALLTYPE reserved5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getTabCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getLineCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getLine(uint32_t index, IPageTextLine** line) override;
    HRESULT STDMETHODCALLTYPE getFirstLineIndent(int32_t* indent) override;
    HRESULT STDMETHODCALLTYPE getLeftIndent(int32_t* indent) override;
    HRESULT STDMETHODCALLTYPE getRightIndent(int32_t* indent) override;
    // One tab gives two values, a kind and a position, written through separate out-pointers.
    HRESULT STDMETHODCALLTYPE getTab(uint32_t index, uint32_t* kind, int32_t* position) override;
    HRESULT STDMETHODCALLTYPE reserved13() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getReadingOrder(uint32_t* order) override;
    HRESULT STDMETHODCALLTYPE reserved15() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getLineSpacingRule(uint32_t* rule) override;
    HRESULT STDMETHODCALLTYPE getLineSpacing(uint32_t* value) override;

private:
    void* find(REFIID iid) override;
    PagePtr page_;
    const Paragraph* paragraph_;
};

class TextLineObject final : public ComObject<IPageTextLine>
{
public:
    // Takes the vector of runs itself and not a type for lines. The count comes in separately
    // because it need not be present.
    TextLineObject(PagePtr page, const std::vector<Run>* runs, std::optional<uint32_t> reportedRuns)
        : page_(std::move(page)), runs_(runs), reportedRuns_(reportedRuns)
    {}
    HRESULT STDMETHODCALLTYPE reserved4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getRunCount(uint32_t* count) override;
    HRESULT STDMETHODCALLTYPE getRun(uint32_t index, IPageRun** run) override;

private:
    void* find(REFIID iid) override;
    PagePtr page_;
    // Points at the page's vector and not at a copy, so the vector has to stay where it is while
    // this object lives.
    const std::vector<Run>* runs_;
    // Optional, so that a reported count of 0 can be told apart from no count at all.
    std::optional<uint32_t> reportedRuns_;
};

class RunObject final : public ComObject<IPageRun3>
{
public:
    RunObject(PagePtr page, const Run* run) : page_(std::move(page)), run_(run) {}
    HRESULT STDMETHODCALLTYPE reserved4() override { return E_NOTIMPL; }
    // By COM's rule the caller owns a BSTR it is given and frees it with SysFreeString. The same
    // goes for getHyperlink here and for FontObject::getFaceName.
    HRESULT STDMETHODCALLTYPE getText(BSTR* text) override;
    HRESULT STDMETHODCALLTYPE getCharSpacing(int32_t* spacing) override;
    HRESULT STDMETHODCALLTYPE isTab(uint32_t* tab) override;
    HRESULT STDMETHODCALLTYPE getColor(COLORREF* color) override;
    HRESULT STDMETHODCALLTYPE reserved9() override { return E_NOTIMPL; }
    // Colour and character spacing are read from the run itself; face, size, style and weight need
    // this further step to a font object.
    HRESULT STDMETHODCALLTYPE getFont(IPageFont** font) override;
    HRESULT STDMETHODCALLTYPE reserved11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE hasText(uint32_t* text) override;
    HRESULT STDMETHODCALLTYPE getReadingOrder(uint32_t* order) override;
    HRESULT STDMETHODCALLTYPE reserved14() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved15() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getHyperlink(BSTR* url) override;

private:
    void* find(REFIID iid) override;
    PagePtr page_;
    const Run* run_;
};

// The end of the path down from the page: no method here leads to a further object, and apart from
// the face name the results are plain numbers.
class FontObject final : public ComObject<IPageFont>
{
public:
    FontObject(PagePtr page, const Font* font) : page_(std::move(page)), font_(font) {}
    HRESULT STDMETHODCALLTYPE getCharSet(uint32_t* charSet) override;
    HRESULT STDMETHODCALLTYPE reserved5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getFaceName(BSTR* face) override;
    HRESULT STDMETHODCALLTYPE getPitchAndFamily(uint32_t* pitchAndFamily) override;
    HRESULT STDMETHODCALLTYPE reserved9() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getSize(uint32_t* size) override;
    HRESULT STDMETHODCALLTYPE getStyle(uint32_t* style) override;
    HRESULT STDMETHODCALLTYPE getWeight(uint32_t* weight) override;

private:
    void* find(REFIID iid) override;
    PagePtr page_;
    const Font* font_;
};

// A new BSTR holding `text`.
HRESULT putText(BSTR* out, const std::wstring& text);

// Picture bytes in the format asked for; null when there are none. Throws Failure when the picture cannot be had
// in that format.
const std::vector<uint8_t>* pictureData(const Page& page, const Picture& picture, uint32_t format);

} // namespace qpe::modellers
