/*
 * Loads pages into the modellers and reads the resulting object trees back, for tests to compare
 * or merely to prove that the calls succeed. The loading and listing helpers report a failed call
 * as a test failure and carry on with whatever they got. The walkers instead pass each result to
 * hr, whose HrFailure unwinds to walkPageModel or walkLineModel and comes back as an HRESULT, so a
 * test can also expect a walk to fail. A page has to be loaded into an exact modeller first, and
 * the line model is then built from that modeller.
 */
#include "walk.h"

#include "foundation/owners.h"

namespace qpe::test {

// For report "invoice" and page 1 the result is the samples directory followed by
// /invoice/page-1.epf. The page number is not padded with zeros.
std::wstring samplePath(const wchar_t* report, int page)
{
    return std::wstring(QPE_SAMPLES_DIR) + L"/" + report + L"/page-" + std::to_wstring(page) + L".epf";
}

// Returns the bytes of the file unchanged, with no conversion of encoding or line ends. A file
// that cannot be opened records a test failure and gives an empty string.
std::string readFile(const std::wstring& path)
{
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(file) << "cannot open a sample";
    std::string text;
    char buffer[65536];
    DWORD read = 0;
    // ReadFile succeeds with a count of 0 at the end of the file, which ends the loop. A file of
    // 100000 bytes arrives as 65536 and then 34464. Appending with the count keeps null bytes and
    // ignores what an earlier round left in the buffer.
    while (file && ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    return text;
}

// The modeller returned has no page yet. If creation fails, the failure is recorded and the
// pointer stays null.
ComPtr<IExactModeller2> newExactModeller()
{
    ComPtr<IExactModeller2> modeller;
    EXPECT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&modeller)));
    return modeller;
}

// The line modeller gets no page here; walkLineModel hands it a loaded exact modeller when the
// model is built.
ComPtr<ILineModeller> newLineModeller()
{
    ComPtr<ILineModeller> modeller;
    EXPECT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_LineModeller, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&modeller)));
    return modeller;
}

// Returns the result unchecked, so tests can feed it text that is meant to be refused; loadPage is
// the variant that expects success.
HRESULT tryLoad(IExactModeller2* modeller, const std::string& json)
{
    // The size counts bytes without the terminator. It travels by pointer, so the call gets a
    // local variable, and anything written back to it is dropped.
    int32_t size = static_cast<int32_t>(json.size());
    return modeller->loadPageFromMemory(json.data(), &size);
}

// Each call makes a modeller of its own, so pages loaded by one test do not replace each other. On
// failure the page text is printed along with the message.
ComPtr<IExactModeller2> loadPage(const std::string& json)
{
    auto modeller = newExactModeller();
    EXPECT_HRESULT_SUCCEEDED(tryLoad(modeller.Get(), json)) << json;
    return modeller;
}

ComPtr<IExactModeller2> loadSample(const wchar_t* report, int page)
{
    return loadPage(readFile(samplePath(report, page)));
}

ComPtr<IPageContents> contentsOf(IExactModeller2* modeller)
{
    ComPtr<IPageContents> contents;
    EXPECT_HRESULT_SUCCEEDED(modeller->getPageContents(&contents));
    return contents;
}

// The vector gets its full size first, so that each call can write straight into its slot.
// Positions equal the indexes of the interface, which lets tests pick an area by number. If the
// count cannot be read it stays 0 and the result is empty.
std::vector<ComPtr<IPageArea>> areasOf(IPageContents* contents)
{
    uint32_t count = 0;
    EXPECT_HRESULT_SUCCEEDED(contents->getAreaCount(&count));
    std::vector<ComPtr<IPageArea>> areas(count);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_HRESULT_SUCCEEDED(contents->getArea(i, &areas[i]));
    return areas;
}

// Lists only the direct objects of the area. Children of groups, subpages and grid cells are not
// opened, and drawing objects are not included because they hang on the contents, not on an area.
std::vector<ComPtr<IPageObject>> objectsOf(IPageArea* area)
{
    uint32_t count = 0;
    EXPECT_HRESULT_SUCCEEDED(area->getObjectCount(&count));
    std::vector<ComPtr<IPageObject>> objects(count);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_HRESULT_SUCCEEDED(area->getObject(i, &objects[i]));
    return objects;
}

