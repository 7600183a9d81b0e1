// The drawing shapes of the page-exact output: a "{\shp" group whose instance group carries the rectangle, the page
// anchoring and one "{\sp" property after another. Every drawing object is composed from these pieces.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"

#include <wrl/client.h>

#include <algorithm>
#include <array>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

// The shape type that each ShapeKind is written as.
constexpr std::array<int, 6> kShapeTypes = {
    1,   // Rectangle
    2,   // RoundRectangle
    3,   // Ellipse
    20,  // Line
    202, // TextBox
    75,  // PictureFrame
};

// Values of "lineStyle" and "lineDashing" in frame and picture outlines; 0 where the property is left out.
constexpr ValueMapEntry<int> kOutlineStyles[] = {{QPE_LINE_DOUBLE, 1}, {QPE_LINE_TRIPLE, 4}};
constexpr ValueMapEntry<int> kOutlineDashes[] = {{QPE_DASH_DASH, 7}, {QPE_DASH_DOT, 6}};

// A result of 0 doubles as "leave the property out": writeLineStyle tests the value before
// writing. A single stroke is not in the table, so it takes this fallback.
int outlineStyleValue(std::uint32_t strokes)
{
    return mapValue(kOutlineStyles, strokes, 0);
}

int outlineDashValue(std::uint32_t dash)
{
    return mapValue(kOutlineDashes, dash, 0);
}

// The value that most of the four sides share; a tie goes to the side that comes first.
template <typename T>
T mostShared(const std::array<T, 4>& values)
{
    // Every position is counted against all four, itself included, and only a strictly larger
    // count replaces the best, which is what keeps the earlier side on a tie. Widths 20, 0, 0, 20
    // count 2 each and give 20; four different values give the first.
    std::size_t best = 0;
    int bestCount = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        int count = 0;
        for (const T& other : values)
            count += other == values[i] ? 1 : 0;
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    return values[best];
}

} // namespace

// Opens the outer of two groups. writeShapeInstance opens the inner one, the properties go inside
// that, and endShape closes both, so the calls have to come in this order.
Status RTFPageFormatter::beginShape()
{
    return writeString("{\\shp");
}

// Takes a position and a size but writes edges: left 1000 with width 500 gives \shpright 1500. The
// instance group stays open, so that the properties written next fall inside it.
Status RTFPageFormatter::writeShapeInstance(Twips left, Twips top, Twips width, Twips height)
{
    // The far edges are summed in 64 bits and kept within the range of a length, which is what readers take.
    return writeWords(*this, "{\\*\\shpinst\\shpleft", left, "\\shptop", top, "\\shpright",
                      clampTwips(static_cast<std::int64_t>(left) + width), "\\shpbottom",
                      clampTwips(static_cast<std::int64_t>(top) + height),
                      "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1");
}

Status RTFPageFormatter::writeShapeType(ShapeKind kind, bool behindText)
{
    // The enumerator's value is the index into kShapeTypes, so the table and ShapeKind must keep
    // the same order. A value past the end is refused before any text is written.
    const auto index = static_cast<std::size_t>(kind);
    if (index >= kShapeTypes.size())
        return Status::badArgument;
    return writeWords(*this, "{\\sp{\\sn shapeType}{\\sv ", kShapeTypes[index], "}}{\\sp{\\sn fBehindDocument}{\\sv ",
                      behindText ? "1" : "0", "}}");
}

// One brace for the instance group and one for the shape group. Called without a preceding
// writeShapeInstance, the second brace would close a group that belongs to someone else.
Status RTFPageFormatter::endShape()
{
    return writeString("}}");
}

Status RTFPageFormatter::writeLineOn(bool on)
{
    return writeShapeProperty(*this, "fLine", on ? 1 : 0);
}

Status RTFPageFormatter::writeFilled(bool filled)
{
    return writeShapeProperty(*this, "fFilled", filled ? 1 : 0);
}

Status RTFPageFormatter::writeFillColor(COLORREF color)
{
    return writeShapeProperty(*this, "fillColor", colorValue(color));
}

Status RTFPageFormatter::writeLineColor(COLORREF color)
{
    return writeShapeProperty(*this, "lineColor", colorValue(color));
}

Status RTFPageFormatter::writeLineWidth(Twips width)
{
    return writeShapeProperty(*this, "lineWidth", toEmu(width));
}

Status RTFPageFormatter::writeLockAspectRatio(bool lock)
{
    return writeShapeProperty(*this, "fLockAspectRatio", lock ? 1 : 0);
}

Status RTFPageFormatter::writePreferRelativeResize(bool prefer)
{
    return writeShapeProperty(*this, "fPreferRelativeResize", prefer ? 1 : 0);
}

