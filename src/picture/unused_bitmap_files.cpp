/*
 * Converts bitmaps between packed, core-header, GDI and BMP file forms, and draws standard
 * metafiles into bitmaps. Packed input passes checkDib first, and the resulting layout then steers
 * the copying. WriteBmpFile gets its bytes from MakeBmpFile, while WmfToDib converts its input to
 * an enhanced metafile and leaves the drawing to RenderEnhMetaFile. Errors raised inside the
 * guarded lambdas come back as status values, and the functions share no state.
 */
#include "picture/unused_bitmap_files.h"

#include "foundation/guard.h"
#include "foundation/owners.h"
#include "picture/layout/dib.h"
#include "picture/layout/metafile_records.h"
#include "picture/metafile.h"

#include <cstring>

namespace qpe {

// `colors` gets as many entries as the bitmap's table has, not 2^bits, and is replaced only after
// the bitmap has passed its check.
WinError ReadColorTable(const void* dib, std::size_t size, std::vector<RGBQUAD>& colors)
{
    return guardedWinNoMemoryOutOfMemory([&] {
        DibLayout layout;
        check(checkDib(dib, size, layout));
        colors.assign(layout.colorCount, RGBQUAD{});
        for (std::uint32_t i = 0; i < layout.colorCount; ++i)
            dibColor(dib, layout, i, colors[i]);
    });
}

WinError InfoDibToCoreDib(const CBlob& info, CBlob& core)
{
    return guardedWinNoMemoryOutOfMemory([&] {
        DibLayout layout;
        check(checkDib(info.getData(), info.getSize(), layout));
        const std::uint32_t bits = layout.bitCount;
        // A core header has unsigned 16-bit dimensions and no compression field. It can't express
        // a top-down bitmap, masks or a larger size, so those are refused rather than changed.
        if (layout.core || layout.compression != DibCompression::rgb || layout.topDown() ||
            !(bits == 1 || bits == 4 || bits == 8 || bits == 24) || layout.width > 0xFFFF || layout.rows > 0xFFFF)
            fail(WinError::invalidParameter);
        // A core header's table always has 2^bits entries; missing ones are black.
        const std::uint32_t entries = bits <= 8 ? 1u << bits : 0;
        // For a 4-bit bitmap of 10 × 2 pixels this is 12 bytes of header, 16 × 3 = 48 of table and
        // 2 × 8 of pixels, 76 in all.
        const std::size_t total = sizeof(BITMAPCOREHEADER) + entries * sizeof(RGBTRIPLE) + layout.pixelBytes;
        std::uint8_t* target = core.prepare(total);
        std::memset(target, 0, total);
        const BITMAPCOREHEADER header{sizeof header, static_cast<WORD>(layout.width), static_cast<WORD>(layout.rows),
                                      layout.planes, layout.bitCount};
        std::memcpy(target, &header, sizeof header);
        // Runs over the full table, not just the colours present; `color` starts out black for
        // entries beyond the source's table.
        for (std::uint32_t i = 0; i < entries; ++i) {
            RGBQUAD color{};
            dibColor(info.getData(), layout, i, color);
            const RGBTRIPLE triple{color.rgbBlue, color.rgbGreen, color.rgbRed};
            std::memcpy(target + sizeof header + i * sizeof triple, &triple, sizeof triple);
        }
        // Rows have the same padding and order in both forms, so the pixels are copied in one
        // piece.
        std::memcpy(target + sizeof header + entries * sizeof(RGBTRIPLE), info.getData() + layout.pixelOffset,
                    layout.pixelBytes);
        core.setSize(total);
    });
}

// The caller keeps the bitmap and must not have it selected into a device context, which GetDIBits
// requires.
WinError BitmapToDib(HBITMAP bitmap, CBlob& dib)
{
    if (!bitmap)
        return WinError::invalidParameter;
    return guardedWinNoMemoryOutOfMemory([&] {
        BITMAP object{};
        checkWin(GetObjectW(bitmap, sizeof object, &object));
        WORD bits = object.bmBitsPixel * object.bmPlanes;
        // Depths without a direct counterpart here, 16 bits for instance, are read as 24-bit
        // colours, for which GDI does the conversion.
        if (bits != 1 && bits != 4 && bits != 8 && bits != 32)
            bits = 24;
        // GetDIBits writes the colour table behind the header, so there has to be room for the
        // largest one, 256 entries. Only the part in use is copied later: 40 + 16 × 4 = 104 bytes
        // at 4 bits.
        struct
        {
            BITMAPINFOHEADER header;
            RGBQUAD colors[256];
        } info{};
        info.header.biSize = sizeof info.header;
        info.header.biWidth = object.bmWidth;
        info.header.biHeight = object.bmHeight;
        info.header.biPlanes = 1;
        info.header.biBitCount = bits;
        info.header.biCompression = BI_RGB;
        const std::size_t entries = bits <= 8 ? std::size_t{1} << bits : 0;
        const std::size_t stride = DibStride(bits, static_cast<std::uint32_t>(object.bmWidth));
        const std::size_t image = stride * static_cast<std::uint32_t>(object.bmHeight);
        const std::size_t infoBytes = sizeof info.header + entries * sizeof(RGBQUAD);
        std::uint8_t* target = dib.prepare(infoBytes + image);

        const WindowDC screen;
        checkWin(screen.get());
        checkWin(GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(object.bmHeight), target + infoBytes,
                           reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS));
        info.header.biSizeImage = static_cast<DWORD>(image);
        // Copied after GetDIBits, because only then does `info` hold the colour table.
        std::memcpy(target, &info, infoBytes);
        dib.setSize(infoBytes + image);
    });
}