uint32_t kindOf(IPageObject* object)
{
    uint32_t kind = 0;
    EXPECT_HRESULT_SUCCEEDED(object->getKind(&kind));
    return kind;
}

std::wstring textOf(IPageRun* run)
{
    uint32_t tab = 0;
    EXPECT_HRESULT_SUCCEEDED(run->isTab(&tab));
    // A tab run is shown as a tab character whatever its getText would return.
    if (tab)
        return L"\t";
    UniqueBstr text;
    EXPECT_HRESULT_SUCCEEDED(run->getText(text.put()));
    // The length comes from the BSTR itself and not from a terminator, so embedded null characters
    // are kept, and a null BSTR counts as length 0.
    return std::wstring(text.get(), SysStringLen(text.get()));
}

// Finds out what the object is by asking for interfaces instead of reading its kind. An object
// that offers none of the three, such as a line or a picture, gives an empty string, and groups
// are not searched for text.
std::wstring textOf(IPageObject* object)
{
    std::wstring text;
    ComPtr<IPageField> field;
    ComPtr<IPageSingleRun> single;
    ComPtr<IPageText> body;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&field)))) {
        uint32_t runs = 0;
        EXPECT_HRESULT_SUCCEEDED(field->getRunCount(&runs));
        for (uint32_t i = 0; i < runs; ++i) {
            ComPtr<IPageRun> run;
            EXPECT_HRESULT_SUCCEEDED(field->getRun(i, &run));
            // The runs of a field are joined without a separator, as are the runs within a text
            // line below.
            text += textOf(run.Get());
        }
    } else if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&single)))) {
        ComPtr<IPageRun> run;
        EXPECT_HRESULT_SUCCEEDED(single->getRun(&run));
        // A single-run object may succeed with no run at all; its text is then empty.
        if (run)
            text = textOf(run.Get());
    } else if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&body)))) {
        uint32_t paragraphs = 0;
        EXPECT_HRESULT_SUCCEEDED(body->getParagraphCount(&paragraphs));
        for (uint32_t p = 0; p < paragraphs; ++p) {
            ComPtr<IPageParagraph> paragraph;
            EXPECT_HRESULT_SUCCEEDED(body->getParagraph(p, &paragraph));
            uint32_t lines = 0;
            EXPECT_HRESULT_SUCCEEDED(paragraph->getLineCount(&lines));
            for (uint32_t l = 0; l < lines; ++l) {
                ComPtr<IPageTextLine> line;
                EXPECT_HRESULT_SUCCEEDED(paragraph->getLine(l, &line));
                uint32_t runs = 0;
                EXPECT_HRESULT_SUCCEEDED(line->getRunCount(&runs));
                for (uint32_t r = 0; r < runs; ++r) {
                    ComPtr<IPageRun> run;
                    EXPECT_HRESULT_SUCCEEDED(line->getRun(r, &run));
                    text += textOf(run.Get());
                }
                // Each line ends with a newline, the last one included. Two paragraphs holding one
                // line each, "a" and "b", give "a\nb\n", so a paragraph end looks the same as a
                // line end.
                text += L"\n";
            }
        }
    }
    return text;
}

