#pragma once
// The page formatter of the page-exact format: every page of the page model becomes positioned frames and drawing
// shapes in the body, which is spooled to temporary files; at the end of the job the document head and the tables are
// written straight to the host, followed by the spooled body.
//
// The operations are defined across files named for their concern: construction, settings and output in
// formatter.cpp, the page walk in pagewalk.cpp, assembly and registries in document.cpp, and one file per kind of
// object writer.

#include "exact/settings.h"
#include "exact/spool.h"
#include "foundation/color.h"
#include "foundation/owners.h"
#include "foundation/status.h"

#include <qpe/pagemodel.h>
#include <qpe/records.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include <windows.h>

namespace qpe {

using Twips = std::int32_t;

// The drawing shapes of the page-exact output.
enum class ShapeKind : std::uint32_t
{
    Rectangle = 0,
    RoundRectangle = 1,
    Ellipse = 2,
    Line = 3,
    TextBox = 4,
    PictureFrame = 5,
};

struct FormatterFontEntry
{
    std::uint32_t index;
    LOGFONTW logFont;
};

struct FormatterColorEntry
{
    std::uint32_t index;
    std::uint8_t red, green, blue;
};

struct FormatterFontSizeEntry
{
    std::uint32_t size;
    std::uint32_t count;
};

// What the body has used, for the document head: the colour list and the font list, in the order of their indices,
// and the tally of font sizes.
struct FormatterRegistries
{
    std::vector<FormatterColorEntry> colors;
    // Position in colors of each registered red, green and blue triple, so that a report of many colours does not
    // search the list for every run.
    std::unordered_map<std::uint32_t, std::size_t> colorPositions;
    std::vector<FormatterFontEntry> fonts;
    std::vector<FormatterFontSizeEntry> fontSizes;
};

// A paper size and its four margins, in twips.
struct PageSetup
{
    std::uint32_t width = 0, height = 0;
    std::uint32_t leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;

    bool operator==(const PageSetup&) const = default;
};

// The body's bytes that wait to go to the current spool node: capacity bytes and one more for a terminator.
struct FormatterOutputBuffer
{
    std::vector<char> bytes;
    std::uint32_t capacity = 0;
    std::uint32_t fill = 0;
};

// The rectangle of a frame in page coordinates, as its object gives it and then as it takes in its borders.
struct FrameRect
{
    Twips x = 0, y = 0, width = 0, height = 0;
};

// The picture being written: its data, its place on the horizontal page, its natural size and how much of it each
// margin cuts off.
struct CurrentPicture
{
    UniqueGlobal data;
    UniqueGlobal croppedDib;
    std::uint32_t kind = QPE_PICTURE_NONE;
    BITMAPINFOHEADER dibHeader{};
    Twips x = 0, y = 0, width = 0, height = 0;
    Twips naturalWidth = 0, naturalHeight = 0;
    Twips cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
    // The picture lies wholly in a margin, so nothing of it is drawn.
    bool outsideText = false;
};

// A paragraph ends with the "\par" of its last run. When that run is not written (the last line has none), a
// paragraph that wrote any run still needs its "\par", or its text would join the next paragraph, in whatever frame
// that stands; one that wrote no run needs none.
class ParagraphEnd
{
public:
    void ran(bool endedParagraph)
    {
        wroteRun_ = true;
        ended_ = endedParagraph;
    }
    bool needsPar() const { return wroteRun_ && !ended_; }

private:
    bool wroteRun_ = false;
    bool ended_ = false;
};

// System functions chosen once: the wide ones on the NT family, narrow-converting ones elsewhere. Only
// createFontIndirect and stretchDIBits are called: the spool makes its files with narrow calls of its own, and no
// writer creates a font by its fields.
struct FormatterPlatform
{
    UINT(WINAPI* getTempFileName)(LPCWSTR, LPCWSTR, UINT, LPWSTR) = nullptr;
    DWORD(WINAPI* getTempPath)(DWORD, LPWSTR) = nullptr;
    HANDLE(WINAPI* createFile)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) = nullptr;
    BOOL(WINAPI* deleteFile)(LPCWSTR) = nullptr;
    HFONT(WINAPI* createFontIndirect)(const LOGFONTW*) = nullptr;
    HFONT(WINAPI* createFont)
    (int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, LPCWSTR) = nullptr;
    // Draws a picture's bitmap into its metafile; it takes no text, so it is the same on both families.
    int(WINAPI* stretchDIBits)(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT,
                               DWORD) = StretchDIBits;
};

