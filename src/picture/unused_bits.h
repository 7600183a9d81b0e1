#pragma once
// No export path uses these.
// Small routines over bits and nibbles of pixel rows. Bits are counted from the most significant bit of the first
// byte, as bitmap rows store them.

#include <cstddef>
#include <cstdint>

namespace qpe {

constexpr std::uint8_t SwapNibbles(std::uint8_t value)
{
    return static_cast<std::uint8_t>((value << 4) | (value >> 4));
}
// Swaps the two nibbles of every byte.
void SwapNibbles(std::uint8_t* data, std::size_t size);
// Exchanges 4-bit pixels a and b of a row.
void ExchangePixels4(std::uint8_t* row, std::size_t a, std::size_t b);

bool GetBit(const std::uint8_t* data, std::size_t index);
void SetBit(std::uint8_t* data, std::size_t index, bool on);
// Reverses the order of the first `bits` bits.
void MirrorBits(std::uint8_t* data, std::size_t bits);
void ReverseBytes(std::uint8_t* data, std::size_t size);

// The palette index of pixel x of a 1-bit or 4-bit row.
std::uint8_t GetPixel1(const std::uint8_t* row, std::size_t x);
std::uint8_t GetPixel4(const std::uint8_t* row, std::size_t x);

} // namespace qpe