namespace {

// The values are read and dropped, since the walk only proves that each getter succeeds. The same
// function serves line objects, border sides, box sides and grid lines.
void walkLine(IPageLine* line)
{
    COLORREF color = 0;
    int32_t x1, y1, x2, y2, pitch, width;
    uint32_t style = 0;
    hr(line->getColor(&color));
    hr(line->getEndPoints(&x1, &y1, &x2, &y2));
    hr(line->getPitch(&pitch));
    hr(line->getWidth(&width));
    hr(line->getStyle(&style));
}

// Unlike textOf, this calls getText for tab runs as well, so a tab run must answer it with success
// too.
void walkRun(IPageRun* run)
{
    UniqueBstr text, face, link;
    int32_t spacing = 0;
    uint32_t tab = 0, has = 0, order = 0, charSet, pitch, size, style, weight;
    COLORREF color = 0;
    hr(run->getText(text.put()));
    hr(run->getCharSpacing(&spacing));
    hr(run->isTab(&tab));
    hr(run->hasText(&has));
    hr(run->getColor(&color));
    ComPtr<IPageFont> font;
    // The font is used without a null check: a run has to deliver one, not just report success.
    hr(run->getFont(&font));
    hr(font->getCharSet(&charSet));
    hr(font->getFaceName(face.put()));
    hr(font->getPitchAndFamily(&pitch));
    hr(font->getSize(&size));
    hr(font->getStyle(&style));
    hr(font->getWeight(&weight));
    // Each run visited must also offer IPageRun3; a run that lacks it fails the whole walk.
    ComPtr<IPageRun3> run3;
    hr(run->QueryInterface(IID_PPV_ARGS(&run3)));
    hr(run3->getReadingOrder(&order));
    hr(run3->getHyperlink(link.put()));
}

// Declared ahead because the two functions call each other: a subpage is an object that holds
// contents, which hold objects again.
void walkContents(IPageContents* contents);

// Reads what all objects share, then asks for the interface that matches the reported kind, so an
// object whose kind and interfaces disagree fails the walk. Groups, subpages and grid cells lead
// back into this function, and the recursion ends only because the objects form a finite tree.
void walkObject(IPageObject* object)
{
    uint32_t kind = 0, layer = 0, linkType = 0;
    int32_t x, y, w, h, rotation;
    UniqueBstr link;
    hr(object->getKind(&kind));
    hr(object->getPosition(&x, &y));
    hr(object->getSize(&w, &h));
    hr(object->getHyperlink(link.put()));
    hr(object->getRotation(&rotation));
    hr(object->getLayer(&layer));
    hr(object->getHyperlinkType(&linkType));
    // The one setter in the walk. It must succeed on nested objects as well, and the value is not
    // read back.
    hr(object->setPageContext(7));
    ComPtr<IPageFormat> format;
    hr(object->getFormat(&format));
    // An object may have no format, which is a success with a null pointer. Once there is a
    // format, its border must exist, because it is used unchecked.
    if (format) {
        uint32_t on = 0, sides = 0;
        COLORREF color = 0, fill = 0;
        int32_t dx, dy;
        hr(format->getShadow(&on, &color, &dx, &dy));
        ComPtr<IPageBorder> border;
        hr(format->getBorder(&border));
        hr(border->getSideCount(&sides));
        hr(border->getFillColor(&fill));
        for (uint32_t i = 0; i < sides; ++i) {
            ComPtr<IPageLine> side;
            hr(border->getSide(i, &side));
            walkLine(side.Get());
        }
    }
    switch (kind) {
    case QPE_OBJECT_LINE: {
        ComPtr<IPageLine> line;
        hr(object->QueryInterface(IID_PPV_ARGS(&line)));
        walkLine(line.Get());
        break;
    }
    case QPE_OBJECT_BOX: {
        ComPtr<IPageBox> box;
        hr(object->QueryInterface(IID_PPV_ARGS(&box)));
        ComPtr<IPageLine> side;
        COLORREF fill = 0;
        // A box is checked through its side 0 alone; the other sides are not visited.
        hr(box->getSide(0, &side));
        walkLine(side.Get());
        hr(box->getFillColor(&fill));
        hr(box->getCornerSize(&w, &h));
        break;
    }
    case QPE_OBJECT_PICTURE: {
        ComPtr<IPagePicture> picture;
        hr(object->QueryInterface(IID_PPV_ARGS(&picture)));
        uint32_t type = 0;
        hr(picture->getPictureType(&type));
        hr(picture->getNaturalSize(&w, &h));
        UniqueSafeArray data;
        // The data is requested in the type the picture has just reported, so getPictureType has
        // to come first.
        hr(picture->getData(type, data.put()));
        break;
    }
    case QPE_OBJECT_TEXT: {
        ComPtr<IPageText> text;
        hr(object->QueryInterface(IID_PPV_ARGS(&text)));
        uint32_t paragraphs = 0;
        hr(text->getParagraphCount(&paragraphs));
        for (uint32_t p = 0; p < paragraphs; ++p) {
            ComPtr<IPageParagraph> paragraph;
            hr(text->getParagraph(p, &paragraph));
            uint32_t horizontal, vertical, tabs, lines, kindOfTab, order, rule, spacing;
            int32_t indent, position;
            hr(paragraph->getAlignment(&horizontal, &vertical));
            hr(paragraph->getFirstLineIndent(&indent));
            hr(paragraph->getLeftIndent(&indent));
            hr(paragraph->getRightIndent(&indent));
            hr(paragraph->getTabCount(&tabs));
            for (uint32_t t = 0; t < tabs; ++t)
                hr(paragraph->getTab(t, &kindOfTab, &position));
            ComPtr<IPageParagraph2> paragraph2;
            // The reading order and line spacing are read through the second interface, which each
            // paragraph must therefore offer.
            hr(paragraph->QueryInterface(IID_PPV_ARGS(&paragraph2)));
            hr(paragraph2->getReadingOrder(&order));
            hr(paragraph2->getLineSpacingRule(&rule));
            hr(paragraph2->getLineSpacing(&spacing));
            hr(paragraph->getLineCount(&lines));
            for (uint32_t l = 0; l < lines; ++l) {
                ComPtr<IPageTextLine> line;
                hr(paragraph->getLine(l, &line));
                uint32_t runs = 0;
                hr(line->getRunCount(&runs));
                for (uint32_t r = 0; r < runs; ++r) {
                    ComPtr<IPageRun> run;
                    hr(line->getRun(r, &run));
                    walkRun(run.Get());
                }
            }
        }
        break;
    }
    case QPE_OBJECT_FIELD: {
        ComPtr<IPageField> field;
        hr(object->QueryInterface(IID_PPV_ARGS(&field)));
        uint32_t horizontal, vertical, runs;
        hr(field->getAlignment(&horizontal, &vertical));
        VARIANT value;
        VariantInit(&value);
        hr(field->getValue(&value));
        VariantClear(&value);
        hr(field->getRunCount(&runs));
        for (uint32_t r = 0; r < runs; ++r) {
            ComPtr<IPageRun> run;
            hr(field->getRun(r, &run));
            walkRun(run.Get());
        }
        break;
    }
    case QPE_OBJECT_SINGLE_RUN: {
        ComPtr<IPageSingleRun> single;
        hr(object->QueryInterface(IID_PPV_ARGS(&single)));
        uint32_t horizontal, vertical;
        hr(single->getAlignment(&horizontal, &vertical));
        ComPtr<IPageRun> run;
        hr(single->getRun(&run));
        // As in textOf, a missing run is a valid answer here and not a failure.
        if (run)
            walkRun(run.Get());
        break;
    }
    case QPE_OBJECT_GROUP: {
        ComPtr<IPageGroup> group;
        hr(object->QueryInterface(IID_PPV_ARGS(&group)));
        uint32_t count = 0;
        hr(group->getObjectCount(&count));
        for (uint32_t i = 0; i < count; ++i) {
            ComPtr<IPageObject> child;
            hr(group->getObject(i, &child));
            walkObject(child.Get());
        }
        break;
    }
    case QPE_OBJECT_SUBPAGE: {
        ComPtr<IPageSubPage> subpage;
        hr(object->QueryInterface(IID_PPV_ARGS(&subpage)));
        ComPtr<IPageContents> contents;
        hr(subpage->getContents(&contents));
        walkContents(contents.Get());
        break;
    }
    case QPE_OBJECT_GRID: {
        ComPtr<IPageGrid> grid;
        hr(object->QueryInterface(IID_PPV_ARGS(&grid)));
        uint32_t rows, columns, lines;
        hr(grid->getDimensions(&rows, &columns));
        // Visits the cells row by row; a grid of 2 rows and 3 columns asks for (0,0) to (0,2) and
        // then (1,0) to (1,2). Each of these positions must deliver a cell, even one that holds no
        // objects.
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < columns; ++c) {
                ComPtr<IPageGridCell> cell;
                hr(grid->getCell(r, c, &cell));
                uint32_t id, count;
                COLORREF background;
                hr(cell->getCellId(&id));
                hr(cell->getBackgroundColor(&background));
                hr(cell->getPosition(&x, &y));
                hr(cell->getSize(&w, &h));
                hr(cell->getObjectCount(&count));
                for (uint32_t i = 0; i < count; ++i) {
                    ComPtr<IPageObject> child;
                    hr(cell->getObject(i, &child));
                    walkObject(child.Get());
                }
            }
        // The lines of a grid have a count of their own and belong to the grid, not to its cells.
        hr(grid->getLineCount(&lines));
        for (uint32_t i = 0; i < lines; ++i) {
            ComPtr<IPageLine> line;
            hr(grid->getLine(i, &line));
            walkLine(line.Get());
        }
        break;
    }
    // An object of a kind not listed passes with only its shared properties read. A new kind needs
    // a case above before its own getters are covered.
    default:
        break;
    }
}

