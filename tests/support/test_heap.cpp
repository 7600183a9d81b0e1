/*
 * Replaces the program's global operator new and delete. The operators here funnel into allocate
 * and release, which keep a count of live blocks. A block comes from guarded pages while a
 * GuardedBlocks scope is open, and otherwise from malloc. A table of reservations lets release
 * tell the two kinds apart, so a block may outlive the scope it was made in.
 */
#include "test_heap.h"

#include "guarded_memory.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {

constexpr std::size_t kAlignment = 16;
constexpr unsigned char kTailFiller = 0xAB;
constexpr unsigned char kReleasedFiller = 0xDD;
// Blocks handed out while guarded and not yet released; a block beyond this many comes from malloc.
constexpr std::size_t kMostGuardedBlocks = 4096;

std::atomic<int> guardedScopes{0};
std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> counted{0};
std::atomic<std::int64_t> failAt{0}; // 0: no allocation fails

SRWLOCK tableLock = SRWLOCK_INIT;
// A fixed array, because a container that grew would call operator new from inside remember, with
// tableLock already held.
std::array<void*, kMostGuardedBlocks> guardedBases{}; // the reservations, null where free
std::atomic<std::size_t> guardedCount{0};

bool remember(void* base)
{
    AcquireSRWLockExclusive(&tableLock);
    for (auto& slot : guardedBases) {
        if (!slot) {
            slot = base;
            ++guardedCount;
            ReleaseSRWLockExclusive(&tableLock);
            return true;
        }
    }
    ReleaseSRWLockExclusive(&tableLock);
    return false;
}

// The reservation that holds the block, taken out of the table; null for a block of malloc.
void* forget(void* block)
{
    if (guardedCount == 0)
        return nullptr;
    // A guarded block need not start at its reservation's base, so the system is asked for the
    // base, which is what the table holds.
    MEMORY_BASIC_INFORMATION region{};
    if (!VirtualQuery(block, &region, sizeof region))
        return nullptr;
    AcquireSRWLockExclusive(&tableLock);
    for (auto& slot : guardedBases) {
        if (slot && slot == region.AllocationBase) {
            slot = nullptr;
            --guardedCount;
            ReleaseSRWLockExclusive(&tableLock);
            return region.AllocationBase;
        }
    }
    ReleaseSRWLockExclusive(&tableLock);
    return nullptr;
}

void* allocateGuarded(std::size_t size)
{
    const auto pages = qpe::test::ReserveGuarded(size, kAlignment);
    if (!pages.base)
        return nullptr;
    if (!remember(pages.base)) {
        VirtualFree(pages.base, 0, MEM_RELEASE);
        return nullptr;
    }
    // Must come before the caller writes to the block. With 16-byte alignment, a 20-byte block
    // leaves 12 filler bytes behind it.
    std::memset(pages.data, kTailFiller, pages.room);
    return pages.data;
}

void* allocate(std::size_t size)
{
    // Counting runs only while failAt is set. With failAt 3, the third call throws before live
    // changes, and the fourth succeeds again.
    if (failAt > 0 && ++counted == failAt)
        throw std::bad_alloc();
    void* block = nullptr;
    if (guardedScopes > 0)
        block = allocateGuarded(size);
    // Also reached when guarding failed or the table is full. Zero bytes become one, since
    // malloc(0) may give null, which would be taken for exhaustion.
    if (!block)
        block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    ++live;
    return block;
}

void* allocateNoThrow(std::size_t size) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void release(void* block) noexcept
{
    if (!block)
        return;
    --live;
    // The table decides, not guardedScopes. MEM_RELEASE takes the reservation's base and a size of
    // zero.
    if (void* base = forget(block)) {
        VirtualFree(base, 0, MEM_RELEASE);
        return;
    }
    std::memset(block, kReleasedFiller, _msize(block));
    std::free(block);
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateNoThrow(size);
}
void operator delete(void* block) noexcept
{
    release(block);
}
void operator delete[](void* block) noexcept
{
    release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    release(block);
}

namespace qpe::test {

std::int64_t liveAllocations()
{
    return live;
}

GuardedBlocks::GuardedBlocks()
{
    ++guardedScopes;
}

GuardedBlocks::~GuardedBlocks()
{
    --guardedScopes;
}

FailingAllocation::FailingAllocation(std::int64_t at)
{
    // Zeroed before failAt is set, so that earlier counts don't shift the failing allocation.
    counted = 0;
    failAt = at;
}

FailingAllocation::~FailingAllocation()
{
    failAt = 0;
}

std::int64_t FailingAllocation::made() const
{
    return counted;
}

} // namespace qpe::test
