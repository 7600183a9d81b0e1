// Metafiles to bitmaps and bitmaps to metafiles, on GDI.

#include "picture/metafile.h"

#include "foundation/guard.h"
#include "foundation/owners.h"
#include "picture/converter.h"
#include "picture/layout/dib.h"
#include "picture/layout/metafile_records.h"
#include "picture/pixels.h"

#include <cstring>
#include <utility>

namespace qpe {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kMillimetresPerInch = 25.4;

// Call this only inside a guarded lambda: each failure leaves by an exception. The size test comes
// first because SetEnhMetaFileBits takes a 32-bit count, to which a larger size would be cut by
// the cast. The handle returned owns GDI's own copy of the records, so it doesn't depend on the
// blob afterwards.
UniqueEnhMetaFile openMetaFile(const CBlob& emf)
{
    if (emf.getSize() > 0xFFFFFFFFu)
        fail(WinError::invalidParameter);
    // The records are checked before a handle exists, because both users of the handle,
    // enumeration and playback, let GDI walk them.
    check(checkEnhancedMetafile(emf.getData(), emf.getSize()));
    return UniqueEnhMetaFile(checkWin(SetEnhMetaFileBits(static_cast<UINT>(emf.getSize()), emf.getData())));
}

// The records as GDI enumerates them lie in one copy of the metafile's bytes, the header first.
struct DibSearch
{
    // Has to be set before the enumeration starts, since the callback works out `available` from
    // it.
    std::size_t metafileBytes = 0;
    const std::uint8_t* first = nullptr;
    unsigned count = 0;
    // Points into GDI's memory, not into a copy, so it's valid only while the metafile handle is
    // open.
    const std::uint8_t* found = nullptr;
    // Bytes from the found record to the end of the metafile, the upper bound for whatever the
    // record claims about its own size.
    std::size_t available = 0;
};

// Counting goes on after the first match, because the caller has to tell one bitmap record from
// several; only the first one's place is kept.
int CALLBACK countStretchRecords(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM context)
{
    auto& search = *reinterpret_cast<DibSearch*>(context);
    const auto* at = reinterpret_cast<const std::uint8_t*>(record);
    // The first call brings the header record, whose address is the base for all offsets. With a
    // 108-byte header followed directly by the bitmap record in a metafile of 5000 bytes, the
    // offset is 108 and 4892 bytes are available.
    if (!search.first)
        search.first = at;
    if (record->iType == EMR_STRETCHDIBITS) {
        if (++search.count == 1) {
            search.found = at;
            const std::size_t offset = static_cast<std::size_t>(at - search.first);
            // The comparison keeps the unsigned subtraction from wrapping round to a huge size; an
            // offset outside the metafile gives 0 bytes instead.
            search.available = offset < search.metafileBytes ? search.metafileBytes - offset : 0;
        }
    }
    // Zero would stop the enumeration and make EnumEnhMetaFile report failure.
    return 1;
}

} // namespace

WinError ExtractSingleDib(const CBlob& emf, CBlob& dib, bool* found)
{
    // Cleared before anything can fail, so that the caller reads false after every early exit.
    if (found)
        *found = false;
    return guardedWinNoMemoryOutOfMemory([&] {
        const auto metafile = openMetaFile(emf);
        DibSearch search;
        search.metafileBytes = GetEnhMetaFileBits(metafile.get(), 0, nullptr);
        // No device context is needed, as the callback only looks at records and plays none.
        checkWin(EnumEnhMetaFile(nullptr, metafile.get(), countStretchRecords, &search, nullptr));
        // This leaves the lambda without an error: the function reports success with *found still
        // false, and emfToDib then draws the metafile instead.
        if (search.count != 1)
            return;
        RecordDib parts;
        // The offsets in `parts` count from the start of the record, and nothing is copied until
        // they have been checked against the available bytes.
        check(checkStretchDibRecord(search.found, search.available, parts));
        // Header and bits may lie apart in the record but are joined here without a gap. An info
        // part of 40 bytes at offset 80 and 300 bytes of bits at offset 124 become 340 bytes, with
        // the bits at offset 40.
        std::uint8_t* target = dib.prepare(parts.infoBytes + parts.bitsBytes);
        std::memcpy(target, search.found + parts.infoOffset, parts.infoBytes);
        std::memcpy(target + parts.infoBytes, search.found + parts.bitsOffset, parts.bitsBytes);
        dib.setSize(parts.infoBytes + parts.bitsBytes);
        if (found)
            *found = true;
    });
}