// Single solid lines are the default and get no property.
Status RTFPageFormatter::writeLineStyle(std::uint32_t style)
{
    return guardedNoMemoryFails([&] {
        // A style without strokes has no line at all, so its dash is dropped too.
        if (strokesOf(style) == 0)
            return;
        // Strokes and dash are looked up separately, and either may be written without the other:
        // a single dashed line gets only lineDashing 7, a triple dotted one gets lineStyle 4 and
        // lineDashing 6.
        if (const int value = outlineStyleValue(strokesOf(style)))
            check(writeShapeProperty(*this, "lineStyle", value));
        if (const int value = outlineDashValue(dashOf(style)))
            check(writeShapeProperty(*this, "lineDashing", value));
    });
}

// Writes whatever it is given. Whether the shadow is on and has a colour is for the caller to test
// first, as writeFrameShape does.
Status RTFPageFormatter::writeShadowProperties(COLORREF color, Twips dx, Twips dy)
{
    return guardedNoMemoryFails([&] {
        check(writeShapeProperty(*this, "fShadow", 1));
        check(writeShapeProperty(*this, "shadowColor", colorValue(color)));
        check(writeShapeProperty(*this, "shadowOffsetX", toEmu(dx)));
        check(writeShapeProperty(*this, "shadowOffsetY", toEmu(dy)));
    });
}

// A failed read does not return from here but leaves through checkHr, so this has to be called
// inside a guarded block, which turns the failure into a Status.
Shadow shadowOf(IPageFormat& format)
{
    Shadow shadow;
    checkHr(format.getShadow(&shadow.on, &shadow.color, &shadow.dx, &shadow.dy));
    return shadow;
}

Shadow untrustedShadowOf(IPageFormat& format)
{
    Shadow shadow;
    // A call that fails may already have filled some of the fields, so a fresh Shadow is returned
    // instead of the partly filled one.
    if (FAILED(format.getShadow(&shadow.on, &shadow.color, &shadow.dx, &shadow.dy)))
        return Shadow{};
    return shadow;
}

Status RTFPageFormatter::writeShapeShadow(IPageFormat* format)
{
    return guardedNoMemoryFails([&] {
        // An object without a format simply has no shadow; this is not an error.
        if (!format)
            return;
        const Shadow shadow = shadowOf(*format);
        if (shadow.on == 0 || shadow.color == kNoColor)
            return;
        check(writeShapeProperty(*this, "shadowColor", colorValue(shadow.color)));
        check(writeShapeProperty(*this, "shadowOffsetX", toEmu(shadow.dx)));
        check(writeShapeProperty(*this, "shadowOffsetY", toEmu(shadow.dy)));
        check(writeShapeProperty(*this, "fShadow", 1));
    });
}

// The summary trusts none of the border's answers: a side that cannot be read votes as a side without a line.
void RTFPageFormatter::summarizeBorder(IPageBorder* border, COLORREF* fill, COLORREF* outlineColor, Twips* outlineWidth,
                                       std::uint32_t* outlineStyle)
{
    // These starting values are the answer for a null border, and for each side that is never
    // read: no colour, width 0, style 0.
    COLORREF fillColor = kNoColor;
    std::array<COLORREF, 4> colors{kNoColor, kNoColor, kNoColor, kNoColor};
    std::array<Twips, 4> widths{};
    std::array<std::uint32_t, 4> styles{};
    if (border) {
        std::uint32_t sideCount = 0;
        if (FAILED(border->getSideCount(&sideCount)))
            sideCount = 0;
        // The arrays hold four sides, so a larger count from the border must not drive the loop
        // past them.
        sideCount = std::min<std::uint32_t>(sideCount, 4);
        // Read into a variable of its own, so that a call that fails after writing to it leaves
        // the fill at no colour.
        COLORREF answered = kNoColor;
        if (SUCCEEDED(border->getFillColor(&answered)))
            fillColor = answered;
        for (std::uint32_t i = 0; i < sideCount; ++i) {
            ComPtr<IPageLine> side;
            if (FAILED(border->getSide(i, &side)) || !side)
                continue;
            const LineLook look = untrustedLookOf(*side.Get());
            colors[i] = look.color;
            widths[i] = look.width;
            styles[i] = look.style;
        }
    }
    if (fill)
        *fill = fillColor;
    // Colour, width and style are voted on separately and may come from different sides. Sides
    // that were not read still vote: with one coloured side out of four, no colour wins 3 to 1 and
    // the frame has no outline.
    if (outlineColor)
        *outlineColor = mostShared(colors);
    if (outlineWidth)
        *outlineWidth = mostShared(widths);
    if (outlineStyle)
        *outlineStyle = mostShared(styles);
}

