// The records a metafile may hold before it is played: what GDI records passes, and each kind of record that would
// send the player outside its memory is refused.

#include "picture/layout/metafile_records.h"

#include "foundation/owners.h"
#include "metafile_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace qpe;
using namespace qpe::test;

namespace {

WinError checkEmf(const std::string& bytes)
{
    // The length goes along because metafile bytes contain zeros, so the text cannot be taken to
    // end at the first one.
    return checkEnhancedMetafile(bytes.data(), bytes.size());
}

WinError checkWmf(const std::string& bytes)
{
    return checkWindowsMetafile(bytes.data(), bytes.size());
}

// The header and table of an 8-bit run-length bitmap of `imageBytes` of pixels.
std::string RunLengthHeader(std::uint32_t imageBytes)
{
    std::string header = InfoHeader(8, 4, 8, BI_RLE8);
    // Run-length pixels have a length that does not follow from width and height, so the size
    // field must state it.
    std::memcpy(header.data() + offsetof(BITMAPINFOHEADER, biSizeImage), &imageBytes, sizeof imageBytes);
    // The table is 256 colours of 4 bytes, all black, as an 8-bit header that gives no count
    // implies.
    return header + std::string(1024, '\0');
}

// Rectangles of a region: the header and `claimed` rectangles, of which `present` are there.
Fields region(std::uint32_t claimed, std::uint32_t present)
{
    Fields f;
    // Only the rectangle count can disagree with the data, because the byte size follows
    // `present`. With 3 claimed and 1 present, the header speaks of 48 bytes of rectangles where
    // 16 exist.
    f.u32(sizeof(RGNDATAHEADER)).u32(RDH_RECTANGLES).u32(claimed).u32(present * 16).i32(0).i32(0).i32(10).i32(10);
    for (std::uint32_t i = 0; i < present; ++i)
        f.i32(0).i32(0).i32(10).i32(10);
    return f;
}

std::string fillRegion(std::uint32_t brush, std::uint32_t claimed, std::uint32_t present)
{
    const Fields data = region(claimed, present);
    // The table has 4 places and place 0 belongs to the metafile itself, so brush 1 fits and brush
    // 9 does not. No record creates brush 1, yet a region filled with it is expected to pass: the
    // index is held against the size of the table, not against the objects made so far.
    return EmfBuilder(4)
        .add(EMR_FILLRGN, Fields().zeros(16).u32(static_cast<std::uint32_t>(data.size())).u32(brush).raw(data.bytes()))
        .finish();
}

// `chars` is the length the record claims and `present` the number of characters and advances it
// holds. Letting them differ gives text that runs out of its record: 400 claimed characters need
// 800 bytes where 5 present ones give 12.
std::string textOut(std::uint32_t chars, std::uint32_t present, std::uint32_t options = 0)
{
    const std::uint32_t stringAt = sizeof(EMREXTTEXTOUTW);
    // The advances are 32-bit values, so they start at the next multiple of 4 after the string: 5
    // characters take 10 bytes and are padded to 12. The zeros added below must use the same
    // rounding, or this offset would point beside the advances.
    const std::uint32_t dxAt = stringAt + (present * 2 + 3) / 4 * 4;
    Fields f;
    f.zeros(16).u32(GM_COMPATIBLE).u32(0).u32(0);
    // Both offsets count from the start of the record, 8 bytes before the first field written
    // here, because the type and size come in front of the body. That is why they start from the
    // size of the whole struct.
    f.i32(0).i32(0).u32(chars).u32(stringAt).u32(options).zeros(16).u32(dxAt);
    f.zeros((present * 2 + 3) / 4 * 4);
    // One advance is written per character. With ETO_PDY each character needs two, so the 5
    // present ones make 20 bytes where 40 are needed, and the same record is refused.
    for (std::uint32_t i = 0; i < present; ++i)
        f.i32(8);
    return EmfBuilder(4).add(EMR_EXTTEXTOUTW, f).finish();
}

std::string polyPolygon16(std::uint32_t figures, std::uint32_t points, std::uint32_t firstCount, std::uint32_t present)
{
    Fields f;
    // There is room for one figure count only, so a well-formed record has `figures` at 1 and
    // `firstCount` no larger than `points`. With 3 points in the record, a first count of 4 would
    // send the player to a point behind them.
    f.zeros(16).u32(figures).u32(points).u32(firstCount);
    for (std::uint32_t i = 0; i < present; ++i)
        f.u16(static_cast<std::uint16_t>(i * 10)).u16(static_cast<std::uint16_t>(i * 7));
    return EmfBuilder(4).add(EMR_POLYPOLYGON16, f).finish();
}

std::string gradient(std::uint32_t mode, std::uint32_t lastIndex)
{
    Fields f;
    // Three vertices and one triangle, with the mode left to the caller so that an unknown one can
    // be tried.
    f.zeros(16).u32(3).u32(1).u32(mode);
    for (int v = 0; v < 3; ++v)
        f.i32(v * 10).i32(v * 5).u16(0xFF00).u16(0).u16(0).u16(0);
    // The triangle names its corners by index. Three vertices make 0 to 2 valid, so a last index
    // of 2 passes and 3 reaches behind the vertex array.
    f.u32(0).u32(1).u32(lastIndex);
    return EmfBuilder(4).add(EMR_GRADIENTFILL, f).finish();
}

} // namespace

