// Building the line model through the page-model interfaces: the page's text, field, single-run and picture objects,
// also those inside groups, grids and sub-pages, are gathered per area kind, then stacked into lines.

#include "lengths.h"
#include "line_model.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

namespace qpe::modellers {
namespace {

// Nesting beyond this is refused; pages from the exact modeller nest far less.
constexpr int kMaxNesting = 64;

template <typename Interface>
ComPtr<Interface> query(IUnknown* from)
{
    ComPtr<Interface> to;
    ok(from->QueryInterface(IID_PPV_ARGS(&to)));
    return to;
}

// Optional interfaces may be missing; that is no failure.
template <typename Interface>
ComPtr<Interface> queryOptional(IUnknown* from)
{
    ComPtr<Interface> to;
    if (FAILED(from->QueryInterface(IID_PPV_ARGS(&to))))
        return nullptr;
    return to;
}

// The objects gathered for one area of the line model, and the page areas that make it.
struct Bucket
{
    std::vector<Element> elements;
    struct Span
    {
        int32_t top, bottom;
        COLORREF background;
    };
    std::vector<Span> areas;
};

class Collector
{
public:
    // A model may hand out null for an object it does not have; there is nothing to gather from it.
    void object(IPageObject* object, Bucket& bucket, COLORREF background, int depth)
    {
        if (!object)
            return;
        if (depth > kMaxNesting)
            throw Failure{HRESULT_FROM_WIN32(ERROR_INVALID_DATA)};
        uint32_t kind = 0;
        ok(object->getKind(&kind));
        switch (kind) {
        case QPE_OBJECT_TEXT:
            text(object, bucket, background);
            break;
        case QPE_OBJECT_FIELD:
            field(object, bucket, background);
            break;
        case QPE_OBJECT_SINGLE_RUN:
            singleRun(object, bucket, background);
            break;
        case QPE_OBJECT_PICTURE:
            picture(object, bucket, background);
            break;
        case QPE_OBJECT_GROUP:
            group(object, bucket, background, depth);
            break;
        case QPE_OBJECT_GRID:
            grid(object, bucket, background, depth);
            break;
        case QPE_OBJECT_SUBPAGE: {
            ComPtr<IPageContents> contents;
            ok(query<IPageSubPage>(object)->getContents(&contents));
            if (contents)
                this->contents(contents.Get(), bucket, background, depth + 1);
            break;
        }
        default: // lines, boxes and unknown kinds carry no text
            break;
        }
    }

    // Every object of a sub-page's areas and drawings joins the area that holds the sub-page.
    void contents(IPageContents* contents, Bucket& bucket, COLORREF background, int depth)
    {
        uint32_t areas = 0, drawings = 0;
        ok(contents->getAreaCount(&areas));
        for (uint32_t i = 0; i < areas; ++i) {
            ComPtr<IPageArea> area;
            ok(contents->getArea(i, &area));
            if (area)
                areaObjects(area.Get(), bucket, background, depth);
        }
        ok(contents->getDrawingObjectCount(&drawings));
        for (uint32_t i = 0; i < drawings; ++i) {
            ComPtr<IPageObject> drawing;
            ok(contents->getDrawingObject(i, &drawing));
            object(drawing.Get(), bucket, background, depth + 1);
        }
    }

    void areaObjects(IPageArea* area, Bucket& bucket, COLORREF background, int depth)
    {
        uint32_t objects = 0;
        ok(area->getObjectCount(&objects));
        for (uint32_t i = 0; i < objects; ++i) {
            ComPtr<IPageObject> child;
            ok(area->getObject(i, &child));
            object(child.Get(), bucket, background, depth + 1);
        }
    }

private:
    Element element(IPageObject* object, COLORREF background)
    {
        Element e;
        e.object = object;
        int32_t x = 0, y = 0, width = 0, height = 0;
        ok(object->getPosition(&x, &y));
        ok(object->getSize(&width, &height));
        e.left = x;
        e.top = y;
        e.right = endOf(x, width);
        e.bottom = endOf(y, height);
        e.areaBackground = background;
        e.order = order_++;
        return e;
    }

