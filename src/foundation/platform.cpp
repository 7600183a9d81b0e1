// Which platform the module runs on, read once, and the code page that follows from it.

#include "foundation/platform_state.h"
#include "foundation/syscalls.h"
#include "foundation/text.h"

#include <atomic>
#include <cstring>

namespace qpe {

namespace detail {

static_assert(sizeof(OSVERSIONINFOA) == 148);

void DerivePlatform(Platform& platform)
{
    const auto& v = platform.version;
    platform.win9x = v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    const bool win9xMajor5 = platform.win9x && v.dwMajorVersion == 5;
    platform.conversionCodePage = win9xMajor5 ? CP_THREAD_ACP : CP_ACP;
}

Platform ReadPlatform()
{
    Platform platform;
    platform.version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    GetVersionExA(&platform.version);
    DerivePlatform(platform);
    return platform;
}

Platform& CurrentPlatform()
{
    static Platform state = ReadPlatform();
    return state;
}

} // namespace detail

namespace {

using detail::CurrentPlatform;

// Makes the platform known when the module loads, as the choosers expect.
[[maybe_unused]] const bool loaded = (CurrentPlatform(), true);

detail::Platform& platform()
{
    return CurrentPlatform();
}

} // namespace

bool IsPlatformNT()
{
    return platform().version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool IsPlatformWin9x()
{
    return platform().version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool IsPlatformWin9xMajor5()
{
    return IsPlatformWin9x() && platform().version.dwMajorVersion == 5;
}

namespace detail {
bool Win9xAtLoad()
{
    return platform().win9x;
}
} // namespace detail

UINT ConversionCodePage()
{
    return platform().conversionCodePage;
}

bool IsWindowsNT()
{
    std::atomic_ref<int> windowsNT(platform().windowsNT);
    int known = windowsNT.load();
    if (known < 0) {
        char expanded[260] = {};
        const DWORD n = ExpandEnvironmentStringsA("%OS%", expanded, sizeof expanded);
        known = n > 0 && n <= sizeof expanded && std::strcmp(expanded, "Windows_NT") == 0;
        windowsNT.store(known);
    }
    return known == 1;
}

} // namespace qpe
