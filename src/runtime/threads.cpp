// The thread support that the C++ runtime of a DLL calls: locks, one-time initialisation, condition waits, clocks and
// the storage behind thread_local. Each DLL of the product links this file in place of the toolchain's POSIX thread
// library, which keeps a TLS slot, a record for every thread that touched it and a block for every lock for as long
// as the process lives, so that a host that loads and frees a DLL again and again runs out of TLS slots. Here locks
// live inside the words the runtime gives them, and thread_local values hang off one TLS slot of the DLL's own, which
// it gives back, with every thread's values, when it is unloaded.
//
// Only the calls that the compiled runtime makes are here; a DLL that needs another would pull the toolchain's thread
// library in after all, and its link fails on the calls defined twice.

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

// The initial values of the runtime's lock words.
constexpr std::intptr_t kNormalMutex = -1;
constexpr std::intptr_t kErrorCheckMutex = -2;
constexpr std::intptr_t kRecursiveMutex = -3;
constexpr std::intptr_t kUnusedCondition = -1;

constexpr long kOnceNotRun = 0;
constexpr long kOnceRunning = 1;
constexpr long kOnceDone = 2;

constexpr int kClockRealtime = 0;
constexpr int kClockMonotonic = 1;
constexpr int kClockProcessTime = 2;
constexpr int kClockThreadTime = 3;
constexpr int kClockRealtimeCoarse = 4;

// A plain lock word becomes a slim reader/writer lock on first use: both are one pointer, and the slim lock needs no
// memory of its own, which matters because the runtime never destroys its locks.
// A slim lock's word is never negative: it holds flags and a count, or flags and a user-space address.
SRWLOCK* slimLock(std::intptr_t* word)
{
    static_assert(sizeof(SRWLOCK) == sizeof(std::intptr_t));
    const std::intptr_t initial = __atomic_load_n(word, __ATOMIC_ACQUIRE);
    if (initial == kNormalMutex || initial == kErrorCheckMutex)
        InterlockedCompareExchangePointer(reinterpret_cast<void**>(word), nullptr, reinterpret_cast<void*>(initial));
    return reinterpret_cast<SRWLOCK*>(word);
}

// Recursive locks need an owner and a depth beside the lock, so their words point into a table in the DLL's own
// data. The runtime makes few of them (one guards the initialisation of function-local statics).
struct RecursiveLock
{
    SRWLOCK lock = SRWLOCK_INIT;
    DWORD owner = 0;
    unsigned depth = 0;
    LONG taken = 0;
};

constexpr std::size_t kRecursiveLocks = 32;
RecursiveLock recursiveLocks[kRecursiveLocks];

RecursiveLock* recursiveLock(std::intptr_t word)
{
    const auto address = static_cast<std::uintptr_t>(word);
    const auto first = reinterpret_cast<std::uintptr_t>(&recursiveLocks[0]);
    const auto end = reinterpret_cast<std::uintptr_t>(&recursiveLocks[kRecursiveLocks]);
    return address >= first && address < end ? reinterpret_cast<RecursiveLock*>(address) : nullptr;
}

RecursiveLock* claimRecursiveLock(std::intptr_t* word)
{
    for (auto& entry : recursiveLocks) {
        if (InterlockedCompareExchange(&entry.taken, 1, 0) != 0)
            continue;
        void* const previous = InterlockedCompareExchangePointer(reinterpret_cast<void**>(word), &entry,
                                                                 reinterpret_cast<void*>(kRecursiveMutex));
        if (previous == reinterpret_cast<void*>(kRecursiveMutex))
            return &entry;
        InterlockedExchange(&entry.taken, 0);
        return recursiveLock(reinterpret_cast<std::intptr_t>(previous));
    }
    // More recursive locks than the table holds is a fault of this file, not of the caller.
    std::abort();
}

RecursiveLock* asRecursive(std::intptr_t* word)
{
    const std::intptr_t value = __atomic_load_n(word, __ATOMIC_ACQUIRE);
    if (value == kRecursiveMutex)
        return claimRecursiveLock(word);
    return recursiveLock(value);
}