WinError MakeBmpFile(const void* dib, std::size_t size, std::vector<std::uint8_t>& file)
{
    return guardedWinNoMemoryOutOfMemory([&] {
        DibLayout layout;
        check(checkDib(dib, size, layout));
        const std::size_t total = sizeof(BITMAPFILEHEADER) + layout.totalBytes();
        // bfSize has 32 bits, and WriteBmpFile relies on this limit when it casts the byte count
        // for WriteFile.
        if (total > 0xFFFFFFFFu)
            fail(WinError::invalidParameter);
        BITMAPFILEHEADER header{};
        header.bfType = 0x4D42; // "BM"
        header.bfSize = static_cast<DWORD>(total);
        // Counts from the start of the file: a 24-bit bitmap with a 40-byte header has its pixels
        // at 14 + 40 = 54.
        header.bfOffBits = static_cast<DWORD>(sizeof header + layout.pixelOffset);
        file.resize(total);
        std::memcpy(file.data(), &header, sizeof header);
        // Input bytes beyond the layout's total are left out of the file.
        std::memcpy(file.data() + sizeof header, dib, layout.totalBytes());
    });
}

WinError WriteBmpFile(const wchar_t* path, const void* dib, std::size_t size)
{
    if (!path)
        return WinError::invalidParameter;
    return guardedWinNoMemoryOutOfMemory([&] {
        std::vector<std::uint8_t> bytes;
        // The file image is built before the file is opened, since CREATE_ALWAYS empties an
        // existing file; a bad bitmap therefore leaves that file as it was.
        check(MakeBmpFile(dib, size, bytes));
        const UniqueFile file(
            CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            throw CWinException(__LINE__);
        DWORD written = 0;
        checkWin(WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        // WriteFile can report success after writing fewer bytes than asked.
        if (written != bytes.size())
            fail(WinError::writeFault);
    });
}

WinError WmfToDib(const CBlob& wmf, CBlob& dib, std::uint32_t widthPx, std::uint32_t heightPx)
{
    // The bytes have to begin with the 18-byte header, so a placeable header must be removed by
    // the caller.
    if (wmf.empty() || wmf.getSize() > 0xFFFFFFFFu || widthPx > 0x7FFFFFFF || heightPx > 0x7FFFFFFF ||
        checkWindowsMetafile(wmf.getData(), wmf.getSize()) != WinError::ok)
        return WinError::invalidParameter;
    return guardedWinNoMemoryOutOfMemory([&] {
        // The picture's window is fitted to the bitmap: its extent in hundredths of a millimetre at screen
        // resolution.
        const WindowDC screen;
        checkWin(screen.get());
        // At 96 pixels per inch, a width of 96 pixels gives 96 × 2540 / 96 = 2540, one inch.
        const METAFILEPICT picture{
            MM_ANISOTROPIC, MulDiv(static_cast<int>(widthPx), 2540, GetDeviceCaps(screen.get(), LOGPIXELSX)),
            MulDiv(static_cast<int>(heightPx), 2540, GetDeviceCaps(screen.get(), LOGPIXELSY)), nullptr};
        const UniqueEnhMetaFile metafile(
            checkWin(SetWinMetaFileBits(static_cast<UINT>(wmf.getSize()), wmf.getData(), screen.get(), &picture)));
        check(RenderEnhMetaFile(metafile.get(), dib, widthPx, heightPx));
    });
}

} // namespace qpe
