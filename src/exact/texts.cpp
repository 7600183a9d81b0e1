// Text objects: one frame holding each paragraph in turn, with its indent, spacing, direction, alignment, tab stops
// and the runs of its lines. A rotated text object becomes a text box.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"
#include "foundation/owners.h"

#include <wrl/client.h>

#include <algorithm>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

// One line of a multiple-spacing value in 16.16 fixed point is 240 twips of RTF's line-spacing word.
constexpr std::uint32_t kTwipsPerSpacingLine = 240;

// The values that "\pard" would give, for a paragraph without a word of its own after one that wrote it: automatic
// line spacing, left alignment, text at the top.
constexpr char kAutomaticSpacing[] = "\\sl0\\slmult0";
constexpr char kLeftAlignment[] = "\\ql";
constexpr char kTopAlignment[] = "\\vertalt";

const char* horizontalWord(std::uint32_t code)
{
    switch (code) {
    case 0:
    case QPE_ALIGN_LEFT:
    case QPE_ALIGN_DECIMAL:
        return "\\ql";
    case QPE_ALIGN_CENTER:
        return "\\qc";
    case QPE_ALIGN_RIGHT:
        return "\\qr";
    case QPE_ALIGN_JUSTIFY:
        return "\\qj";
    default:
        return nullptr;
    }
}

const char* verticalWord(std::uint32_t code)
{
    switch (code) {
    case QPE_VALIGN_CENTER:
        return "\\vertalc";
    case QPE_VALIGN_TOP:
        return "\\vertalt";
    case QPE_VALIGN_BOTTOM:
        return "\\vertalb";
    case QPE_VALIGN_JUSTIFY:
        return "\\vertalj";
    default:
        return nullptr;
    }
}

struct ParagraphExtras
{
    std::uint32_t spacingRule = 0;
    std::uint32_t spacing = 0;
    std::uint32_t readingOrder = QPE_READING_LEFT_TO_RIGHT;

    // writeLineSpacing writes a word for a value with a rule it knows.
    bool spacingWord() const
    {
        return spacing != 0 && (spacingRule == QPE_SPACING_MULTIPLE || spacingRule == QPE_SPACING_EXACT);
    }
};

// The optional extension of a paragraph; what it does not answer counts as 0.
ParagraphExtras extrasOf(IPageParagraph& paragraph)
{
    ParagraphExtras extras;
    ComPtr<IPageParagraph2> extended;
    if (FAILED(paragraph.QueryInterface(IID_PPV_ARGS(&extended))) || !extended)
        return extras;
    if (FAILED(extended->getLineSpacingRule(&extras.spacingRule)))
        extras.spacingRule = 0;
    if (FAILED(extended->getLineSpacing(&extras.spacing)))
        extras.spacing = 0;
    if (FAILED(extended->getReadingOrder(&extras.readingOrder)))
        extras.readingOrder = QPE_READING_LEFT_TO_RIGHT;
    return extras;
}

} // namespace

Status writeTabStops(RTFPageFormatter& out, IPageParagraph& paragraph, std::uint32_t count, Twips* furthest)
{
    return guardedNoMemoryFails([&] {
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t kind = 0;
            Twips position = 0;
            checkHr(paragraph.getTab(i, &kind, &position));
            check(out.writeTabKind(kind));
            check(writeWords(out, "\\tx", position));
            if (furthest)
                *furthest = std::max(*furthest, position);
        }
    });
}

Status RTFPageFormatter::writeTextObject(IPageObject* object, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(object);
        std::int32_t rotation = 0;
        checkHr(object->getRotation(&rotation));
        if (rotation != 0) {
            check(writeTextObjectAsTextBox(object, xOffset));
            return;
        }

        UniqueBstr link;
        checkHr(object->getHyperlink(link.put()));
        if (hasLink(link.get()))
            check(beginHyperlink(link.get()));

        ComPtr<IPageText> text;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&text)));
        FrameRect frame = frameRectOf(*object);
        ComPtr<IPageFormat> format;
        checkHr(object->getFormat(&format));
        check(growFrame(format.Get(), frame));
        check(openFrame(format.Get(), frame, xOffset));
        format.Reset();

        std::uint32_t paragraphCount = 0;
        checkHr(text->getParagraphCount(&paragraphCount));
        frameWords = {};
        for (std::uint32_t i = 0; i < paragraphCount; ++i) {
            ComPtr<IPageParagraph> paragraph;
            checkHr(text->getParagraph(i, &paragraph));
            check(writeParagraph(paragraph.Get(), frame.width));
        }

        check(closeGroup());
        if (hasLink(link.get()))
            check(endHyperlink(link.get()));
    });
}

