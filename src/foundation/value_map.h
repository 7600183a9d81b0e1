#pragma once
// Small fixed maps from a number of the page model to what the output makes of it, written as tables.

#include <cstddef>
#include <cstdint>

namespace qpe {

// One entry of a map.
template <typename Value>
struct ValueMapEntry
{
    std::uint32_t key;
    Value value;
};

// The value that a map gives the key, or missing for a key it does not hold.
template <typename Value, std::size_t N>
constexpr Value mapValue(const ValueMapEntry<Value> (&map)[N], std::uint32_t key, Value missing)
{
    for (const ValueMapEntry<Value>& entry : map)
        if (entry.key == key)
            return entry.value;
    return missing;
}

} // namespace qpe
