// Hooks for tests, reached by name through GetProcAddress (see testhooks.h). Nothing else calls them.

#include "com.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace qpe::modellers {

std::atomic<long> liveObjects{0};
std::atomic<long> serverLocks{0};

namespace hooks {
namespace {

std::atomic<uint32_t> calls{0};
std::atomic<uint32_t> failAt{0}; // 0: no call fails
std::atomic<bool> anyWithheld{false};
std::mutex withheldLock;
std::vector<GUID> withheldIds;

} // namespace

bool failThisCall()
{
    const uint32_t call = ++calls;
    const uint32_t target = failAt.load();
    return target != 0 && call == target;
}

bool withheld(REFGUID id)
{
    if (!anyWithheld.load())
        return false;
    const std::lock_guard lock(withheldLock);
    return std::find(withheldIds.begin(), withheldIds.end(), id) != withheldIds.end();
}

} // namespace hooks
} // namespace qpe::modellers

using namespace qpe::modellers;

extern "C" {

// Model objects alive now.
long WINAPI ModellerTestLiveObjects()
{
    return liveObjects.load();
}

// Counting from now, call `n` fails (0: none does). Every operation counts except AddRef, Release and
// QueryInterface for IUnknown.
void WINAPI ModellerTestFailCall(uint32_t n)
{
    hooks::calls = 0;
    hooks::failAt = n;
}

// Calls counted since the last ModellerTestFailCall or ModellerTestReset.
uint32_t WINAPI ModellerTestCallCount()
{
    return hooks::calls.load();
}

// Withholds an optional interface (QueryInterface answers E_NOINTERFACE) or a whole class (DllGetClassObject
// answers CLASS_E_CLASSNOTAVAILABLE), or offers it again.
void WINAPI ModellerTestWithhold(const GUID* id, BOOL withhold)
{
    const std::lock_guard lock(hooks::withheldLock);
    auto& ids = hooks::withheldIds;
    if (!id)
        return;
    ids.erase(std::remove(ids.begin(), ids.end(), *id), ids.end());
    if (withhold)
        ids.push_back(*id);
    hooks::anyWithheld = !ids.empty();
}

// No failing call, nothing withheld.
void WINAPI ModellerTestReset()
{
    ModellerTestFailCall(0);
    const std::lock_guard lock(hooks::withheldLock);
    hooks::withheldIds.clear();
    hooks::anyWithheld = false;
}

} // extern "C"