class RTFPageFormatter
{
public:
    static constexpr std::uint32_t kDefaultTabCount = 256;
    static constexpr Twips kDefaultTabSpacing = 360;
    static constexpr std::size_t kEscapeBufferSize = 1024;
    // The horizontal pages that one page may have, its own included; far more than any report is wide. An object or
    // a grid piece beyond them fails its page with badArgument, so that no position or width makes unbounded work.
    static constexpr std::int64_t kMaxHorizontalPages = 256;

    RTFPageFormatter(const QPEFormatInitInfo* initInfo, std::uint32_t localeA, std::uint32_t localeB,
                     std::uint32_t outputCapacity);
    RTFPageFormatter(const RTFPageFormatter&) = delete;
    RTFPageFormatter& operator=(const RTFPageFormatter&) = delete;

    // ---- The table of virtual operations, in its order. ----

    // Construction, settings (formatter.cpp)
    virtual ~RTFPageFormatter();
    virtual Status initialize();
    virtual void setJobInfo(const QPEJobInfo* jobInfo);
    virtual void setExactModeller(IExactModeller* modeller);
    virtual void setPictureMode(std::uint64_t mode); // no export path calls it (unused_utilities.cpp)
    virtual void setDocumentPageSize(std::uint32_t height, std::uint32_t width);
    virtual void setDocumentMargins(std::uint32_t left, std::uint32_t right, std::uint32_t top, std::uint32_t bottom);
    virtual void getDocumentPageSize(std::uint32_t* height, std::uint32_t* width) const; // no export path calls it

    virtual Status formatPage(bool firstPage);                                                        // pagewalk.cpp
    virtual Status writeDocument();                                                                   // document.cpp
    virtual Status writeFrameShape(IPageFormat* format, Twips x, Twips y, Twips width, Twips height); // shapes.cpp
    virtual Status writeObject(IPageObject* object, Twips xOffset, bool lastChild);                   // pagewalk.cpp

    // Grids (grids.cpp)
    virtual Status writeGridObject(IPageObject* object, Twips xOffset);
    virtual Status writeGridBody(IPageObject* object, std::uint32_t startColumn, Twips xOffset);
    virtual Status writeGridCell(IPageGridCell* cell, Twips xOffset);
    virtual Status writeGridLine(IPageLine* line, Twips xOffset);

    virtual Status writePictureObject(IPageObject* object, Twips xOffset, bool lastChild); // pictures.cpp
    virtual Status writeBoxObject(IPageObject* object, Twips xOffset);                     // lines.cpp
    virtual Status writeTextObject(IPageObject* object, Twips xOffset);                    // texts.cpp
    virtual Status writeFrameBorders(IPageFormat* format);                                 // frames.cpp

    // Text objects and frame paragraphs (texts.cpp)
    virtual Status writeParagraph(IPageParagraph* paragraph, Twips frameWidth);
    virtual Status writeTextLine(IPageTextLine* line, bool lastLineOfParagraph);

    virtual Status writeFormattedRun(IPageRun* run, bool endsParagraph); // runs.cpp

    // Text frames (frames.cpp)
    virtual Status growFrameForBorders(IPageFormat* format, Twips* width, Twips* height, Twips* x, Twips* y);
    virtual Status openFrameParagraph();
    virtual Status closeGroup();
    virtual Status beginHyperlink(BSTR url);
    virtual Status endHyperlink(BSTR url);
    virtual Status writeBorderSide(std::uint32_t side, std::uint32_t style, std::uint32_t width, COLORREF color,
                                   bool shadow);
    virtual Status writeShading(COLORREF fill);
    virtual Status writeFramePosition(Twips x, Twips y);
    virtual Status writeFrameSize(Twips width, Twips height);

    // Text objects and frame paragraphs (texts.cpp)
    virtual Status writeAlignment(std::uint32_t horizontal, std::uint32_t vertical);
    virtual Status writeLineSpacing(std::uint32_t rule, std::uint32_t value);

    // Text boxes (textboxes.cpp)
    virtual Status writeTextObjectAsTextBox(IPageObject* object, Twips xOffset);
    virtual Status writeFieldAsTextBox(IPageObject* object, Twips xOffset);
    virtual Status writeTextBoxParagraph(IPageParagraph* paragraph, Twips baseRightIndent, Twips baseLeftIndent,
                                         IPageFormat* format, bool firstParagraph, bool lastParagraph);