// The handle is only borrowed and stays open. Its records aren't checked here, so callers have to
// do that before they make the handle. `dib` is first touched after the drawing has succeeded.
WinError RenderEnhMetaFile(HENHMETAFILE metafile, CBlob& dib, std::uint32_t widthPx, std::uint32_t heightPx)
{
    // Both sizes go into signed 32-bit header fields, where a larger value would turn negative,
    // and a negative height would mean a top-down bitmap.
    if (!metafile || widthPx == 0 || heightPx == 0 || widthPx > 0x7FFFFFFF || heightPx > 0x7FFFFFFF)
        return WinError::invalidParameter;
    return guardedWinNoMemoryOutOfMemory([&] {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = static_cast<LONG>(widthPx);
        header.biHeight = static_cast<LONG>(heightPx);
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = BI_RGB;
        // Rows are padded to a multiple of four bytes: 10 pixels take 30 bytes of colour and a
        // stride of 32, so 5 rows make an image of 160 bytes.
        const std::size_t stride = DibStride(24, widthPx);
        const std::size_t image = stride * heightPx;
        if (image > 0xFFFFFFFFu)
            fail(WinError::invalidParameter);
        header.biSizeImage = static_cast<DWORD>(image);

        const UniqueDC dc(checkWin(CreateCompatibleDC(nullptr)));
        void* bits = nullptr;
        // The pixel memory behind `bits` belongs to the section, so it has to be copied before
        // `section` goes out of scope.
        const UniqueBitmap section(checkWin(
            CreateDIBSection(dc.get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0)));
        {
            // The inner block ends the selection before the bitmap is deleted, because GDI doesn't
            // delete a bitmap that is still selected into a device context.
            const SelectObjectGuard selected(dc.get(), section.get());
            // A new section is all zero, which is black, and a metafile paints only where its
            // records draw; without this fill the rest would stay black.
            checkWin(PatBlt(dc.get(), 0, 0, header.biWidth, header.biHeight, WHITENESS));
            const RECT frame{0, 0, header.biWidth, header.biHeight};
            checkWin(PlayEnhMetaFile(dc.get(), metafile, &frame));
            // GDI may batch drawing calls. They have to be finished before the pixels are read
            // directly through `bits`.
            GdiFlush();
        }
        std::uint8_t* target = dib.prepare(sizeof header + image);
        std::memcpy(target, &header, sizeof header);
        std::memcpy(target + sizeof header, bits, image);
        dib.setSize(sizeof header + image);
    });
}

// The unnamed parameter is the colour that emfToEncoded hands on; it has no effect here. A bitmap
// found in the metafile keeps its own dimensions, so a request for 200 × 100 can return 640 × 480.
// The requested size counts only when the metafile is drawn.
WinError CImageConverter::emfToDib(const CBlob& emf, CBlob& dib, std::uint32_t, std::uint32_t widthPx,
                                   std::uint32_t heightPx, bool findDib, bool* dibFound)
{
    if (dibFound)
        *dibFound = false;
    if (emf.empty() || emf.getSize() == 0)
        return WinError::invalidParameter;
    if (findDib) {
        bool found = false;
        // A failed extraction ends the call; drawing is the fallback only for metafiles without
        // exactly one bitmap record.
        if (const auto status = ExtractSingleDib(emf, dib, &found); status != WinError::ok)
            return status;
        if (found) {
            if (dibFound)
                *dibFound = true;
            return WinError::ok;
        }
    }
    return guardedWinNoMemoryOutOfMemory([&] {
        const auto metafile = openMetaFile(emf);
        check(RenderEnhMetaFile(metafile.get(), dib, widthPx, heightPx));
    });
}

namespace {

// The info header of a found bitmap; a core header is given in its 40-byte form.
void copyFoundHeader(const CBlob& dib, BITMAPINFOHEADER& header)
{
    DibLayout layout;
    // If the bitmap doesn't check out, the caller's header is left as it was.
    if (checkDib(dib.getData(), dib.getSize(), layout) != WinError::ok)
        return;
    if (!layout.core) {
        // Longer headers start with the same 40 bytes, so this copy fits them too, but biSize then
        // still gives the longer size, such as 124.
        std::memcpy(&header, dib.getData(), sizeof header);
        return;
    }
    header = BITMAPINFOHEADER{};
    header.biSize = sizeof header;
    header.biWidth = layout.width;
    header.biHeight = layout.height;
    header.biPlanes = layout.planes;
    header.biBitCount = layout.bitCount;
    header.biSizeImage = static_cast<DWORD>(layout.pixelBytes);
}

} // namespace

// Runs the metafile through an intermediate bitmap and then through the member function `encode`.
// *dibFound is written once emfToDib has succeeded, even if the encoding fails afterwards;
// *dibHeader is filled only for a found bitmap that was also encoded, and only when dibFound is
// given too.
WinError CImageConverter::emfToEncoded(Encoder encode, const CBlob& emf, CBlob& encoded, std::uint32_t colour,
                                       std::uint32_t widthPx, std::uint32_t heightPx, bool findDib, bool* dibFound,
                                       BITMAPINFOHEADER* dibHeader)
{
    if (emf.empty())
        return WinError::invalidParameter;
    bool found = false;
    CBlob dib;
    if (const auto status = emfToDib(emf, dib, colour, widthPx, heightPx, findDib, &found); status != WinError::ok)
        return status;
    if (dibFound)
        *dibFound = found;
    const auto status = (this->*encode)(dib, encoded);
    if (status == WinError::ok && found && dibFound && dibHeader)
        copyFoundHeader(dib, *dibHeader);
    return status;
}

