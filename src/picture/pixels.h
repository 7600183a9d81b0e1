#pragma once
// Pixel rows of packed bitmaps turned into plain 3- or 4-byte pixels, and whole bitmaps into 24- or 32-bit ones.

#include "picture/blob.h"
#include "picture/layout/dib.h"

#include <cstdint>

namespace qpe {

// Byte order of plain pixels: the bitmap's own blue, green, red, or red, green, blue.
enum class PixelOrder
{
    bgr,
    rgb,
};

// Converts stored row `row` of a checked bitmap into layout.width pixels of `pixelBytes` (3 or 4) bytes each, the
// fourth byte 0. Palette pixels whose index lies beyond the colour table become black. 24- and 32-bit pixels are read
// in `from` order; all are written in `to` order. Not for encoded (run-length) bitmaps.
void convertRow(const std::uint8_t* dib, const DibLayout& layout, std::uint32_t row, std::uint8_t* out,
                unsigned pixelBytes, PixelOrder from, PixelOrder to);

// The whole bitmap into a 24-bit (dstBits up to 24) or 32-bit bitmap with a 40-byte header, rows in stored order.
// 87 for a bad bitmap, 120 for run-length pixels, 122 when dst is too small.
WinError convertPixels(const void* src, std::size_t srcSize, void* dst, std::size_t dstSize, std::int32_t dstBits,
                       PixelOrder from, PixelOrder to);

// Bytes of the bitmap that convertPixels makes; 0 when it would not fit in memory.
std::size_t convertedSize(const DibLayout& layout, std::uint32_t bits);

} // namespace qpe