Status RTFPageFormatter::writeFrameShape(IPageFormat* format, Twips x, Twips y, Twips width, Twips height)
{
    return guardedNoMemoryFails([&] {
        required(format);
        ComPtr<IPageBorder> border;
        // Border and shadow are read before the first write, so a failure here leaves no
        // half-written shape in the output.
        checkHr(format->getBorder(&border));
        const Shadow shadow = shadowOf(*format);

        COLORREF fill = kNoColor, outlineColor = kNoColor;
        Twips outlineWidth = 0;
        std::uint32_t outlineStyle = 0;
        if (border) {
            std::uint32_t sideCount = 0;
            // The count itself is not used. The call makes an unreadable border fail the frame,
            // where summarizeBorder would quietly take it as having no sides.
            checkHr(border->getSideCount(&sideCount));
            summarizeBorder(border.Get(), &fill, &outlineColor, &outlineWidth, &outlineStyle);
        }
        // With neither fill nor outline nothing is written, not even a shadow.
        if (fill == kNoColor && outlineColor == kNoColor)
            return;

        check(beginShape());
        check(writeShapeInstance(x, y, width, height));
        check(writeShapeType(ShapeKind::Rectangle, /*behindText=*/true));
        // An outline needs both a colour and a width; otherwise the line is turned off explicitly,
        // because a shape is outlined unless told otherwise.
        if (outlineColor != kNoColor && outlineWidth != 0) {
            check(writeLineOn(true));
            check(writeLineColor(outlineColor));
            check(writeLineStyle(outlineStyle));
            check(writeLineWidth(outlineWidth));
        } else {
            check(writeLineOn(false));
        }
        if (fill != kNoColor) {
            check(writeFillColor(fill));
            check(writeFilled(true));
        } else {
            check(writeFilled(false));
        }
        if (shadow.on == 1 && shadow.color != kNoColor)
            check(writeShadowProperties(shadow.color, shadow.dx, shadow.dy));
        check(endShape());
    });
}

Status RTFPageFormatter::writeBackgroundRect(Twips x, Twips y, Twips width, Twips height, COLORREF color)
{
    return guardedNoMemoryFails([&] {
        if (color == kNoColor)
            return;
        check(beginShape());
        check(writeShapeInstance(x, y, width, height));
        check(writeShapeType(ShapeKind::Rectangle, /*behindText=*/true));
        check(writeLineOn(false));
        check(writeFillColor(color));
        check(writeFilled(true));
        check(endShape());
    });
}

// Leaves both shape groups open and writes no shape type: the caller adds its own properties and
// then calls endShape.
Status RTFPageFormatter::openObjectShape(IPageObject* object, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(object);
        Twips x = 0, y = 0, width = 0, height = 0;
        checkHr(object->getPosition(&x, &y));
        checkHr(object->getSize(&width, &height));
        // Only the horizontal position is shifted. The difference is taken in 64 bits before
        // clamping, and may be negative: x 300 with offset 1000 gives -700.
        x = clampTwips(static_cast<std::int64_t>(x) - xOffset);
        check(beginShape());

        std::uint32_t kind = 0;
        checkHr(object->getKind(&kind));
        switch (kind) {
        case QPE_OBJECT_LINE:
            // A line lies along one edge of its rectangle; a square one stands upright.
            if (width <= height)
                check(writeShapeInstance(x, y, 0, height));
            else
                check(writeShapeInstance(x, y, width, 0));
            break;
        case QPE_OBJECT_PICTURE:
            // A picture already prepared is used as it is, so a caller that prepares one
            // beforehand must have done so for this same object.
            if (currentPicture.kind == QPE_PICTURE_NONE || !currentPicture.data) {
                ComPtr<IPagePicture> picture;
                checkHr(object->QueryInterface(IID_PPV_ARGS(&picture)));
                check(preparePicture(object, picture.Get(), xOffset));
            }
            // The rectangle comes from the prepared picture, not from the position and size read
            // above; preparePicture was handed xOffset for that reason.
            check(writeShapeInstance(currentPicture.x, currentPicture.y, currentPicture.width, currentPicture.height));
            break;
        default:
            check(writeShapeInstance(x, y, width, height));
            break;
        }
        // Both calls write shape properties, so they have to follow the instance head written in
        // the switch.
        check(writeTextFlow(object));
        check(writeShapeHyperlink(object));
    });
}

// ---- Spool moves without a caller on the export paths ----

} // namespace qpe