    virtual Status writeFieldObject(IPageObject* object, Twips xOffset); // fields.cpp

    // Text boxes (textboxes.cpp); no export path calls these two.
    virtual Status writeValueParagraph(std::uint32_t alignment, std::uint32_t valueType, IPageFormat* format);
    virtual Status writeZeroTextBoxInsets();

    virtual Status writeCharSpacing(std::int32_t expansion);                 // runs.cpp
    virtual Status writeSingleRunObject(IPageObject* object, Twips xOffset); // fields.cpp
    virtual Status writeLineObject(IPageObject* object, Twips xOffset);      // lines.cpp

    // Groups and sub-pages (groups.cpp)
    virtual Status writeGroupObject(IPageObject* object, Twips xOffset);
    virtual Status writeSubPageObject(IPageObject* object, Twips xOffset);

    virtual Status openObjectShape(IPageObject* object, Twips xOffset); // shapes.cpp

    // Page walk (pagewalk.cpp)
    virtual Status readPageInfo(IPageInfo* info);
    virtual Status writePageContents(IPageContents* contents, Twips xOffset, std::uint32_t pageContext);
    virtual Status writeAreaBackground(IPageArea* area, Twips xOffset);
    virtual Status writeAreaObjects(IPageArea* area, Twips xOffset);
    virtual Status selectHorizontalPage(IPageObject* object, Twips* xOffset);

    virtual Status writeBackgroundRect(Twips x, Twips y, Twips width, Twips height, COLORREF color); // shapes.cpp

    // Shape hyperlinks and text flow (shapelinks.cpp)
    virtual Status writeShapeHyperlink(IPageObject* object);
    virtual Status writeTextFlow(IPageObject* object);

    // Pictures (pictures.cpp)
    virtual Status writePictGroup(Twips width, Twips height, HGLOBAL block, std::uint16_t scaleX, std::uint16_t scaleY,
                                  bool enhancedMetafile);
    virtual Status writeDibAsMetafile(IPagePicture* picture, HGLOBAL dib);
    virtual Status writePicture(IPagePicture* picture);

    // Paragraph borders in text boxes (borders.cpp)
    virtual Status writeBorderColorRef(COLORREF color);
    virtual Status writeParagraphBorderSide(std::uint32_t side, IPageLine* line, Twips spacing);
    virtual Status writeParagraphBorders(IPageBorder* border, bool firstParagraph, bool lastParagraph,
                                         Twips baseLeftIndent, Twips baseRightIndent);

    // Text boxes (textboxes.cpp); runs.cpp
    virtual Status writeParagraphShading(COLORREF color);
    virtual Status writeTextBoxInsets(IPageText* text);
    virtual Status fontToLogFont(IPageFont* font, LOGFONTW* logFont);

    // Shape writer (shapes.cpp)
    virtual Status writeShapeShadow(IPageFormat* format);
    virtual Status writeLineOn(bool on);
    virtual Status writeFilled(bool filled);
    virtual Status writeFillColor(COLORREF color);
    virtual Status beginShape();
    virtual Status writeShapeInstance(Twips left, Twips top, Twips width, Twips height);
    virtual Status writeShapeType(ShapeKind kind, bool behindText);
    virtual Status endShape();
    virtual Status writeShadowProperties(COLORREF color, Twips dx, Twips dy);
    virtual void summarizeBorder(IPageBorder* border, COLORREF* fill, COLORREF* outlineColor, Twips* outlineWidth,
                                 std::uint32_t* outlineStyle);

    virtual Status writeLineShapeProperties(Twips width, COLORREF color, std::uint32_t style); // lines.cpp

    // Shape writer (shapes.cpp)
    virtual Status writeLineColor(COLORREF color);
    virtual Status writeLineWidth(Twips width);
    virtual Status writeLineStyle(std::uint32_t style);

    // Document assembly (document.cpp)
    virtual Status writePaperSize();
    virtual Status writeDocumentFormat();
    virtual Status writeFontTable();
    virtual Status writeColorTable();

    // Direct channel (formatter.cpp)
    virtual Status writeDirect(const wchar_t* text, std::uint16_t length);
    virtual Status writeDirectLong(const wchar_t* text, std::uint32_t length);