CONDITION_VARIABLE* condition(std::intptr_t* word)
{
    static_assert(sizeof(CONDITION_VARIABLE) == sizeof(std::intptr_t));
    InterlockedCompareExchangePointer(reinterpret_cast<void**>(word), nullptr,
                                      reinterpret_cast<void*>(kUnusedCondition));
    return reinterpret_cast<CONDITION_VARIABLE*>(word);
}

// thread_local storage. The compiler numbers each thread_local object on its first use; every thread keeps an array
// of its values, made on demand, and every thread's array is on one list so that unloading can free them all.
struct ThreadLocalObject
{
    std::uintptr_t size;
    std::uintptr_t align;
    std::uintptr_t index; // 0 until first use, then the place in every thread's array plus 1
    void* initialValue;   // null: zero-filled
};

struct ThreadValues
{
    ThreadValues* next = nullptr;
    ThreadValues* previous = nullptr;
    std::size_t count = 0;
    void** values = nullptr;
};

struct ThreadLocals
{
    DWORD slot = TLS_OUT_OF_INDEXES;
    SRWLOCK lock = SRWLOCK_INIT;
    std::uintptr_t objects = 0;      // guarded by lock
    ThreadValues* threads = nullptr; // guarded by lock
};

ThreadLocals locals;
INIT_ONCE slotTaken = INIT_ONCE_STATIC_INIT;

DWORD valueSlot()
{
    InitOnceExecuteOnce(
        &slotTaken,
        [](INIT_ONCE*, void*, void**) -> BOOL {
            locals.slot = TlsAlloc();
            return TRUE;
        },
        nullptr, nullptr);
    if (locals.slot == TLS_OUT_OF_INDEXES)
        std::abort();
    return locals.slot;
}

void freeValues(ThreadValues* thread)
{
    for (std::size_t i = 0; i < thread->count; ++i)
        _aligned_free(thread->values[i]);
    std::free(thread->values);
    std::free(thread);
}

// Takes the calling thread's values off the list and frees them.
void releaseThreadValues()
{
    if (locals.slot == TLS_OUT_OF_INDEXES)
        return;
    auto* thread = static_cast<ThreadValues*>(TlsGetValue(locals.slot));
    if (!thread)
        return;
    TlsSetValue(locals.slot, nullptr);
    AcquireSRWLockExclusive(&locals.lock);
    (thread->previous ? thread->previous->next : locals.threads) = thread->next;
    if (thread->next)
        thread->next->previous = thread->previous;
    ReleaseSRWLockExclusive(&locals.lock);
    freeValues(thread);
}

ThreadValues* threadValues(std::size_t needed)
{
    const DWORD slot = valueSlot();
    auto* thread = static_cast<ThreadValues*>(TlsGetValue(slot));
    if (!thread) {
        thread = static_cast<ThreadValues*>(std::calloc(1, sizeof(ThreadValues)));
        if (!thread)
            std::abort();
        AcquireSRWLockExclusive(&locals.lock);
        thread->next = locals.threads;
        if (locals.threads)
            locals.threads->previous = thread;
        locals.threads = thread;
        ReleaseSRWLockExclusive(&locals.lock);
        TlsSetValue(slot, thread);
    }
    if (thread->count < needed) {
        const std::size_t count = needed > thread->count * 2 ? needed : thread->count * 2;
        auto* values = static_cast<void**>(std::realloc(thread->values, count * sizeof(void*)));
        if (!values)
            std::abort();
        for (std::size_t i = thread->count; i < count; ++i)
            values[i] = nullptr;
        thread->values = values;
        thread->count = count;
    }
    return thread;
}

