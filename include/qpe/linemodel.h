#pragma once
/* The line model: the line modeller groups the page that the exact modeller holds into areas of text lines, each
 * line a row of elements whose leaves are page-model objects.
 *
 * Conventions as in <qpe/pagemodel.h>: HRESULT results, twips, COLORREF with QPE_COLOR_NONE for none, the caller
 * releases what it receives, `reservedN` stands in vtable place N and answers E_NOTIMPL. */

#include <qpe/pagemodel.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ILineModeller::configure takes this many settings. */
#define QPE_LINE_MODEL_SETTING_COUNT 14

/* ILineModeller::buildLineModel: which areas to build. */
#define QPE_BUILD_HEADER 0x1u
#define QPE_BUILD_FOOTER 0x2u
#define QPE_BUILD_BODY 0x4u
#define QPE_BUILD_ALL (QPE_BUILD_HEADER | QPE_BUILD_FOOTER | QPE_BUILD_BODY)

/* ILineModeller::buildLineModel: the page-area flags, one bit for each area kind 1 to 4 of the page. */
#define QPE_PAGE_AREA_FLAG(kind) (1u << ((kind)-1))
#define QPE_PAGE_AREA_FLAGS_ALL 0xFu

/* ILineModeller::getArea */
enum QPELineAreaKind
{
    QPE_LINE_AREA_HEADER = 1,
    QPE_LINE_AREA_FOOTER = 2
};

#ifdef __cplusplus
}

struct ILineArea;
struct ILine;
struct ILineElement;
struct ILineElementText;
struct ILineElementTextLine;

/* `configure` takes QPE_LINE_MODEL_SETTING_COUNT settings and the grouping level (1 to 4; 0 for the default).
 * `buildLineModel` reads the page that `modeller` holds; on entry the page-area flags say which kinds of area the
 * page has, on return which of the areas asked for by `mode` hold lines (0: nothing to write). The model describes
 * that page until the next build. `getArea` of an area not built, or of a page header or footer that the page does
 * not have, succeeds with null. */
struct ILineModeller : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE configure(const uint32_t* settings, uint32_t* level) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE buildLineModel(IExactModeller2* modeller, uint32_t mode,
                                                     uint32_t* pageAreaFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE getBodyArea(ILineArea** area) = 0;
    virtual HRESULT STDMETHODCALLTYPE getArea(uint32_t kind, ILineArea** area) = 0;
};

/* Lines from top to bottom. */
struct ILineArea : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getLineCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLine(uint32_t index, ILine** line) = 0;
};

/* Elements from left to right; a line without elements stands for a vertical gap. `getTop` is the y of the line's
 * top edge. */
struct ILine : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getTop(uint32_t* top) = 0;
    virtual HRESULT STDMETHODCALLTYPE getHeight(int32_t* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE getElementCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getElement(uint32_t index, ILineElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE getBackgroundColor(COLORREF* color) = 0;
    virtual HRESULT STDMETHODCALLTYPE isRightToLeft(uint32_t* rightToLeft) = 0;
};

/* One text line, field, single run or picture. An element has its runs either as a run list (`hasRunList` nonzero:
 * `getRunCount`, `getRun`) or as a text (`getText`). The alignment is a QPEAlignment; a tab's kind too, its offset
 * is twips from the element's left edge. Any out-pointer of `getBounds` and `getReferenceBounds` may be null. */
struct ILineElement : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE isSkipped(uint32_t* skipped) = 0;
    virtual HRESULT STDMETHODCALLTYPE getAlignment(uint32_t* alignment) = 0;
    virtual HRESULT STDMETHODCALLTYPE getBackgroundColor(COLORREF* color) = 0;
    virtual HRESULT STDMETHODCALLTYPE getBounds(int32_t* top, int32_t* left, int32_t* right, int32_t* bottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE getReferenceBounds(int32_t* top, int32_t* left, int32_t* right,
                                                         int32_t* bottom) = 0;
    virtual HRESULT STDMETHODCALLTYPE hasRunList(uint32_t* runList) = 0;
    virtual HRESULT STDMETHODCALLTYPE getRunCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getRun(uint32_t index, IPageRun** run) = 0;
    virtual HRESULT STDMETHODCALLTYPE getText(ILineElementText** text) = 0;
    virtual HRESULT STDMETHODCALLTYPE getTabCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getTab(uint32_t index, uint32_t* kind, int32_t* offset) = 0;
    virtual HRESULT STDMETHODCALLTYPE getObject(IPageObject** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE isPicture(uint32_t* picture) = 0;
    virtual HRESULT STDMETHODCALLTYPE getPicture(IPagePicture** picture) = 0;
};

/* The runs of an element, all together and line by line. */
struct ILineElementText : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE getRunCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getRun(uint32_t index, IPageRun** run) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLineCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLine(uint32_t index, ILineElementTextLine** line) = 0;
};

/* The trailing runs are the tab runs that end the line; they carry nothing visible. */
struct ILineElementTextLine : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getRun(uint32_t index, IPageRun** run) = 0;
    virtual HRESULT STDMETHODCALLTYPE getRunCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved8() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved10() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE getTrailingRunCount(uint32_t* count) = 0;
};

#endif
