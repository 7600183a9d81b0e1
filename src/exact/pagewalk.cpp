// The page walk: page set-up and breaks, area backgrounds, drawing objects, area objects, and the choice of the
// horizontal page on which each object lies.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"

#include <wrl/client.h>

#include <string>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

// Used when the next page has the same set-up as the section in force, so neither size nor margins
// are written after it. The closing space ends the last control word and is not itself text.
constexpr char kPageBreak[] = "\\sl1\\slmult1\\page\\par ";
// A section that starts with a page break: the document's sections do not break by themselves.
constexpr char kSectionBreak[] = "\\page\\sect ";
// No size or margins are written after this break: in RTF a new section keeps the properties of
// the one before until they are reset or overridden.
constexpr char kHorizontalPageBreak[] = "\\page\\sect ";

// A missing node counts as -1, below every real level, so a comparison with page 0 still asks for
// a move down. The result is signed for that reason.
std::int64_t levelOf(const SpoolNode* node)
{
    return node ? static_cast<std::int64_t>(node->level()) : -1;
}

} // namespace

void RTFPageFormatter::setSectionSetup(const PageSetup& setup)
{
    sectionSetup = setup;
}

// Compares the page just read with the set-up last recorded for the output, so formatPage has to
// fill pageSetup before it asks.
bool RTFPageFormatter::sectionMatchesPage() const
{
    return pageSetup == sectionSetup;
}

Status RTFPageFormatter::formatPage(bool firstPage)
{
    const Status status = guardedNoMemoryFails([&] {
        required(exactModeller);
        ComPtr<IPageInfo> info;
        checkHr(exactModeller->getPageInfo(&info));
        // Without page info, pageSetup and pageIndex keep the values of the page before.
        if (info)
            check(readPageInfo(info.Get()));
        info.Reset();

        // The first page writes no break. The record starts from the document's set-up, and the
        // second page is compared with that.
        if (firstPage) {
            setSectionSetup(documentSetup);
        } else {
            check(spool.nextPage());
            if (sectionMatchesPage()) {
                check(writeString(kPageBreak));
            } else {
                // Later pages are compared with this set-up from here on. With a document of
                // set-up A and pages A, B, B, the second page gets a section break with size and
                // margins, and the third only a page break.
                setSectionSetup(pageSetup);
                check(writeString(kSectionBreak));
                check(writeSectionPageSize(pageSetup.height, pageSetup.width));
                check(writeSectionMargins(pageSetup.leftMargin, pageSetup.rightMargin, pageSetup.topMargin,
                                          pageSetup.bottomMargin));
            }
        }

        ComPtr<IPageContents> contents;
        checkHr(exactModeller->getPageContents(&contents));
        if (contents) {
            // The context is optional: if the model cannot give it, the drawing objects get 0 and
            // the page goes on.
            std::uint32_t context = 0;
            if (FAILED(exactModeller->getPageContext(&context)))
                context = 0;
            check(writePageContents(contents.Get(), 0, context));
        }
        // Buffered text must reach this page's node before the next call moves the spool on to
        // another page.
        check(flushBuffer());
    });
    if (status != Status::ok)
        closeFailedPage();
    return status;
}

// Keeps the RTF balanced after a failure: each node of the page, from the top one down through its
// horizontal pages, gets as many closing braces as it has groups open. A node with three open
// groups gets "}}}".
void RTFPageFormatter::closeFailedPage()
{
    // Text still in the buffer has to come before the closing braces.
    flushBuffer();
    SpoolNode* current = spool.currentNode();
    for (SpoolNode* node = spool.currentPageNode(); node; node = node->down()) {
        const std::string closing(static_cast<std::size_t>(node->openGroups()), '}');
        if (closing.empty())
            continue;
        // The braces go straight to the node, since the nodes visited here need not be the current
        // one.
        const Status s = node->append(closing.data(), static_cast<std::uint32_t>(closing.size()));
        if (s != Status::ok)
            noteBodyLoss(s);
        node->trackGroups(closing.data(), static_cast<std::uint32_t>(closing.size()));
        // The current node is left open; the others that needed braces are closed here.
        if (node != current)
            node->close();
    }
}

Status RTFPageFormatter::readPageInfo(IPageInfo* info)
{
    return guardedNoMemoryFails([&] {
        required(info);
        std::uint32_t number = 0;
        checkHr(info->getPageNumber(&number));
        // Page numbers count from 1 and the index from 0, so page 1 becomes index 0.
        pageIndex = number - 1;
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        checkHr(info->getMargins(&left, &top, &right, &bottom));
        pageSetup.leftMargin = static_cast<std::uint32_t>(left);
        pageSetup.topMargin = static_cast<std::uint32_t>(top);
        pageSetup.rightMargin = static_cast<std::uint32_t>(right);
        pageSetup.bottomMargin = static_cast<std::uint32_t>(bottom);
        std::int32_t width = 0, height = 0;
        checkHr(info->getPageSize(&width, &height));
        pageSetup.width = static_cast<std::uint32_t>(width);
        pageSetup.height = static_cast<std::uint32_t>(height);
    });
}

