#pragma once
/* The page model: what the exact modeller hands out for the page it has loaded.
 *
 * Every operation returns an HRESULT (negative: failure). Lengths are twips in page coordinates, colours are
 * COLORREF values (0x00BBGGRR) with QPE_COLOR_NONE for none, strings are BSTRs that the caller frees, and every
 * interface pointer handed out is released by the caller. An operation that hands out an optional object (a format,
 * a run of a single-run object) succeeds with a null pointer when there is none.
 *
 * The operations stand in their vtable places. A place that callers never use holds a `reservedN` operation, N being
 * its place counted from 1 with QueryInterface, AddRef and Release as places 1 to 3; it answers E_NOTIMPL.
 *
 * The constants are C; the interfaces are C++. */

#include <stdint.h>

#include <windows.h>

#include <oleauto.h>
#include <unknwn.h>

#include <qpe/ids.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QPE_COLOR_NONE 0xFFFFFFFFu

/* IPageObject::getKind */
enum QPEObjectKind
{
    QPE_OBJECT_LINE = 1,
    QPE_OBJECT_BOX = 2,
    QPE_OBJECT_PICTURE = 3,
    QPE_OBJECT_TEXT = 4,
    QPE_OBJECT_GRID = 5,
    QPE_OBJECT_FIELD = 6,
    QPE_OBJECT_SUBPAGE = 7,
    QPE_OBJECT_SINGLE_RUN = 8,
    QPE_OBJECT_GROUP = 9
};

/* IPageArea::getAreaKind. Kind 4 exists as a page-area flag of the line model; other numbers pass through. */
enum QPEAreaKind
{
    QPE_AREA_HEADER = 1,
    QPE_AREA_FOOTER = 2,
    QPE_AREA_BODY = 3,
    QPE_AREA_KIND_4 = 4
};

/* IPagePicture::getPictureType, and the format asked of IPagePicture::getData. 0 and 1 also mean no picture. */
enum QPEPictureType
{
    QPE_PICTURE_WMF = 2,
    QPE_PICTURE_EMF = 3,
    QPE_PICTURE_DIB = 4,
    QPE_PICTURE_JPEG = 5,
    QPE_PICTURE_NONE = 7
};

/* Horizontal alignment of paragraphs, fields, single runs and line elements; also the kind of a tab stop.
 * 0 counts as left where a caller meets it. */
enum QPEAlignment
{
    QPE_ALIGN_CENTER = 1,
    QPE_ALIGN_LEFT = 2,
    QPE_ALIGN_RIGHT = 3,
    QPE_ALIGN_JUSTIFY = 4,
    QPE_ALIGN_DECIMAL = 5
};

/* Vertical alignment. */
enum QPEVerticalAlignment
{
    QPE_VALIGN_NONE = 0,
    QPE_VALIGN_CENTER = 1,
    QPE_VALIGN_TOP = 2,
    QPE_VALIGN_BOTTOM = 3,
    QPE_VALIGN_JUSTIFY = 4
};

/* IPageLine::getStyle: the number of strokes in bits 0-3, the dash pattern in bits 16-19. */
#define QPE_LINE_STROKES_MASK 0x0000000Fu
#define QPE_LINE_DASH_SHIFT 16
#define QPE_LINE_DASH_MASK 0x000F0000u
enum QPELineStrokes
{
    QPE_LINE_NONE = 0,
    QPE_LINE_SINGLE = 1,
    QPE_LINE_DOUBLE = 2,
    QPE_LINE_TRIPLE = 3
};
enum QPELineDash
{
    QPE_DASH_SOLID = 1,
    QPE_DASH_DASH = 2,
    QPE_DASH_DOT = 3
};
#define QPE_LINE_STYLE(strokes, dash) ((uint32_t)(strokes) | ((uint32_t)(dash) << QPE_LINE_DASH_SHIFT))
#define QPE_LINE_STYLE_STROKES(style) ((style)&QPE_LINE_STROKES_MASK)
#define QPE_LINE_STYLE_DASH(style) (((style)&QPE_LINE_DASH_MASK) >> QPE_LINE_DASH_SHIFT)