TEST(MetafileRecords, WhatGdiRecordsIsAccepted)
{
    const std::string dib = PackedDib(8, 6, 24), mono = PackedDib(8, 8, 1);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    // At 24 bits there is no colour table, so the pixels follow the 40-byte header directly.
    const auto* bits = dib.data() + sizeof(BITMAPINFOHEADER);
    // One drawing routine serves both formats, so the records come from GDI itself and not from
    // the builders. This guards against a check so strict that it refuses ordinary pictures; a new
    // drawing call here widens what is known to pass.
    const auto draw = [&](HDC dc, bool enhanced) {
        const UniquePen pen(CreatePen(PS_DASH, 1, RGB(10, 20, 30)));
        const UniqueBrush brush(CreateSolidBrush(RGB(200, 0, 0)));
        const UniqueBrush hatch(CreateHatchBrush(HS_CROSS, RGB(0, 0, 200)));
        const UniqueBrush pattern(CreateDIBPatternBrushPt(mono.data(), DIB_RGB_COLORS));
        const UniqueFont font(CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Arial"));
        SelectObject(dc, pen.get());
        SelectObject(dc, brush.get());
        SelectObject(dc, font.get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 128, 0));
        MoveToEx(dc, 1, 1, nullptr);
        LineTo(dc, 90, 40);
        Rectangle(dc, 5, 5, 50, 30);
        Ellipse(dc, 10, 10, 60, 40);
        RoundRect(dc, 0, 0, 30, 30, 5, 5);
        Arc(dc, 0, 0, 40, 40, 0, 20, 40, 20);
        Pie(dc, 0, 0, 40, 40, 0, 20, 40, 20);
        const POINT points[] = {{0, 0}, {40, 5}, {20, 30}, {5, 25}, {50, 50}, {60, 10}, {70, 70}};
        Polygon(dc, points, 4);
        Polyline(dc, points, 7);
        // The two figures use up the seven points exactly, 3 + 4.
        const INT counts[] = {3, 4};
        PolyPolygon(dc, points, counts, 2);
        SelectObject(dc, hatch.get());
        Rectangle(dc, 30, 30, 70, 70);
        SelectObject(dc, pattern.get());
        Rectangle(dc, 40, 40, 80, 80);
        // One advance for each of the five letters; GDI reads as many as the character count says.
        const INT advances[] = {7, 7, 7, 7, 7};
        ExtTextOutW(dc, 3, 3, 0, nullptr, L"Total", 5, advances);
        TextOutW(dc, 3, 20, L"Sum", 3);
        StretchDIBits(dc, 10, 10, 16, 12, 0, 0, 8, 6, bits, info, DIB_RGB_COLORS, SRCCOPY);
        SetDIBitsToDevice(dc, 20, 20, 8, 6, 0, 0, 0, 6, bits, info, DIB_RGB_COLORS);
        PatBlt(dc, 0, 0, 10, 10, PATCOPY);
        SaveDC(dc);
        IntersectClipRect(dc, 0, 0, 50, 50);
        // -1 goes back to the state saved just before, so this restore matches its save and must
        // be accepted.
        RestoreDC(dc, -1);
        // Bezier curves, paths and gradients have no record in a standard metafile, so this part
        // is drawn only into the enhanced one.
        if (enhanced) {
            const POINT bezier[] = {{0, 0}, {10, 20}, {30, 20}, {40, 0}};
            PolyBezier(dc, bezier, 4);
            const BYTE kinds[] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO};
            PolyDraw(dc, bezier, kinds, 4);
            const LOGBRUSH solid{BS_SOLID, RGB(1, 2, 3), 0};
            const UniquePen wide(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, 3, &solid, 0, nullptr));
            SelectObject(dc, wide.get());
            BeginPath(dc);
            Rectangle(dc, 2, 2, 20, 20);
            EndPath(dc);
            StrokeAndFillPath(dc);
            const UniqueRegion area(CreateRectRgn(0, 0, 30, 30));
            FillRgn(dc, area.get(), brush.get());
            FrameRgn(dc, area.get(), brush.get(), 1, 1);
            ExtSelectClipRgn(dc, area.get(), RGN_AND);
            SelectClipRgn(dc, nullptr);
            TRIVERTEX corners[] = {{0, 0, 0xFF00, 0, 0, 0}, {40, 40, 0, 0, 0xFF00, 0}};
            GRADIENT_RECT rect{0, 1};
            GdiGradientFill(dc, corners, 2, &rect, 1, GRADIENT_FILL_RECT_H);
            const UniqueDC memory(CreateCompatibleDC(dc));
            const UniqueBitmap bitmap(CreateCompatibleBitmap(dc, 8, 8));
            // The guard is declared after the memory DC and the bitmap, so it is destroyed before
            // them. A bitmap cannot be deleted while it is still selected into a DC.
            const SelectObjectGuard selected(memory.get(), bitmap.get());
            BitBlt(dc, 0, 0, 8, 8, memory.get(), 0, 0, SRCCOPY);
            StretchBlt(dc, 0, 0, 16, 16, memory.get(), 0, 0, 8, 8, SRCCOPY);
            GdiComment(dc, 4, reinterpret_cast<const BYTE*>("note"));
        }
        SelectObject(dc, GetStockObject(BLACK_PEN));
        // The pattern brush is still selected here, and its owner deletes it when the lambda
        // returns, so a stock brush takes its place first. The font below is replaced for the same
        // reason.
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
    };

    const HDC recording = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(recording, nullptr);
    draw(recording, true);
    const UniqueEnhMetaFile emf(CloseEnhMetaFile(recording));
    // The first call gets no buffer and returns the size needed; the second fills a string of that
    // size. The standard metafile below is fetched in the same two steps.
    std::string emfBytes(GetEnhMetaFileBits(emf.get(), 0, nullptr), '\0');
    GetEnhMetaFileBits(emf.get(), static_cast<UINT>(emfBytes.size()), reinterpret_cast<BYTE*>(emfBytes.data()));
    EXPECT_EQ(checkEmf(emfBytes), WinError::ok);

    const HDC standard = CreateMetaFileW(nullptr);
    ASSERT_NE(standard, nullptr);
    draw(standard, false);
    const UniqueMetaFile wmf(CloseMetaFile(standard));
    std::string wmfBytes(GetMetaFileBitsEx(wmf.get(), 0, nullptr), '\0');
    GetMetaFileBitsEx(wmf.get(), static_cast<UINT>(wmfBytes.size()), wmfBytes.data());
    EXPECT_EQ(checkWmf(wmfBytes), WinError::ok);
}