// A paragraph ends with the "\par" of its last run, so the next paragraph's words follow directly. Frames carry no
// left or right indents. No paragraph begins with "\pard", which would take the frame's words with it, so one that
// lacks a word an earlier paragraph of the frame wrote sets it back.
Status RTFPageFormatter::writeParagraph(IPageParagraph* paragraph, Twips frameWidth)
{
    return guardedNoMemoryFails([&] {
        required(paragraph);
        Twips firstIndent = 0;
        checkHr(paragraph->getFirstLineIndent(&firstIndent));
        check(writeWords(*this, "\\fi", firstIndent, " "));

        const ParagraphExtras extras = extrasOf(*paragraph);
        check(writeLineSpacing(extras.spacingRule, extras.spacing));
        if (!extras.spacingWord() && frameWords.spacing)
            check(writeString(kAutomaticSpacing));
        frameWords.spacing = frameWords.spacing || extras.spacingWord();
        check(writeString(extras.readingOrder == QPE_READING_RIGHT_TO_LEFT ? "\\rtlpar " : "\\ltrpar"));

        std::uint32_t horizontal = 0, vertical = 0;
        checkHr(paragraph->getAlignment(&horizontal, &vertical));
        const bool horizontalOwn = horizontalWord(horizontal) != nullptr;
        const bool verticalOwn = verticalWord(vertical) != nullptr;
        if (!horizontalOwn && frameWords.horizontal)
            check(writeString(kLeftAlignment));
        check(writeAlignment(horizontal, vertical));
        if (!verticalOwn && frameWords.vertical)
            check(writeString(kTopAlignment));
        frameWords.horizontal = frameWords.horizontal || horizontalOwn;
        frameWords.vertical = frameWords.vertical || verticalOwn;

        // Explicit stops in the paragraph's order; default stops follow from the furthest of them.
        std::uint32_t tabCount = 0;
        checkHr(paragraph->getTabCount(&tabCount));
        Twips furthest = 0;
        check(writeTabStops(*this, *paragraph, tabCount, &furthest));
        check(writeDefaultTabs(*this, furthest, frameWidth));

        check(writeParagraphLines(*paragraph));
    });
}

Status RTFPageFormatter::writeParagraphLines(IPageParagraph& paragraph)
{
    return guardedNoMemoryFails([&] {
        std::uint32_t lineCount = 0;
        checkHr(paragraph.getLineCount(&lineCount));
        paragraphEnd = {};
        for (std::uint32_t i = 0; i < lineCount; ++i) {
            ComPtr<IPageTextLine> line;
            checkHr(paragraph.getLine(i, &line));
            check(writeTextLine(line.Get(), /*lastLineOfParagraph=*/i + 1 == lineCount));
        }
        if (paragraphEnd.needsPar())
            check(writeString("\\par"));
    });
}

Status RTFPageFormatter::writeLineSpacing(std::uint32_t rule, std::uint32_t value)
{
    if (value == 0)
        return Status::ok;
    switch (rule) {
    case QPE_SPACING_MULTIPLE: {
        // The product wraps in 32 bits, as the fixed-point value is scaled before it is shifted.
        const std::uint32_t twips = (value * kTwipsPerSpacingLine) >> 16;
        return writeWords(*this, "\\sl", static_cast<std::int32_t>(twips), "\\slmult1");
    }
    case QPE_SPACING_EXACT:
        return writeWords(*this, "\\sl", static_cast<std::int32_t>(value), "\\slmult0");
    default:
        return Status::ok;
    }
}

Status RTFPageFormatter::writeAlignment(std::uint32_t horizontal, std::uint32_t vertical)
{
    return guardedNoMemoryFails([&] {
        if (const char* word = horizontalWord(horizontal))
            check(writeString(word));
        if (const char* word = verticalWord(vertical))
            check(writeString(word));
    });
}

// A left tab needs no word.
Status RTFPageFormatter::writeTabKind(std::uint32_t kind)
{
    switch (kind) {
    case QPE_ALIGN_CENTER:
        return writeString("\\tqc");
    case QPE_ALIGN_RIGHT:
        return writeString("\\tqr");
    case QPE_ALIGN_DECIMAL:
        return writeString("\\tqdec");
    default:
        return Status::ok;
    }
}

// The next multiple of the default spacing after a position; positions beyond the table are computed, and the
// result stops at the largest length rather than wrapping.
Twips RTFPageFormatter::nextDefaultTab(Twips position) const
{
    const Twips index = position / defaultTabs.spacing;
    if (index >= 0 && static_cast<std::size_t>(index) < defaultTabs.stops.size())
        return defaultTabs.stops[static_cast<std::size_t>(index)];
    return clampTwips((static_cast<std::int64_t>(index) + 1) * defaultTabs.spacing);
}

Status RTFPageFormatter::writeTextLine(IPageTextLine* line, bool lastLineOfParagraph)
{
    return guardedNoMemoryFails([&] {
        required(line);
        std::uint32_t runCount = 0;
        checkHr(line->getRunCount(&runCount));
        for (std::uint32_t i = 0; i < runCount; ++i) {
            ComPtr<IPageRun> run;
            checkHr(line->getRun(i, &run));
            if (!run)
                continue;
            const bool endsParagraph = lastLineOfParagraph && i + 1 == runCount;
            check(writeFormattedRun(run.Get(), endsParagraph));
            paragraphEnd.ran(endsParagraph);
        }
    });
}

} // namespace qpe