/* IPageFont::getStyle: four 4-bit fields, each on only when it holds exactly 1. */
#define QPE_FONT_ITALIC 0x0001u
#define QPE_FONT_UNDERLINE 0x0010u
#define QPE_FONT_STRIKE 0x0100u
#define QPE_FONT_BOLD 0x1000u
#define QPE_FONT_ITALIC_FIELD 0x000Fu
#define QPE_FONT_UNDERLINE_FIELD 0x00F0u
#define QPE_FONT_STRIKE_FIELD 0x0F00u
#define QPE_FONT_BOLD_FIELD 0xF000u

/* IPageParagraph2::getReadingOrder, IPageRun2::getReadingOrder. */
enum QPEReadingOrder
{
    QPE_READING_LEFT_TO_RIGHT = 0,
    QPE_READING_RIGHT_TO_LEFT = 1
};

/* IPageParagraph2::getLineSpacingRule. For the multiple rule the value is 16.16 fixed point (QPE_LINE_SPACING_ONE is
 * one line); for the exact rule it is twips; a value of 0 gives no spacing. */
enum QPELineSpacingRule
{
    QPE_SPACING_MULTIPLE = 0,
    QPE_SPACING_EXACT = 1
};
#define QPE_LINE_SPACING_ONE 0x10000u

/* IPageBorder::getSide, and the border sides of a format. */
enum QPEBorderSide
{
    QPE_SIDE_TOP = 0,
    QPE_SIDE_RIGHT = 1,
    QPE_SIDE_BOTTOM = 2,
    QPE_SIDE_LEFT = 3
};
#define QPE_BORDER_SIDE_COUNT 4

#ifdef __cplusplus
}

struct IPageInfo;
struct IPageContents;
struct IPageArea;
struct IPageObject;
struct IPageFormat;
struct IPageBorder;
struct IPageLine;
struct IPageTextLine;
struct IPageRun;
struct IPageFont;
struct IPageGridCell;

/* The component that loads one page at a time. `loadPageFromMemory` takes the size of the block in bytes and leaves
 * in it the number of bytes the page took. After a load every getter describes that page until the next load. */
struct IExactModeller : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE loadPageFile(BSTR path) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE getPageInfo(IPageInfo** info) = 0;
    virtual HRESULT STDMETHODCALLTYPE getPageContents(IPageContents** contents) = 0;
    virtual HRESULT STDMETHODCALLTYPE loadPageFromMemory(const void* data, int32_t* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved10() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE getPageContext(uint32_t* context) = 0;
};

/* `reserved` is null. */
struct IExactModeller2 : public IExactModeller
{
    virtual HRESULT STDMETHODCALLTYPE initialize(void* reserved, uint16_t interfaceVersion, uint32_t hostVersion) = 0;
};

struct IPageInfo : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getPageSize(int32_t* width, int32_t* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE getPageNumber(uint32_t* number) = 0;
    virtual HRESULT STDMETHODCALLTYPE getMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) = 0;
};

/* The areas and drawing objects of a page or of a sub-page. */
struct IPageContents : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getAreaCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getArea(uint32_t index, IPageArea** area) = 0;
    virtual HRESULT STDMETHODCALLTYPE getDrawingObject(uint32_t index, IPageObject** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE getDrawingObjectCount(uint32_t* count) = 0;
};

struct IPageArea : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getAreaKind(uint32_t* kind) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE getPosition(int32_t* x, int32_t* y) = 0;
    virtual HRESULT STDMETHODCALLTYPE getSize(int32_t* width, int32_t* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE getBackgroundColor(COLORREF* color) = 0;
    virtual HRESULT STDMETHODCALLTYPE getObjectCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getObject(uint32_t index, IPageObject** object) = 0;
};

