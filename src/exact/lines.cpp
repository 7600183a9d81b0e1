// Line and box objects as drawing shapes: a line along one edge of its rectangle, and a rectangle, rounded rectangle
// or ellipse with the outline of the box's first side.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"

#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

// Only layer 1 stands in front of the text.
constexpr std::uint32_t kFrontLayer = 1;
// Corners at least this large in both directions make the box an ellipse.
constexpr Twips kEllipseCorner = 1501;

bool behindText(IPageObject& object)
{
    std::uint32_t layer = 0;
    if (FAILED(object.getLayer(&layer)))
        layer = 0;
    return layer != kFrontLayer;
}

ShapeKind boxShape(Twips cornerWidth, Twips cornerHeight)
{
    if (cornerWidth == 0 || cornerHeight == 0)
        return ShapeKind::Rectangle;
    if (cornerWidth < kEllipseCorner || cornerHeight < kEllipseCorner)
        return ShapeKind::RoundRectangle;
    return ShapeKind::Ellipse;
}

// "lineDashing" and "lineStyle" of line and box outlines; -1 where the property is left out. These values are
// not those of frame and picture outlines.
constexpr ValueMapEntry<int> kLineDashings[] = {{QPE_DASH_SOLID, 0}, {QPE_DASH_DASH, 6}, {QPE_DASH_DOT, 1}};
constexpr ValueMapEntry<int> kLineStyles[] = {{QPE_LINE_SINGLE, 0}, {QPE_LINE_DOUBLE, 1}, {QPE_LINE_TRIPLE, 4}};

int dashingValue(std::uint32_t dash)
{
    return mapValue(kLineDashings, dash, -1);
}

int styleValue(std::uint32_t strokes)
{
    return mapValue(kLineStyles, strokes, -1);
}

} // namespace

LineLook lookOf(IPageLine& line)
{
    LineLook look;
    checkHr(line.getColor(&look.color));
    checkHr(line.getWidth(&look.width));
    checkHr(line.getStyle(&look.style));
    return look;
}

LineLook untrustedLookOf(IPageLine& line)
{
    const LineLook none;
    LineLook look;
    if (FAILED(line.getColor(&look.color)))
        look.color = none.color;
    if (FAILED(line.getWidth(&look.width)))
        look.width = none.width;
    if (FAILED(line.getStyle(&look.style)))
        look.style = none.style;
    return look;
}

Status RTFPageFormatter::writeLineObject(IPageObject* object, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(object);
        check(openObjectShape(object, xOffset));
        check(writeShapeType(ShapeKind::Line, behindText(*object)));

        ComPtr<IPageLine> line;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&line)));
        const LineLook look = lookOf(*line.Get());
        line.Reset();

        check(writeLineShapeProperties(look.width, look.color, look.style));
        check(endShape());
    });
}

Status RTFPageFormatter::writeBoxObject(IPageObject* object, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(object);
        check(openObjectShape(object, xOffset));

        ComPtr<IPageBox> box;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&box)));
        Twips cornerWidth = 0, cornerHeight = 0;
        checkHr(box->getCornerSize(&cornerWidth, &cornerHeight));
        check(writeShapeType(boxShape(cornerWidth, cornerHeight), behindText(*object)));

        ComPtr<IPageLine> outline;
        checkHr(box->getSide(0, &outline));
        COLORREF fill = kNoColor;
        checkHr(box->getFillColor(&fill));
        box.Reset();
        // A box whose outline the model leaves out is drawn without one.
        const LineLook look = outline ? lookOf(*outline.Get()) : LineLook{};
        check(writeLineShapeProperties(look.width, look.color, look.style));

        ComPtr<IPageFormat> format;
        checkHr(object->getFormat(&format));
        if (format)
            check(writeShapeShadow(format.Get()));
        format.Reset();

        if (fill == kNoColor) {
            check(writeFilled(false));
        } else {
            check(writeFilled(true));
            check(writeFillColor(fill));
        }
        check(endShape());
    });
}

Status RTFPageFormatter::writeLineShapeProperties(Twips width, COLORREF color, std::uint32_t style)
{
    return guardedNoMemoryFails([&] {
        if (color == kNoColor || strokesOf(style) == 0) {
            check(writeLineOn(false));
            return;
        }
        check(writeLineOn(true));
        check(writeLineColor(color));
        check(writeLineWidth(width));
        if (const int value = dashingValue(dashOf(style)); value >= 0)
            check(writeShapeProperty(*this, "lineDashing", value));
        if (const int value = styleValue(strokesOf(style)); value >= 0)
            check(writeShapeProperty(*this, "lineStyle", value));
    });
}

} // namespace qpe
