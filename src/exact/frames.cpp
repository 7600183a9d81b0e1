// Text frames: a paragraph group anchored to the page at the object's rectangle, with the border sides and shading of
// the object's format, and the HYPERLINK field that wraps a frame or a run that carries a link.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/files.h"
#include "foundation/guard.h"

#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <string_view>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

// RTF allows at most 75 twips for a border pen.
constexpr std::uint32_t kWidestBorderPen = 75;

// The words of a side's strokes: a single stroke's by its dash, more strokes' by their count.
constexpr ValueMapEntry<const char*> kSingleStrokeWords[] = {
    {QPE_DASH_SOLID, "\\brdrs"},
    {QPE_DASH_DASH, "\\brdrdash"},
    {QPE_DASH_DOT, "\\brdrdot"},
};
constexpr ValueMapEntry<const char*> kStrokeWords[] = {
    {QPE_LINE_DOUBLE, "\\brdrdb"},
    {QPE_LINE_TRIPLE, "\\brdrtriple"},
};

// The word of a side's strokes, or null when RTF has none for them.
const char* borderLineWord(std::uint32_t style)
{
    const char* const none = nullptr;
    if (strokesOf(style) == QPE_LINE_SINGLE)
        return mapValue(kSingleStrokeWords, dashOf(style), none);
    return mapValue(kStrokeWords, strokesOf(style), none);
}

bool drawsNothing(std::uint32_t style, std::uint32_t width, COLORREF color)
{
    return color == kNoColor || width == 0 || strokesOf(style) == 0;
}

// The format's border and the number of its sides; a format without a border gives none, and no count.
ComPtr<IPageBorder> borderOf(IPageFormat& format, std::uint32_t* sideCount)
{
    ComPtr<IPageBorder> border;
    checkHr(format.getBorder(&border));
    if (border)
        checkHr(border->getSideCount(sideCount));
    return border;
}

// The words of an open frame paragraph that place it: its position on the horizontal page that begins at xOffset,
// its size and, with a format, its borders and shading.
void writeFramePlace(RTFPageFormatter& out, IPageFormat* format, const FrameRect& frame, Twips xOffset)
{
    check(out.writeFramePosition(clampTwips(static_cast<std::int64_t>(frame.x) - xOffset), frame.y));
    check(out.writeFrameSize(frame.width, frame.height));
    if (format)
        check(out.writeFrameBorders(format));
}

} // namespace

FrameRect frameRectOf(IPageObject& object)
{
    FrameRect frame;
    checkHr(object.getPosition(&frame.x, &frame.y));
    checkHr(object.getSize(&frame.width, &frame.height));
    return frame;
}

std::wstring_view completedLink(BSTR link, WideArray& completed)
{
    if (NormalizeHyperlink(&link, completed) == WinError::notEnoughMemory)
        fail(Status::outOfMemory);
    return completed ? std::wstring_view(completed.get()) : std::wstring_view(link, SysStringLen(link));
}

Status RTFPageFormatter::openFrame(IPageFormat* format, const FrameRect& frame, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        check(openFrameParagraph());
        writeFramePlace(*this, format, frame, xOffset);
    });
}

Status RTFPageFormatter::openFieldFrame(IPageFormat* format, FrameRect& frame, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        check(openFrameParagraph());
        check(growFrame(format, frame));
        writeFramePlace(*this, format, frame, xOffset);
    });
}

Status RTFPageFormatter::growFrame(IPageFormat* format, FrameRect& frame)
{
    return growFrameForBorders(format, &frame.width, &frame.height, &frame.x, &frame.y);
}

Status RTFPageFormatter::openFrameParagraph()
{
    return writeString("{\\pard ");
}

Status RTFPageFormatter::closeGroup()
{
    return writeString("}");
}

Status RTFPageFormatter::writeFramePosition(Twips x, Twips y)
{
    return guardedNoMemoryFails([&] {
        check(writeString("\\pvpg\\phpg"));
        check(writeWords(*this, "\\posx", x, "\\posy", y));
    });
}

// The height is always exact. The word's own minus sign leaves no room for a negative height, which is held at 0.
Status RTFPageFormatter::writeFrameSize(Twips width, Twips height)
{
    return writeWords(*this, "\\absw", width, "\\absh-", std::max(height, Twips{0}));
}

Status RTFPageFormatter::BorderLineThickness(IPageLine* line, Twips* thickness)
{
    return guardedNoMemoryFails([&] {
        required(line);
        std::uint32_t style = 0;
        Twips width = 0, pitch = 0;
        checkHr(line->getStyle(&style));
        checkHr(line->getWidth(&width));
        checkHr(line->getPitch(&pitch));
        const std::int64_t w = width, gap = static_cast<std::int64_t>(pitch) - width;
        // Each stroke is one pen wide with a gap between neighbours; there are at most three.
        const std::int64_t strokes = strokesOf(style);
        const std::int64_t total =
            strokes >= QPE_LINE_SINGLE && strokes <= QPE_LINE_TRIPLE ? strokes * w + (strokes - 1) * gap : 0;
        if (thickness)
            *thickness = clampTwips(total);
    });
}

