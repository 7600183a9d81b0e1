#include "failing_allocations.h"

#include <atomic>
#include <cstddef>
#include <stdexcept>

namespace qpe::test {
namespace {

std::atomic<std::int64_t> counted{0};
std::atomic<std::int64_t> failAt{0}; // 0: none fails

void*(__cdecl* runtimeMalloc)(std::size_t) = nullptr;
void*(__cdecl* runtimeCalloc)(std::size_t, std::size_t) = nullptr;
void*(__cdecl* runtimeRealloc)(void*, std::size_t) = nullptr;
void*(__cdecl* runtimeAlignedMalloc)(std::size_t, std::size_t) = nullptr;

// Counts only while armed, and matches a single value: with failAt 3 the third request fails, the
// fourth succeeds and is still counted. A realloc to size 0 never gets here, so it takes no
// number.
bool failsNow()
{
    return failAt > 0 && ++counted == failAt;
}

void* __cdecl failingMalloc(std::size_t size)
{
    return failsNow() ? nullptr : runtimeMalloc(size);
}

void* __cdecl failingCalloc(std::size_t count, std::size_t size)
{
    return failsNow() ? nullptr : runtimeCalloc(count, size);
}

void* __cdecl failingRealloc(void* block, std::size_t size)
{
    // Shrinking to nothing frees, which never fails.
    return size != 0 && failsNow() ? nullptr : runtimeRealloc(block, size);
}

void* __cdecl failingAlignedMalloc(std::size_t size, std::size_t alignment)
{
    return failsNow() ? nullptr : runtimeAlignedMalloc(size, alignment);
}

template <typename Function>
Function original(const ImportPatch& patch)
{
    return reinterpret_cast<Function>(patch.original());
}

} // namespace

FailingAllocations::FailingAllocations(HMODULE module, std::int64_t at)
    : malloc_(module, "msvcrt.dll", "malloc", reinterpret_cast<void*>(&failingMalloc)),
      calloc_(module, "msvcrt.dll", "calloc", reinterpret_cast<void*>(&failingCalloc)),
      realloc_(module, "msvcrt.dll", "realloc", reinterpret_cast<void*>(&failingRealloc))
{
    // A failed emplace leaves the optional empty, and the other three patches stay in place.
    try {
        alignedMalloc_.emplace(module, "msvcrt.dll", "_aligned_malloc", reinterpret_cast<void*>(&failingAlignedMalloc));
        runtimeAlignedMalloc = original<decltype(runtimeAlignedMalloc)>(*alignedMalloc_);
    } catch (const std::runtime_error&) {
        // The module asks for no aligned blocks.
    }
    runtimeMalloc = original<decltype(runtimeMalloc)>(malloc_);
    runtimeCalloc = original<decltype(runtimeCalloc)>(calloc_);
    runtimeRealloc = original<decltype(runtimeRealloc)>(realloc_);
    // The count is cleared before arming, so the first request counted is number 1.
    counted = 0;
    failAt = at;
}

FailingAllocations::~FailingAllocations()
{
    failAt = 0;
}

std::int64_t FailingAllocations::made() const
{
    return counted;
}

} // namespace qpe::test
