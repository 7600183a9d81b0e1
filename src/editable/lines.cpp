// Lines of the line model as paragraphs: exact line heights, backgrounds, tab stops where the elements start, and
// blank lines held back, written or dropped.

#include "editable/exporter.h"

#include "foundation/value_map.h"

#include <algorithm>
#include <cstdint>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

// The tab stop that an element's alignment, or the kind of one of its tabs, asks for; left for any other.
constexpr ValueMapEntry<TabStopKind> kTabKinds[] = {
    {QPE_ALIGN_CENTER, TabStopKind::center},
    {QPE_ALIGN_RIGHT, TabStopKind::right},
    {QPE_ALIGN_DECIMAL, TabStopKind::decimal},
};

// The furthest a tab stop may stand: the largest length.
constexpr std::int64_t kLargestTabPosition = INT32_MAX;

// Pulls a 64-bit sum back into the range of a 32-bit length by stopping at the ends instead of
// wrapping: 2147483647 + 10 stays 2147483647, where a plain cast would give a large negative
// height.
constexpr std::int32_t clampedLength(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The values read here are thrown away; the question is just whether the line can give both.
// writeArea skips a line that cannot, while writeBlankLine reports invalidParameter for it.
bool lineIsUsable(ILine* line)
{
    std::uint32_t top = 0;
    std::int32_t height = 0;
    return SUCCEEDED(line->getTop(&top)) && SUCCEEDED(line->getHeight(&height));
}

// An element that cannot be fetched, or cannot say whether it is a picture, counts as no picture.
// beginLineParagraph uses the answer to choose between exact and multiple line spacing.
bool hasPicture(ILine* line, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        ComPtr<ILineElement> element;
        std::uint32_t picture = 0;
        if (SUCCEEDED(line->getElement(i, &element)) && element && SUCCEEDED(element->isPicture(&picture)) && picture)
            return true;
    }
    return false;
}

} // namespace

TabStopKind RTFEditableExporter::tabKindOf(std::uint32_t alignment)
{
    return mapValue(kTabKinds, alignment, TabStopKind::left);
}

// Writes the lines in model order and adds up the heights of those that writeLine reports as
// counted. availableHeight limits blank lines, not lines with elements, and 0 or less means no
// limit, since writeBlankLine tests for a positive remainder. A line that cannot be read is
// skipped, but an error while writing ends the area and leaves totalHeight at the sum so far.
WinError RTFEditableExporter::writeArea(ILineArea* area, AreaStats* stats)
{
    if (!area || !stats)
        return WinError::invalidParameter;
    std::uint32_t count = 0;
    if (FAILED(area->getLineCount(&count)))
        return winErrorFrom(0xFFFFFFFF);
    std::int32_t remaining = stats->availableHeight;
    stats->totalHeight = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        ComPtr<ILine> line;
        if (FAILED(area->getLine(i, &line)) || !line || !lineIsUsable(line.Get()))
            continue;
        LineWriteInfo info;
        info.remainingHeight = remaining;
        if (const WinError e = writeLine(line.Get(), &info); e != WinError::ok)
            return e;
        if (info.counted) {
            // Summed in 64 bits: lines at the ends of the range of a length would wrap a 32-bit sum.
            stats->totalHeight =
                clampedLength(std::int64_t{stats->totalHeight} + static_cast<std::int32_t>(info.height));
            // With 300 twips left, a line of 240 leaves 60. A text line of 100 is still written
            // and would bring the rest to -40, which becomes 1, so that a following blank line of
            // 240 is dropped.
            if (remaining > 0) {
                remaining = clampedLength(std::int64_t{remaining} - static_cast<std::int32_t>(info.height));
                // Below 0 keeps the limit in force: every further blank line above 1 twip is dropped.
                if (remaining < 0)
                    remaining = 1;
            }
        }
        // Runs for dropped and held-back lines too, because those return ok; the lines skipped at
        // the top of the loop do not reach it.
        debug.flushRawTextLine();
    }
    return WinError::ok;
}