TEST(MetafileRecords, EnhancedRecordsThatMisleadThePlayerAreRefused)
{
    // Puts one record between a header and an end record that are in order, so the verdict depends
    // on that record. With 4 handles, the places a record may name are 1 to 3.
    const auto withRecord = [](std::uint32_t type, const Fields& body, std::uint16_t handles = 4) {
        return EmfBuilder(handles).add(type, body).finish();
    };
    struct Case
    {
        const char* name;
        // Many refused records have an accepted neighbour that differs in one value, which pins
        // down the limit. Arc coordinates pass at -32767 and 32767 and fail at 32768, and a font
        // passes at a height of -8192 and fails at -8193. When a limit changes, both cases of a
        // pair have to move.
        std::string emf;
        WinError expected;
    };
    const std::string sound = EmfBuilder(4).finish();
    std::string shortCount = sound;
    // Four bytes less than the real length puts the stated end inside the end record, while the
    // bytes themselves are complete.
    const std::uint32_t tooFew = static_cast<std::uint32_t>(sound.size()) - 4;
    std::memcpy(shortCount.data() + offsetof(ENHMETAHEADER, nBytes), &tooFew, sizeof tooFew);
    std::string unsigned_ = sound;
    // Only the first byte of the signature changes, so nothing but the signature can be the reason
    // for the refusal.
    unsigned_[offsetof(ENHMETAHEADER, dSignature)] = 'X';
    // Setting the top bit of a handle names a stock object, so 0x80000000 | BLACK_PEN passes
    // although it lies far past the table, and the index after STOCK_LAST fails. The first rounded
    // rectangle runs from 63 to 15 and from 2 to 39, so it measures 48 by 37, less than its corner
    // height of 58. 0x7FC00000 is a float that is not a number, and the sweep of 0x29 is a float
    // just above zero. A restore of 0x80000000 is the lowest 32-bit integer, which has no positive
    // counterpart to compare with the saved states.
    const Case cases[] = {
        {"header and end alone", sound, WinError::ok},
        {"byte count short of the end record", shortCount, WinError::invalidParameter},
        {"no signature", unsigned_, WinError::invalidParameter},
        {"no end record", sound.substr(0, sound.size() - 20), WinError::invalidParameter},
        {"a second header", withRecord(EMR_HEADER, Fields().zeros(100)), WinError::invalidParameter},
        {"a type no picture holds", withRecord(EMR_POLYTEXTOUTW, Fields().zeros(80)), WinError::invalidParameter},
        {"fixed fields cut short", withRecord(EMR_RECTANGLE, Fields().zeros(12)), WinError::invalidParameter},
        {"a deleted object in the table", withRecord(EMR_DELETEOBJECT, Fields().u32(3)), WinError::ok},
        {"deleting the metafile's own place", withRecord(EMR_DELETEOBJECT, Fields().u32(0)),
         WinError::invalidParameter},
        {"selecting past the table", withRecord(EMR_SELECTOBJECT, Fields().u32(4)), WinError::invalidParameter},
        {"selecting a stock object", withRecord(EMR_SELECTOBJECT, Fields().u32(0x80000000 | BLACK_PEN)), WinError::ok},
        {"selecting past the stock objects", withRecord(EMR_SELECTOBJECT, Fields().u32(0x80000000 | (STOCK_LAST + 1))),
         WinError::invalidParameter},
        {"a palette of more entries than it holds",
         withRecord(EMR_CREATEPALETTE, Fields().u32(1).u16(0x300).u16(2).u32(0xFF)), WinError::invalidParameter},
        {"a palette", withRecord(EMR_CREATEPALETTE, Fields().u32(1).u16(0x300).u16(1).u32(0xFF)), WinError::ok},
        {"a brush whose hatch is an address",
         withRecord(EMR_CREATEBRUSHINDIRECT, Fields().u32(1).u32(BS_DIBPATTERNPT).u32(0).u32(0x1000)),
         WinError::invalidParameter},
        {"a hatched brush", withRecord(EMR_CREATEBRUSHINDIRECT, Fields().u32(1).u32(BS_HATCHED).u32(0).u32(HS_CROSS)),
         WinError::ok},
        {"a pen of more style entries than it holds",
         withRecord(EMR_EXTCREATEPEN, Fields().u32(1).zeros(16).u32(PS_USERSTYLE).u32(1).u32(BS_SOLID).zeros(8).u32(9)),
         WinError::invalidParameter},
        {"figures counting past their points", polyPolygon16(1, 3, 4, 3), WinError::invalidParameter},
        {"figures and their points", polyPolygon16(1, 3, 3, 3), WinError::ok},
        {"a blit of its pixels", EmfBitBlt(InfoHeader(8, 4, 24), std::string(96, '\0')), WinError::ok},
        {"a blit of run-length pixels", EmfBitBlt(RunLengthHeader(96), std::string(96, '\0')),
         WinError::invalidParameter},
        {"a blit with an unknown colour usage", EmfBitBlt(InfoHeader(8, 4, 24), std::string(96, '\0'), 7),
         WinError::invalidParameter},
        {"a region of more rectangles than it holds", fillRegion(1, 3, 1), WinError::invalidParameter},
        {"a region filled with a brush past the table", fillRegion(9, 1, 1), WinError::invalidParameter},
        {"a region", fillRegion(1, 1, 1), WinError::ok},
        {"text longer than the record", textOut(400, 5), WinError::invalidParameter},
        {"advances in two directions that are not there", textOut(5, 5, ETO_PDY), WinError::invalidParameter},
        {"text and its advances", textOut(5, 5), WinError::ok},
        {"a gradient naming a vertex it lacks", gradient(GRADIENT_FILL_TRIANGLE, 3), WinError::invalidParameter},
        {"a gradient of an unknown mode", gradient(7, 2), WinError::invalidParameter},
        {"a gradient", gradient(GRADIENT_FILL_TRIANGLE, 2), WinError::ok},
        {"a comment longer than its record", withRecord(EMR_GDICOMMENT, Fields().u32(9).u32(0)),
         WinError::invalidParameter},
        {"an arc within 16-bit coordinates",
         withRecord(EMR_ARC, Fields().i32(-32767).i32(0).i32(32767).i32(40).zeros(16)), WinError::ok},
        {"an arc beyond them", withRecord(EMR_ARC, Fields().i32(0).i32(0).i32(32768).i32(40).zeros(16)),
         WinError::invalidParameter},
        {"a line to a point beyond them",
         withRecord(EMR_POLYLINE, Fields().zeros(16).u32(2).i32(0).i32(0).i32(-32768).i32(0)),
         WinError::invalidParameter},
        {"a rounded rectangle of corners larger than itself",
         withRecord(EMR_ROUNDRECT, Fields().i32(63).i32(2).i32(15).i32(39).i32(48).i32(58)),
         WinError::invalidParameter},
        {"a rounded rectangle", withRecord(EMR_ROUNDRECT, Fields().i32(15).i32(2).i32(63).i32(39).i32(8).i32(8)),
         WinError::ok},
        {"an arc swept by next to nothing",
         withRecord(EMR_ANGLEARC, Fields().i32(29).i32(47).u32(46).u32(0x3F).u32(0x29)), WinError::invalidParameter},
        {"a transform of no number", withRecord(EMR_SETWORLDTRANSFORM, Fields().u32(0x7FC00000).zeros(20)),
         WinError::invalidParameter},
        {"a font 8,193 pixels high", withRecord(EMR_EXTCREATEFONTINDIRECTW, Fields().u32(1).i32(-8193).zeros(88)),
         WinError::invalidParameter},
        {"a font 8,192 pixels high", withRecord(EMR_EXTCREATEFONTINDIRECTW, Fields().u32(1).i32(-8192).zeros(88)),
         WinError::ok},
        {"a restore of a state saved",
         EmfBuilder(4).add(EMR_SAVEDC, Fields()).add(EMR_RESTOREDC, Fields().i32(-1)).finish(), WinError::ok},
        {"a restore of more states than were saved",
         EmfBuilder(4).add(EMR_SAVEDC, Fields()).add(EMR_RESTOREDC, Fields().i32(-2)).finish(),
         WinError::invalidParameter},
        {"a restore of the lowest level", withRecord(EMR_RESTOREDC, Fields().u32(0x80000000)),
         WinError::invalidParameter},
    };
    // The case name goes with a failure because the records are built in memory and cannot be told
    // apart from the verdict alone.
    for (const auto& c : cases)
        EXPECT_EQ(checkEmf(c.emf), c.expected) << c.name;
}