Status RTFPageFormatter::writePageContents(IPageContents* contents, Twips xOffset, std::uint32_t pageContext)
{
    if (!contents)
        return Status::badArgument;
    // The contents are current while they are written; whatever was current before is current again afterwards,
    // also when writing fails.
    IPageContents* const outer = currentContents;
    // moveToHorizontalPage reads this to repeat the area backgrounds on each horizontal page it
    // creates while these contents are being written.
    currentContents = contents;
    const Status status = guardedNoMemoryFails([&] {
        std::uint32_t areas = 0;
        checkHr(contents->getAreaCount(&areas));
        for (std::uint32_t i = 0; i < areas; ++i) {
            ComPtr<IPageArea> area;
            checkHr(contents->getArea(i, &area));
            check(writeAreaBackground(area.Get(), xOffset));
        }

        std::uint32_t drawings = 0;
        checkHr(contents->getDrawingObjectCount(&drawings));
        // Boxes first, then lines; other kinds among the drawing objects are not written.
        for (const std::uint32_t pass : {QPE_OBJECT_BOX, QPE_OBJECT_LINE}) {
            // The whole list is walked once per kind, so the objects of one kind keep their order
            // among themselves.
            for (std::uint32_t i = 0; i < drawings; ++i) {
                ComPtr<IPageObject> object;
                checkHr(contents->getDrawingObject(i, &object));
                if (!object)
                    continue;
                std::uint32_t kind = 0;
                checkHr(object->getKind(&kind));
                if (kind != pass)
                    continue;
                checkHr(object->setPageContext(pageContext));
                check(writeObject(object.Get(), xOffset, false));
            }
        }

        // The areas are walked a second time, so that all backgrounds and drawing objects come
        // before the first area object.
        for (std::uint32_t i = 0; i < areas; ++i) {
            ComPtr<IPageArea> area;
            checkHr(contents->getArea(i, &area));
            check(writeAreaObjects(area.Get(), xOffset));
        }
    });
    currentContents = outer;
    return status;
}

Status RTFPageFormatter::writeAreaBackground(IPageArea* area, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(area);
        std::int32_t areaX = 0, y = 0, areaW = 0, h = 0;
        checkHr(area->getPosition(&areaX, &y));
        checkHr(area->getSize(&areaW, &h));
        COLORREF color = kNoColor;
        checkHr(area->getBackgroundColor(&color));

        std::int64_t x = static_cast<std::int64_t>(areaX) - xOffset;
        // Inside a sub-page the sub-page's width replaces that of each area.
        std::int64_t w = areaWidthOverride ? areaWidth : areaW;
        const std::int64_t paper = pageSetup.width;
        if (x + w < 0)
            return;
        // An area that starts on the page and runs past its right edge is cut there: on paper
        // 12000 wide, x = 10000 and w = 5000 leave w = 2000. One that overhangs both edges becomes
        // x = 0 with the full paper width.
        if (x + w > paper) {
            if (x < 0)
                x = 0;
            w = paper - x;
        } else if (x < 0) {
            x = 0;
            w = paper - static_cast<std::int64_t>(pageSetup.rightMargin);
        }
        if (color == kNoColor)
            return;

        check(beginShape());
        check(writeShapeInstance(static_cast<Twips>(x), y, static_cast<Twips>(w), h));
        check(writeShapeType(ShapeKind::Rectangle, /*behindText=*/true));
        check(writeLineOn(false));
        check(writeFillColor(color));
        check(writeFilled(true));
        check(endShape());
    });
}

Status RTFPageFormatter::writeAreaObjects(IPageArea* area, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(area);
        std::uint32_t count = 0;
        checkHr(area->getObjectCount(&count));
        // The flag goes to the last position in the list, even if that entry is null, and
        // writeObject hands it on to pictures alone.
        for (std::uint32_t i = 0; i < count; ++i) {
            ComPtr<IPageObject> object;
            checkHr(area->getObject(i, &object));
            if (object)
                check(writeObject(object.Get(), xOffset, /*lastChild=*/i + 1 == count));
        }
    });
}