/* Every report object. Its kind says which further interface QueryInterface gives: IPageLine, IPageBox,
 * IPagePicture, IPageText, IPageGrid, IPageField, IPageSubPage, IPageSingleRun or IPageGroup. */
struct IPageObject : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getKind(uint32_t* kind) = 0;
    virtual HRESULT STDMETHODCALLTYPE getPosition(int32_t* x, int32_t* y) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE getHyperlink(BSTR* url) = 0;
    virtual HRESULT STDMETHODCALLTYPE getRotation(int32_t* degrees) = 0;
    virtual HRESULT STDMETHODCALLTYPE getFormat(IPageFormat** format) = 0;
    virtual HRESULT STDMETHODCALLTYPE getSize(int32_t* width, int32_t* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved12() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved13() = 0;
    virtual HRESULT STDMETHODCALLTYPE setPageContext(uint32_t context) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLayer(uint32_t* layer) = 0;
    virtual HRESULT STDMETHODCALLTYPE getHyperlinkType(uint32_t* type) = 0;
};

/* Border and shadow of an object. A format always has a border of four sides. */
struct IPageFormat : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getShadow(uint32_t* on, COLORREF* color, int32_t* dx, int32_t* dy) = 0;
    virtual HRESULT STDMETHODCALLTYPE getBorder(IPageBorder** border) = 0;
};

/* Sides by QPEBorderSide. A side without strokes is a line of style 0. `getBorderFlags` answers 0. */
struct IPageBorder : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getSideCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getSide(uint32_t side, IPageLine** line) = 0;
    virtual HRESULT STDMETHODCALLTYPE getFillColor(COLORREF* color) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE getBorderFlags(uint32_t* flags) = 0;
};

/* A line object, a border side, the outline of a box or a grid line. `width` is that of one stroke; `pitch` is
 * the distance from one stroke to the next. */
struct IPageLine : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getColor(COLORREF* color) = 0;
    virtual HRESULT STDMETHODCALLTYPE getEndPoints(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE getPitch(int32_t* pitch) = 0;
    virtual HRESULT STDMETHODCALLTYPE getWidth(int32_t* width) = 0;
    virtual HRESULT STDMETHODCALLTYPE getStyle(uint32_t* style) = 0;
};

/* `getData` hands out the picture's bytes in the format asked for (a QPEPictureType) as a one-dimensional array of
 * bytes: unchanged in the picture's own type; a JPEG or a metafile asked for as a DIB is rendered into a packed DIB
 * (BITMAPINFOHEADER, colours, pixels). Null when the picture has no data. */
struct IPagePicture : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getData(uint32_t format, SAFEARRAY** data) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE getPictureType(uint32_t* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE getNaturalSize(int32_t* width, int32_t* height) = 0;
};

/* Side 0 is the outline of the whole box. A corner of 0 in either direction is square. */
struct IPageBox : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE getSide(uint32_t side, IPageLine** line) = 0;
    virtual HRESULT STDMETHODCALLTYPE getFillColor(COLORREF* color) = 0;
    virtual HRESULT STDMETHODCALLTYPE getCornerSize(int32_t* width, int32_t* height) = 0;
};

struct IPageParagraph;

struct IPageText : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getParagraphCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getParagraph(uint32_t index, IPageParagraph** paragraph) = 0;
};

/* Indents are twips from the edges of the object. A tab's kind is a QPEAlignment, its position twips from the
 * object's left edge. */
struct IPageParagraph : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getAlignment(uint32_t* horizontal, uint32_t* vertical) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE getTabCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLineCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLine(uint32_t index, IPageTextLine** line) = 0;
    virtual HRESULT STDMETHODCALLTYPE getFirstLineIndent(int32_t* indent) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLeftIndent(int32_t* indent) = 0;
    virtual HRESULT STDMETHODCALLTYPE getRightIndent(int32_t* indent) = 0;
    virtual HRESULT STDMETHODCALLTYPE getTab(uint32_t index, uint32_t* kind, int32_t* position) = 0;
};