// Serves the page itself and each subpage. Drawing objects come in a second list beside the areas,
// so walking the areas alone would miss them.
void walkContents(IPageContents* contents)
{
    uint32_t areas = 0, drawings = 0;
    hr(contents->getAreaCount(&areas));
    for (uint32_t i = 0; i < areas; ++i) {
        ComPtr<IPageArea> area;
        hr(contents->getArea(i, &area));
        uint32_t kind, count;
        int32_t x, y, w, h;
        COLORREF background;
        hr(area->getAreaKind(&kind));
        hr(area->getPosition(&x, &y));
        hr(area->getSize(&w, &h));
        hr(area->getBackgroundColor(&background));
        hr(area->getObjectCount(&count));
        for (uint32_t o = 0; o < count; ++o) {
            ComPtr<IPageObject> object;
            hr(area->getObject(o, &object));
            walkObject(object.Get());
        }
    }
    hr(contents->getDrawingObjectCount(&drawings));
    for (uint32_t i = 0; i < drawings; ++i) {
        ComPtr<IPageObject> object;
        hr(contents->getDrawingObject(i, &object));
        walkObject(object.Get());
    }
}

void walkLineArea(ILineArea* area)
{
    // An area may be absent although fetching it succeeded, for instance on a page without a
    // header, so null counts as nothing to walk.
    if (!area)
        return;
    uint32_t lines = 0;
    hr(area->getLineCount(&lines));
    for (uint32_t l = 0; l < lines; ++l) {
        ComPtr<ILine> line;
        hr(area->getLine(l, &line));
        uint32_t top, elements, rtl;
        int32_t height;
        COLORREF background;
        hr(line->getTop(&top));
        hr(line->getHeight(&height));
        hr(line->getBackgroundColor(&background));
        hr(line->isRightToLeft(&rtl));
        hr(line->getElementCount(&elements));
        for (uint32_t e = 0; e < elements; ++e) {
            ComPtr<ILineElement> element;
            hr(line->getElement(e, &element));
            uint32_t skipped, alignment, runList, runs, tabs, picture, kind;
            int32_t t, left, right, b, offset;
            hr(element->isSkipped(&skipped));
            hr(element->getAlignment(&alignment));
            hr(element->getBackgroundColor(&background));
            hr(element->getBounds(&t, &left, &right, &b));
            hr(element->getReferenceBounds(&t, &left, &right, &b));
            hr(element->hasRunList(&runList));
            hr(element->getRunCount(&runs));
            for (uint32_t r = 0; r < runs; ++r) {
                ComPtr<IPageRun> run;
                // Runs only have to be obtainable here. Their properties are read by walkRun,
                // which works on the page model.
                hr(element->getRun(r, &run));
            }
            hr(element->getTabCount(&tabs));
            for (uint32_t i = 0; i < tabs; ++i)
                hr(element->getTab(i, &kind, &offset));
            ComPtr<IPageObject> object;
            hr(element->getObject(&object));
            hr(element->isPicture(&picture));
            ComPtr<IPagePicture> image;
            // The object and the picture may be null, as only the result codes are checked. An
            // element that is no picture must still answer getPicture with success. The text below
            // is different: it is used at once, so each element has to supply one.
            hr(element->getPicture(&image));
            ComPtr<ILineElementText> text;
            hr(element->getText(&text));
            uint32_t textLines = 0;
            hr(text->getRunCount(&runs));
            hr(text->getLineCount(&textLines));
            for (uint32_t i = 0; i < textLines; ++i) {
                ComPtr<ILineElementTextLine> textLine;
                hr(text->getLine(i, &textLine));
                uint32_t trailing = 0;
                hr(textLine->getRunCount(&runs));
                hr(textLine->getTrailingRunCount(&trailing));
                for (uint32_t r = 0; r < runs; ++r) {
                    ComPtr<IPageRun> run;
                    hr(textLine->getRun(r, &run));
                }
            }
        }
    }
}

} // namespace

