// Which platform the module runs on, read once, and the code page that follows from it.

#include "foundation/syscalls.h"
#include "foundation/text.h"

#include <atomic>
#include <cstring>

namespace qpe {

namespace {

static_assert(sizeof(OSVERSIONINFOA) == 148);

struct Platform
{
    OSVERSIONINFOA version{};
    // Fixed when the module loads; the first set of choosers branches on it.
    bool win9x = false;
    UINT conversionCodePage = CP_ACP;
};

void derive(Platform& platform)
{
    const auto& v = platform.version;
    platform.win9x = v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    const bool win9xMajor5 = platform.win9x && v.dwMajorVersion == 5;
    platform.conversionCodePage = win9xMajor5 ? CP_THREAD_ACP : CP_ACP;
}

Platform readPlatform()
{
    Platform platform;
    platform.version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    GetVersionExA(&platform.version);
    derive(platform);
    return platform;
}

Platform& platform()
{
    static Platform state = readPlatform();
    return state;
}

// Makes the platform known when the module loads, as the choosers expect.
[[maybe_unused]] const bool loaded = (platform(), true);

// -1 not yet tested, else 0 or 1.
std::atomic<int> windowsNT{-1};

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
    int known = windowsNT.load();
    if (known < 0) {
        char expanded[260] = {};
        const DWORD n = ExpandEnvironmentStringsA("%OS%", expanded, sizeof expanded);
        known = n > 0 && n <= sizeof expanded && std::strcmp(expanded, "Windows_NT") == 0;
        windowsNT.store(known);
    }
    return known == 1;
}

void SetPlatformForTesting(DWORD platformId, DWORD majorVersion)
{
    auto& state = platform();
    state.version.dwPlatformId = platformId;
    state.version.dwMajorVersion = majorVersion;
    derive(state);
}

void ResetPlatformForTesting()
{
    platform() = readPlatform();
    windowsNT.store(-1);
}

} // namespace qpe