Status RTFPageFormatter::writeObject(IPageObject* object, Twips xOffset, bool lastChild)
{
    return guardedNoMemoryFails([&] {
        required(object);
        std::uint32_t kind = 0;
        checkHr(object->getKind(&kind));
        // Replaces the caller's offset with that of the object's own horizontal page, so the
        // writers below subtract the right one. It may also change the current node, and so has to
        // run before anything of the object is written.
        check(selectHorizontalPage(object, &xOffset));
        switch (kind) {
        case QPE_OBJECT_LINE:
            check(writeLineObject(object, xOffset));
            break;
        case QPE_OBJECT_BOX:
            check(writeBoxObject(object, xOffset));
            break;
        case QPE_OBJECT_PICTURE:
            check(writePictureObject(object, xOffset, lastChild));
            break;
        case QPE_OBJECT_TEXT:
            check(writeTextObject(object, xOffset));
            break;
        case QPE_OBJECT_GRID:
            check(writeGridObject(object, xOffset));
            break;
        case QPE_OBJECT_FIELD:
            check(writeFieldObject(object, xOffset));
            break;
        case QPE_OBJECT_SUBPAGE:
            check(writeSubPageObject(object, xOffset));
            break;
        case QPE_OBJECT_SINGLE_RUN:
            check(writeSingleRunObject(object, xOffset));
            break;
        // Groups and sub-pages come back to writeObject for what they hold, so each nested object
        // chooses its horizontal page anew.
        case QPE_OBJECT_GROUP:
            check(writeGroupObject(object, xOffset));
            break;
        default:
            // An unknown kind fails the page instead of being skipped.
            fail(Status::badArgument);
        }
    });
}

Status RTFPageFormatter::selectHorizontalPage(IPageObject* object, Twips* xOffset)
{
    return guardedNoMemoryFails([&] {
        required(object);
        required(xOffset);
        std::int32_t x = 0, y = 0;
        checkHr(object->getPosition(&x, &y));
        std::int64_t k = 0;
        if (x >= 0) {
            std::int32_t width = 0, height = 0;
            checkHr(object->getSize(&width, &height));
            // With paper 12000 wide, x = 25000 gives k = 2 and an offset of 24000, which puts the
            // object at 1000 on the third horizontal page. A zero page width would divide by zero,
            // so it counts as page 0.
            k = pageSetup.width == 0 ? 0 : x / static_cast<std::int64_t>(pageSetup.width);
        }
        // An object left of the page belongs to the page itself, whatever horizontal page was current.
        *xOffset = static_cast<Twips>(k * pageSetup.width);
        check(moveToHorizontalPage(k));
    });
}

Status RTFPageFormatter::moveToHorizontalPage(std::int64_t k)
{
    return guardedNoMemoryFails([&] {
        // A single position or width of the page must not make unbounded work.
        if (k >= kMaxHorizontalPages)
            fail(Status::badArgument);
        const std::int64_t m = levelOf(spool.currentNode());
        // The buffer belongs to the node that is about to be left, so it is emptied before any
        // move.
        if (k != m)
            check(flushBuffer());
        if (k < m)
            check(spool.goUpToLevel(static_cast<std::uint32_t>(k)));
        if (m < k) {
            // The horizontal pages that exist already are passed in one move.
            const SpoolNode* deepest = spool.currentNode();
            // Follows the existing nodes down, stopping at level k or at the last one there is.
            // From level 0 with level 1 present and k = 3, one move reaches level 1 and the loop
            // below makes levels 2 and 3.
            while (deepest && deepest->down() && static_cast<std::int64_t>(deepest->level()) < k)
                deepest = deepest->down();
            if (deepest && static_cast<std::int64_t>(deepest->level()) > m)
                check(spool.goDownToLevel(deepest->level(), /*create=*/false));
        }
        // The level is read from the spool again after each step, not counted up here.
        for (std::int64_t level = levelOf(spool.currentNode()); level < k; level = levelOf(spool.currentNode())) {
            // What a horizontal page made on the way received stays in its own node.
            check(flushBuffer());
            check(spool.moveDown());
            // The break is the first thing a new horizontal page receives, ahead of its
            // backgrounds.
            check(writeString(kHorizontalPageBreak));
            if (!currentContents)
                continue;
            // Each new horizontal page gets the backgrounds of the contents, shifted by its own offset.
            const Twips offset = clampTwips((level + 1) * static_cast<std::int64_t>(pageSetup.width));
            std::uint32_t areas = 0;
            checkHr(currentContents->getAreaCount(&areas));
            for (std::uint32_t i = 0; i < areas; ++i) {
                ComPtr<IPageArea> area;
                checkHr(currentContents->getArea(i, &area));
                // Called directly and not through writeObject, so it cannot choose a horizontal
                // page and start this move again. Level still holds the value from before
                // moveDown, which is why the offset uses level + 1.
                check(writeAreaBackground(area.Get(), offset));
            }
        }
        // Whatever path was taken, the caller may rely on level k being current when this
        // succeeds.
        if (levelOf(spool.currentNode()) != k)
            fail(Status::failed);
    });
}

} // namespace qpe
