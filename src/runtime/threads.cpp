// The thread support that the C++ runtime of a DLL calls: locks, one-time initialisation, condition waits, clocks and
// the storage behind thread_local. Each DLL of the product links this file in place of the toolchain's POSIX thread
// library, which keeps a TLS slot, a record for every thread that touched it and a block for every lock for as long
// as the process lives, so that a host that loads and frees a DLL again and again runs out of TLS slots. Here locks
// live inside the words the runtime gives them, and thread_local objects live in a block of the DLL's own static TLS,
// which the loader gives every thread and takes back when the thread ends or the DLL is unloaded. Nothing here
// allocates on a thread's first use, and nothing changes the thread's last error.
//
// Only the calls that the compiled runtime makes are here; a DLL that needs another would pull the toolchain's thread
// library in after all, and its link fails on the calls defined twice.

#include <windows.h>

#include <pthread.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

// The runtime was compiled against the initial values of these headers; the words below must keep them.
#include <bits/gthr.h>

extern "C" {
// From the loader's TLS directory of this DLL, made by the toolchain's start-up code.
extern const IMAGE_TLS_DIRECTORY _tls_used;
extern ULONG _tls_index;
BOOLEAN NTAPI RtlDllShutdownInProgress();
}

namespace {

// The initial values of the runtime's lock words.
constexpr pthread_mutex_t kNormalMutex = -1;
constexpr pthread_mutex_t kErrorCheckMutex = -2;
constexpr pthread_mutex_t kRecursiveMutex = -3;
constexpr pthread_cond_t kUnusedCondition = -1;
// The runtime makes its plain locks with pthread_mutex_init, code written against the header with its initialiser.
static_assert(kNormalMutex == PTHREAD_MUTEX_INITIALIZER && kNormalMutex == PTHREAD_NORMAL_MUTEX_INITIALIZER);
static_assert(kErrorCheckMutex == PTHREAD_ERRORCHECK_MUTEX_INITIALIZER);
static_assert(kRecursiveMutex == __GTHREAD_RECURSIVE_MUTEX_INIT);
static_assert(kUnusedCondition == __GTHREAD_COND_INIT);

constexpr pthread_once_t kOnceNotRun = 0;
constexpr pthread_once_t kOnceRunning = 1;
constexpr pthread_once_t kOnceDone = 2;
static_assert(kOnceNotRun == __GTHREAD_ONCE_INIT);

constexpr clockid_t kClockRealtime = 0;
constexpr clockid_t kClockMonotonic = 1;
constexpr clockid_t kClockProcessTime = 2;
constexpr clockid_t kClockThreadTime = 3;
constexpr clockid_t kClockRealtimeCoarse = 4;
static_assert(kClockRealtime == CLOCK_REALTIME && kClockMonotonic == CLOCK_MONOTONIC &&
              kClockProcessTime == CLOCK_PROCESS_CPUTIME_ID && kClockThreadTime == CLOCK_THREAD_CPUTIME_ID &&
              kClockRealtimeCoarse == CLOCK_REALTIME_COARSE);

// A plain lock word becomes a slim reader/writer lock on first use: both are one pointer, and the slim lock needs no
// memory of its own, which matters because the runtime never destroys its locks.
// A slim lock's word is never negative: it holds flags and a count, or flags and a user-space address.
SRWLOCK* slimLock(pthread_mutex_t* word)
{
    static_assert(sizeof(SRWLOCK) == sizeof(pthread_mutex_t));
    const pthread_mutex_t initial = __atomic_load_n(word, __ATOMIC_ACQUIRE);
    if (initial == kNormalMutex || initial == kErrorCheckMutex)
        InterlockedCompareExchangePointer(reinterpret_cast<void**>(word), nullptr, reinterpret_cast<void*>(initial));
    return reinterpret_cast<SRWLOCK*>(word);
}

// Recursive locks need an owner and a depth beside the lock, so their words point into tables of entries: the first
// in the DLL's own data, further ones from the heap when the first is full, freed when the DLL is unloaded. The
// runtime's recursive locks are never destroyed, so each keeps its entry for the life of the DLL.
struct RecursiveLock
{
    SRWLOCK lock = SRWLOCK_INIT;
    DWORD owner = 0;
    unsigned depth = 0;
    LONG taken = 0;
};

constexpr std::size_t kRecursiveLocksPerTable = 32;

struct RecursiveLockTable
{
    RecursiveLock entries[kRecursiveLocksPerTable];
    RecursiveLockTable* next = nullptr; // only ever prepended to, while the DLL is loaded
};

RecursiveLockTable firstRecursiveLocks;

RecursiveLockTable* nextTable(const RecursiveLockTable& table)
{
    return __atomic_load_n(&table.next, __ATOMIC_ACQUIRE);
}

// The entry that a recursive lock's word points to; null for the word of any other lock.
RecursiveLock* recursiveLock(pthread_mutex_t word)
{
    const auto address = static_cast<std::uintptr_t>(word);
    for (auto* table = &firstRecursiveLocks; table; table = nextTable(*table)) {
        const auto first = reinterpret_cast<std::uintptr_t>(&table->entries[0]);
        const auto end = reinterpret_cast<std::uintptr_t>(&table->entries[kRecursiveLocksPerTable]);
        if (address >= first && address < end)
            return reinterpret_cast<RecursiveLock*>(address);
    }
    return nullptr;
}

RecursiveLock* claimIn(RecursiveLockTable& table, pthread_mutex_t* word)
{
    for (auto& entry : table.entries) {
        if (InterlockedCompareExchange(&entry.taken, 1, 0) != 0)
            continue;
        void* const previous = InterlockedCompareExchangePointer(reinterpret_cast<void**>(word), &entry,
                                                                 reinterpret_cast<void*>(kRecursiveMutex));
        if (previous == reinterpret_cast<void*>(kRecursiveMutex))
            return &entry;
        // Another thread gave the word its entry first.
        InterlockedExchange(&entry.taken, 0);
        return recursiveLock(reinterpret_cast<pthread_mutex_t>(previous));
    }
    return nullptr;
}

// Gives a recursive lock's word its entry; null when there is none and no memory for more.
RecursiveLock* claimRecursiveLock(pthread_mutex_t* word)
{
    for (;;) {
        for (auto* table = &firstRecursiveLocks; table; table = nextTable(*table))
            if (RecursiveLock* entry = claimIn(*table, word))
                return entry;
        auto* added = static_cast<RecursiveLockTable*>(std::calloc(1, sizeof(RecursiveLockTable)));
        if (!added) // unless another thread gave the word its entry meanwhile
            return recursiveLock(__atomic_load_n(word, __ATOMIC_ACQUIRE));
        RecursiveLockTable* after = nextTable(firstRecursiveLocks);
        do
            added->next = after;
        while (!__atomic_compare_exchange_n(&firstRecursiveLocks.next, &after, added, false, __ATOMIC_RELEASE,
                                            __ATOMIC_ACQUIRE));
    }
}

CONDITION_VARIABLE* condition(pthread_cond_t* word)
{
    static_assert(sizeof(CONDITION_VARIABLE) == sizeof(pthread_cond_t));
    InterlockedCompareExchangePointer(reinterpret_cast<void**>(word), nullptr,
                                      reinterpret_cast<void*>(kUnusedCondition));
    return reinterpret_cast<CONDITION_VARIABLE*>(word);
}

// thread_local storage. For each thread_local object the compiler emits a record that it hands to
// __emutls_get_address; the object gets its place in the thread block on its first use on any thread, and each
// thread sets it to its initial value on its own first use.
struct ThreadLocalObject
{
    std::uintptr_t size;
    std::uintptr_t align;
    std::uintptr_t index; // 0 until the object has its place, then its number plus 1
    void* initialValue;   // null: zero-filled
};

// Room for every thread_local object of a DLL (the check of the built DLLs compares); the loader makes and zeroes
// one copy of the block for every thread.
constexpr std::size_t kThreadBlockBytes = 192;
constexpr std::size_t kMostThreadLocals = 64;
// The loader's copies come from the process heap, aligned to 16.
constexpr std::size_t kThreadBlockAlignment = 16;

struct ThreadBlock
{
    std::uint64_t initialised; // bit n: object n + 1 holds its initial value on this thread
    alignas(kThreadBlockAlignment) unsigned char bytes[kThreadBlockBytes];
};
static_assert(kMostThreadLocals <= 64, "one bit of ThreadBlock::initialised for each object");

// The image of the block that the loader copies; the DLL itself never touches it. The loader copies what lies between
// the start-up code's markers in sections .tls and .tls$ZZZ, and the linker orders the sections by name.
__attribute__((section(".tls$QPE"), used)) ThreadBlock threadBlockImage;

struct ThreadLocalPlaces
{
    SRWLOCK lock = SRWLOCK_INIT;
    std::size_t count = 0;                      // guarded by lock
    std::size_t used = 0;                       // bytes of the block given out; guarded by lock
    std::uint32_t offsets[kMostThreadLocals]{}; // fixed once given
};

ThreadLocalPlaces places;

// Where the block lies in the loader's copy of the DLL's TLS data.
std::size_t blockOffset()
{
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(&threadBlockImage) -
                                    static_cast<std::uintptr_t>(_tls_used.StartAddressOfRawData));
}