TEST(MetafileRecords, BitmapRowsSetToTheDeviceAreCountedFromTheFirstScan)
{
    const std::string header = InfoHeader(8, 4, 24);
    // Builds a record for a bitmap of 8 by 4 pixels of 24 bits, which has rows of 24 bytes.
    // `bitsBytes` sets both the stated size and the bytes added, so the record agrees with itself
    // and only the scan range is put to the test.
    const auto record = [&](std::uint32_t first, std::uint32_t scans, std::uint32_t bitsBytes) {
        Fields f;
        f.zeros(16).i32(0).i32(0).i32(0).i32(0).i32(8).i32(4);
        const std::uint32_t infoAt = sizeof(EMRSETDIBITSTODEVICE);
        // The header follows the fixed fields and the pixels follow its 40 bytes, in the order the
        // raw data is appended below.
        f.u32(infoAt).u32(40).u32(infoAt + 40).u32(bitsBytes).u32(DIB_RGB_COLORS).u32(first).u32(scans);
        f.raw(header).zeros(bitsBytes);
        return EmfBuilder(4).add(EMR_SETDIBITSTODEVICE, f).finish();
    };
    EXPECT_EQ(checkEmf(record(0, 4, 96)), WinError::ok);
    EXPECT_EQ(checkEmf(record(2, 2, 48)), WinError::ok); // two rows of 24 bytes
    EXPECT_EQ(checkEmf(record(2, 2, 47)), WinError::invalidParameter);
    // The bits would be enough for four rows, but rows 3 and 4 are asked for and the last row is
    // 3.
    EXPECT_EQ(checkEmf(record(3, 2, 96)), WinError::invalidParameter);
    // In 32 bits 0xFFFFFFFF + 2 wraps to 1, which would seem to lie within the four rows.
    EXPECT_EQ(checkEmf(record(0xFFFFFFFF, 2, 96)), WinError::invalidParameter);
}

