#pragma once
// Helpers of the exported functions: no exception leaves the module, and statuses leave it as the host's numbers.

#include "foundation/guard.h"
#include "foundation/status.h"

#include <cstdint>
#include <type_traits>

namespace qpe {

constexpr std::uint32_t exportCode(Status status)
{
    return static_cast<std::uint32_t>(toInt(status));
}

// Runs body, which answers a Status or a status number, and gives the number; what it throws becomes a status as
// guardedNoMemoryOutOfMemory maps it.
template <typename Body>
std::uint32_t exportStatus(Body&& body) noexcept
{
    std::uint32_t number = 0;
    const Status thrown = guardedNoMemoryOutOfMemory([&] {
        if constexpr (std::is_same_v<decltype(body()), Status>)
            number = exportCode(body());
        else
            number = body();
    });
    return thrown == Status::ok ? number : exportCode(thrown);
}

} // namespace qpe
