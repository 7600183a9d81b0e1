#pragma once
// Picture conversion: packed device-independent bitmaps and enhanced metafiles into JPEG, PNG, enhanced metafiles
// or bitmaps of another depth. Every picture travels in and out as a CBlob; every operation answers 0 or a Windows
// error number and lets no exception out.

#include "foundation/status.h"
#include "picture/blob.h"

#include <cstdint>
#include <windows.h>

namespace qpe {

// What initConverter prepares.
enum ConverterFlags : std::uint32_t
{
    kConvertJpeg = 1,     // the JPEG compressor
    kConvertMetafile = 2, // metafile output
    kConvertAll = 255,
};

struct IImageConverter
{
    virtual ~IImageConverter() = default;
    virtual WinError initConverter(std::uint32_t flags) = 0;
    virtual WinError termConverter() = 0;
    virtual WinError dibToJpeg(const CBlob& dib, CBlob& jpeg) = 0;
    virtual WinError dibToEmf(const CBlob& dib, CBlob& emf, std::int32_t widthTwips, std::int32_t heightTwips) = 0;
    virtual WinError dibToPng(const CBlob& dib, CBlob& png) = 0;
    // colour is not used. With findDib, a metafile that holds exactly one StretchDIBits bitmap gives that bitmap
    // instead of a rendering; then *dibFound is set and dibHeader receives its info header.
    virtual WinError emfToJpeg(const CBlob& emf, CBlob& jpeg, std::uint32_t colour, std::uint32_t widthPx,
                               std::uint32_t heightPx, bool findDib, bool* dibFound, BITMAPINFOHEADER* dibHeader) = 0;
    virtual WinError emfToDib(const CBlob& emf, CBlob& dib, std::uint32_t colour, std::uint32_t widthPx,
                              std::uint32_t heightPx, bool findDib, bool* dibFound) = 0;
    virtual WinError emfToPng(const CBlob& emf, CBlob& png, std::uint32_t colour, std::uint32_t widthPx,
                              std::uint32_t heightPx, bool findDib, bool* dibFound, BITMAPINFOHEADER* dibHeader) = 0;
    // A 24- or 32-bit copy; `out` stays empty when the bitmap already has that depth.
    virtual WinError dibToDepth(const CBlob& dib, CBlob& out, std::uint32_t bits) = 0;
    // Converts the packed bitmap at src into a 24-bit (dstBits up to 24) or 32-bit packed bitmap at dst. An order
    // flag clear means the bitmap's own blue, green, red byte order; set means red, green, blue.
    virtual WinError convertDibPixels(const void* src, std::size_t srcSize, void* dst, std::size_t dstSize,
                                      std::int32_t dstBits, bool srcBgr, bool dstBgr) = 0;
};

// Makes a converter and initialises it. The converter is stored in *out even when initialisation fails, so the
// caller releases it either way.
WinError CreateImageConverter(IImageConverter** out, std::uint32_t flags);
// Terminates and deletes the converter; *converter becomes null.
void ReleaseImageConverter(IImageConverter** converter);

} // namespace qpe
