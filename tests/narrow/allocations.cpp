/*
 * Replaces the test program's operator new and delete, so that tests can compare the number of
 * live blocks and make one allocation fail. The forms defined here share one pair of helpers over
 * malloc and free and a set of global counters. The guard object arms the failure for its
 * lifetime, and allocations made meanwhile on other threads count too.
 */
#include "allocations.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {

std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> counted{0};
std::atomic<std::int64_t> failAt{0}; // 0: no allocation fails

void* allocate(std::size_t size)
{
    // The count moves only while armed. With failAt at 3, two allocations pass, the third throws
    // and the fourth passes again.
    if (failAt > 0 && ++counted == failAt)
        throw std::bad_alloc();
    // malloc(0) may return null, which would look like exhausted memory.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    ++live;
    return block;
}

void release(void* block) noexcept
{
    if (!block)
        return;
    --live;
    // What is read after its release reads as garbage, never as what it was.
    std::memset(block, 0xDD, _msize(block));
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
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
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

FailingAllocation::FailingAllocation(std::int64_t at)
{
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
