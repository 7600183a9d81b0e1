#pragma once
// Sums and differences of page lengths, which may lie anywhere in their 32-bit range: worked out in 64 bits and held
// at the ends of the range rather than wrapped.

#include <cstdint>

namespace qpe::modellers {

constexpr int32_t saturated(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

constexpr int32_t endOf(int32_t start, int32_t length)
{
    return saturated(int64_t{start} + length);
}

} // namespace qpe::modellers
