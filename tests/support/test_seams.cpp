/*
 * Changes the foundation's own state in place: a forced platform has its dependent values derived
 * again, a reset reads the whole record anew, and the pause function is exchanged.
 */
#include "test_seams.h"

#include "foundation/platform_state.h"

namespace qpe {

void SetPlatformForTesting(DWORD platformId, DWORD majorVersion)
{
    auto& state = detail::CurrentPlatform();
    state.version.dwPlatformId = platformId;
    state.version.dwMajorVersion = majorVersion;
    detail::DerivePlatform(state);
}

void ResetPlatformForTesting()
{
    detail::CurrentPlatform() = detail::ReadPlatform();
}

namespace detail {
SleepFunction SetTempFileSleep(SleepFunction sleep)
{
    return tempFileSleep.exchange(sleep ? sleep : &::Sleep);
}
} // namespace detail

} // namespace qpe
