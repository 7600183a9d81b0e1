#pragma once
// No export path uses these.
// Bitmap routines beside the converter: colour tables, core headers, GDI bitmaps, BMP files and Windows metafiles.

#include "foundation/status.h"
#include "picture/blob.h"

#include <cstdint>
#include <vector>
#include <windows.h>

namespace qpe {

// The colour table of a packed bitmap, as blue, green, red quads. 87 for a bad bitmap.
WinError ReadColorTable(const void* dib, std::size_t size, std::vector<RGBQUAD>& colors);

// A bottom-up 1-, 4-, 8- or 24-bit bitmap with an info header as one with a 12-byte core header. 87 for anything a
// core header cannot describe.
WinError InfoDibToCoreDib(const CBlob& info, CBlob& core);

// The pixels of a GDI bitmap as a bottom-up packed bitmap of its own depth (16 bits become 24).
WinError BitmapToDib(HBITMAP bitmap, CBlob& dib);

// A BMP file: the 14-byte file header, then the packed bitmap. 87 for a bad bitmap.
WinError MakeBmpFile(const void* dib, std::size_t size, std::vector<std::uint8_t>& file);
WinError WriteBmpFile(const wchar_t* path, const void* dib, std::size_t size);

// Plays a Windows metafile into a white 24-bit bitmap of widthPx × heightPx pixels.
WinError WmfToDib(const CBlob& wmf, CBlob& dib, std::uint32_t widthPx, std::uint32_t heightPx);

} // namespace qpe