// Gives back what the DLL's runtime holds for the process: every thread's thread_local values and their slot, and
// the C++ runtime's reserve for exceptions thrown when memory is short. Made first among the DLL's statics, so that
// it is destroyed last, when the DLL is unloaded or the process ends.
struct RuntimeRelease
{
    RuntimeRelease() = default;
    RuntimeRelease(const RuntimeRelease&) = delete;
    RuntimeRelease& operator=(const RuntimeRelease&) = delete;
    ~RuntimeRelease();
};

__attribute__((init_priority(101))) RuntimeRelease runtimeRelease;

// Set when the DLL is detached because the process ends rather than because it is freed.
bool processEnding = false;

// Called by the loader for every thread that ends while the DLL is loaded, and before the DLL's entry point when it
// is detached.
void NTAPI onThreadEvent(void*, DWORD reason, void* reserved)
{
    if (reason == DLL_THREAD_DETACH)
        releaseThreadValues();
    else if (reason == DLL_PROCESS_DETACH)
        processEnding = reserved != nullptr;
}

} // namespace

namespace __gnu_cxx {
void __freeres() noexcept;
} // namespace __gnu_cxx

namespace {

RuntimeRelease::~RuntimeRelease()
{
    // A process that ends takes everything back itself, and its other threads were stopped wherever they were, perhaps
    // holding the lock.
    if (processEnding)
        return;
    if (locals.slot != TLS_OUT_OF_INDEXES && TryAcquireSRWLockExclusive(&locals.lock)) {
        TlsSetValue(locals.slot, nullptr);
        ThreadValues* thread = std::exchange(locals.threads, nullptr);
        ReleaseSRWLockExclusive(&locals.lock);
        while (thread)
            freeValues(std::exchange(thread, thread->next));
        TlsFree(locals.slot);
        locals.slot = TLS_OUT_OF_INDEXES;
    }
    __gnu_cxx::__freeres();
}

} // namespace

// The loader's list of TLS callbacks is gathered from these sections, in the order of their names.
extern "C" __attribute__((section(".CRT$XLM"), used)) const PIMAGE_TLS_CALLBACK qpeThreadEvents = onThreadEvent;