// A line without elements goes to writeBlankLine. For any other, beginLineParagraph opens the
// paragraph and sets its tab stops, and the loop then writes the elements, with a tab character in
// front of those that need one. Inside the guarded block a failed check leaves the block, and the
// guard hands its error back as the return value.
WinError RTFEditableExporter::writeLine(ILine* line, LineWriteInfo* info)
{
    std::uint32_t count = 0;
    if (const HRESULT hr = line->getElementCount(&count); FAILED(hr))
        return FromHresult(hr);
    if (count == 0)
        return writeBlankLine(line, info);
    return guardedWinNoMemoryPassedOn([&] {
        std::uint32_t height = 0;
        check(beginLineParagraph(line, nullptr, &height));
        // Set as soon as the paragraph is open, so the line's height is reported even if some of
        // its elements are skipped below.
        info->counted = true;
        info->height = height;
        const auto leftMargin = static_cast<std::int64_t>(page.currentPageSetup.getLeftMargin());
        for (std::uint32_t i = 0; i < count; ++i) {
            ComPtr<ILineElement> element;
            if (FAILED(line->getElement(i, &element)) || !element)
                continue;
            std::int32_t left = 0, right = 0;
            std::uint32_t alignment = 0, picture = 0;
            if (FAILED(element->getBounds(nullptr, &left, &right, nullptr)) ||
                FAILED(element->getAlignment(&alignment)))
                continue;
            element->isPicture(&picture);
            const std::int64_t offset = left - leftMargin;
            // This choice has to agree with the stops from collectTabStops. With a left margin of
            // 1440, a left-aligned element at 1440 has offset 0, gets no stop and so no tab. A
            // right-aligned text at 1440 that is 2000 wide also has offset 0, but its stop stands
            // at 2000, so it needs the tab to reach it.
            if (offset > 0 || (!picture && alignment != QPE_ALIGN_LEFT))
                check(noted(document.writePlainTab()));
            check(writeElement(element.Get()));
        }
    });
}

// A blank line ends in one of three ways: dropped because it does not fit, held back in
// page.blankHeight, or written as an empty paragraph. The first two clear counted, so that
// writeArea leaves them out of its sums.
WinError RTFEditableExporter::writeBlankLine(ILine* line, LineWriteInfo* info)
{
    std::int32_t height = 0;
    COLORREF background = kNoColor;
    if (!lineIsUsable(line) || FAILED(line->getHeight(&height)) || FAILED(line->getBackgroundColor(&background)))
        return WinError::invalidParameter;
    info->counted = true;
    // With 200 twips remaining, a blank line of 240 is dropped. This test comes before the one
    // that holds lines back, so a dropped line adds nothing to page.blankHeight.
    if (info->remainingHeight > 0 && height > info->remainingHeight) {
        info->counted = false;
        return WinError::ok;
    }
    // With a threshold of 250, blank lines of 100 and 100 are held back and make 200. A third of
    // 100 would make 300, so it is written with its own height of 100, and the 200 stay held until
    // beginLineParagraph spends them.
    if (height + page.blankHeight < page.blankThreshold) {
        page.blankHeight += height;
        info->counted = false;
        return WinError::ok;
    }
    return guardedWinNoMemoryPassedOn([&] {
        // The flag means that a fresh paragraph is already open, as after startPage or at the
        // start of a header or footer. Another mark here would leave an empty paragraph in front
        // of this line. The flag serves one line and is then cleared.
        if (page.suppressParagraphMark)
            page.suppressParagraphMark = false;
        else
            check(noted(document.newParagraph()));
        CRTFParagraphFormatState& paragraph = document.getParagraphFormat();
        check(noted(document.getTextFormat().resetToDefault()));
        check(noted(paragraph.setExactLineSpacing(static_cast<std::uint64_t>(height < 0 ? 0 : height))));
        if (background != kNoColor)
            check(noted(paragraph.setBackgroundColor(background)));
        // Passed on even when it is kNoColor, so that the text processor does not keep the colour
        // of an earlier line.
        textProcessor.setLineBackground(background);
        info->height = static_cast<std::uint32_t>(height);
    });
}