TEST(MetafileRecords, StandardRecordsThatMisleadThePlayerAreRefused)
{
    // Two object places by default, so index 1 is the last valid one and index 2 is refused.
    const auto with = [](std::uint16_t function, const Fields& parameters, std::uint16_t objects = 2) {
        return WmfBuilder(objects).add(function, parameters).finish();
    };
    const Fields pen = Fields().u16(PS_SOLID).u16(1).u16(0).u32(0);
    // The fixed fields of a 16-bit font take 18 bytes and the face name follows. The length of 6
    // includes the zero that ends the name, which the check requires: 32 letters without one are
    // refused.
    const Fields font = Fields().zeros(18).raw("Arial", 6);
    std::string lyingDib = PackedDib(8, 4);
    // The low 16 bits of 65537 are 1, so a width cut to 16 bits would look like a single pixel and
    // pass.
    const std::int32_t wide = 65537;
    std::memcpy(lyingDib.data() + offsetof(BITMAPINFOHEADER, biWidth), &wide, sizeof wide);
    std::string counted = PackedDib(8, 4, 8);
    // 256 is the count an 8-bit bitmap has when the field is 0, so writing it out must not change
    // the verdict.
    const std::uint32_t colors = 256;
    std::memcpy(counted.data() + offsetof(BITMAPINFOHEADER, biClrUsed), &colors, sizeof colors);
    // An odd count of colours: as 16-bit palette indices the table is not a whole number of 32-bit units.
    std::string oddColors = PackedDib(8, 4, 8);
    // As palette indices of 2 bytes, 255 entries take 510 bytes, which 4 does not divide; as
    // colours of 4 bytes they take 1020, which it does. The three builders below put this bitmap
    // behind different fields with the usage open, so the same bytes can be tried both ways.
    const std::uint32_t odd = 255;
    std::memcpy(oddColors.data() + offsetof(BITMAPINFOHEADER, biClrUsed), &odd, sizeof odd);
    const auto stretchDib = [&](std::uint16_t usage) {
        return with(META_STRETCHDIB, Fields().u32(SRCCOPY).u16(usage).zeros(16).raw(oddColors));
    };
    const auto toDevice = [&](std::uint16_t usage) {
        // The bitmap has four rows, and the record asks for 4 scans from scan 0, so the row range
        // is in order and the usage decides.
        return with(META_SETDIBTODEV, Fields().u16(usage).u16(4).u16(0).zeros(12).raw(oddColors));
    };
    const auto brush = [&](std::uint16_t usage) {
        return with(META_DIBCREATEPATTERNBRUSH, Fields().u16(BS_DIBPATTERN).u16(usage).raw(oddColors));
    };
    std::string shortSize = WmfBuilder().finish();
    shortSize[6] = 8; // mtSize in words, short of the end record
    std::string onDisk = WmfBuilder().finish();
    // The header starts with the type, 1 for a metafile in memory and 2 for one on disk, and only
    // the first is accepted.
    onDisk[0] = 2;
    struct Case
    {
        const char* name;
        std::string wmf;
        WinError expected;
    };
    // Records that create objects do not name a place here, unlike those of an enhanced metafile,
    // so the check has to keep track of the free ones. With two places a third pen is refused, and
    // with one place a second pen passes only after the first is deleted. Signed values are
    // written as 16-bit patterns: 0xDFFF is a height of -8193, 0xFFFF a restore of -1 and 0xFFFE
    // one of -2. The stretch with PATCOPY carries no bitmap and passes, since that operation uses
    // only the brush.
    const Case cases[] = {
        {"header and end alone", WmfBuilder().finish(), WinError::ok},
        {"a size short of the end record", shortSize, WinError::invalidParameter},
        {"a metafile on disk", onDisk, WinError::invalidParameter},
        {"a function no picture holds", with(META_ESCAPE, Fields().u16(0x1000).u16(0)), WinError::invalidParameter},
        {"a comment", with(META_ESCAPE, Fields().u16(MFCOMMENT).u16(4).raw("note", 4)), WinError::ok},
        {"a comment longer than its record", with(META_ESCAPE, Fields().u16(MFCOMMENT).u16(40).raw("note", 4)),
         WinError::invalidParameter},
        {"deleting the last place", with(META_DELETEOBJECT, Fields().u16(1)), WinError::ok},
        {"selecting past the table", with(META_SELECTOBJECT, Fields().u16(2)), WinError::invalidParameter},
        {"two pens in two places",
         WmfBuilder(2).add(META_CREATEPENINDIRECT, pen).add(META_CREATEPENINDIRECT, pen).finish(), WinError::ok},
        {"three pens in two places",
         WmfBuilder(2)
             .add(META_CREATEPENINDIRECT, pen)
             .add(META_CREATEPENINDIRECT, pen)
             .add(META_CREATEPENINDIRECT, pen)
             .finish(),
         WinError::invalidParameter},
        {"a pen in a place freed",
         WmfBuilder(1)
             .add(META_CREATEPENINDIRECT, pen)
             .add(META_DELETEOBJECT, Fields().u16(0))
             .add(META_CREATEPENINDIRECT, pen)
             .finish(),
         WinError::ok},
        {"a brush whose hatch is an address",
         with(META_CREATEBRUSHINDIRECT, Fields().u16(BS_DIBPATTERNPT).u32(0).u16(0x1000)), WinError::invalidParameter},
        {"a font", with(META_CREATEFONTINDIRECT, font), WinError::ok},
        {"a font 8,193 pixels high", with(META_CREATEFONTINDIRECT, Fields().u16(0xDFFF).zeros(16).raw("Arial", 6)),
         WinError::invalidParameter},
        {"a restore of more states than were saved",
         WmfBuilder().add(META_SAVEDC, Fields()).add(META_RESTOREDC, Fields().u16(0xFFFE)).finish(),
         WinError::invalidParameter},
        {"a restore of a state saved",
         WmfBuilder().add(META_SAVEDC, Fields()).add(META_RESTOREDC, Fields().u16(0xFFFF)).finish(), WinError::ok},
        {"a font whose name does not end", with(META_CREATEFONTINDIRECT, Fields().zeros(18).raw(std::string(32, 'A'))),
         WinError::invalidParameter},
        {"a polygon of more points than given", with(META_POLYGON, Fields().u16(4).u16(0).u16(0).u16(5).u16(5)),
         WinError::invalidParameter},
        {"a polygon", with(META_POLYGON, Fields().u16(2).u16(0).u16(0).u16(5).u16(5)), WinError::ok},
        {"text longer than the record", with(META_TEXTOUT, Fields().u16(9).raw("abc", 4).u16(0).u16(0)),
         WinError::invalidParameter},
        {"a stretched bitmap", WmfDibStretchBlt(PackedDib(8, 4)), WinError::ok},
        {"a stretched bitmap of more pixels than it holds", WmfDibStretchBlt(lyingDib), WinError::invalidParameter},
        {"a stretched bitmap of half a header", WmfDibStretchBlt(PackedDib(8, 4).substr(0, 20)),
         WinError::invalidParameter},
        {"a stretched 8-bit bitmap that counts its colours", WmfDibStretchBlt(counted), WinError::ok},
        {"a stretched 1-bit bitmap that does not count them", WmfDibStretchBlt(PackedDib(8, 4, 1)), WinError::ok},
        {"a stretched bitmap of an odd count of colours", stretchDib(DIB_RGB_COLORS), WinError::ok},
        {"rows to the device of an odd count of colours", toDevice(DIB_RGB_COLORS), WinError::ok},
        {"rows to the device of an odd count of palette indices", toDevice(DIB_PAL_COLORS), WinError::invalidParameter},
        {"a bitmap brush of an odd count of colours", brush(DIB_RGB_COLORS), WinError::ok},
        {"a stretch of the brush alone", with(META_DIBSTRETCHBLT, Fields().u32(PATCOPY).zeros(16)), WinError::ok},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkWmf(c.wmf), c.expected) << c.name;
}

TEST(MetafileRecords, MetafilesKnownToFaultThePlayerAreRefused)
{
    // Comparing with a std::string compares the text of the type, which chooses the check;
    // anything other than "emf" is taken as a standard metafile. The exact error is expected, so a
    // refusal for another reason would fail too.
    for (const auto& metafile : FaultingMetafiles())
        EXPECT_EQ(metafile.type == std::string("emf") ? checkEmf(metafile.bytes) : checkWmf(metafile.bytes),
                  WinError::invalidParameter)
            << metafile.name;
}
