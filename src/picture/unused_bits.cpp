/*
 * Reads and rearranges bits, 4-bit pixels and bytes of packed rows in place. Exchanging and
 * mirroring are built from the single-pixel and single-bit accessors. No index is checked against
 * a row's length, so the caller must stay within it.
 */
#include "picture/unused_bits.h"

#include <algorithm>

namespace qpe {

void SwapNibbles(std::uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        data[i] = SwapNibbles(data[i]);
}

namespace {
// An even x is the high nibble. The value must be 0 to 15, as GetPixel4 returns; for an odd x a
// larger one would spill into the neighbouring pixel.
void setPixel4(std::uint8_t* row, std::size_t x, std::uint8_t value)
{
    std::uint8_t& byte = row[x / 2];
    byte = (x % 2) ? static_cast<std::uint8_t>((byte & 0xF0) | value)
                   : static_cast<std::uint8_t>((byte & 0x0F) | (value << 4));
}
} // namespace

void ExchangePixels4(std::uint8_t* row, std::size_t a, std::size_t b)
{
    const std::uint8_t first = GetPixel4(row, a);
    setPixel4(row, a, GetPixel4(row, b));
    setPixel4(row, b, first);
}

bool GetBit(const std::uint8_t* data, std::size_t index)
{
    return (data[index / 8] >> (7 - index % 8)) & 1;
}

void SetBit(std::uint8_t* data, std::size_t index, bool on)
{
    const auto mask = static_cast<std::uint8_t>(0x80 >> (index % 8));
    data[index / 8] =
        on ? static_cast<std::uint8_t>(data[index / 8] | mask) : static_cast<std::uint8_t>(data[index / 8] & ~mask);
}

void MirrorBits(std::uint8_t* data, std::size_t bits)
{
    // The ends move towards each other: of 5 bits, 0 swaps with 4 and 1 with 3, while bit 2 stays.
    // For 0 or 1 bits nothing happens.
    for (std::size_t i = 0, j = bits; i + 1 < j; ++i) {
        --j;
        const bool a = GetBit(data, i);
        SetBit(data, i, GetBit(data, j));
        SetBit(data, j, a);
    }
}

void ReverseBytes(std::uint8_t* data, std::size_t size)
{
    std::reverse(data, data + size);
}

std::uint8_t GetPixel1(const std::uint8_t* row, std::size_t x)
{
    return GetBit(row, x) ? 1 : 0;
}

std::uint8_t GetPixel4(const std::uint8_t* row, std::size_t x)
{
    return (x % 2) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
}

} // namespace qpe