// Opens the paragraph of a line and gives it background, direction, spacing and tab stops.
// paragraphStarted and lineHeight may be null; the first is set to true when a mark is written and
// otherwise left as the caller had it.
WinError RTFEditableExporter::beginLineParagraph(ILine* line, bool* paragraphStarted, std::uint32_t* lineHeight)
{
    return guardedWinNoMemoryPassedOn([&] {
        if (page.suppressParagraphMark) {
            page.suppressParagraphMark = false;
        } else {
            check(noted(document.newParagraph()));
            if (paragraphStarted)
                *paragraphStarted = true;
        }
        CRTFParagraphFormatState& paragraph = document.getParagraphFormat();
        COLORREF background = kNoColor;
        if (SUCCEEDED(line->getBackgroundColor(&background))) {
            check(noted(paragraph.setBackgroundColor(background)));
            textProcessor.setLineBackground(background);
        }
        std::uint32_t rightToLeft = 0;
        if (SUCCEEDED(line->isRightToLeft(&rightToLeft)) && rightToLeft)
            check(noted(paragraph.setRightToLeft(true)));
        std::uint32_t count = 0;
        checkFromHresult(line->getElementCount(&count));

        std::int32_t height = 0;
        if (SUCCEEDED(line->getHeight(&height))) {
            // Exact spacing would make an RTF reader cut an inline picture to the line height, so
            // a line with a picture gets single spacing that can grow. Its held-back blank height
            // is then left for the space before the paragraph.
            if (hasPicture(line, count)) {
                check(noted(paragraph.setLineSpacingMultiple(1.0f)));
            } else {
                // Held-back blank lines become part of this line: a line of 240 after 100 held
                // back gets exact spacing of 340. Clearing page.blankHeight keeps the same 100
                // from being added again as space before.
                height = clampedLength(std::int64_t{height} + page.blankHeight);
                page.blankHeight = 0;
                check(noted(paragraph.setExactLineSpacing(static_cast<std::uint64_t>(height < 0 ? 0 : height))));
            }
        }
        // Something is still held here when the line has a picture or its height could not be
        // read.
        if (page.blankHeight > 0) {
            check(noted(paragraph.setSpaceBefore(static_cast<std::uint64_t>(page.blankHeight))));
            page.blankHeight = 0;
        }
        // Reports what the paragraph takes up on the page, held-back blanks included. A picture
        // line of 240 after 100 held back gives 240 + 100 = 340, which writeArea then takes off
        // the remaining height.
        if (lineHeight) {
            const std::uint64_t spacing =
                paragraph.isExactSpacingActive() ? paragraph.getExactLineSpacing() : static_cast<std::uint64_t>(height);
            *lineHeight = static_cast<std::uint32_t>(spacing + paragraph.getSpaceBefore());
        }
        check(noted(document.getTextFormat().resetToDefault()));

        if (count == 0)
            return;
        TabStopArray tabs;
        check(collectTabStops(line, tabs));
        if (tabs.empty())
            return;
        // In headers and footers the stops also go into a paragraph style. The style is looked up
        // by its stops, so lines with equal stops share one style and a new one is added just for
        // a new set.
        if (page.currentAreaCode == AreaCode::headerFooter) {
            CRTFStyleSheet& styles = document.getStyleSheet();
            CRTFStyle* style = nullptr;
            if (!styles.findStyleByTabs(tabs, &style)) {
                check(styles.addParagraphStyle(nullptr, &style));
                for (const TabStop& tab : tabs)
                    style->addTab(tab);
            }
            check(noted(paragraph.setStyle(style)));
        }
        check(noted(paragraph.setTabs(tabs)));
    });
}

