#pragma once
// Enhanced metafiles and the bitmaps inside and behind them.

#include "foundation/status.h"
#include "picture/blob.h"

#include <cstdint>
#include <windows.h>

namespace qpe {

// When the metafile holds exactly one StretchDIBits record, copies its bitmap (header and colour table, then the
// bits) into `dib` and sets *found. Otherwise `dib` is left alone and *found is false. 87 when the record's parts do
// not lie inside it or the metafile.
WinError ExtractSingleDib(const CBlob& emf, CBlob& dib, bool* found);

// Plays the metafile into a white 24-bit bottom-up bitmap of widthPx × heightPx pixels, written to `dib` with a
// 40-byte header.
WinError RenderEnhMetaFile(HENHMETAFILE metafile, CBlob& dib, std::uint32_t widthPx, std::uint32_t heightPx);

} // namespace qpe