// Returns S_OK if each call along the way succeeded, else the code of the first that failed. The
// walk stops at that point, and unwinding releases the interfaces held so far.
HRESULT walkPageModel(IExactModeller2* modeller)
{
    try {
        ComPtr<IPageInfo> info;
        hr(modeller->getPageInfo(&info));
        int32_t w, h, l, t, r, b;
        uint32_t number, context;
        hr(info->getPageSize(&w, &h));
        hr(info->getMargins(&l, &t, &r, &b));
        hr(info->getPageNumber(&number));
        hr(modeller->getPageContext(&context));
        ComPtr<IPageContents> contents;
        hr(modeller->getPageContents(&contents));
        walkContents(contents.Get());
        return S_OK;
    } catch (const HrFailure& failure) {
        return failure.code;
    }
}

HRESULT walkLineModel(ILineModeller* lineModeller, IExactModeller2* modeller)
{
    try {
        // The flags are passed by address, so they need a variable; their value after the call is
        // not looked at.
        uint32_t flags = QPE_PAGE_AREA_FLAGS_ALL;
        // Must come before the areas are fetched, since they are read from the model built here.
        hr(lineModeller->buildLineModel(modeller, QPE_BUILD_ALL, &flags));
        // The header and footer are fetched by kind, while the body has a getter of its own and
        // follows after the loop.
        for (uint32_t kind : {QPE_LINE_AREA_HEADER, QPE_LINE_AREA_FOOTER}) {
            ComPtr<ILineArea> area;
            hr(lineModeller->getArea(kind, &area));
            walkLineArea(area.Get());
        }
        ComPtr<ILineArea> body;
        hr(lineModeller->getBodyArea(&body));
        walkLineArea(body.Get());
        return S_OK;
    } catch (const HrFailure& failure) {
        return failure.code;
    }
}

