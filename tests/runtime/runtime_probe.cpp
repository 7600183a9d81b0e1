// A DLL with the product's thread support and little else, whose exports drive that support directly: recursive
// locks, thread_local objects and the last error around them, exceptions.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>

#define PROBE_EXPORT extern "C" __declspec(dllexport)

namespace {

// An object whose size, alignment and initial value all differ from those of a plain word, so that a misread record
// shows.
struct alignas(16) Unusual
{
    char text[40];
};
constexpr char kInitialText[] = "each thread starts with this";
thread_local Unusual unusual = {"each thread starts with this"};
thread_local std::uint64_t zeroed;

} // namespace

PROBE_EXPORT void* ProbeNewRecursiveMutex()
{
    return new (std::nothrow) std::recursive_mutex;
}

PROBE_EXPORT void ProbeDeleteRecursiveMutex(void* mutex)
{
    delete static_cast<std::recursive_mutex*>(mutex);
}

// 0, or the error with which the lock failed.
PROBE_EXPORT int ProbeLock(void* mutex)
{
    try {
        static_cast<std::recursive_mutex*>(mutex)->lock();
        return 0;
    } catch (const std::system_error& error) {
        return error.code().value();
    }
}

PROBE_EXPORT void ProbeUnlock(void* mutex)
{
    static_cast<std::recursive_mutex*>(mutex)->unlock();
}

enum ProbeState : int
{
    kFresh = 0,    // as the thread got it: initial value, aligned, then marked
    kMarked = 1,   // marked by an earlier call on this thread
    kGarbled = -1, // neither
};

PROBE_EXPORT int ProbeThreadLocals()
{
    const bool aligned = reinterpret_cast<std::uintptr_t>(&unusual) % alignof(Unusual) == 0 &&
                         reinterpret_cast<std::uintptr_t>(&zeroed) % alignof(std::uint64_t) == 0;
    if (!aligned)
        return kGarbled;
    if (zeroed == 0 && std::memcmp(unusual.text, kInitialText, sizeof kInitialText) == 0 &&
        unusual.text[sizeof unusual.text - 1] == 0) {
        zeroed = GetCurrentThreadId();
        unusual.text[0] = '*';
        return kFresh;
    }
    return zeroed == GetCurrentThreadId() && unusual.text[0] == '*' ? kMarked : kGarbled;
}

namespace {

// Out of line, so that the object is looked up after the caller set its last error.
__attribute__((noinline)) std::uint64_t readZeroed()
{
    return zeroed;
}

} // namespace

// The last error that the caller set, as it stands after a thread_local object was read.
PROBE_EXPORT DWORD ProbeLastErrorAfterThreadLocal(DWORD error)
{
    SetLastError(error);
    readZeroed();
    return GetLastError();
}

// The last error set inside a catch handler, as it stands after the handler ended.
PROBE_EXPORT DWORD ProbeLastErrorAfterCatch(DWORD error)
{
    try {
        throw std::runtime_error("probe");
    } catch (const std::exception&) {
        SetLastError(error);
    }
    return GetLastError();
}