    static void addRun(Element& e, ComPtr<IPageRun> run)
    {
        if (!run)
            return;
        e.runs.push_back(std::move(run));
    }

    // The tab runs at the end carry nothing that can be seen.
    static void countTrailing(Element& e)
    {
        e.trailingRuns = 0;
        for (auto run = e.runs.rbegin(); run != e.runs.rend(); ++run) {
            uint32_t tab = 0;
            ok((*run)->isTab(&tab));
            if (!tab)
                break;
            ++e.trailingRuns;
        }
    }

    static bool runRightToLeft(const Element& e)
    {
        if (e.runs.empty())
            return false;
        const auto run2 = queryOptional<IPageRun2>(e.runs.front().Get());
        uint32_t order = QPE_READING_LEFT_TO_RIGHT;
        return run2 && SUCCEEDED(run2->getReadingOrder(&order)) && order == QPE_READING_RIGHT_TO_LEFT;
    }

    // Each line of a text object is an element; the lines share the object's height evenly.
    void text(IPageObject* object, Bucket& bucket, COLORREF background)
    {
        const auto text = query<IPageText>(object);
        const Element whole = element(object, background);
        uint32_t paragraphs = 0;
        ok(text->getParagraphCount(&paragraphs));
        // Lists grow with what the model gives, never by the counts it reports.
        std::vector<ComPtr<IPageParagraph>> list;
        uint64_t lines = 0;
        for (uint32_t p = 0; p < paragraphs; ++p) {
            ComPtr<IPageParagraph> paragraph;
            ok(text->getParagraph(p, &paragraph));
            if (!paragraph)
                continue;
            uint32_t n = 0;
            ok(paragraph->getLineCount(&n));
            lines += n;
            list.push_back(std::move(paragraph));
        }
        if (lines == 0)
            return;
        const int64_t lineHeight = (int64_t{whole.bottom} - whole.top) / static_cast<int64_t>(lines);
        uint64_t at = 0;
        for (const auto& paragraph : list) {
            uint32_t horizontal = 0, vertical = 0, tabs = 0, n = 0;
            ok(paragraph->getAlignment(&horizontal, &vertical));
            ok(paragraph->getTabCount(&tabs));
            std::vector<ElementTab> stops;
            for (uint32_t t = 0; t < tabs; ++t) {
                ElementTab stop{};
                ok(paragraph->getTab(t, &stop.kind, &stop.offset));
                stops.push_back(stop);
            }
            bool rightToLeft = false;
            if (const auto paragraph2 = queryOptional<IPageParagraph2>(paragraph.Get())) {
                uint32_t order = 0;
                rightToLeft = SUCCEEDED(paragraph2->getReadingOrder(&order)) && order == QPE_READING_RIGHT_TO_LEFT;
            }
            ok(paragraph->getLineCount(&n));
            for (uint32_t l = 0; l < n; ++l, ++at) {
                Element e = whole;
                e.order = order_++;
                e.top = saturated(whole.top + static_cast<int64_t>(at) * lineHeight);
                e.bottom = at + 1 == lines ? whole.bottom : saturated(e.top + lineHeight);
                e.alignment = horizontal;
                e.tabs = stops;
                e.rightToLeft = rightToLeft;
                ComPtr<IPageTextLine> line;
                ok(paragraph->getLine(l, &line));
                uint32_t runs = 0;
                if (line)
                    ok(line->getRunCount(&runs));
                for (uint32_t r = 0; r < runs; ++r) {
                    ComPtr<IPageRun> run;
                    ok(line->getRun(r, &run));
                    addRun(e, std::move(run));
                }
                countTrailing(e);
                bucket.elements.push_back(std::move(e));
            }
        }
    }