extern "C" {

int pthread_mutex_init(std::intptr_t* mutex, const void* /*attributes*/)
{
    *mutex = kNormalMutex;
    return 0;
}

int pthread_mutex_destroy(std::intptr_t* mutex)
{
    if (RecursiveLock* lock = recursiveLock(*mutex)) {
        InterlockedExchange(&lock->taken, 0);
        *mutex = kRecursiveMutex;
    }
    return 0;
}

int pthread_mutex_lock(std::intptr_t* mutex)
{
    if (RecursiveLock* lock = asRecursive(mutex)) {
        // Only the owner itself can find its own identifier here.
        const DWORD self = GetCurrentThreadId();
        if (__atomic_load_n(&lock->owner, __ATOMIC_RELAXED) != self) {
            AcquireSRWLockExclusive(&lock->lock);
            __atomic_store_n(&lock->owner, self, __ATOMIC_RELAXED);
        }
        ++lock->depth;
        return 0;
    }
    AcquireSRWLockExclusive(slimLock(mutex));
    return 0;
}

int pthread_mutex_unlock(std::intptr_t* mutex)
{
    if (RecursiveLock* lock = recursiveLock(__atomic_load_n(mutex, __ATOMIC_ACQUIRE))) {
        if (--lock->depth == 0) {
            __atomic_store_n(&lock->owner, DWORD{0}, __ATOMIC_RELAXED);
            ReleaseSRWLockExclusive(&lock->lock);
        }
        return 0;
    }
    ReleaseSRWLockExclusive(slimLock(mutex));
    return 0;
}

int pthread_cond_wait(std::intptr_t* cond, std::intptr_t* mutex)
{
    CONDITION_VARIABLE* variable = condition(cond);
    if (RecursiveLock* lock = recursiveLock(*mutex)) {
        const unsigned depth = std::exchange(lock->depth, 0u);
        __atomic_store_n(&lock->owner, DWORD{0}, __ATOMIC_RELAXED);
        SleepConditionVariableSRW(variable, &lock->lock, INFINITE, 0);
        __atomic_store_n(&lock->owner, GetCurrentThreadId(), __ATOMIC_RELAXED);
        lock->depth = depth;
        return 0;
    }
    SleepConditionVariableSRW(variable, slimLock(mutex), INFINITE, 0);
    return 0;
}

int pthread_cond_broadcast(std::intptr_t* cond)
{
    WakeAllConditionVariable(condition(cond));
    return 0;
}

int pthread_once(long* once, void (*routine)())
{
    for (;;) {
        const long state = InterlockedCompareExchange(once, kOnceRunning, kOnceNotRun);
        if (state == kOnceDone)
            return 0;
        if (state == kOnceNotRun)
            break;
        SwitchToThread();
    }
    // A routine that throws leaves the initialisation to the next caller.
    struct Reset
    {
        long* once;
        ~Reset()
        {
            if (once)
                InterlockedExchange(once, kOnceNotRun);
        }
    } reset{once};
    routine();
    reset.once = nullptr;
    InterlockedExchange(once, kOnceDone);
    return 0;
}

int clock_gettime(int clock, timespec* time)
{
    constexpr std::int64_t kTicksPerSecond = 10'000'000; // FILETIME counts 100 ns
    constexpr std::int64_t kUnixEpochTicks = 116'444'736'000'000'000;
    const auto fromTicks = [&](std::int64_t ticks) {
        time->tv_sec = static_cast<time_t>(ticks / kTicksPerSecond);
        time->tv_nsec = static_cast<long>(ticks % kTicksPerSecond * 100);
    };
    const auto ticksOf = [](const FILETIME& t) {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    FILETIME creation, exit, kernel, user;
    switch (clock) {
    case kClockRealtime:
    case kClockRealtimeCoarse: {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        fromTicks(ticksOf(now) - kUnixEpochTicks);
        return 0;
    }
    case kClockMonotonic: {
        LARGE_INTEGER counter, frequency;
        QueryPerformanceCounter(&counter);
        QueryPerformanceFrequency(&frequency);
        time->tv_sec = static_cast<time_t>(counter.QuadPart / frequency.QuadPart);
        time->tv_nsec = static_cast<long>(counter.QuadPart % frequency.QuadPart * 1'000'000'000 / frequency.QuadPart);
        return 0;
    }
    case kClockProcessTime:
        if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user))
            break;
        fromTicks(ticksOf(kernel) + ticksOf(user));
        return 0;
    case kClockThreadTime:
        if (!GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user))
            break;
        fromTicks(ticksOf(kernel) + ticksOf(user));
        return 0;
    default:
        break;
    }
    errno = EINVAL;
    return -1;
}

// The compiler's calls for thread_local objects.

void* __emutls_get_address(ThreadLocalObject* object)
{
    std::uintptr_t index = __atomic_load_n(&object->index, __ATOMIC_ACQUIRE);
    if (index == 0) {
        AcquireSRWLockExclusive(&locals.lock);
        index = object->index;
        if (index == 0) {
            index = ++locals.objects;
            __atomic_store_n(&object->index, index, __ATOMIC_RELEASE);
        }
        ReleaseSRWLockExclusive(&locals.lock);
    }
    ThreadValues* thread = threadValues(index);
    void*& value = thread->values[index - 1];
    if (!value) {
        void* made = _aligned_malloc(object->size, object->align > sizeof(void*) ? object->align : sizeof(void*));
        if (!made)
            std::abort();
        if (object->initialValue)
            std::memcpy(made, object->initialValue, object->size);
        else
            std::memset(made, 0, object->size);
        value = made;
    }
    return value;
}

void __emutls_register_common(ThreadLocalObject* object, std::uintptr_t size, std::uintptr_t align, void* initialValue)
{
    if (object->size < size) {
        object->size = size;
        object->initialValue = nullptr;
    }
    if (object->align < align)
        object->align = align;
    if (initialValue && size == object->size)
        object->initialValue = initialValue;
}

} // extern "C"