/* Optional, by QueryInterface on a paragraph. */
struct IPageParagraph2 : public IPageParagraph
{
    virtual HRESULT STDMETHODCALLTYPE reserved13() = 0;
    virtual HRESULT STDMETHODCALLTYPE getReadingOrder(uint32_t* order) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved15() = 0;
    virtual HRESULT STDMETHODCALLTYPE getLineSpacingRule(uint32_t* rule) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLineSpacing(uint32_t* value) = 0;
};

struct IPageTextLine : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE getRunCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getRun(uint32_t index, IPageRun** run) = 0;
};

/* A run of text in one font and colour, or a tab. `isTab` and `hasText` are each other's opposites. The character
 * spacing is twips, 0 for none. */
struct IPageRun : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE getText(BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE getCharSpacing(int32_t* spacing) = 0;
    virtual HRESULT STDMETHODCALLTYPE isTab(uint32_t* tab) = 0;
    virtual HRESULT STDMETHODCALLTYPE getColor(COLORREF* color) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE getFont(IPageFont** font) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE hasText(uint32_t* text) = 0;
};

/* Optional, by QueryInterface on a run. */
struct IPageRun2 : public IPageRun
{
    virtual HRESULT STDMETHODCALLTYPE getReadingOrder(uint32_t* order) = 0;
};

/* Optional, by QueryInterface on a run; the hyperlink is empty when the run has none of its own. */
struct IPageRun3 : public IPageRun2
{
    virtual HRESULT STDMETHODCALLTYPE reserved14() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved15() = 0;
    virtual HRESULT STDMETHODCALLTYPE getHyperlink(BSTR* url) = 0;
};

/* The size is twips; the style is QPE_FONT_* bits. */
struct IPageFont : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getCharSet(uint32_t* charSet) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE getFaceName(BSTR* face) = 0;
    virtual HRESULT STDMETHODCALLTYPE getPitchAndFamily(uint32_t* pitchAndFamily) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE getSize(uint32_t* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE getStyle(uint32_t* style) = 0;
    virtual HRESULT STDMETHODCALLTYPE getWeight(uint32_t* weight) = 0;
};

/* A field's value is the text of its runs, as a VT_BSTR variant that the caller clears. */
struct IPageField : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getAlignment(uint32_t* horizontal, uint32_t* vertical) = 0;
    virtual HRESULT STDMETHODCALLTYPE getRun(uint32_t index, IPageRun** run) = 0;
    virtual HRESULT STDMETHODCALLTYPE getValue(VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE getRunCount(uint32_t* count) = 0;
};

struct IPageSingleRun : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getAlignment(uint32_t* horizontal, uint32_t* vertical) = 0;
    virtual HRESULT STDMETHODCALLTYPE getRun(IPageRun** run) = 0;
};

struct IPageGroup : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getObjectCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getObject(uint32_t index, IPageObject** object) = 0;
};

struct IPageSubPage : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getContents(IPageContents** contents) = 0;
};

/* A cell that spans several positions is handed out, with one id, at each of them. */
struct IPageGrid : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getDimensions(uint32_t* rows, uint32_t* columns) = 0;
    virtual HRESULT STDMETHODCALLTYPE getCell(uint32_t row, uint32_t column, IPageGridCell** cell) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLineCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLine(uint32_t index, IPageLine** line) = 0;
};

struct IPageGridCell : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE getCellId(uint32_t* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE getBackgroundColor(COLORREF* color) = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE reserved8() = 0;
    virtual HRESULT STDMETHODCALLTYPE getSize(int32_t* width, int32_t* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE getPosition(int32_t* x, int32_t* y) = 0;
    virtual HRESULT STDMETHODCALLTYPE getObjectCount(uint32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE getObject(uint32_t index, IPageObject** object) = 0;
};

#endif
