#pragma once
// The platform the module runs on, as it reads it once when it loads. Within the module only IsPlatform...,
// ConversionCodePage and the load-time flag in syscalls.h read it.

#include <windows.h>

#include <atomic>

namespace qpe::detail {

struct Platform
{
    OSVERSIONINFOA version{};
    // Fixed when the module loads; the first set of choosers branches on it.
    bool win9x = false;
    UINT conversionCodePage = CP_ACP;
    // Whether "%OS%" names Windows NT: -1 until IsWindowsNT first asks, then 0 or 1; read and written atomically.
    alignas(std::atomic_ref<int>::required_alignment) int windowsNT = -1;
};

// Fills the load-time flag and the conversion code page in from the version record.
void DerivePlatform(Platform& platform);
// The version record that GetVersionExA gives now, and what follows from it.
Platform ReadPlatform();
// The record of this process, read on first use, which is when the module loads.
Platform& CurrentPlatform();

} // namespace qpe::detail
