// Paragraph borders inside a text box: the top side on the first paragraph, the bottom side on the last, the right
// and left sides on every paragraph, spaced from the text by the box's base indents.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"

#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

// Widths from this one on get no width word.
constexpr Twips kWidestParagraphPen = 75;
// A side without a line that must still keep the text at its distance is drawn as a thin white line.
constexpr Twips kSpacerWidth = 10;

const char* sideWord(std::uint32_t side)
{
    switch (side) {
    case QPE_SIDE_TOP:
        return "\\brdrt";
    case QPE_SIDE_RIGHT:
        return "\\brdrr";
    case QPE_SIDE_BOTTOM:
        return "\\brdrb";
    case QPE_SIDE_LEFT:
        return "\\brdrl";
    default:
        return nullptr;
    }
}

} // namespace

// The words come in the order top, bottom, right, left.
Status RTFPageFormatter::writeParagraphBorders(IPageBorder* border, bool firstParagraph, bool lastParagraph,
                                               Twips baseLeftIndent, Twips baseRightIndent)
{
    return guardedNoMemoryFails([&] {
        required(border);
        auto writeSide = [&](std::uint32_t side, Twips spacing) {
            ComPtr<IPageLine> line;
            checkHr(border->getSide(side, &line));
            check(writeParagraphBorderSide(side, line.Get(), spacing));
        };
        if (firstParagraph)
            writeSide(QPE_SIDE_TOP, 0);
        if (lastParagraph)
            writeSide(QPE_SIDE_BOTTOM, 0);
        writeSide(QPE_SIDE_RIGHT, baseRightIndent);
        writeSide(QPE_SIDE_LEFT, baseLeftIndent);
    });
}

Status RTFPageFormatter::writeParagraphBorderSide(std::uint32_t side, IPageLine* line, Twips spacing)
{
    return guardedNoMemoryFails([&] {
        required(line);
        const auto [color, width, style] = lookOf(*line);
        const std::uint32_t strokes = strokesOf(style);
        if (strokes == 0 && spacing == 0)
            return;
        const char* word = sideWord(side);
        if (!word)
            fail(Status::badArgument);
        check(writeString(word));

        if (strokes == 0) {
            check(writeWords(*this, "\\brdrs\\brdrw", kSpacerWidth, "\\brsp", spacing));
            check(registerColor(kNoColor));
            check(writeBorderColorRef(kNoColor));
            return;
        }
        switch (strokes) {
        case QPE_LINE_SINGLE:
            switch (dashOf(style)) {
            case QPE_DASH_SOLID:
                check(writeString("\\brdrs"));
                break;
            case QPE_DASH_DASH:
                check(writeString("\\brdrdash"));
                break;
            case QPE_DASH_DOT:
                check(writeString("\\brdrdashsm"));
                break;
            default:
                fail(Status::badArgument);
            }
            break;
        case QPE_LINE_DOUBLE:
            check(writeString("\\brdrdb"));
            break;
        case QPE_LINE_TRIPLE:
            check(writeString("\\brdrtriple"));
            break;
        default:
            break; // no word for four or more strokes
        }
        if (width < kWidestParagraphPen)
            check(writeWords(*this, "\\brdrw", width));
        check(writeWords(*this, "\\brsp", spacing));
        check(registerColor(color));
        check(writeBorderColorRef(color));
    });
}

Status RTFPageFormatter::writeBorderColorRef(COLORREF color)
{
    if (const FormatterColorEntry* entry = registeredColor(color))
        return writeWords(*this, "\\brdrcf", entry->index, " ");
    return Status::ok;
}

} // namespace qpe
