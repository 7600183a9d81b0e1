/*
 * Walks a page or line model and pushes filler bytes through temporary files to the host's
 * callback, as the baseline cost of an export. ModelReader starts at page() or lines() and
 * descends through areas, objects and runs, folding values into one shared sum; groups, grid cells
 * and subpages lead back into the same methods. FileFloor works on its own: nextFile() has to come
 * before write(), and copyOut() follows the last write. A required model call that fails throws
 * std::runtime_error, and the local owners release their strings, arrays and interfaces as the
 * stack unwinds.
 */
#include "floor.h"

#include <oleauto.h>

#include <stdexcept>

using Microsoft::WRL::ComPtr;

namespace qpe::bench {
namespace {

// Serves both as the largest single write and as the size of the buffer. It must stay at or below
// 65535, because copyOut() passes the piece length to the host as a 16-bit number.
constexpr std::size_t kBatch = 16384;

// FAILED tests for negative codes only, so S_FALSE and other success codes pass. A getter may
// therefore succeed and still leave its pointer null, which is why some callers test the pointer
// afterwards.
void need(HRESULT hr)
{
    if (FAILED(hr))
        throw std::runtime_error("a call of the page model failed");
}

// Takes over the BSTR, so the caller must not free or use it afterwards. A null BSTR is a valid
// empty string and adds 0, since SysStringLen returns 0 for null. The length is in UTF-16 units
// without the terminator: "abc" adds 3.
void take(std::uint64_t& sum, BSTR text)
{
    const UniqueBstr owned(text);
    sum += SysStringLen(owned.get());
}

} // namespace

std::uint64_t ModelReader::pictureData(IPagePicture& picture, std::uint32_t type)
{
    SAFEARRAY* data = nullptr;
    need(picture.getData(type, &data));
    // The array gets its owner before the null test and before the next call that can throw, so
    // each way out of the method from here on releases it.
    const UniqueSafeArray owned(data);
    if (!data)
        return 0;
    void* bytes = nullptr;
    need(SafeArrayAccessData(data, &bytes));
    // This counts the elements of the first dimension. It equals the number of bytes for a
    // one-dimensional array of one-byte elements, which is how the codec receives the data.
    const auto size = data->rgsabound[0].cElements;
    // Calling an empty std::function would throw std::bad_function_call, so an unset codec is
    // skipped. The pointer is valid only until SafeArrayUnaccessData below, so the codec must
    // finish with the bytes before it returns.
    if (codec && size)
        codec(static_cast<const std::uint8_t*>(bytes), size);
    SafeArrayUnaccessData(data);
    return size;
}

void ModelReader::page(IExactModeller2& modeller)
{
    ComPtr<IPageInfo> info;
    need(modeller.getPageInfo(&info));
    std::int32_t width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t number = 0;
    need(info->getPageSize(&width, &height));
    need(info->getMargins(&left, &top, &right, &bottom));
    need(info->getPageNumber(&number));
    // Only the fact that the values are used matters, not the total. Signed and unsigned 32-bit
    // values mix here and in the sums below, so a negative coordinate can wrap: a kind of 2 plus
    // an x of -5 gives 4294967293. Unsigned wrapping is well defined in C++.
    sum += width + height + left + number;
    ComPtr<IPageContents> pageContents;
    need(modeller.getPageContents(&pageContents));
    contents(*pageContents.Get());
}

// Goes through the areas with their objects first and the drawing objects second. Both page() and
// a subpage inside object() enter here, so the method may be active several times at once and
// keeps its counters in locals; only sum is shared.
void ModelReader::contents(IPageContents& contents)
{
    std::uint32_t areas = 0, drawings = 0;
    need(contents.getAreaCount(&areas));
    for (std::uint32_t a = 0; a < areas; ++a) {
        ComPtr<IPageArea> area;
        need(contents.getArea(a, &area));
        std::uint32_t kind = 0, count = 0;
        std::int32_t x = 0, y = 0, w = 0, h = 0;
        COLORREF background = 0;
        need(area->getAreaKind(&kind));
        need(area->getPosition(&x, &y));
        need(area->getSize(&w, &h));
        need(area->getBackgroundColor(&background));
        need(area->getObjectCount(&count));
        sum += kind + x + y + w + h + background;
        for (std::uint32_t i = 0; i < count; ++i) {
            ComPtr<IPageObject> child;
            need(area->getObject(i, &child));
            object(*child.Get());
        }
    }
    need(contents.getDrawingObjectCount(&drawings));
    for (std::uint32_t i = 0; i < drawings; ++i) {
        ComPtr<IPageObject> drawing;
        need(contents.getDrawingObject(i, &drawing));
        object(*drawing.Get());
    }
}

// Reads what all kinds have in common, then asks for the interface that belongs to the kind.
// Groups, grid cells and subpages call back into this method or contents(), so the depth of the
// stack follows the nesting of the model.
void ModelReader::object(IPageObject& object)
{
    std::uint32_t kind = 0, layer = 0, linkType = 0;
    std::int32_t x = 0, y = 0, w = 0, h = 0, rotation = 0;
    BSTR link = nullptr;
    need(object.getKind(&kind));
    need(object.getPosition(&x, &y));
    need(object.getSize(&w, &h));
    need(object.getRotation(&rotation));
    need(object.getLayer(&layer));
    need(object.getHyperlinkType(&linkType));
    need(object.getHyperlink(&link));
    take(sum, link);
    sum += kind + x + y + w + h + rotation + layer + linkType;
    ComPtr<IPageFormat> objectFormat;
    need(object.getFormat(&objectFormat));
    // An object may come without a format; format() accepts the null pointer and returns at once,
    // so no test is needed here.
    format(objectFormat.Get());

    switch (kind) {
    case QPE_OBJECT_LINE: {
        ComPtr<IPageLine> drawn;
        // The kind promises the interface, so a refusal here is an error and throws. The same
        // holds for the other cases of this switch, unlike the optional query in run().
        need(object.QueryInterface(IID_PPV_ARGS(&drawn)));
        line(*drawn.Get());
        break;
    }
    case QPE_OBJECT_BOX: {
        ComPtr<IPageBox> box;
        need(object.QueryInterface(IID_PPV_ARGS(&box)));
        COLORREF fill = 0;
        std::int32_t cw = 0, ch = 0;
        need(box->getFillColor(&fill));
        need(box->getCornerSize(&cw, &ch));
        ComPtr<IPageLine> outline;
        // Only side 0 is read, standing for the outline of the whole box. A null side is skipped.
        need(box->getSide(0, &outline));
        if (outline)
            line(*outline.Get());
        sum += fill + cw + ch;
        break;
    }
    case QPE_OBJECT_PICTURE: {
        ComPtr<IPagePicture> picture;
        need(object.QueryInterface(IID_PPV_ARGS(&picture)));
        std::uint32_t type = 0;
        std::int32_t nw = 0, nh = 0;
        need(picture->getPictureType(&type));
        need(picture->getNaturalSize(&nw, &nh));
        // The picture is requested in the type it has just reported, so the model is not asked to
        // convert it. The size in bytes joins the sum, and the codec, if set, sees the data on the
        // way.
        sum += type + nw + nh + pictureData(*picture.Get(), type);
        break;
    }
    case QPE_OBJECT_TEXT: {
        ComPtr<IPageText> text;
        need(object.QueryInterface(IID_PPV_ARGS(&text)));
        std::uint32_t paragraphs = 0;
        need(text->getParagraphCount(&paragraphs));
        for (std::uint32_t p = 0; p < paragraphs; ++p) {
            ComPtr<IPageParagraph> paragraph;
            need(text->getParagraph(p, &paragraph));
            std::uint32_t align = 0, valign = 0, tabs = 0, lineCount = 0;
            std::int32_t first = 0, left = 0, right = 0;
            need(paragraph->getAlignment(&align, &valign));
            need(paragraph->getTabCount(&tabs));
            need(paragraph->getFirstLineIndent(&first));
            need(paragraph->getLeftIndent(&left));
            need(paragraph->getRightIndent(&right));
            need(paragraph->getLineCount(&lineCount));
            for (std::uint32_t l = 0; l < lineCount; ++l) {
                ComPtr<IPageTextLine> textLine;
                need(paragraph->getLine(l, &textLine));
                std::uint32_t runs = 0;
                need(textLine->getRunCount(&runs));
                for (std::uint32_t r = 0; r < runs; ++r) {
                    ComPtr<IPageRun> textRun;
                    need(textLine->getRun(r, &textRun));
                    run(*textRun.Get());
                }
            }
            sum += align + valign + tabs + first + left + right;
        }
        break;
    }
    case QPE_OBJECT_FIELD: {
        ComPtr<IPageField> field;
        need(object.QueryInterface(IID_PPV_ARGS(&field)));
        std::uint32_t align = 0, valign = 0, runs = 0;
        need(field->getAlignment(&align, &valign));
        need(field->getRunCount(&runs));
        for (std::uint32_t r = 0; r < runs; ++r) {
            ComPtr<IPageRun> fieldRun;
            need(field->getRun(r, &fieldRun));
            run(*fieldRun.Get());
        }
        sum += align + valign;
        break;
    }
    case QPE_OBJECT_SINGLE_RUN: {
        ComPtr<IPageSingleRun> single;
        need(object.QueryInterface(IID_PPV_ARGS(&single)));
        std::uint32_t align = 0, valign = 0;
        need(single->getAlignment(&align, &valign));
        ComPtr<IPageRun> only;
        need(single->getRun(&only));
        // A single-run object may hold no run at all; the alignment is still read, but a null run
        // must not be dereferenced.
        if (only)
            run(*only.Get());
        break;
    }
    case QPE_OBJECT_GRID: {
        ComPtr<IPageGrid> grid;
        need(object.QueryInterface(IID_PPV_ARGS(&grid)));
        std::uint32_t rows = 0, columns = 0, lineCount = 0;
        need(grid->getDimensions(&rows, &columns));
        for (std::uint32_t r = 0; r < rows; ++r)
            for (std::uint32_t c = 0; c < columns; ++c) {
                ComPtr<IPageGridCell> cell;
                need(grid->getCell(r, c, &cell));
                std::uint32_t id = 0, count = 0;
                COLORREF background = 0;
                std::int32_t cx = 0, cy = 0, cw = 0, ch = 0;
                need(cell->getCellId(&id));
                need(cell->getPosition(&cx, &cy));
                need(cell->getSize(&cw, &ch));
                need(cell->getBackgroundColor(&background));
                need(cell->getObjectCount(&count));
                for (std::uint32_t i = 0; i < count; ++i) {
                    ComPtr<IPageObject> child;
                    need(cell->getObject(i, &child));
                    // The parameter named object hides the method of the same name, so the call
                    // needs this->. The group case below needs it for the same reason.
                    this->object(*child.Get());
                }
                sum += id + cx + cy + cw + ch + background;
            }
        // The grid's lines belong to the grid and not to its cells, so they are read once, after
        // the cells. A grid of 3 by 4 makes 12 getCell calls and then one getLine call for each
        // line.
        need(grid->getLineCount(&lineCount));
        for (std::uint32_t i = 0; i < lineCount; ++i) {
            ComPtr<IPageLine> gridLine;
            need(grid->getLine(i, &gridLine));
            line(*gridLine.Get());
        }
        break;
    }
    case QPE_OBJECT_GROUP: {
        ComPtr<IPageGroup> group;
        need(object.QueryInterface(IID_PPV_ARGS(&group)));
        std::uint32_t count = 0;
        need(group->getObjectCount(&count));
        for (std::uint32_t i = 0; i < count; ++i) {
            ComPtr<IPageObject> child;
            need(group->getObject(i, &child));
            this->object(*child.Get());
        }
        break;
    }
    case QPE_OBJECT_SUBPAGE: {
        ComPtr<IPageSubPage> subPage;
        need(object.QueryInterface(IID_PPV_ARGS(&subPage)));
        ComPtr<IPageContents> inner;
        need(subPage->getContents(&inner));
        contents(*inner.Get());
        break;
    }
    default:
        break;
    }
}

// Takes a pointer rather than a reference because null is an accepted input and means that there
// is nothing to read. Sides that come back null are passed over in the loop below.
void ModelReader::format(IPageFormat* format)
{
    if (!format)
        return;
    std::uint32_t shadow = 0;
    COLORREF shadowColor = 0, fill = 0;
    std::int32_t dx = 0, dy = 0;
    need(format->getShadow(&shadow, &shadowColor, &dx, &dy));
    ComPtr<IPageBorder> border;
    need(format->getBorder(&border));
    std::uint32_t sides = 0;
    need(border->getSideCount(&sides));
    need(border->getFillColor(&fill));
    for (std::uint32_t s = 0; s < sides; ++s) {
        ComPtr<IPageLine> side;
        need(border->getSide(s, &side));
        if (side)
            line(*side.Get());
    }
    sum += shadow + shadowColor + fill + dx + dy;
}

void ModelReader::line(IPageLine& line)
{
    COLORREF color = 0;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, pitch = 0, width = 0;
    std::uint32_t style = 0;
    need(line.getColor(&color));
    need(line.getEndPoints(&x1, &y1, &x2, &y2));
    need(line.getPitch(&pitch));
    need(line.getWidth(&width));
    need(line.getStyle(&style));
    sum += color + x1 + y1 + x2 + y2 + pitch + width + style;
}

// The common end point of both models: text, fields, single runs and line elements all arrive
// here. The text is handed to take() straight after it is fetched, so a later call that throws
// cannot leak it.
void ModelReader::run(IPageRun& run)
{
    BSTR text = nullptr;
    std::int32_t spacing = 0;
    std::uint32_t tab = 0, hasText = 0;
    COLORREF color = 0;
    need(run.getText(&text));
    take(sum, text);
    need(run.getCharSpacing(&spacing));
    need(run.isTab(&tab));
    need(run.hasText(&hasText));
    need(run.getColor(&color));
    ComPtr<IPageFont> font;
    need(run.getFont(&font));
    if (font) {
        std::uint32_t charSet = 0, pitchAndFamily = 0, size = 0, style = 0, weight = 0;
        BSTR face = nullptr;
        need(font->getCharSet(&charSet));
        need(font->getFaceName(&face));
        take(sum, face);
        need(font->getPitchAndFamily(&pitchAndFamily));
        need(font->getSize(&size));
        need(font->getStyle(&style));
        need(font->getWeight(&weight));
        sum += charSet + pitchAndFamily + size + style + weight;
    }
    ComPtr<IPageRun3> linked;
    // This interface is optional, so the result is tested with SUCCEEDED instead of need(): a run
    // that lacks it is simply read without reading order and link. Once the interface is there,
    // its own calls must succeed.
    if (SUCCEEDED(run.QueryInterface(IID_PPV_ARGS(&linked)))) {
        std::uint32_t order = 0;
        BSTR link = nullptr;
        need(linked->getReadingOrder(&order));
        need(linked->getHyperlink(&link));
        take(sum, link);
    }
    sum += spacing + tab + hasText + color;
}

void ModelReader::lines(ILineModeller& modeller)
{
    ComPtr<ILineArea> body, header, footer;
    need(modeller.getBodyArea(&body));
    need(modeller.getArea(QPE_LINE_AREA_HEADER, &header));
    need(modeller.getArea(QPE_LINE_AREA_FOOTER, &footer));
    // The header and footer are read before the body. An area that is null is ignored by area(),
    // so a page without a header or footer needs no special case.
    area(header.Get());
    area(footer.Get());
    area(body.Get());
}

void ModelReader::area(ILineArea* area)
{
    if (!area)
        return;
    std::uint32_t count = 0;
    need(area->getLineCount(&count));
    for (std::uint32_t l = 0; l < count; ++l) {
        ComPtr<ILine> line;
        need(area->getLine(l, &line));
        std::uint32_t top = 0, elements = 0, rtl = 0;
        std::int32_t height = 0;
        COLORREF background = 0;
        need(line->getTop(&top));
        need(line->getHeight(&height));
        need(line->getBackgroundColor(&background));
        need(line->isRightToLeft(&rtl));
        need(line->getElementCount(&elements));
        for (std::uint32_t e = 0; e < elements; ++e) {
            ComPtr<ILineElement> element;
            need(line->getElement(e, &element));
            std::uint32_t skipped = 0, align = 0, runList = 0, tabs = 0, picture = 0;
            COLORREF elementBackground = 0;
            std::int32_t t = 0, l2 = 0, r = 0, b = 0;
            need(element->isSkipped(&skipped));
            need(element->getAlignment(&align));
            need(element->getBackgroundColor(&elementBackground));
            need(element->getBounds(&t, &l2, &r, &b));
            // Writes into the same four variables as the call before it, so both calls are made
            // but the reference bounds are what enters the sum.
            need(element->getReferenceBounds(&t, &l2, &r, &b));
            need(element->getTabCount(&tabs));
            need(element->isPicture(&picture));
            need(element->hasRunList(&runList));
            // The three sources of content exclude one another, and a picture takes precedence: an
            // element that reports both a picture and a run list is read as a picture. An element
            // with neither is read through its text lines.
            if (picture) {
                ComPtr<IPagePicture> elementPicture;
                need(element->getPicture(&elementPicture));
                sum += pictureData(*elementPicture.Get(), QPE_PICTURE_DIB);
            } else if (runList) {
                std::uint32_t runs = 0;
                need(element->getRunCount(&runs));
                for (std::uint32_t i = 0; i < runs; ++i) {
                    ComPtr<IPageRun> elementRun;
                    need(element->getRun(i, &elementRun));
                    run(*elementRun.Get());
                }
            } else {
                ComPtr<ILineElementText> text;
                need(element->getText(&text));
                std::uint32_t textLines = 0;
                need(text->getLineCount(&textLines));
                for (std::uint32_t i = 0; i < textLines; ++i) {
                    ComPtr<ILineElementTextLine> textLine;
                    need(text->getLine(i, &textLine));
                    std::uint32_t runs = 0, trailing = 0;
                    need(textLine->getRunCount(&runs));
                    need(textLine->getTrailingRunCount(&trailing));
                    for (std::uint32_t j = 0; j < runs; ++j) {
                        ComPtr<IPageRun> lineRun;
                        need(textLine->getRun(j, &lineRun));
                        run(*lineRun.Get());
                    }
                }
            }
            sum += skipped + align + elementBackground + t + l2 + r + b + tabs;
        }
        sum += top + height + background + rtl;
    }
}

// The buffer is filled once with 'x' and serves write() as source and copyOut() as destination.
// Since the files hold nothing but 'x', reading them back leaves its content unchanged.
// GetTempPathW ends the folder with a backslash, so nextFile() appends the name directly.
FileFloor::FileFloor(QPEOutputCallback output, void* context) : output_(output), context_(context), buffer_(kBatch, 'x')
{
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    folder_ = folder;
}

FileFloor::~FileFloor()
{
    // The current file was opened without sharing, so it must be closed before DeleteFileW can
    // remove it. After a finished copyOut() the list is empty and the loop does nothing; it does
    // its work when an exception cut the run short.
    current_.reset();
    for (const std::wstring& path : paths_)
        DeleteFileW(path.c_str());
}

void FileFloor::nextFile()
{
    current_.reset();
    wchar_t name[64];
    // The process id keeps simultaneous processes apart and the number keeps this object's files
    // apart. The size is taken before the path is added, so numbering starts at 0: process 0x1a2c
    // makes bench1a2c_0.tmp, then bench1a2c_1.tmp.
    swprintf(name, std::size(name), L"bench%x_%u.tmp", GetCurrentProcessId(), static_cast<unsigned>(paths_.size()));
    paths_.push_back(folder_ + name);
    current_.reset(CreateFileW(paths_.back().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!current_)
        throw std::runtime_error("the floor cannot make a temporary file");
}

void FileFloor::write(std::uint64_t bytes)
{
    // Writes full batches and then the rest: 40000 bytes go out as 16384, 16384 and 7232. Zero
    // bytes write nothing. A write shorter than asked counts as a failure, so the file's length is
    // exact when the method returns.
    while (bytes) {
        const auto piece = static_cast<DWORD>(bytes < kBatch ? bytes : kBatch);
        DWORD written = 0;
        if (!WriteFile(current_.get(), buffer_.data(), piece, &written, nullptr) || written != piece)
            throw std::runtime_error("the floor cannot write its temporary file");
        bytes -= piece;
    }
}

void FileFloor::copyOut()
{
    // The last file is still open without sharing, and opening it again below would fail unless it
    // is closed first.
    current_.reset();
    for (const std::wstring& path : paths_) {
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            throw std::runtime_error("the floor cannot open its temporary file");
        DWORD read = 0;
        // At the end of the file ReadFile succeeds with a count of 0, which ends the loop; an
        // empty file therefore never reaches the callback.
        while (ReadFile(file.get(), buffer_.data(), kBatch, &read, nullptr) && read) {
            std::uint16_t written = 0;
            // The host refuses by returning a nonzero value or by taking fewer bytes than offered.
            // The exception leaves paths_ filled, so the destructor still deletes the files.
            if (output_(context_, 0, static_cast<std::uint16_t>(read), &written, buffer_.data()) || written != read)
                throw std::runtime_error("the floor's host refused bytes");
        }
    }
    // As a spool does: every file stays until the whole document is out.
    for (const std::wstring& path : paths_)
        DeleteFileW(path.c_str());
    // Leaves the destructor nothing to delete and lets nextFile() start again at number 0.
    paths_.clear();
}

} // namespace qpe::bench
