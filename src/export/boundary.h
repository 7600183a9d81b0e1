#pragma once
// Helpers of the exported functions: no exception leaves the module, and statuses leave it as the host's numbers.

#include "foundation/status.h"

#include <cstdint>
#include <new>

namespace qpe {

constexpr std::uint32_t exportCode(Status status)
{
    return static_cast<std::uint32_t>(toInt(status));
}

// Runs body, which answers a Status, and gives its number; what it throws becomes a status too.
template <typename Body>
std::uint32_t exportStatus(Body&& body) noexcept
{
    try {
        return exportCode(body());
    } catch (const std::bad_alloc&) {
        return exportCode(Status::outOfMemory);
    } catch (...) {
        return exportCode(Status::failed);
    }
}

// Runs body, which answers a value; what it throws gives fallback.
template <typename Value, typename Body>
Value exportValue(Value fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

} // namespace qpe