    void field(IPageObject* object, Bucket& bucket, COLORREF background)
    {
        const auto field = query<IPageField>(object);
        Element e = element(object, background);
        e.runList = true;
        uint32_t vertical = 0, runs = 0;
        ok(field->getAlignment(&e.alignment, &vertical));
        ok(field->getRunCount(&runs));
        for (uint32_t r = 0; r < runs; ++r) {
            ComPtr<IPageRun> run;
            ok(field->getRun(r, &run));
            addRun(e, std::move(run));
        }
        countTrailing(e);
        e.rightToLeft = runRightToLeft(e);
        bucket.elements.push_back(std::move(e));
    }

    void singleRun(IPageObject* object, Bucket& bucket, COLORREF background)
    {
        const auto single = query<IPageSingleRun>(object);
        Element e = element(object, background);
        e.runList = true;
        uint32_t vertical = 0;
        ok(single->getAlignment(&e.alignment, &vertical));
        ComPtr<IPageRun> run;
        ok(single->getRun(&run));
        addRun(e, std::move(run));
        countTrailing(e);
        e.rightToLeft = runRightToLeft(e);
        bucket.elements.push_back(std::move(e));
    }

    void picture(IPageObject* object, Bucket& bucket, COLORREF background)
    {
        Element e = element(object, background);
        e.picture = query<IPagePicture>(object);
        bucket.elements.push_back(std::move(e));
    }

    void group(IPageObject* object, Bucket& bucket, COLORREF background, int depth)
    {
        const auto group = query<IPageGroup>(object);
        uint32_t children = 0;
        ok(group->getObjectCount(&children));
        for (uint32_t i = 0; i < children; ++i) {
            ComPtr<IPageObject> child;
            ok(group->getObject(i, &child));
            this->object(child.Get(), bucket, background, depth + 1);
        }
    }

    // A cell that spans several positions is met at each; its objects are taken once.
    void grid(IPageObject* object, Bucket& bucket, COLORREF background, int depth)
    {
        const auto grid = query<IPageGrid>(object);
        uint32_t rows = 0, columns = 0;
        ok(grid->getDimensions(&rows, &columns));
        if (columns == 0)
            return; // no positions, however many rows
        std::unordered_set<uint32_t> seen;
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < columns; ++c) {
                ComPtr<IPageGridCell> cell;
                if (FAILED(grid->getCell(r, c, &cell)) || !cell)
                    continue; // a position that no cell covers
                uint32_t id = 0, children = 0;
                ok(cell->getCellId(&id));
                if (!seen.insert(id).second)
                    continue;
                ok(cell->getObjectCount(&children));
                for (uint32_t i = 0; i < children; ++i) {
                    ComPtr<IPageObject> child;
                    ok(cell->getObject(i, &child));
                    this->object(child.Get(), bucket, background, depth + 1);
                }
            }
    }