WinError CImageConverter::emfToJpeg(const CBlob& emf, CBlob& jpeg, std::uint32_t colour, std::uint32_t widthPx,
                                    std::uint32_t heightPx, bool findDib, bool* dibFound, BITMAPINFOHEADER* dibHeader)
{
    return emfToEncoded(&CImageConverter::dibToJpeg, emf, jpeg, colour, widthPx, heightPx, findDib, dibFound,
                        dibHeader);
}

WinError CImageConverter::emfToPng(const CBlob& emf, CBlob& png, std::uint32_t colour, std::uint32_t widthPx,
                                   std::uint32_t heightPx, bool findDib, bool* dibFound, BITMAPINFOHEADER* dibHeader)
{
    return emfToEncoded(&CImageConverter::dibToPng, emf, png, colour, widthPx, heightPx, findDib, dibFound, dibHeader);
}

WinError CImageConverter::dibToEmf(const CBlob& dib, CBlob& emf, std::int32_t widthTwips, std::int32_t heightTwips)
{
    if (!wants(kConvertMetafile))
        return WinError::notInitialised;
    if (dib.empty())
        return WinError::invalidParameter;
    return guardedWinNoMemoryOutOfMemory([&] {
        DibLayout layout;
        check(checkDib(dib.getData(), dib.getSize(), layout));
        if (layout.encoded())
            fail(WinError::notImplemented);
        const std::uint8_t* source = dib.getData();
        // Both holders are declared outside the branches because `source` points into one of them
        // until StretchDIBits has run.
        CBlob widened;
        GdiDib normal;
        // Palette, 16-bit and core-header bitmaps are rewritten as 24-bit ones with a 40-byte
        // header. `source` and `layout` have to change together in either branch, since the
        // drawing call combines the pointer with the layout's offset and dimensions.
        if (layout.bitCount < 24 || layout.core) {
            const std::size_t total = convertedSize(layout, 24);
            if (total == 0)
                fail(WinError::invalidParameter);
            check(convertPixels(dib.getData(), dib.getSize(), widened.prepare(total), total, 24, PixelOrder::bgr,
                                PixelOrder::bgr));
            widened.setSize(total);
            source = widened.getData();
            check(checkDib(widened.getData(), widened.getSize(), layout));
        } else {
            // GDIs differ on later headers, alpha masks and image sizes that do not match the pixels.
            check(normal.prepare(source, layout));
            source = normal.data();
            layout = normal.layout();
        }

        // The frame is in hundredths of a millimetre: 1440 twips are one inch, 25.4 mm, and so
        // 2540 units. The casts cut off fractions.
        const RECT frame{0, 0, static_cast<LONG>(widthTwips / kTwipsPerInch * kMillimetresPerInch * 100),
                         static_cast<LONG>(heightTwips / kTwipsPerInch * kMillimetresPerInch * 100)};
        EnhMetafileRecording recording(checkWin(CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr)));
        const HDC dc = recording.get();
        // The drawing call wants device pixels, so the frame is converted with the recording
        // device's own ratio. At 1920 pixels over 480 mm that is 4 pixels per millimetre, and a
        // frame of 2540 gives 101 pixels after truncation.
        const float pixelsPerMmX =
            static_cast<float>(GetDeviceCaps(dc, HORZRES)) / static_cast<float>(GetDeviceCaps(dc, HORZSIZE));
        const float pixelsPerMmY =
            static_cast<float>(GetDeviceCaps(dc, VERTRES)) / static_cast<float>(GetDeviceCaps(dc, VERTSIZE));
        const int width = static_cast<int>(static_cast<float>(frame.right) * pixelsPerMmX / 100.0f);
        const int height = static_cast<int>(static_cast<float>(frame.bottom) * pixelsPerMmY / 100.0f);
        const int drawn = StretchDIBits(dc, 0, 0, width, height, 0, 0, layout.width, static_cast<int>(layout.rows),
                                        source + layout.pixelOffset, reinterpret_cast<const BITMAPINFO*>(source),
                                        DIB_RGB_COLORS, SRCCOPY);
        // GDI_ERROR has all bits set and becomes -1 as an int, so both failure values need a test.
        if (drawn == 0 || drawn == static_cast<int>(GDI_ERROR))
            throw CWinException(__LINE__);
        const UniqueEnhMetaFile metafile(checkWin(recording.finish()));
        // The first call only asks for the size, the second fills the buffer. `emf` isn't touched
        // before the recording is complete.
        const UINT bytes = checkWin(GetEnhMetaFileBits(metafile.get(), 0, nullptr));
        std::uint8_t* target = emf.prepare(bytes);
        checkWin(GetEnhMetaFileBits(metafile.get(), bytes, target));
        emf.setSize(bytes);
    });
}

} // namespace qpe