// Condenses an area into one entry per line, in order, for comparison with expected values. Unlike
// walkLineArea it needs a real area, not null.
std::vector<LineSummary> summarize(ILineArea* area)
{
    std::vector<LineSummary> summary;
    uint32_t lines = 0;
    EXPECT_HRESULT_SUCCEEDED(area->getLineCount(&lines));
    for (uint32_t l = 0; l < lines; ++l) {
        ComPtr<ILine> line;
        EXPECT_HRESULT_SUCCEEDED(area->getLine(l, &line));
        // The braces zero the entry, so a getter that fails leaves 0 behind and not an arbitrary
        // value.
        LineSummary entry{};
        uint32_t elements = 0;
        EXPECT_HRESULT_SUCCEEDED(line->getHeight(&entry.height));
        EXPECT_HRESULT_SUCCEEDED(line->getBackgroundColor(&entry.background));
        EXPECT_HRESULT_SUCCEEDED(line->getElementCount(&elements));
        for (uint32_t e = 0; e < elements; ++e) {
            ComPtr<ILineElement> element;
            EXPECT_HRESULT_SUCCEEDED(line->getElement(e, &element));
            uint32_t picture = 0, runs = 0;
            EXPECT_HRESULT_SUCCEEDED(element->isPicture(&picture));
            // A picture is shown by a marker, and any runs the element has are appended to it. A
            // line with a picture and an element made of the runs "Total", a tab and "5" gives the
            // two strings "[picture]" and "Total\t5".
            std::wstring text = picture ? L"[picture]" : L"";
            EXPECT_HRESULT_SUCCEEDED(element->getRunCount(&runs));
            for (uint32_t r = 0; r < runs; ++r) {
                ComPtr<IPageRun> run;
                EXPECT_HRESULT_SUCCEEDED(element->getRun(r, &run));
                text += textOf(run.Get());
            }
            // Elements without text are added as empty strings, so positions in the summary match
            // the element indexes of the line.
            entry.elements.push_back(text);
        }
        summary.push_back(entry);
    }
    return summary;
}

} // namespace qpe::test