// Stops are measured from the left margin, whereas the model's bounds start at the page edge. An
// element adds a stop for its start or alignment, then one for each of its inner tabs. An element
// with unreadable bounds, alignment or tab count is passed over.
WinError RTFEditableExporter::collectTabStops(ILine* line, TabStopArray& tabs)
{
    if (!line)
        return WinError::invalidParameter;
    std::uint32_t count = 0;
    if (const HRESULT hr = line->getElementCount(&count); FAILED(hr))
        return FromHresult(hr);
    const auto pageWidth = static_cast<std::int64_t>(document.getSectionPageSetup().getWidth());
    const auto leftMargin = static_cast<std::int64_t>(page.currentPageSetup.getLeftMargin());
    std::uint32_t rightToLeft = 0;
    line->isRightToLeft(&rightToLeft);
    // A position that is skipped counts as success. False means that the insertion did not
    // complete, which the callers report as notEnoughMemory.
    const auto add = [&](std::int64_t position, TabStopKind kind) {
        // A stop at or left of the margin cannot be set; the element starts there anyway. One beyond the range of a
        // length, which is what readers take, stands at its end.
        if (position <= 0)
            return true;
        position = std::min<std::int64_t>(position, kLargestTabPosition);
        return guardedCompleted([&] { InsertTabStop(tabs, TabStop(static_cast<std::uint64_t>(position), kind)); });
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        ComPtr<ILineElement> element;
        std::uint32_t alignment = 0, tabCount = 0;
        std::int32_t left = 0, right = 0;
        if (FAILED(line->getElement(i, &element)) || !element || FAILED(element->getAlignment(&alignment)) ||
            FAILED(element->getBounds(nullptr, &left, &right, nullptr)) || FAILED(element->getTabCount(&tabCount)))
            continue;
        const std::int64_t width = std::int64_t{right} - left;
        // On a page 12240 wide with a margin of 1440, an element from 5000 to 9000 starts at 5000
        // - 1440 = 3560. In a right-to-left line it is measured from the other edge: 12240 - 9000
        // - 1440 = 1800.
        std::int64_t position = rightToLeft ? (pageWidth - right) - leftMargin : left - leftMargin;
        TabStopKind kind = TabStopKind::left;
        // An element without tabs of its own takes its stop from its alignment. One with tabs gets
        // a left stop at its start, and the kinds come from its inner tabs below.
        if (tabCount == 0) {
            kind = tabKindOf(alignment);
            switch (alignment) {
            case QPE_ALIGN_CENTER:
                position += width / 2;
                break;
            case QPE_ALIGN_RIGHT:
                position += width;
                break;
            case QPE_ALIGN_DECIMAL:
                // The decimal point is placed at three quarters of the width: for an element 1000
                // wide the stop moves by 750, against 500 for a centred and 1000 for a
                // right-aligned one.
                position += static_cast<std::int64_t>(static_cast<double>(width) * 0.75);
                break;
            default:
                break;
            }
        }
        if (!add(position, kind))
            return WinError::notEnoughMemory;
        for (std::uint32_t j = 0; j < tabCount; ++j) {
            std::uint32_t tabKind = 0;
            std::int32_t offset = 0;
            if (FAILED(element->getTab(j, &tabKind, &offset)) || offset <= 0)
                continue;
            // A tab's offset counts from the element's left edge: with left 5000, margin 1440 and
            // offset 600 the stop stands at 4160.
            std::int64_t inner = (left - leftMargin) + offset;
            if (rightToLeft)
                inner = pageWidth - inner;
            if (!add(inner, tabKindOf(tabKind)))
                return WinError::notEnoughMemory;
        }
    }
    return WinError::ok;
}

} // namespace qpe