ThreadBlock* threadBlock()
{
    // The thread environment block (at gs) keeps at 0x58 its pointer to the thread's static TLS blocks, one per
    // module. Read in assembly: the compiler's own reading of gs trips its array-bounds warning.
    unsigned char* const* blocks;
    asm("movq %%gs:0x58, %0" : "=r"(blocks));
    return reinterpret_cast<ThreadBlock*>(blocks[_tls_index] + blockOffset());
}

// Gives the object its place in the thread block. The compiler's records are never larger than the block allows
// for the built DLLs; an object beyond it stays without a place.
std::uintptr_t placeObject(ThreadLocalObject* object)
{
    AcquireSRWLockExclusive(&places.lock);
    std::uintptr_t index = object->index;
    if (index == 0 && places.count < kMostThreadLocals && object->align <= kThreadBlockAlignment) {
        // The copies are aligned to 16, the data within them need not be.
        const std::size_t skew = (blockOffset() + offsetof(ThreadBlock, bytes)) % kThreadBlockAlignment;
        const std::size_t align = object->align ? object->align : 1;
        const std::size_t offset = (skew + places.used + align - 1) / align * align - skew;
        if (offset <= kThreadBlockBytes && object->size <= kThreadBlockBytes - offset) {
            places.offsets[places.count] = static_cast<std::uint32_t>(offset);
            places.used = offset + object->size;
            index = ++places.count;
            __atomic_store_n(&object->index, index, __ATOMIC_RELEASE);
        }
    }
    ReleaseSRWLockExclusive(&places.lock);
    return index;
}