// The rectangle takes in the span of the border lines, the shadow offset and the thickness of the lines. Only the
// top side's end points give the horizontal span and only the right side's the vertical one.
Status RTFPageFormatter::growFrameForBorders(IPageFormat* format, Twips* width, Twips* height, Twips* x, Twips* y)
{
    return guardedNoMemoryFails([&] {
        if (!format)
            return;
        required(width);
        required(height);
        required(x);
        required(y);
        const Shadow shadow = shadowOf(*format);
        std::uint32_t sideCount = 0;
        const ComPtr<IPageBorder> border = borderOf(*format, &sideCount);
        if (!border)
            return;
        if (sideCount != QPE_BORDER_SIDE_COUNT)
            fail(Status::badArgument);
        std::array<ComPtr<IPageLine>, QPE_BORDER_SIDE_COUNT> sides;
        for (std::uint32_t i = 0; i < sides.size(); ++i)
            checkHr(border->getSide(i, &sides[i]));

        // A side that the border leaves out adds nothing.
        auto thicknessOf = [&](std::uint32_t side) -> std::int64_t {
            Twips thickness = 0;
            if (sides[side])
                check(BorderLineThickness(sides[side].Get(), &thickness));
            return thickness;
        };

        // Along one axis the rectangle starts no later than the side's first end point and is no shorter than the
        // span of its end points and the shadow's offset.
        auto takeInSpan = [&](std::uint32_t side, bool horizontal, Twips& start, std::int64_t& length,
                              Twips shadowOffset) {
            IPageLine* line = sides[side].Get();
            if (!line)
                return;
            Twips x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            checkHr(line->getEndPoints(&x1, &y1, &x2, &y2));
            const Twips from = horizontal ? x1 : y1, to = horizontal ? x2 : y2;
            start = std::min(start, from);
            length = std::max(length, static_cast<std::int64_t>(to) - from + (shadow.on ? shadowOffset : 0));
        };

        Twips newX = *x, newY = *y;
        std::int64_t newWidth = *width, newHeight = *height;
        takeInSpan(QPE_SIDE_TOP, /*horizontal=*/true, newX, newWidth, shadow.dx);
        newWidth += thicknessOf(QPE_SIDE_LEFT) + thicknessOf(QPE_SIDE_RIGHT);
        takeInSpan(QPE_SIDE_RIGHT, /*horizontal=*/false, newY, newHeight, shadow.dy);
        newHeight += thicknessOf(QPE_SIDE_TOP) + thicknessOf(QPE_SIDE_BOTTOM);

        *x = newX;
        *y = newY;
        *width = clampTwips(newWidth);
        *height = clampTwips(newHeight);
    });
}

Status RTFPageFormatter::writeFrameBorders(IPageFormat* format)
{
    return guardedNoMemoryFails([&] {
        required(format);
        std::uint32_t sideCount = 0;
        const ComPtr<IPageBorder> border = borderOf(*format, &sideCount);
        if (!border)
            return;
        const bool shadowOn = shadowOf(*format).on != 0;
        if (sideCount != QPE_BORDER_SIDE_COUNT)
            fail(Status::badArgument);

        for (std::uint32_t side = 0; side < QPE_BORDER_SIDE_COUNT; ++side) {
            ComPtr<IPageLine> line;
            checkHr(border->getSide(side, &line));
            if (!line)
                continue;
            std::uint32_t style = 0;
            Twips width = 0;
            COLORREF color = kNoColor;
            checkHr(line->getStyle(&style));
            checkHr(line->getWidth(&width));
            checkHr(line->getColor(&color));
            const auto lineWidth = static_cast<std::uint32_t>(width);
            const Status status = writeBorderSide(side, style, lineWidth, color, shadowOn);
            // A side whose strokes RTF has no word for is left out, and the other sides are still written; a write
            // that failed is not left out.
            const bool unwritableSide = !drawsNothing(style, lineWidth, color) && !borderLineWord(style);
            if (status != Status::ok && !(unwritableSide && status == Status::badArgument))
                fail(status);
        }
        COLORREF fill = kNoColor;
        checkHr(border->getFillColor(&fill));
        check(writeShading(fill));
    });
}

Status RTFPageFormatter::writeBorderSide(std::uint32_t side, std::uint32_t style, std::uint32_t width, COLORREF color,
                                         bool shadow)
{
    return guardedNoMemoryFails([&] {
        if (drawsNothing(style, width, color))
            return;
        // Only the right and bottom sides carry the shadow.
        switch (side) {
        case QPE_SIDE_TOP:
            check(writeString("\\brdrt"));
            break;
        case QPE_SIDE_RIGHT:
            check(writeString(shadow ? "\\brdrr\\brdrsh" : "\\brdrr"));
            break;
        case QPE_SIDE_BOTTOM:
            check(writeString(shadow ? "\\brdrb\\brdrsh" : "\\brdrb"));
            break;
        case QPE_SIDE_LEFT:
            check(writeString("\\brdrl"));
            break;
        default:
            fail(Status::badArgument);
        }
        const char* lineWord = borderLineWord(style);
        if (!lineWord)
            fail(Status::badArgument);
        check(writeString(lineWord));
        check(writeWords(*this, "\\brdrw", std::min(width, kWidestBorderPen)));
        std::uint16_t index = 0;
        check(getColorIndex(color, &index));
        check(writeWords(*this, "\\brdrcf", index));
    });
}

Status RTFPageFormatter::writeShading(COLORREF fill)
{
    return guardedNoMemoryFails([&] {
        if (fill == kNoColor)
            return;
        std::uint16_t index = 0;
        check(getColorIndex(fill, &index));
        check(writeWords(*this, "\\shading100\\cbpat", index));
    });
}

Status RTFPageFormatter::beginHyperlink(BSTR url)
{
    return guardedNoMemoryFails([&] {
        if (!hasLink(url))
            return;
        WideArray completed;
        const std::wstring_view target = completedLink(url, completed);
        check(writeString("{\\field {\\*\\fldinst {HYPERLINK \""));
        check(writeLinkTarget(*this, target, /*fieldArgument=*/true));
        check(writeString("\"}}{\\fldrslt {"));
    });
}

// Closes the result's inner group, the result and the field.
Status RTFPageFormatter::endHyperlink(BSTR url)
{
    return !hasLink(url) ? Status::ok : writeString("}}}");
}

} // namespace qpe
