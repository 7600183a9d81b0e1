#pragma once
// What tests set in the module's foundation in place of the system: the platform it believes it runs on, and the
// pause between colliding attempts at a unique temporary name.

#include "foundation/tempfile.h"

#include <windows.h>

namespace qpe {

// Act as if GetVersionExA had reported this platform identifier and major version. The load-time flag and the
// conversion code page follow. ResetPlatformForTesting goes back to the real platform and forgets the "OS" test.
void SetPlatformForTesting(DWORD platformId, DWORD majorVersion);
void ResetPlatformForTesting();

namespace detail {
// Puts sleep (Sleep for null) in place of the pause; answers the one before.
SleepFunction SetTempFileSleep(SleepFunction sleep);
} // namespace detail

} // namespace qpe
