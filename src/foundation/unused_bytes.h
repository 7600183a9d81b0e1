#pragma once
// No export path uses these.
// A growable byte block with pattern search and replacement, and conversions of pixel and unit arrays.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qpe {

class CBytesBuffer
{
public:
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    explicit CBytesBuffer(std::size_t growthStep = 1024) : step_(growthStep ? growthStep : 1) {}

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return bytes_.size(); }

    // Grows, zero-filled, to the multiple of the step above size.
    bool reserve(std::size_t size);
    bool resize(std::size_t size);
    bool append(const void* data, std::size_t size);
    // The offset of the first occurrence at or after from.
    std::size_t find(const void* pattern, std::size_t patternSize, std::size_t from = 0) const;
    // Replaces occurrences by a pattern of the same length in place; answers how many.
    std::size_t replaceInPlace(const void* pattern, const void* replacement, std::size_t patternSize, bool all);
    // A new block with occurrences replaced by a replacement of any length.
    CBytesBuffer replaced(const void* pattern, std::size_t patternSize, const void* replacement,
                          std::size_t replacementSize, bool all) const;
    // Inserts size zero bytes at the start.
    bool insertGap(std::size_t size);

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t size_ = 0;
    std::size_t step_;
};

// Packs 32-bit pixels into 24-bit pixels in place (the fourth byte of each dropped); answers the bytes used.
std::size_t PackPixels32To24(std::uint8_t* pixels, std::size_t pixelCount);

// Widens units of unitSize bytes (1, 2 or 4) to 16-bit units, and narrows 16-bit units back (the low bits kept).
bool WidenUnits(const void* in, std::size_t count, std::size_t unitSize, std::uint16_t* out);
bool NarrowUnits(const std::uint16_t* in, std::size_t count, std::size_t unitSize, void* out);

} // namespace qpe
