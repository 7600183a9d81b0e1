#pragma once
// What a host that loads and frees the module, or runs jobs on thread after thread, must keep: TLS slots it can still
// take and a working set that stops growing. A run measures after its first cycles and again at the end, prints the
// growth per cycle (so that a regression shows as a figure) and checks it.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace qpe::test {

struct Footprint
{
    // TlsAlloc hands out the lowest free slot, so a slot lost for good moves it up by one.
    DWORD lowestFreeSlot = TLS_OUT_OF_INDEXES;
    std::int64_t workingSet = 0;
    // The bytes in use on the process's heaps, which shows a leak long before it moves the working set by a page.
    std::int64_t heapInUse = 0;
};

Footprint TakeFootprint();

// The working set may grow by at most this much after the first tenth of the cycles.
constexpr std::int64_t kWorkingSetGrowthBound = 4 << 20;
// The heaps may grow by at most this much a cycle on average after the first tenth: a block left behind in every
// cycle is far larger, and it passes the working-set bound for thousands of cycles.
constexpr std::int64_t kHeapGrowthPerCycleBound = 256;

// The number of cycles, unless QPE_LIFETIME_CYCLES asks for another (a longer measurement by hand).
int CyclesToRun(int usual);

// Runs `cycle` `cycles` times, measures after the first tenth and at the end, prints the growth per cycle and checks
// that no TLS slot was lost, that one can still be taken and that the working set and the heaps stayed within their
// bounds.
void ExpectFootprintHolds(const std::string& what, int cycles, const std::function<void()>& cycle);

} // namespace qpe::test