    size_t order_ = 0;
};

COLORREF backgroundAt(const Bucket& bucket, int32_t y)
{
    for (const auto& area : bucket.areas)
        if (y >= area.top && y < area.bottom)
            return area.background;
    return QPE_COLOR_NONE;
}

// Elements whose top lies above the bottom of a line's first element stand beside it; a gap between two lines
// becomes a line of its own without elements. Every line takes at least its first element, so the elements run out
// whatever their places.
LineArea stack(Bucket bucket)
{
    LineArea area;
    auto& elements = bucket.elements;
    if (elements.empty())
        return area;
    std::sort(elements.begin(), elements.end(), [](const Element& a, const Element& b) {
        return std::tie(a.top, a.left, a.order) < std::tie(b.top, b.left, b.order);
    });
    int32_t reached = elements.front().top;

    for (size_t i = 0; i < elements.size();) {
        const Element& first = elements[i];
        if (first.top > reached)
            area.lines.push_back(
                {reached, saturated(int64_t{first.top} - reached), backgroundAt(bucket, reached), false, {}});
        const int64_t firstBottom = std::max<int64_t>(first.bottom, int64_t{first.top} + 1);
        Line line;
        line.top = first.top;
        line.background = first.areaBackground;
        int32_t bottom = first.bottom;
        size_t end = i;
        for (; end < elements.size() && elements[end].top < firstBottom; ++end)
            bottom = std::max(bottom, elements[end].bottom);
        // The line reads in the direction of its first element that has text.
        const auto text =
            std::find_if(elements.begin() + static_cast<ptrdiff_t>(i), elements.begin() + static_cast<ptrdiff_t>(end),
                         [](const Element& e) { return !e.runs.empty(); });
        line.rightToLeft = text != elements.begin() + static_cast<ptrdiff_t>(end) && text->rightToLeft;
        line.elements.assign(std::make_move_iterator(elements.begin() + static_cast<ptrdiff_t>(i)),
                             std::make_move_iterator(elements.begin() + static_cast<ptrdiff_t>(end)));
        std::sort(line.elements.begin(), line.elements.end(), [](const Element& a, const Element& b) {
            return std::tie(a.left, a.top, a.order) < std::tie(b.left, b.top, b.order);
        });
        line.height = saturated(int64_t{bottom} - line.top);
        reached = std::max(reached, bottom);
        area.lines.push_back(std::move(line));
        i = end;
    }
    return area;
}

} // namespace

LineModelPtr buildLineModel(IExactModeller2* modeller, uint32_t mode)
{
    ComPtr<IPageContents> contents;
    ok(modeller->getPageContents(&contents));
    if (!contents)
        throw Failure{E_UNEXPECTED};

    Bucket header, footer, body;
    const auto bucketOf = [&](uint32_t kind) -> Bucket* {
        switch (kind) {
        case QPE_AREA_HEADER:
            return mode & QPE_BUILD_HEADER ? &header : nullptr;
        case QPE_AREA_FOOTER:
            return mode & QPE_BUILD_FOOTER ? &footer : nullptr;
        default:
            return mode & QPE_BUILD_BODY ? &body : nullptr;
        }
    };

    Collector collector;
    uint32_t areas = 0;
    ok(contents->getAreaCount(&areas));
    for (uint32_t i = 0; i < areas; ++i) {
        ComPtr<IPageArea> area;
        ok(contents->getArea(i, &area));
        if (!area)
            continue;
        uint32_t kind = 0;
        ok(area->getAreaKind(&kind));
        Bucket* bucket = bucketOf(kind);
        if (!bucket)
            continue;
        int32_t y = 0, x = 0, width = 0, height = 0;
        COLORREF background = QPE_COLOR_NONE;
        ok(area->getPosition(&x, &y));
        ok(area->getSize(&width, &height));
        ok(area->getBackgroundColor(&background));
        bucket->areas.push_back({y, endOf(y, height), background});
        collector.areaObjects(area.Get(), *bucket, background, 0);
    }
    if (mode & QPE_BUILD_BODY) {
        uint32_t drawings = 0;
        ok(contents->getDrawingObjectCount(&drawings));
        for (uint32_t i = 0; i < drawings; ++i) {
            ComPtr<IPageObject> drawing;
            ok(contents->getDrawingObject(i, &drawing));
            collector.object(drawing.Get(), body, QPE_COLOR_NONE, 1);
        }
    }

    // A page without a header area has no page header, not an empty one; likewise for the footer.
    auto model = std::make_shared<LineModel>();
    if (mode & QPE_BUILD_HEADER && !header.areas.empty())
        model->header = stack(std::move(header));
    if (mode & QPE_BUILD_FOOTER && !footer.areas.empty())
        model->footer = stack(std::move(footer));
    if (mode & QPE_BUILD_BODY)
        model->body = stack(std::move(body));
    return model;
}

} // namespace qpe::modellers
