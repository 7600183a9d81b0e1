#include "picture/layout/metafile_records.h"

#include "picture/layout/dib.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qpe {

namespace {

template <typename T>
T readAt(const std::uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// One record, known to lie inside the metafile. Its fields are read only after its size has been checked against
// the least size of its type.
class Record
{
public:
    Record(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    std::size_t size() const { return size_; }
    const std::uint8_t* at(std::size_t offset) const { return bytes_ + offset; }
    std::uint32_t u32(std::size_t offset) const { return readAt<std::uint32_t>(bytes_ + offset); }
    std::uint16_t u16(std::size_t offset) const { return readAt<std::uint16_t>(bytes_ + offset); }

    bool holds(std::uint64_t offset, std::uint64_t length) const { return spanFits(size_, offset, length); }
    // `count` elements of `elementSize` bytes each; a count beyond the record's bytes cannot fit.
    bool holdsArray(std::uint64_t offset, std::uint64_t count, std::uint64_t elementSize) const
    {
        return count <= size_ && holds(offset, count * elementSize);
    }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
};

bool isColorUsage(std::uint32_t usage)
{
    return usage == DIB_RGB_COLORS || usage == DIB_PAL_COLORS;
}

// Brushes whose hatch field is a style, not a handle or an address that the player would follow.
bool isPlainBrushStyle(std::uint32_t style)
{
    return style == BS_SOLID || style == BS_NULL || style == BS_HATCHED;
}

// A bitmap a record holds: its header and colour table in one part, its pixel rows in another, each with its own
// byte count. Rows of pixels only: the player blends run-length pixels past the end of its own memory. `rows` is how
// many rows the record brings, counted from `firstRow`; by default all of them.
struct BitmapParts
{
    std::uint64_t infoOffset, infoBytes, bitsOffset, bitsBytes;
};

bool bitmapFits(const Record& record, const BitmapParts& parts, std::uint64_t firstRow = 0,
                std::uint64_t rows = UINT64_MAX)
{
    if (!record.holds(parts.infoOffset, parts.infoBytes) || !record.holds(parts.bitsOffset, parts.bitsBytes))
        return false;
    DibLayout layout;
    if (checkDibHeader(record.at(static_cast<std::size_t>(parts.infoOffset)), static_cast<std::size_t>(parts.infoBytes),
                       layout) != WinError::ok ||
        layout.encoded())
        return false;
    if (rows == UINT64_MAX)
        return layout.pixelBytes <= parts.bitsBytes;
    return firstRow <= layout.rows && rows <= layout.rows - firstRow && rows * layout.stride <= parts.bitsBytes;
}

// A packed bitmap that fills a record from `offset` to its end.
bool packedBitmapFits(const Record& record, std::size_t offset, std::uint64_t firstRow = 0,
                      std::uint64_t rows = UINT64_MAX)
{
    if (offset > record.size())
        return false;
    DibLayout layout;
    if (checkDibHeader(record.at(offset), record.size() - offset, layout) != WinError::ok)
        return false;
    const std::uint64_t pixelsAt = offset + layout.pixelOffset;
    return bitmapFits(record, {offset, layout.pixelOffset, pixelsAt, record.size() - pixelsAt}, firstRow, rows);
}

// ---- enhanced metafiles -----------------------------------------------------------------------------------------

// What a record holds beyond fixed fields, and so what must be checked of it.
enum class EmfShape : std::uint8_t
{
    fixed,
    endOfFile,      // palette entries
    points,         // a count, then points of 32-bit (POINTL) or 16-bit (POINTS) coordinates
    points16,       //
    polyPoints,     // a count of figures, a count of points, the figures' point counts, the points
    polyPoints16,   //
    drawPoints,     // points, then one type byte each
    drawPoints16,   //
    selectObject,   // a handle index or a stock object
    deleteObject,   // a handle index
    createObject,   // a handle index and a fixed description
    createBrush,    // a handle index and a brush whose style is checked
    createPen,      // a handle index, a pen with its brush style and style entries
    createPalette,  // a handle index and palette entries
    paletteEntries, // a handle index and palette entries
    bitmapBrush,    // a handle index and a bitmap
    monoBrush,      // a handle index and a one-bit bitmap
    fillRegion,     // a region and a handle index
    frameRegion,    //
    paintRegion,    // a region
    clipRegion,     // a region, or none to reset the clip
    blit,           // a bitmap, or none for a blit of the brush alone
    blend,          // a bitmap
    stretchBits,    // a bitmap
    bitsToDevice,   // a bitmap and the rows it brings
    textA,          // eight-bit characters and their advances
    textW,          // sixteen-bit characters and their advances
    comment,        // a counted block of bytes
    gradient,       // vertices and the triangles or rectangles that index them
};

struct EmfRule
{
    std::uint32_t type;
    std::uint32_t leastSize; // the fixed fields, without trailing arrays
    EmfShape shape;
};

// The record types a picture may hold. The header record is checked on its own, as the first.
constexpr EmfRule kEmfRules[] = {
    {EMR_POLYBEZIER, offsetof(EMRPOLYLINE, aptl), EmfShape::points},
    {EMR_POLYGON, offsetof(EMRPOLYLINE, aptl), EmfShape::points},
    {EMR_POLYLINE, offsetof(EMRPOLYLINE, aptl), EmfShape::points},
    {EMR_POLYBEZIERTO, offsetof(EMRPOLYLINE, aptl), EmfShape::points},
    {EMR_POLYLINETO, offsetof(EMRPOLYLINE, aptl), EmfShape::points},
    {EMR_POLYPOLYLINE, offsetof(EMRPOLYPOLYLINE, aPolyCounts), EmfShape::polyPoints},
    {EMR_POLYPOLYGON, offsetof(EMRPOLYPOLYLINE, aPolyCounts), EmfShape::polyPoints},
    {EMR_SETWINDOWEXTEX, sizeof(EMRSETWINDOWEXTEX), EmfShape::fixed},
    {EMR_SETWINDOWORGEX, sizeof(EMRSETWINDOWORGEX), EmfShape::fixed},
    {EMR_SETVIEWPORTEXTEX, sizeof(EMRSETVIEWPORTEXTEX), EmfShape::fixed},
    {EMR_SETVIEWPORTORGEX, sizeof(EMRSETVIEWPORTORGEX), EmfShape::fixed},
    {EMR_SETBRUSHORGEX, sizeof(EMRSETBRUSHORGEX), EmfShape::fixed},
    {EMR_EOF, offsetof(EMREOF, nSizeLast) + sizeof(DWORD), EmfShape::endOfFile},
    {EMR_SETPIXELV, sizeof(EMRSETPIXELV), EmfShape::fixed},
    {EMR_SETMAPPERFLAGS, sizeof(EMRSETMAPPERFLAGS), EmfShape::fixed},
    {EMR_SETMAPMODE, sizeof(EMRSETMAPMODE), EmfShape::fixed},
    {EMR_SETBKMODE, sizeof(EMRSETBKMODE), EmfShape::fixed},
    {EMR_SETPOLYFILLMODE, sizeof(EMRSETPOLYFILLMODE), EmfShape::fixed},
    {EMR_SETROP2, sizeof(EMRSETROP2), EmfShape::fixed},
    {EMR_SETSTRETCHBLTMODE, sizeof(EMRSETSTRETCHBLTMODE), EmfShape::fixed},
    {EMR_SETTEXTALIGN, sizeof(EMRSETTEXTALIGN), EmfShape::fixed},
    {EMR_SETCOLORADJUSTMENT, sizeof(EMRSETCOLORADJUSTMENT), EmfShape::fixed},
    {EMR_SETTEXTCOLOR, sizeof(EMRSETTEXTCOLOR), EmfShape::fixed},
    {EMR_SETBKCOLOR, sizeof(EMRSETBKCOLOR), EmfShape::fixed},
    {EMR_OFFSETCLIPRGN, sizeof(EMROFFSETCLIPRGN), EmfShape::fixed},
    {EMR_MOVETOEX, sizeof(EMRMOVETOEX), EmfShape::fixed},
    {EMR_SETMETARGN, sizeof(EMRSETMETARGN), EmfShape::fixed},
    {EMR_EXCLUDECLIPRECT, sizeof(EMREXCLUDECLIPRECT), EmfShape::fixed},
    {EMR_INTERSECTCLIPRECT, sizeof(EMRINTERSECTCLIPRECT), EmfShape::fixed},
    {EMR_SCALEVIEWPORTEXTEX, sizeof(EMRSCALEVIEWPORTEXTEX), EmfShape::fixed},
    {EMR_SCALEWINDOWEXTEX, sizeof(EMRSCALEWINDOWEXTEX), EmfShape::fixed},
    {EMR_SAVEDC, sizeof(EMRSAVEDC), EmfShape::fixed},
    {EMR_RESTOREDC, sizeof(EMRRESTOREDC), EmfShape::fixed},
    {EMR_SETWORLDTRANSFORM, sizeof(EMRSETWORLDTRANSFORM), EmfShape::fixed},
    {EMR_MODIFYWORLDTRANSFORM, sizeof(EMRMODIFYWORLDTRANSFORM), EmfShape::fixed},
    {EMR_SELECTOBJECT, sizeof(EMRSELECTOBJECT), EmfShape::selectObject},
    {EMR_CREATEPEN, sizeof(EMRCREATEPEN), EmfShape::createObject},
    {EMR_CREATEBRUSHINDIRECT, sizeof(EMRCREATEBRUSHINDIRECT), EmfShape::createBrush},
    {EMR_DELETEOBJECT, sizeof(EMRDELETEOBJECT), EmfShape::deleteObject},
    {EMR_ANGLEARC, sizeof(EMRANGLEARC), EmfShape::fixed},
    {EMR_ELLIPSE, sizeof(EMRELLIPSE), EmfShape::fixed},
    {EMR_RECTANGLE, sizeof(EMRRECTANGLE), EmfShape::fixed},
    {EMR_ROUNDRECT, sizeof(EMRROUNDRECT), EmfShape::fixed},
    {EMR_ARC, sizeof(EMRARC), EmfShape::fixed},
    {EMR_CHORD, sizeof(EMRCHORD), EmfShape::fixed},
    {EMR_PIE, sizeof(EMRPIE), EmfShape::fixed},
    {EMR_SELECTPALETTE, sizeof(EMRSELECTPALETTE), EmfShape::selectObject},
    {EMR_CREATEPALETTE, offsetof(EMRCREATEPALETTE, lgpl) + offsetof(LOGPALETTE, palPalEntry), EmfShape::createPalette},
    {EMR_SETPALETTEENTRIES, offsetof(EMRSETPALETTEENTRIES, aPalEntries), EmfShape::paletteEntries},
    {EMR_REALIZEPALETTE, sizeof(EMRREALIZEPALETTE), EmfShape::fixed},
    {EMR_EXTFLOODFILL, sizeof(EMREXTFLOODFILL), EmfShape::fixed},
    {EMR_LINETO, sizeof(EMRLINETO), EmfShape::fixed},
    {EMR_ARCTO, sizeof(EMRARCTO), EmfShape::fixed},
    {EMR_POLYDRAW, offsetof(EMRPOLYDRAW, aptl), EmfShape::drawPoints},
    {EMR_SETARCDIRECTION, sizeof(EMRSETARCDIRECTION), EmfShape::fixed},
    {EMR_SETMITERLIMIT, sizeof(EMRSETMITERLIMIT), EmfShape::fixed},
    {EMR_BEGINPATH, sizeof(EMRBEGINPATH), EmfShape::fixed},
    {EMR_ENDPATH, sizeof(EMRENDPATH), EmfShape::fixed},
    {EMR_CLOSEFIGURE, sizeof(EMRCLOSEFIGURE), EmfShape::fixed},
    {EMR_FILLPATH, sizeof(EMRFILLPATH), EmfShape::fixed},
    {EMR_STROKEANDFILLPATH, sizeof(EMRSTROKEANDFILLPATH), EmfShape::fixed},
    {EMR_STROKEPATH, sizeof(EMRSTROKEPATH), EmfShape::fixed},
    {EMR_FLATTENPATH, sizeof(EMRFLATTENPATH), EmfShape::fixed},
    {EMR_WIDENPATH, sizeof(EMRWIDENPATH), EmfShape::fixed},
    {EMR_SELECTCLIPPATH, sizeof(EMRSELECTCLIPPATH), EmfShape::fixed},
    {EMR_ABORTPATH, sizeof(EMRABORTPATH), EmfShape::fixed},
    {EMR_GDICOMMENT, offsetof(EMRGDICOMMENT, Data), EmfShape::comment},
    {EMR_FILLRGN, offsetof(EMRFILLRGN, RgnData), EmfShape::fillRegion},
    {EMR_FRAMERGN, offsetof(EMRFRAMERGN, RgnData), EmfShape::frameRegion},
    {EMR_INVERTRGN, offsetof(EMRINVERTRGN, RgnData), EmfShape::paintRegion},
    {EMR_PAINTRGN, offsetof(EMRPAINTRGN, RgnData), EmfShape::paintRegion},
    {EMR_EXTSELECTCLIPRGN, offsetof(EMREXTSELECTCLIPRGN, RgnData), EmfShape::clipRegion},
    {EMR_BITBLT, sizeof(EMRBITBLT), EmfShape::blit},
    {EMR_STRETCHBLT, sizeof(EMRSTRETCHBLT), EmfShape::blit},
    {EMR_SETDIBITSTODEVICE, sizeof(EMRSETDIBITSTODEVICE), EmfShape::bitsToDevice},
    {EMR_STRETCHDIBITS, sizeof(EMRSTRETCHDIBITS), EmfShape::stretchBits},
    {EMR_EXTCREATEFONTINDIRECTW, offsetof(EMREXTCREATEFONTINDIRECTW, elfw) + sizeof(LOGFONTW), EmfShape::createObject},
    {EMR_EXTTEXTOUTA, sizeof(EMREXTTEXTOUTA), EmfShape::textA},
    {EMR_EXTTEXTOUTW, sizeof(EMREXTTEXTOUTW), EmfShape::textW},
    {EMR_POLYBEZIER16, offsetof(EMRPOLYLINE16, apts), EmfShape::points16},
    {EMR_POLYGON16, offsetof(EMRPOLYLINE16, apts), EmfShape::points16},
    {EMR_POLYLINE16, offsetof(EMRPOLYLINE16, apts), EmfShape::points16},
    {EMR_POLYBEZIERTO16, offsetof(EMRPOLYLINE16, apts), EmfShape::points16},
    {EMR_POLYLINETO16, offsetof(EMRPOLYLINE16, apts), EmfShape::points16},
    {EMR_POLYPOLYLINE16, offsetof(EMRPOLYPOLYLINE16, aPolyCounts), EmfShape::polyPoints16},
    {EMR_POLYPOLYGON16, offsetof(EMRPOLYPOLYLINE16, aPolyCounts), EmfShape::polyPoints16},
    {EMR_POLYDRAW16, offsetof(EMRPOLYDRAW16, apts), EmfShape::drawPoints16},
    {EMR_CREATEMONOBRUSH, sizeof(EMRCREATEMONOBRUSH), EmfShape::monoBrush},
    {EMR_CREATEDIBPATTERNBRUSHPT, sizeof(EMRCREATEDIBPATTERNBRUSHPT), EmfShape::bitmapBrush},
    {EMR_EXTCREATEPEN, offsetof(EMREXTCREATEPEN, elp) + offsetof(EXTLOGPEN32, elpStyleEntry), EmfShape::createPen},
    {EMR_SETICMMODE, sizeof(EMRSETICMMODE), EmfShape::fixed},
    {EMR_ALPHABLEND, sizeof(EMRALPHABLEND), EmfShape::blend},
    {EMR_SETLAYOUT, sizeof(EMRSETLAYOUT), EmfShape::fixed},
    {EMR_TRANSPARENTBLT, sizeof(EMRTRANSPARENTBLT), EmfShape::blend},
    {EMR_GRADIENTFILL, offsetof(EMRGRADIENTFILL, Ver), EmfShape::gradient},
};

// The blits keep their source bitmap's fields at the same places.
static_assert(offsetof(EMRSTRETCHBLT, offBmiSrc) == offsetof(EMRBITBLT, offBmiSrc));
static_assert(offsetof(EMRALPHABLEND, offBmiSrc) == offsetof(EMRBITBLT, offBmiSrc));
static_assert(offsetof(EMRTRANSPARENTBLT, offBmiSrc) == offsetof(EMRBITBLT, offBmiSrc));
static_assert(offsetof(EMRALPHABLEND, iUsageSrc) == offsetof(EMRBITBLT, iUsageSrc));
static_assert(offsetof(EMRTRANSPARENTBLT, iUsageSrc) == offsetof(EMRBITBLT, iUsageSrc));
static_assert(offsetof(EMRSETDIBITSTODEVICE, offBmiSrc) == offsetof(EMRSTRETCHDIBITS, offBmiSrc));
static_assert(offsetof(EMRCREATEMONOBRUSH, offBmi) == offsetof(EMRCREATEDIBPATTERNBRUSHPT, offBmi));
static_assert(offsetof(EMREXTTEXTOUTA, emrtext) == offsetof(EMREXTTEXTOUTW, emrtext));
static_assert(offsetof(EMRPOLYDRAW, aptl) == offsetof(EMRPOLYLINE, aptl));
static_assert(offsetof(EMRPOLYDRAW16, apts) == offsetof(EMRPOLYLINE16, apts));

// The player's arcs, ellipses, wide pens and glyphs take memory and time by the sizes they are given, and beyond a
// million pixels or so its arcs fault. Coordinates, extents, sizes, pen widths and transform factors are held to the
// 16-bit range that standard metafiles have always had, and fonts to 8,192 units.
constexpr std::int64_t kMostCoordinate = 32767;
constexpr std::int64_t kMostFontSize = 8192;
constexpr float kMostFactor = 32767;

enum class FieldKind : std::uint8_t
{
    coordinates, // 32-bit signed coordinates, extents and sizes
    fontSize,    // 32-bit signed font heights and widths
    factors,     // single-precision numbers: transforms, angles, scales
};

// Runs of fixed fields that the player takes as coordinates, sizes or factors, by byte offset in their records.
struct FieldRun
{
    std::uint32_t type;
    std::uint16_t from, to;
    FieldKind kind;
};

constexpr FieldRun kFieldRuns[] = {
    {EMR_SETWINDOWEXTEX, 8, 16, FieldKind::coordinates},
    {EMR_SETWINDOWORGEX, 8, 16, FieldKind::coordinates},
    {EMR_SETVIEWPORTEXTEX, 8, 16, FieldKind::coordinates},
    {EMR_SETVIEWPORTORGEX, 8, 16, FieldKind::coordinates},
    {EMR_SETBRUSHORGEX, 8, 16, FieldKind::coordinates},
    {EMR_SETPIXELV, 8, 16, FieldKind::coordinates},
    {EMR_OFFSETCLIPRGN, 8, 16, FieldKind::coordinates},
    {EMR_MOVETOEX, 8, 16, FieldKind::coordinates},
    {EMR_LINETO, 8, 16, FieldKind::coordinates},
    {EMR_EXTFLOODFILL, 8, 16, FieldKind::coordinates},
    {EMR_EXCLUDECLIPRECT, 8, 24, FieldKind::coordinates},
    {EMR_INTERSECTCLIPRECT, 8, 24, FieldKind::coordinates},
    {EMR_SCALEVIEWPORTEXTEX, 8, 24, FieldKind::coordinates},
    {EMR_SCALEWINDOWEXTEX, 8, 24, FieldKind::coordinates},
    {EMR_ANGLEARC, 8, 20, FieldKind::coordinates},
    {EMR_ANGLEARC, 20, 28, FieldKind::factors},
    {EMR_ELLIPSE, 8, 24, FieldKind::coordinates},
    {EMR_RECTANGLE, 8, 24, FieldKind::coordinates},
    {EMR_ROUNDRECT, 8, 32, FieldKind::coordinates},
    {EMR_ARC, 8, 40, FieldKind::coordinates},
    {EMR_CHORD, 8, 40, FieldKind::coordinates},
    {EMR_PIE, 8, 40, FieldKind::coordinates},
    {EMR_ARCTO, 8, 40, FieldKind::coordinates},
    {EMR_SETWORLDTRANSFORM, 8, 32, FieldKind::factors},
    {EMR_MODIFYWORLDTRANSFORM, 8, 32, FieldKind::factors},
    {EMR_SETMITERLIMIT, 8, 12, FieldKind::factors},
    {EMR_CREATEPEN, offsetof(EMRCREATEPEN, lopn.lopnWidth), offsetof(EMRCREATEPEN, lopn.lopnColor),
     FieldKind::coordinates},
    {EMR_EXTCREATEPEN, offsetof(EMREXTCREATEPEN, elp.elpWidth), offsetof(EMREXTCREATEPEN, elp.elpBrushStyle),
     FieldKind::coordinates},
    {EMR_EXTCREATEFONTINDIRECTW, offsetof(EMREXTCREATEFONTINDIRECTW, elfw.elfLogFont.lfHeight),
     offsetof(EMREXTCREATEFONTINDIRECTW, elfw.elfLogFont.lfEscapement), FieldKind::fontSize},
    {EMR_FRAMERGN, offsetof(EMRFRAMERGN, szlStroke), offsetof(EMRFRAMERGN, RgnData), FieldKind::coordinates},
    {EMR_BITBLT, offsetof(EMRBITBLT, xDest), offsetof(EMRBITBLT, dwRop), FieldKind::coordinates},
    {EMR_BITBLT, offsetof(EMRBITBLT, xSrc), offsetof(EMRBITBLT, xformSrc), FieldKind::coordinates},
    {EMR_BITBLT, offsetof(EMRBITBLT, xformSrc), offsetof(EMRBITBLT, crBkColorSrc), FieldKind::factors},
    {EMR_STRETCHBLT, offsetof(EMRSTRETCHBLT, xDest), offsetof(EMRSTRETCHBLT, dwRop), FieldKind::coordinates},
    {EMR_STRETCHBLT, offsetof(EMRSTRETCHBLT, xSrc), offsetof(EMRSTRETCHBLT, xformSrc), FieldKind::coordinates},
    {EMR_STRETCHBLT, offsetof(EMRSTRETCHBLT, xformSrc), offsetof(EMRSTRETCHBLT, crBkColorSrc), FieldKind::factors},
    {EMR_STRETCHBLT, offsetof(EMRSTRETCHBLT, cxSrc), sizeof(EMRSTRETCHBLT), FieldKind::coordinates},
    {EMR_ALPHABLEND, offsetof(EMRALPHABLEND, xDest), offsetof(EMRALPHABLEND, dwRop), FieldKind::coordinates},
    {EMR_ALPHABLEND, offsetof(EMRALPHABLEND, xSrc), offsetof(EMRALPHABLEND, xformSrc), FieldKind::coordinates},
    {EMR_ALPHABLEND, offsetof(EMRALPHABLEND, xformSrc), offsetof(EMRALPHABLEND, crBkColorSrc), FieldKind::factors},
    {EMR_ALPHABLEND, offsetof(EMRALPHABLEND, cxSrc), sizeof(EMRALPHABLEND), FieldKind::coordinates},
    {EMR_TRANSPARENTBLT, offsetof(EMRTRANSPARENTBLT, xDest), offsetof(EMRTRANSPARENTBLT, dwRop),
     FieldKind::coordinates},
    {EMR_TRANSPARENTBLT, offsetof(EMRTRANSPARENTBLT, xSrc), offsetof(EMRTRANSPARENTBLT, xformSrc),
     FieldKind::coordinates},
    {EMR_TRANSPARENTBLT, offsetof(EMRTRANSPARENTBLT, xformSrc), offsetof(EMRTRANSPARENTBLT, crBkColorSrc),
     FieldKind::factors},
    {EMR_TRANSPARENTBLT, offsetof(EMRTRANSPARENTBLT, cxSrc), sizeof(EMRTRANSPARENTBLT), FieldKind::coordinates},
    {EMR_STRETCHDIBITS, offsetof(EMRSTRETCHDIBITS, xDest), offsetof(EMRSTRETCHDIBITS, offBmiSrc),
     FieldKind::coordinates},
    {EMR_STRETCHDIBITS, offsetof(EMRSTRETCHDIBITS, cxDest), sizeof(EMRSTRETCHDIBITS), FieldKind::coordinates},
    {EMR_SETDIBITSTODEVICE, offsetof(EMRSETDIBITSTODEVICE, xDest), offsetof(EMRSETDIBITSTODEVICE, offBmiSrc),
     FieldKind::coordinates},
    {EMR_EXTTEXTOUTA, offsetof(EMREXTTEXTOUTA, exScale), offsetof(EMREXTTEXTOUTA, emrtext), FieldKind::factors},
    {EMR_EXTTEXTOUTW, offsetof(EMREXTTEXTOUTW, exScale), offsetof(EMREXTTEXTOUTW, emrtext), FieldKind::factors},
    {EMR_EXTTEXTOUTA, offsetof(EMREXTTEXTOUTA, emrtext.ptlReference), offsetof(EMREXTTEXTOUTA, emrtext.nChars),
     FieldKind::coordinates},
    {EMR_EXTTEXTOUTW, offsetof(EMREXTTEXTOUTW, emrtext.ptlReference), offsetof(EMREXTTEXTOUTW, emrtext.nChars),
     FieldKind::coordinates},
    {EMR_EXTTEXTOUTA, offsetof(EMREXTTEXTOUTA, emrtext.rcl), offsetof(EMREXTTEXTOUTA, emrtext.offDx),
     FieldKind::coordinates},
    {EMR_EXTTEXTOUTW, offsetof(EMREXTTEXTOUTW, emrtext.rcl), offsetof(EMREXTTEXTOUTW, emrtext.offDx),
     FieldKind::coordinates},
};

bool withinRange(const Record& record, std::size_t from, std::size_t to, FieldKind kind)
{
    for (std::size_t at = from; at + 4 <= to; at += 4) {
        if (kind == FieldKind::factors) {
            // Numbers next to nothing (denormals) make the player's arcs fault.
            const auto value = readAt<float>(record.at(at));
            if (!(value >= -kMostFactor && value <= kMostFactor) || (value != 0 && std::fpclassify(value) != FP_NORMAL))
                return false;
            continue;
        }
        const std::int64_t value = readAt<std::int32_t>(record.at(at));
        const std::int64_t most = kind == FieldKind::fontSize ? kMostFontSize : kMostCoordinate;
        if (value < -most || value > most)
            return false;
    }
    return true;
}

// The player walks a rounded rectangle's corners for ever when they are larger than the rectangle.
bool cornersFit(const Record& record)
{
    const auto box = readAt<RECTL>(record.at(offsetof(EMRROUNDRECT, rclBox)));
    const auto corner = readAt<SIZEL>(record.at(offsetof(EMRROUNDRECT, szlCorner)));
    return corner.cx >= 0 && corner.cy >= 0 && corner.cx <= std::abs(std::int64_t{box.right} - box.left) &&
           corner.cy <= std::abs(std::int64_t{box.bottom} - box.top);
}

bool fixedFieldsInRange(const Record& record, std::uint32_t type)
{
    if (type == EMR_ROUNDRECT && !cornersFit(record))
        return false;
    for (const FieldRun& run : kFieldRuns)
        if (run.type == type && !withinRange(record, run.from, run.to, run.kind))
            return false;
    return true;
}

const EmfRule* emfRuleOf(std::uint32_t type)
{
    for (const EmfRule& rule : kEmfRules)
        if (rule.type == type)
            return &rule;
    return nullptr;
}

// Index 0 of the handle table is the metafile itself; objects are made, selected and deleted at 1 and above.
class EmfHandles
{
public:
    explicit EmfHandles(std::uint32_t count) : count_(count) {}
    bool holds(std::uint32_t index) const { return index >= 1 && index < count_; }
    // A stock object, flagged by the high bit, or an index of the table.
    bool selectable(std::uint32_t index) const
    {
        constexpr std::uint32_t kStockFlag = 0x80000000;
        return (index & kStockFlag) ? (index & ~kStockFlag) <= STOCK_LAST : holds(index);
    }

private:
    std::uint32_t count_;
};

bool regionFits(const Record& record, std::uint64_t offset, std::uint64_t bytes)
{
    if (!record.holds(offset, bytes) || bytes < sizeof(RGNDATAHEADER))
        return false;
    const auto header = readAt<RGNDATAHEADER>(record.at(static_cast<std::size_t>(offset)));
    const auto rectanglesAt = static_cast<std::size_t>(offset + sizeof header);
    return header.dwSize == sizeof header && header.iType == RDH_RECTANGLES &&
           header.nCount <= (bytes - sizeof header) / sizeof(RECT) &&
           withinRange(record, rectanglesAt, rectanglesAt + std::size_t{header.nCount} * sizeof(RECT),
                       FieldKind::coordinates);
}

bool pointsFit(const Record& record, std::size_t pointSize, bool withTypes)
{
    const std::uint32_t count = record.u32(offsetof(EMRPOLYLINE, cptl));
    const std::uint64_t at = offsetof(EMRPOLYLINE, aptl);
    return record.holdsArray(at, count, pointSize) &&
           (!withTypes || record.holdsArray(at + std::uint64_t{count} * pointSize, count, 1)) &&
           (pointSize != sizeof(POINTL) ||
            withinRange(record, static_cast<std::size_t>(at),
                        static_cast<std::size_t>(at + std::uint64_t{count} * pointSize), FieldKind::coordinates));
}

bool polyPointsFit(const Record& record, std::size_t pointSize)
{
    const std::uint32_t figures = record.u32(offsetof(EMRPOLYPOLYLINE, nPolys));
    const std::uint32_t points = record.u32(offsetof(EMRPOLYPOLYLINE, cptl));
    const std::uint64_t countsAt = offsetof(EMRPOLYPOLYLINE, aPolyCounts);
    if (!record.holdsArray(countsAt, figures, sizeof(DWORD)))
        return false;
    std::uint64_t counted = 0;
    for (std::uint32_t i = 0; i < figures; ++i)
        counted += record.u32(static_cast<std::size_t>(countsAt) + std::size_t{i} * sizeof(DWORD));
    const std::uint64_t pointsAt = countsAt + std::uint64_t{figures} * sizeof(DWORD);
    return counted <= points && record.holdsArray(pointsAt, points, pointSize) &&
           (pointSize != sizeof(POINTL) ||
            withinRange(record, static_cast<std::size_t>(pointsAt),
                        static_cast<std::size_t>(pointsAt + std::uint64_t{points} * pointSize),
                        FieldKind::coordinates));
}

bool textFits(const Record& record, std::size_t charSize)
{
    constexpr std::size_t kText = offsetof(EMREXTTEXTOUTW, emrtext);
    const std::uint32_t chars = record.u32(kText + offsetof(EMRTEXT, nChars));
    const std::uint32_t options = record.u32(kText + offsetof(EMRTEXT, fOptions));
    const std::uint64_t advances = (options & ETO_PDY) ? std::uint64_t{chars} * 2 : chars;
    return record.holdsArray(record.u32(kText + offsetof(EMRTEXT, offString)), chars, charSize) &&
           record.holdsArray(record.u32(kText + offsetof(EMRTEXT, offDx)), advances, sizeof(INT));
}

bool gradientFits(const Record& record)
{
    const std::uint32_t vertices = record.u32(offsetof(EMRGRADIENTFILL, nVer));
    const std::uint32_t shapes = record.u32(offsetof(EMRGRADIENTFILL, nTri));
    const std::uint32_t mode = record.u32(offsetof(EMRGRADIENTFILL, ulMode));
    std::uint32_t corners = 0;
    if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V)
        corners = 2;
    else if (mode == GRADIENT_FILL_TRIANGLE)
        corners = 3;
    else
        return false;
    const std::uint64_t verticesAt = offsetof(EMRGRADIENTFILL, Ver);
    if (!record.holdsArray(verticesAt, vertices, sizeof(TRIVERTEX)))
        return false;
    for (std::uint64_t v = 0; v < vertices; ++v) {
        const auto at = static_cast<std::size_t>(verticesAt + v * sizeof(TRIVERTEX));
        if (!withinRange(record, at, at + 2 * sizeof(LONG), FieldKind::coordinates))
            return false;
    }
    const std::uint64_t shapesAt = verticesAt + std::uint64_t{vertices} * sizeof(TRIVERTEX);
    if (!record.holdsArray(shapesAt, std::uint64_t{shapes} * corners, sizeof(ULONG)))
        return false;
    for (std::uint64_t i = 0; i < std::uint64_t{shapes} * corners; ++i)
        if (record.u32(static_cast<std::size_t>(shapesAt + i * sizeof(ULONG))) >= vertices)
            return false;
    return true;
}

BitmapParts blitBitmap(const Record& record)
{
    return {record.u32(offsetof(EMRBITBLT, offBmiSrc)), record.u32(offsetof(EMRBITBLT, cbBmiSrc)),
            record.u32(offsetof(EMRBITBLT, offBitsSrc)), record.u32(offsetof(EMRBITBLT, cbBitsSrc))};
}

BitmapParts deviceBitmap(const Record& record)
{
    return {record.u32(offsetof(EMRSTRETCHDIBITS, offBmiSrc)), record.u32(offsetof(EMRSTRETCHDIBITS, cbBmiSrc)),
            record.u32(offsetof(EMRSTRETCHDIBITS, offBitsSrc)), record.u32(offsetof(EMRSTRETCHDIBITS, cbBitsSrc))};
}

BitmapParts brushBitmap(const Record& record)
{
    return {record.u32(offsetof(EMRCREATEDIBPATTERNBRUSHPT, offBmi)),
            record.u32(offsetof(EMRCREATEDIBPATTERNBRUSHPT, cbBmi)),
            record.u32(offsetof(EMRCREATEDIBPATTERNBRUSHPT, offBits)),
            record.u32(offsetof(EMRCREATEDIBPATTERNBRUSHPT, cbBits))};
}

bool emfRecordFits(const Record& record, EmfShape shape, const EmfHandles& handles)
{
    // Every record that names a handle keeps it right after its type and size.
    const std::uint32_t handle = record.u32(sizeof(EMR));
    switch (shape) {
    case EmfShape::fixed:
        return true;
    case EmfShape::endOfFile:
        return record.holdsArray(record.u32(offsetof(EMREOF, offPalEntries)), record.u32(offsetof(EMREOF, nPalEntries)),
                                 sizeof(PALETTEENTRY));
    case EmfShape::points:
        return pointsFit(record, sizeof(POINTL), false);
    case EmfShape::points16:
        return pointsFit(record, sizeof(POINTS), false);
    case EmfShape::drawPoints:
        return pointsFit(record, sizeof(POINTL), true);
    case EmfShape::drawPoints16:
        return pointsFit(record, sizeof(POINTS), true);
    case EmfShape::polyPoints:
        return polyPointsFit(record, sizeof(POINTL));
    case EmfShape::polyPoints16:
        return polyPointsFit(record, sizeof(POINTS));
    case EmfShape::selectObject:
        return handles.selectable(handle);
    case EmfShape::deleteObject:
    case EmfShape::createObject:
        return handles.holds(handle);
    case EmfShape::createBrush:
        return handles.holds(handle) && isPlainBrushStyle(record.u32(offsetof(EMRCREATEBRUSHINDIRECT, lb.lbStyle)));
    case EmfShape::createPen: {
        constexpr std::size_t kPen = offsetof(EMREXTCREATEPEN, elp);
        const BitmapParts parts{
            record.u32(offsetof(EMREXTCREATEPEN, offBmi)), record.u32(offsetof(EMREXTCREATEPEN, cbBmi)),
            record.u32(offsetof(EMREXTCREATEPEN, offBits)), record.u32(offsetof(EMREXTCREATEPEN, cbBits))};
        return handles.holds(handle) && isPlainBrushStyle(record.u32(kPen + offsetof(EXTLOGPEN32, elpBrushStyle))) &&
               record.holdsArray(kPen + offsetof(EXTLOGPEN32, elpStyleEntry),
                                 record.u32(kPen + offsetof(EXTLOGPEN32, elpNumEntries)), sizeof(DWORD)) &&
               record.holds(parts.infoOffset, parts.infoBytes) && record.holds(parts.bitsOffset, parts.bitsBytes);
    }
    case EmfShape::createPalette: {
        constexpr std::size_t kPalette = offsetof(EMRCREATEPALETTE, lgpl);
        return handles.holds(handle) &&
               record.holdsArray(kPalette + offsetof(LOGPALETTE, palPalEntry),
                                 record.u16(kPalette + offsetof(LOGPALETTE, palNumEntries)), sizeof(PALETTEENTRY));
    }
    case EmfShape::paletteEntries:
        return handles.holds(handle) &&
               record.holdsArray(offsetof(EMRSETPALETTEENTRIES, aPalEntries),
                                 record.u32(offsetof(EMRSETPALETTEENTRIES, cEntries)), sizeof(PALETTEENTRY));
    case EmfShape::bitmapBrush:
        return handles.holds(handle) && isColorUsage(record.u32(offsetof(EMRCREATEDIBPATTERNBRUSHPT, iUsage))) &&
               bitmapFits(record, brushBitmap(record));
    case EmfShape::monoBrush: {
        const BitmapParts parts = brushBitmap(record);
        DibLayout layout;
        return handles.holds(handle) && bitmapFits(record, parts) &&
               checkDibHeader(record.at(static_cast<std::size_t>(parts.infoOffset)),
                              static_cast<std::size_t>(parts.infoBytes), layout) == WinError::ok &&
               layout.bitCount == 1;
    }
    case EmfShape::fillRegion:
        return handles.holds(record.u32(offsetof(EMRFILLRGN, ihBrush))) &&
               regionFits(record, offsetof(EMRFILLRGN, RgnData), record.u32(offsetof(EMRFILLRGN, cbRgnData)));
    case EmfShape::frameRegion:
        return handles.holds(record.u32(offsetof(EMRFRAMERGN, ihBrush))) &&
               regionFits(record, offsetof(EMRFRAMERGN, RgnData), record.u32(offsetof(EMRFRAMERGN, cbRgnData)));
    case EmfShape::paintRegion:
        return regionFits(record, offsetof(EMRPAINTRGN, RgnData), record.u32(offsetof(EMRPAINTRGN, cbRgnData)));
    case EmfShape::clipRegion: {
        const std::uint32_t bytes = record.u32(offsetof(EMREXTSELECTCLIPRGN, cbRgnData));
        if (bytes == 0)
            return record.u32(offsetof(EMREXTSELECTCLIPRGN, iMode)) == RGN_COPY;
        return regionFits(record, offsetof(EMREXTSELECTCLIPRGN, RgnData), bytes);
    }
    case EmfShape::blit: {
        const BitmapParts parts = blitBitmap(record);
        if (parts.infoOffset == 0 && parts.infoBytes == 0)
            return true;
        return isColorUsage(record.u32(offsetof(EMRBITBLT, iUsageSrc))) && bitmapFits(record, parts);
    }
    case EmfShape::blend:
        return isColorUsage(record.u32(offsetof(EMRBITBLT, iUsageSrc))) && bitmapFits(record, blitBitmap(record));
    case EmfShape::stretchBits:
        return isColorUsage(record.u32(offsetof(EMRSTRETCHDIBITS, iUsageSrc))) &&
               bitmapFits(record, deviceBitmap(record));
    case EmfShape::bitsToDevice:
        return isColorUsage(record.u32(offsetof(EMRSETDIBITSTODEVICE, iUsageSrc))) &&
               bitmapFits(record, deviceBitmap(record), record.u32(offsetof(EMRSETDIBITSTODEVICE, iStartScan)),
                          record.u32(offsetof(EMRSETDIBITSTODEVICE, cScans)));
    case EmfShape::textA:
        return textFits(record, sizeof(char));
    case EmfShape::textW:
        return textFits(record, sizeof(WCHAR));
    case EmfShape::comment:
        return record.holds(offsetof(EMRGDICOMMENT, Data), record.u32(offsetof(EMRGDICOMMENT, cbData)));
    case EmfShape::gradient:
        return gradientFits(record);
    }
    return false;
}

// The header record: the signature, a handle count, and a description and pixel format inside the record.
bool emfHeaderFits(const Record& record)
{
    constexpr std::size_t kLeastHeader = offsetof(ENHMETAHEADER, cbPixelFormat);
    if (record.size() < kLeastHeader || record.u32(offsetof(ENHMETAHEADER, iType)) != EMR_HEADER ||
        record.u32(offsetof(ENHMETAHEADER, dSignature)) != ENHMETA_SIGNATURE)
        return false;
    if (!record.holdsArray(record.u32(offsetof(ENHMETAHEADER, offDescription)),
                           record.u32(offsetof(ENHMETAHEADER, nDescription)), sizeof(WCHAR)))
        return false;
    if (record.size() >= offsetof(ENHMETAHEADER, bOpenGL) &&
        !record.holds(record.u32(offsetof(ENHMETAHEADER, offPixelFormat)),
                      record.u32(offsetof(ENHMETAHEADER, cbPixelFormat))))
        return false;
    return true;
}

// ---- standard metafiles -----------------------------------------------------------------------------------------

// Function numbers of standard metafile records.
enum WmfFunction : std::uint16_t
{
    kWmfEof = 0x0000,
    kWmfSaveDc = 0x001E,
    kWmfSetBkMode = 0x0102,
    kWmfSetMapMode = 0x0103,
    kWmfSetRop2 = 0x0104,
    kWmfSetRelAbs = 0x0105,
    kWmfSetPolyFillMode = 0x0106,
    kWmfSetStretchBltMode = 0x0107,
    kWmfSetTextCharExtra = 0x0108,
    kWmfRestoreDc = 0x0127,
    kWmfSelectClipRegion = 0x012C,
    kWmfSelectObject = 0x012D,
    kWmfSetTextAlign = 0x012E,
    kWmfDibCreatePatternBrush = 0x0142,
    kWmfDeleteObject = 0x01F0,
    kWmfSetBkColor = 0x0201,
    kWmfSetTextColor = 0x0209,
    kWmfSetTextJustification = 0x020A,
    kWmfSetWindowOrg = 0x020B,
    kWmfSetWindowExt = 0x020C,
    kWmfSetViewportOrg = 0x020D,
    kWmfSetViewportExt = 0x020E,
    kWmfOffsetWindowOrg = 0x020F,
    kWmfOffsetViewportOrg = 0x0211,
    kWmfLineTo = 0x0213,
    kWmfMoveTo = 0x0214,
    kWmfOffsetClipRgn = 0x0220,
    kWmfSetMapperFlags = 0x0231,
    kWmfCreatePenIndirect = 0x02FA,
    kWmfCreateFontIndirect = 0x02FB,
    kWmfCreateBrushIndirect = 0x02FC,
    kWmfPolygon = 0x0324,
    kWmfPolyline = 0x0325,
    kWmfScaleWindowExt = 0x0410,
    kWmfScaleViewportExt = 0x0412,
    kWmfExcludeClipRect = 0x0415,
    kWmfIntersectClipRect = 0x0416,
    kWmfEllipse = 0x0418,
    kWmfFloodFill = 0x0419,
    kWmfRectangle = 0x041B,
    kWmfSetPixel = 0x041F,
    kWmfTextOut = 0x0521,
    kWmfPolyPolygon = 0x0538,
    kWmfExtFloodFill = 0x0548,
    kWmfRoundRect = 0x061C,
    kWmfPatBlt = 0x061D,
    kWmfEscape = 0x0626,
    kWmfArc = 0x0817,
    kWmfPie = 0x081A,
    kWmfChord = 0x0830,
    kWmfDibBitBlt = 0x0940,
    kWmfExtTextOut = 0x0A32,
    kWmfDibStretchBlt = 0x0B41,
    kWmfSetDibToDev = 0x0D33,
    kWmfStretchDib = 0x0F43,
};

enum class WmfShape : std::uint8_t
{
    fixed,
    selectObject, // a handle index
    deleteObject, // a handle index, freed
    createObject, // takes the lowest free handle
    createBrush,  // takes a handle; the brush's style is checked
    createFont,   // takes a handle; the face name ends inside the record
    bitmapBrush,  // takes a handle; a packed bitmap
    points,       // a count, then points
    polyPolygon,  // a count of figures, their point counts, the points
    textOut,      // a counted string, then the position
    extTextOut,   // position, count, options, a rectangle when the options say, the string
    bitBlt,       // a packed bitmap, or none for a blit of the brush alone
    stretchBlt,   //
    stretchDib,   // a packed bitmap
    dibToDevice,  // a packed bitmap and the rows it brings
    comment,      // an escape that carries a comment
    saveDc,       // one more state to go back to
    restoreDc,    // back by a count of saves that were made
};

struct WmfRule
{
    std::uint16_t function;
    std::uint16_t leastParameters; // 16-bit words after the record's size and function
    WmfShape shape;
};

constexpr WmfRule kWmfRules[] = {
    {kWmfSaveDc, 0, WmfShape::saveDc},
    {kWmfSetBkMode, 1, WmfShape::fixed},
    {kWmfSetMapMode, 1, WmfShape::fixed},
    {kWmfSetRop2, 1, WmfShape::fixed},
    {kWmfSetRelAbs, 1, WmfShape::fixed},
    {kWmfSetPolyFillMode, 1, WmfShape::fixed},
    {kWmfSetStretchBltMode, 1, WmfShape::fixed},
    {kWmfSetTextCharExtra, 1, WmfShape::fixed},
    {kWmfRestoreDc, 1, WmfShape::restoreDc},
    {kWmfSelectClipRegion, 1, WmfShape::selectObject},
    {kWmfSelectObject, 1, WmfShape::selectObject},
    {kWmfSetTextAlign, 1, WmfShape::fixed},
    {kWmfDibCreatePatternBrush, 2, WmfShape::bitmapBrush},
    {kWmfDeleteObject, 1, WmfShape::deleteObject},
    {kWmfSetBkColor, 2, WmfShape::fixed},
    {kWmfSetTextColor, 2, WmfShape::fixed},
    {kWmfSetTextJustification, 2, WmfShape::fixed},
    {kWmfSetWindowOrg, 2, WmfShape::fixed},
    {kWmfSetWindowExt, 2, WmfShape::fixed},
    {kWmfSetViewportOrg, 2, WmfShape::fixed},
    {kWmfSetViewportExt, 2, WmfShape::fixed},
    {kWmfOffsetWindowOrg, 2, WmfShape::fixed},
    {kWmfOffsetViewportOrg, 2, WmfShape::fixed},
    {kWmfLineTo, 2, WmfShape::fixed},
    {kWmfMoveTo, 2, WmfShape::fixed},
    {kWmfOffsetClipRgn, 2, WmfShape::fixed},
    {kWmfSetMapperFlags, 2, WmfShape::fixed},
    {kWmfCreatePenIndirect, 5, WmfShape::createObject},
    {kWmfCreateFontIndirect, 9, WmfShape::createFont},
    {kWmfCreateBrushIndirect, 4, WmfShape::createBrush},
    {kWmfPolygon, 1, WmfShape::points},
    {kWmfPolyline, 1, WmfShape::points},
    {kWmfScaleWindowExt, 4, WmfShape::fixed},
    {kWmfScaleViewportExt, 4, WmfShape::fixed},
    {kWmfExcludeClipRect, 4, WmfShape::fixed},
    {kWmfIntersectClipRect, 4, WmfShape::fixed},
    {kWmfEllipse, 4, WmfShape::fixed},
    {kWmfFloodFill, 4, WmfShape::fixed},
    {kWmfRectangle, 4, WmfShape::fixed},
    {kWmfSetPixel, 4, WmfShape::fixed},
    {kWmfTextOut, 1, WmfShape::textOut},
    {kWmfPolyPolygon, 1, WmfShape::polyPolygon},
    {kWmfExtFloodFill, 5, WmfShape::fixed},
    {kWmfRoundRect, 6, WmfShape::fixed},
    {kWmfPatBlt, 6, WmfShape::fixed},
    {kWmfEscape, 2, WmfShape::comment},
    {kWmfArc, 8, WmfShape::fixed},
    {kWmfPie, 8, WmfShape::fixed},
    {kWmfChord, 8, WmfShape::fixed},
    {kWmfDibBitBlt, 9, WmfShape::bitBlt},
    {kWmfExtTextOut, 4, WmfShape::extTextOut},
    {kWmfDibStretchBlt, 10, WmfShape::stretchBlt},
    {kWmfSetDibToDev, 9, WmfShape::dibToDevice},
    {kWmfStretchDib, 11, WmfShape::stretchDib},
};

const WmfRule* wmfRuleOf(std::uint16_t function)
{
    for (const WmfRule& rule : kWmfRules)
        if (rule.function == function)
            return &rule;
    return nullptr;
}

constexpr std::size_t kWmfHeaderBytes = 18;
constexpr std::size_t kWmfRecordHead = 6; // size in words (32 bits), function (16 bits)
constexpr std::uint16_t kWmfInMemory = 1;
constexpr std::uint16_t kWmfHeaderWords = 9;
constexpr std::uint16_t kFaceNameBytes = LF_FACESIZE;
constexpr std::uint16_t kLogFont16Bytes = 18; // the fields before the face name
constexpr std::uint16_t kMfComment = MFCOMMENT;

// The player fills the lowest free place of the handle table; a record that deletes frees its place.
class WmfHandles
{
public:
    explicit WmfHandles(std::uint16_t count) : used_(count, false) {}
    bool holds(std::uint32_t index) const { return index < used_.size(); }
    bool take()
    {
        const auto free = std::find(used_.begin(), used_.end(), false);
        if (free == used_.end())
            return false;
        *free = true;
        return true;
    }
    bool release(std::uint32_t index)
    {
        if (!holds(index))
            return false;
        used_[index] = false;
        return true;
    }

private:
    std::vector<bool> used_;
};

// The parameters of a record: 16-bit words after its head.
class WmfRecord
{
public:
    explicit WmfRecord(const Record& record) : record_(record) {}
    std::size_t parameters() const { return (record_.size() - kWmfRecordHead) / 2; }
    std::uint16_t parameter(std::size_t i) const { return record_.u16(kWmfRecordHead + 2 * i); }
    static constexpr std::size_t offsetOf(std::size_t parameter) { return kWmfRecordHead + 2 * parameter; }
    const Record& record() const { return record_; }

private:
    const Record& record_;
};

// Where the parameters of the records with bitmaps and of escapes stand, counted in words from the first.
// A blit: raster operation (2 words), source place (and size), destination size and place, then the bitmap.
constexpr std::size_t kBitBltBitmap = 8;
constexpr std::size_t kStretchBltBitmap = 10;
// A stretched bitmap: raster operation (2 words), colour usage, source size and place, destination size and place.
constexpr std::size_t kStretchDibUsage = 2;
constexpr std::size_t kStretchDibBitmap = 11;
// Rows set to the device: colour usage, row count, first row, source place, size, destination place.
constexpr std::size_t kToDeviceUsage = 0;
constexpr std::size_t kToDeviceRows = 1;
constexpr std::size_t kToDeviceFirstRow = 2;
constexpr std::size_t kToDeviceBitmap = 9;
// A bitmap brush: style, colour usage, the bitmap.
constexpr std::size_t kBrushUsage = 1;
constexpr std::size_t kBrushBitmap = 2;
// An escape: its function, the byte count of its data, the data.
constexpr std::size_t kEscapeFunction = 0;
constexpr std::size_t kEscapeBytes = 1;
constexpr std::size_t kEscapeData = 2;

// The player draws and selects a standard record's bitmaps into a new enhanced recording, and that recorder aborts
// the process on a record that is not a whole number of 32-bit units long: a colour table of an odd count of
// 16-bit palette indices.
bool recordedColorsFit(const Record& record, std::size_t offset, std::uint32_t usage)
{
    DibLayout layout;
    return usage != DIB_PAL_COLORS ||
           (checkDibHeader(record.at(offset), record.size() - offset, layout) == WinError::ok &&
            layout.colorCount % 2 == 0);
}

// That recorder also faults on a 4- or 8-bit drawn bitmap whose header does not count the colours of its table.
bool drawnBitmapFits(const Record& record, std::size_t offset, std::uint32_t usage, std::uint64_t firstRow = 0,
                     std::uint64_t rows = UINT64_MAX)
{
    if (!packedBitmapFits(record, offset, firstRow, rows) || !recordedColorsFit(record, offset, usage))
        return false;
    DibLayout layout;
    checkDibHeader(record.at(offset), record.size() - offset, layout);
    if (layout.bitCount != 4 && layout.bitCount != 8)
        return true;
    return !layout.core && record.u32(offset + offsetof(BITMAPINFOHEADER, biClrUsed)) != 0;
}

// A blit that carries a bitmap from parameter `bitmapAt` on, or exactly `bitmapAt` parameters without one.
bool blitFits(const WmfRecord& r, std::size_t bitmapAt)
{
    if (r.parameters() > bitmapAt)
        return drawnBitmapFits(r.record(), WmfRecord::offsetOf(bitmapAt), DIB_RGB_COLORS);
    return r.parameters() == bitmapAt;
}

bool wmfRecordFits(const WmfRecord& r, WmfShape shape, WmfHandles& handles, std::int64_t& saves)
{
    switch (shape) {
    case WmfShape::saveDc:
        ++saves;
        return true;
    case WmfShape::restoreDc: {
        const std::int64_t back = static_cast<std::int16_t>(r.parameter(0));
        if (back >= 0 || -back > saves)
            return false;
        saves += back;
        return true;
    }
    case WmfShape::fixed:
        return true;
    case WmfShape::selectObject:
        return handles.holds(r.parameter(0));
    case WmfShape::deleteObject:
        return handles.release(r.parameter(0));
    case WmfShape::createObject:
        return handles.take();
    case WmfShape::createBrush:
        return isPlainBrushStyle(r.parameter(0)) && handles.take();
    case WmfShape::createFont: {
        // Height and width, signed.
        for (std::size_t i = 0; i < 2; ++i)
            if (std::abs(static_cast<std::int16_t>(r.parameter(i))) > kMostFontSize)
                return false;
        const std::size_t face = WmfRecord::offsetOf(0) + kLogFont16Bytes;
        const std::size_t end = std::min(r.record().size(), face + kFaceNameBytes);
        // The player reads the face name up to its terminating zero.
        return face < end && std::find(r.record().at(face), r.record().at(end), 0) != r.record().at(end) &&
               handles.take();
    }
    case WmfShape::bitmapBrush:
        return isColorUsage(r.parameter(kBrushUsage)) &&
               packedBitmapFits(r.record(), WmfRecord::offsetOf(kBrushBitmap)) &&
               recordedColorsFit(r.record(), WmfRecord::offsetOf(kBrushBitmap), r.parameter(kBrushUsage)) &&
               handles.take();
    case WmfShape::points:
        return r.parameters() >= 1 + std::size_t{r.parameter(0)} * 2;
    case WmfShape::polyPolygon: {
        const std::size_t figures = r.parameter(0);
        if (r.parameters() < 1 + figures)
            return false;
        std::size_t points = 0;
        for (std::size_t i = 0; i < figures; ++i)
            points += r.parameter(1 + i);
        return r.parameters() >= 1 + figures + points * 2;
    }
    case WmfShape::textOut:
        return r.parameters() >= 1 + (std::size_t{r.parameter(0)} + 1) / 2 + 2;
    case WmfShape::extTextOut: {
        const bool rectangle = (r.parameter(3) & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        return r.parameters() >= 4 + (rectangle ? 4u : 0u) + (std::size_t{r.parameter(2)} + 1) / 2;
    }
    case WmfShape::bitBlt:
        return blitFits(r, kBitBltBitmap);
    case WmfShape::stretchBlt:
        return blitFits(r, kStretchBltBitmap);
    case WmfShape::stretchDib:
        return isColorUsage(r.parameter(kStretchDibUsage)) &&
               drawnBitmapFits(r.record(), WmfRecord::offsetOf(kStretchDibBitmap), r.parameter(kStretchDibUsage));
    case WmfShape::dibToDevice:
        return isColorUsage(r.parameter(kToDeviceUsage)) &&
               drawnBitmapFits(r.record(), WmfRecord::offsetOf(kToDeviceBitmap), r.parameter(kToDeviceUsage),
                               r.parameter(kToDeviceFirstRow), r.parameter(kToDeviceRows));
    case WmfShape::comment:
        return r.parameter(kEscapeFunction) == kMfComment &&
               r.record().holds(WmfRecord::offsetOf(kEscapeData), r.parameter(kEscapeBytes));
    }
    return false;
}

} // namespace

WinError checkEnhancedMetafile(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes || size < sizeof(EMR))
        return WinError::invalidParameter;
    std::size_t at = 0;
    std::uint32_t claimedBytes = 0;
    EmfHandles handles(0);
    std::int64_t saves = 0;
    while (size - at >= sizeof(EMR)) {
        const auto head = readAt<EMR>(bytes + at);
        // Records lie inside the bytes, each at least its type and size and a multiple of 4 long; a record of size 0
        // would be played for ever.
        if (head.nSize < sizeof head || head.nSize % 4 != 0 || head.nSize > size - at)
            return WinError::invalidParameter;
        const Record record(bytes + at, head.nSize);
        if (at == 0) {
            if (!emfHeaderFits(record))
                return WinError::invalidParameter;
            claimedBytes = record.u32(offsetof(ENHMETAHEADER, nBytes));
            handles = EmfHandles(record.u16(offsetof(ENHMETAHEADER, nHandles)));
        } else {
            const EmfRule* rule = emfRuleOf(head.iType);
            if (!rule || head.nSize < rule->leastSize || !emfRecordFits(record, rule->shape, handles) ||
                !fixedFieldsInRange(record, head.iType))
                return WinError::invalidParameter;
            // A restore goes back by a count of saves that were made.
            if (head.iType == EMR_SAVEDC)
                ++saves;
            if (head.iType == EMR_RESTOREDC) {
                const auto back = static_cast<std::int32_t>(record.u32(offsetof(EMRRESTOREDC, iRelative)));
                if (back >= 0 || -std::int64_t{back} > saves)
                    return WinError::invalidParameter;
                saves += back;
            }
            // The player walks as far as the header's byte count says.
            if (head.iType == EMR_EOF)
                return claimedBytes == at + head.nSize ? WinError::ok : WinError::invalidParameter;
        }
        at += head.nSize;
    }
    return WinError::invalidParameter;
}

WinError checkWindowsMetafile(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes || size < kWmfHeaderBytes)
        return WinError::invalidParameter;
    const auto header = readAt<METAHEADER>(bytes);
    static_assert(sizeof(METAHEADER) == kWmfHeaderBytes);
    if (header.mtType != kWmfInMemory || header.mtHeaderSize != kWmfHeaderWords)
        return WinError::invalidParameter;
    const std::uint64_t claimedBytes = std::uint64_t{header.mtSize} * 2;
    WmfHandles handles(header.mtNoObjects);
    std::int64_t saves = 0;
    std::size_t at = kWmfHeaderBytes;
    while (size - at >= kWmfRecordHead) {
        const auto words = readAt<std::uint32_t>(bytes + at);
        const auto function = readAt<std::uint16_t>(bytes + at + 4);
        if (words < kWmfRecordHead / 2 || words > (size - at) / 2)
            return WinError::invalidParameter;
        const std::size_t recordBytes = std::size_t{words} * 2;
        // The player walks as far as the header's size says, and stops at the end record.
        if (function == kWmfEof)
            return at + recordBytes <= claimedBytes && claimedBytes <= size ? WinError::ok : WinError::invalidParameter;
        const Record record(bytes + at, recordBytes);
        const WmfRecord parameters(record);
        const WmfRule* rule = wmfRuleOf(function);
        if (!rule || parameters.parameters() < rule->leastParameters ||
            !wmfRecordFits(parameters, rule->shape, handles, saves))
            return WinError::invalidParameter;
        at += recordBytes;
    }
    return WinError::invalidParameter;
}

} // namespace qpe