    // Document assembly and registries (document.cpp)
    virtual Status writeMargin(wchar_t letter, std::int32_t value);
    virtual Status writeExtraHeaderGroups();
    virtual Status writeColorRef(COLORREF color);
    virtual Status writeSectionPageSize(std::uint32_t height, std::uint32_t width);
    virtual Status writeSectionMargins(std::uint32_t left, std::uint32_t right, std::uint32_t top,
                                       std::uint32_t bottom);
    virtual Status registerFont(const LOGFONTW* logFont);
    virtual Status registerColor(COLORREF color);
    virtual Status getColorIndex(COLORREF color, std::uint16_t* index);
    // The registry entry with the colour's red, green and blue bytes, or null.
    const FormatterColorEntry* registeredColor(COLORREF color) const;
    virtual Status countFontSize(std::uint32_t size);

    // ---- Plain members. ----

    // Body channel (formatter.cpp)
    Status writeString(const char* text);
    Status writeBytes(const char* bytes, std::uint32_t count);
    Status flushBuffer();
    Status writeToChunk(const void* bytes, std::uint32_t count);
    Status writeEscapedText(const wchar_t* text);
    Status writeHexBytes(const std::uint8_t* data, std::uint32_t count);
    TempFileSpool& getSpool() { return spool; }

    // Construction and the current picture (formatter.cpp)
    void selectPlatformFunctions();
    void releasePictureData();

    // Page walk (pagewalk.cpp)
    void setSectionSetup(const PageSetup& setup);
    bool sectionMatchesPage() const;

    // Document assembly (document.cpp): the information group as wide text.
    std::wstring buildInfoGroup() const;

    // Shape writer (shapes.cpp)
    Status writeLockAspectRatio(bool lock);
    Status writePreferRelativeResize(bool prefer);

    // Pictures (pictures.cpp)
    Status preparePicture(IPageObject* object, IPagePicture* picture, Twips xOffset);
    Status loadPictureData(IPagePicture* picture);
    // The pixels of the current picture's bitmap; 0 for a picture of another kind.
    struct PictureBitmapSize
    {
        std::int32_t columns = 0;
        std::uint32_t rows = 0;
    };
    Status measurePicture(IPagePicture* picture, PictureBitmapSize* bitmap);
    Status cutPictureToTextArea(const PictureBitmapSize& bitmap);

    // Text frames (frames.cpp): the opening of a frame, up to its content. The paragraph, the position on the
    // horizontal page that begins at xOffset, the size and, with a format, the borders and shading. openFrame takes a
    // rectangle that has already taken in its borders; openFieldFrame grows it once the paragraph is open, so that a
    // border that fails leaves the paragraph begun.
    Status openFrame(IPageFormat* format, const FrameRect& frame, Twips xOffset);
    Status openFieldFrame(IPageFormat* format, FrameRect& frame, Twips xOffset);
    Status growFrame(IPageFormat* format, FrameRect& frame);

    // Text objects and frame paragraphs (texts.cpp)
    Status writeTabKind(std::uint32_t kind);
    Twips nextDefaultTab(Twips position) const;
    // The lines of a paragraph, in a frame or a text box, and the "\par" that a paragraph whose last line wrote no
    // run still needs.
    Status writeParagraphLines(IPageParagraph& paragraph);

protected:
    friend std::uint8_t QueryFontCharset(const RTFPageFormatter& formatter, const LOGFONTW* logFont);

    // Body channel (formatter.cpp)
    void noteBodyLoss(Status status);

    // Page walk (pagewalk.cpp)
    // A page that failed half-way: its waiting bytes go to the node that was current, and every group that its
    // nodes left open is closed. The failing status stays the page's.
    void closeFailedPage();
    // Makes horizontal page k of the current page the current node; a horizontal page met for the first time begins
    // with a break and the backgrounds of the current contents.
    Status moveToHorizontalPage(std::int64_t k);

    // Grids (grids.cpp): what the pieces of one grid share, one piece, and the cells of one row in a piece.
    struct GridWalk;
    struct GridPiece;
    Status writeGridPiece(GridWalk& walk, std::int64_t offset, bool* more);
    Status writeGridRow(GridWalk& walk, GridPiece& piece, std::uint32_t row, bool* goesOn);

    // ---- State. ----

