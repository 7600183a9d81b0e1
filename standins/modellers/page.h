#pragma once
// A loaded page, parsed once into plain values. The COM objects of the page model are views into it; each holds the
// page alive with a shared pointer, so a page outlives a later load for as long as anything still refers to it.

#include "failure.h"

#include <qpe/pagemodel.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qpe::modellers {

struct Rect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct Stroke
{
    COLORREF color = 0;
    int32_t width = 15;
    uint32_t strokes = QPE_LINE_SINGLE;
    uint32_t dash = QPE_DASH_SOLID;
    int32_t pitch = 30;
    std::optional<std::array<int32_t, 4>> points; // absent: the edge of the rectangle the stroke lies on

    uint32_t style() const { return QPE_LINE_STYLE(strokes, dash); }
};

// A side of a border that has no strokes.
inline Stroke noStroke()
{
    Stroke stroke;
    stroke.color = QPE_COLOR_NONE;
    stroke.width = 0;
    stroke.strokes = QPE_LINE_NONE;
    stroke.dash = 0;
    stroke.pitch = 0;
    return stroke;
}

struct Format
{
    std::array<Stroke, QPE_BORDER_SIDE_COUNT> sides{noStroke(), noStroke(), noStroke(), noStroke()};
    COLORREF fill = QPE_COLOR_NONE;
    bool shadow = false;
    COLORREF shadowColor = 0;
    int32_t shadowDx = 0, shadowDy = 0;
};

struct Font
{
    std::wstring face = L"Arial";
    uint32_t size = 200;
    uint32_t weight = 400;
    uint32_t style = 0; // QPE_FONT_* bits
    uint32_t charSet = 0;
    uint32_t pitchAndFamily = 34;
};

struct Run
{
    std::wstring text;
    bool tab = false;
    COLORREF color = 0;
    int32_t spacing = 0;
    bool rightToLeft = false;
    std::wstring hyperlink;
    Font font;
};

// Counts that a page may report in place of the number of things there are, so that a count can be set apart from
// what it counts. What is asked for past the things there are is not found.
struct ReportedCounts
{
    std::optional<uint32_t> runs, paragraphs, lines, tabs, objects;
};

inline uint32_t reportedCount(const std::optional<uint32_t>& reported, size_t actual)
{
    return reported ? *reported : static_cast<uint32_t>(actual);
}

struct Tab
{
    int32_t position = 0;
    uint32_t kind = QPE_ALIGN_LEFT;
};

struct Paragraph
{
    std::vector<std::vector<Run>> lines;
    uint32_t align = QPE_ALIGN_LEFT;
    uint32_t valign = QPE_VALIGN_NONE;
    int32_t firstIndent = 0, leftIndent = 0, rightIndent = 0;
    std::vector<Tab> tabs;
    bool rightToLeft = false;
    uint32_t spacingRule = QPE_SPACING_MULTIPLE;
    uint32_t spacingValue = 0;
    ReportedCounts counts; // lines, tabs, and the runs of each line
};

struct Object;
struct Contents;

struct Area
{
    uint32_t kind = QPE_AREA_BODY;
    Rect rect;
    COLORREF background = QPE_COLOR_NONE;
    std::vector<Object> objects;
};

struct Contents
{
    std::vector<Area> areas;
    std::vector<Object> drawings;
};

struct Cell
{
    uint32_t id = 0;
    uint32_t row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    Rect rect;
    COLORREF background = QPE_COLOR_NONE;
    std::vector<Object> objects;
};

struct Grid
{
    uint32_t rows = 0, columns = 0;
    std::vector<Cell> cells;
    std::vector<int32_t> cellAt; // rows × columns indices into cells, -1 where no cell lies
    std::vector<Stroke> lines;
};

struct Picture
{
    uint32_t type = QPE_PICTURE_NONE;
    std::vector<uint8_t> data;
    int32_t naturalWidth = 0, naturalHeight = 0;
};

// One report object. Only the members of its kind are filled.
struct Object
{
    uint32_t kind = 0;
    Rect rect;
    std::wstring hyperlink;
    uint32_t hyperlinkType = 0;
    int32_t rotation = 0;
    uint32_t layer = 0;
    std::optional<Format> format;

    std::optional<Stroke> stroke; // line; box outline (absent: no outline)
    COLORREF fill = QPE_COLOR_NONE;
    int32_t cornerWidth = 0, cornerHeight = 0;
    Picture picture;
    std::vector<Paragraph> paragraphs;
    std::vector<Run> runs; // field; the one run of a single-run object
    bool hasRun = false;   // single-run object
    uint32_t align = QPE_ALIGN_LEFT;
    uint32_t valign = QPE_VALIGN_NONE;
    std::shared_ptr<Grid> grid;
    std::vector<Object> children;       // group
    std::shared_ptr<Contents> contents; // sub-page
    ReportedCounts counts;              // runs of a field, paragraphs of a text, lines of a grid, children of a group
};

// GDI+ for rendering JPEG pictures: started on the first one a modeller renders and shut down when the modeller and
// every page it loaded are gone. A session for each picture would cost the process memory that GDI+ keeps.
class RenderSession
{
public:
    RenderSession() = default;
    RenderSession(const RenderSession&) = delete;
    RenderSession& operator=(const RenderSession&) = delete;
    ~RenderSession();

    // Starts GDI+ unless it runs already; throws Failure when it cannot be started.
    void start();

private:
    std::mutex lock_;
    ULONG_PTR token_ = 0;
    bool started_ = false;
};

struct Page
{
    int32_t width = 12240, height = 15840;
    int32_t marginLeft = 720, marginTop = 720, marginRight = 720, marginBottom = 720;
    uint32_t number = 1;
    uint32_t context = 0;
    Contents contents;

    // Pictures rendered as bitmaps, each once.
    mutable std::mutex renderLock;
    mutable std::map<const Picture*, std::vector<uint8_t>> rendered;
    // The session of the modeller that loaded the page; without one, each rendering has a session of its own.
    mutable std::shared_ptr<RenderSession> renderSession;
};

using PagePtr = std::shared_ptr<const Page>;

// Parses one page. `consumed` (when given) receives the number of bytes the page took; without it the whole text
// must be the page. `scratch` is working memory that the caller keeps from one page to the next. Throws Failure for
// text that is not a page.
PagePtr parsePage(const char* text, size_t size, size_t* consumed, std::vector<char>& scratch);

} // namespace qpe::modellers