// Gives back what the DLL's runtime holds for the process: the further tables of recursive locks and the C++
// runtime's reserve for exceptions thrown when memory is short. Made first among the DLL's statics, so that it is
// destroyed last, when the DLL is unloaded or the process ends.
struct RuntimeRelease
{
    RuntimeRelease() = default;
    RuntimeRelease(const RuntimeRelease&) = delete;
    RuntimeRelease& operator=(const RuntimeRelease&) = delete;
    ~RuntimeRelease();
};

__attribute__((init_priority(101))) RuntimeRelease runtimeRelease;

} // namespace

namespace __gnu_cxx {
void __freeres() noexcept;
} // namespace __gnu_cxx

namespace {

RuntimeRelease::~RuntimeRelease()
{
    // A process that ends takes everything back itself, and its other threads were stopped wherever they were,
    // perhaps holding a lock.
    if (RtlDllShutdownInProgress())
        return;
    RecursiveLockTable* table = std::exchange(firstRecursiveLocks.next, nullptr);
    while (table)
        std::free(std::exchange(table, table->next));
    __gnu_cxx::__freeres();
}

} // namespace

extern "C" {

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* /*attributes*/)
{
    *mutex = kNormalMutex;
    return 0;
}

int pthread_mutex_destroy(pthread_mutex_t* mutex)
{
    if (RecursiveLock* lock = recursiveLock(*mutex)) {
        InterlockedExchange(&lock->taken, 0);
        *mutex = kRecursiveMutex;
    }
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    const pthread_mutex_t value = __atomic_load_n(mutex, __ATOMIC_ACQUIRE);
    RecursiveLock* lock = value == kRecursiveMutex ? claimRecursiveLock(mutex) : recursiveLock(value);
    if (value == kRecursiveMutex && !lock)
        return ENOMEM;
    if (lock) {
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

int pthread_mutex_unlock(pthread_mutex_t* mutex)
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

int pthread_cond_wait(pthread_cond_t* cond, pthread_mutex_t* mutex)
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

int pthread_cond_broadcast(pthread_cond_t* cond)
{
    WakeAllConditionVariable(condition(cond));
    return 0;
}

int pthread_once(pthread_once_t* once, void (*routine)())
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
        pthread_once_t* once;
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

int clock_gettime(clockid_t clock, timespec* time)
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
    if (index == 0)
        index = placeObject(object);
    // Without a place the object cannot exist; the check of the built DLLs keeps every one within the block.
    if (index == 0)
        __builtin_trap();
    ThreadBlock* const block = threadBlock();
    void* const value = block->bytes + places.offsets[index - 1];
    const std::uint64_t bit = std::uint64_t{1} << (index - 1);
    if (!(block->initialised & bit)) {
        // The loader's copy is zero-filled already.
        if (object->initialValue)
            std::memcpy(value, object->initialValue, object->size);
        block->initialised |= bit;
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