    // The job: what the exporter hands over, the machine's settings and the system functions chosen for it.
    const QPEFormatInitInfo* initInfo = nullptr;
    const QPEJobInfo* jobInfo = nullptr;
    IExactModeller* exactModeller = nullptr; // the exporter's; not owned
    // The document's "\ansicpg" is the ANSI code page of localeA; localeB changes nothing in the output.
    std::uint32_t localeA, localeB;
    // Stored by setPictureMode, which no export path calls; every picture is drawn from its bitmap whatever it is.
    std::uint64_t pictureMode = 0;
    Twips reduceFontSizeBy = 10;
    // The tab stops of a text without its own: count stops, one every spacing twips.
    struct DefaultTabs
    {
        std::vector<Twips> stops;
        std::uint32_t count = kDefaultTabCount;
        Twips spacing = kDefaultTabSpacing;
    } defaultTabs;
    FormatterPlatform platform;

    // Sizes and margins: the document's as the exporter sets them, the current page's as its page information gives
    // them (letter size until a page says otherwise), and those of the section being written.
    PageSetup documentSetup;
    PageSetup pageSetup{.width = 12240, .height = 15840};
    PageSetup sectionSetup;

    // The page being written. Its zero-based number, as its page information gives it: no writer needs it.
    std::uint32_t pageIndex = 0;
    IPageContents* currentContents = nullptr;
    // While a sub-page is written, its area backgrounds take its width.
    bool areaWidthOverride = false;
    Twips areaWidth = 0;
    CurrentPicture currentPicture;
    // The runs of the paragraph being written, in a frame or a text box (texts.cpp).
    ParagraphEnd paragraphEnd;
    // The words that earlier paragraphs of the frame being written have set, which a later paragraph must set to its
    // own value since none of them begins with "\pard".
    struct FrameParagraphWords
    {
        bool spacing = false, horizontal = false, vertical = false;
    } frameWords;

    // The output: the body's buffer, its scratch buffer for escaped text, and the spool that the body goes to; the
    // column of the line being written on the direct channel.
    FormatterOutputBuffer outputBuffer;
    std::array<char, kEscapeBufferSize> escapeBuffer{};
    TempFileSpool spool;
    // The first failed write into the spool: the body has lost bytes, so the document cannot be completed.
    Status bodyLoss = Status::ok;
    std::uint16_t directColumn = 0;

    FormatterRegistries registries;

    // ---- Object writers: routines outside the table of virtual operations. ----
public:
    // The whole thickness of a border line: its strokes and the gaps between them (frames.cpp).
    Status BorderLineThickness(IPageLine* line, Twips* thickness);

    // ---- Routines that no export path calls. ----
    // The current picture's crop amounts as shape properties and as picture words (pictures.cpp).
    Status writeShapeCrop();
    Status writePictCrop();
    // Text in the ANSI code page, not escaped, into the body (formatter.cpp).
    Status writeWideAsAnsi(const wchar_t* text);
    // The bytes straight into the current spool node, after a flush (unused_utilities.cpp).
    Status writeRawToChunk(const void* bytes, std::uint32_t count);
    // Spool moves that flush first (unused_utilities.cpp).
    Status moveSpoolRight();
    Status moveSpoolToLevel(std::uint32_t level, bool create);
    Status moveSpoolDown();
};

// Output capacity of the formatter's body buffer.
void DefaultBufferSize(std::uint32_t* size);
WinError ReadRTFRegistryString(HKEY root, const wchar_t* key, const wchar_t* valueName, std::wstring* text);
WinError ReadRTFRegistryDWORD(HKEY root, const wchar_t* key, const wchar_t* valueName, std::uint32_t* value);
// The character set that GDI gives a font.
std::uint8_t QueryFontCharset(const RTFPageFormatter& formatter, const LOGFONTW* logFont);
// The "UseOriginalHyphen" setting: under the machine's key, else the user's; clear when neither has it.
bool ReadUseOriginalHyphen();
// The last text that this thread wrote held no hyphen, so it left the setting unread. The hyphen flag is kept per
// thread, and so is this: a title with a hyphen, in this job or a later one on the thread, makes the read up.
extern thread_local bool hyphenReadOwed;

// No export path calls these (unused_utilities.cpp).
// The ANSI code page of a locale; 0 when the locale names none the system knows.
std::uint32_t AnsiCodePageOfLocale(LCID locale);
char HexDigitChar(unsigned value);
bool NeedsRTFEscape(unsigned char byte);

} // namespace qpe
