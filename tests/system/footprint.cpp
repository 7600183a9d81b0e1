/*
 * Measures a process's TLS, working-set and heap use around a repeated action, and fails the
 * running test when they grow beyond the bounds. An unmeasured warm-up comes first, so one-time
 * set-up does not count as growth.
 */
#include "footprint.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qpe::test {
namespace {

std::int64_t HeapBytesInUse()
{
    std::vector<HANDLE> heaps(64);
    // The return value is the number of heaps that exist, even when it exceeds the buffer; then
    // the list is fetched again with enough room. The loop below checks both limits because
    // another heap may appear between the two calls.
    DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    if (count > heaps.size()) {
        heaps.resize(count);
        count = GetProcessHeaps(count, heaps.data());
    }
    std::int64_t total = 0;
    for (DWORD i = 0; i < count && i < heaps.size(); ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        // HeapWalk starts at the beginning of a heap only when the entry's lpData is null, hence
        // the zeroed entry for each heap.
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                total += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return total;
}

double PerCycle(std::int64_t growth, int cycles)
{
    return cycles > 0 ? static_cast<double>(growth) / cycles : 0.0;
}

} // namespace

Footprint TakeFootprint()
{
    Footprint footprint;
    footprint.lowestFreeSlot = TlsAlloc();
    if (footprint.lowestFreeSlot != TLS_OUT_OF_INDEXES)
        TlsFree(footprint.lowestFreeSlot);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        footprint.workingSet = static_cast<std::int64_t>(counters.WorkingSetSize);
    footprint.heapInUse = HeapBytesInUse();
    return footprint;
}

int CyclesToRun(int usual)
{
    // Text that is not a number gives 0 from atoi and, like a negative number, falls back to the
    // usual count.
    if (const char* asked = std::getenv("QPE_LIFETIME_CYCLES")) {
        const int cycles = std::atoi(asked);
        if (cycles > 0)
            return cycles;
    }
    return usual;
}

void ExpectFootprintHolds(const std::string& what, int cycles, const std::function<void()>& cycle)
{
    // With 200 cycles, 20 warm up and 180 are measured; below 10 cycles there is no warm-up.
    const int warmUp = cycles / 10;
    for (int i = 0; i < warmUp && !::testing::Test::HasFatalFailure(); ++i)
        cycle();
    const Footprint before = TakeFootprint();
    for (int i = warmUp; i < cycles && !::testing::Test::HasFatalFailure(); ++i)
        cycle();
    const Footprint after = TakeFootprint();

    const int measured = cycles - warmUp;
    // Widened to signed before subtracting, since a lower slot afterwards would wrap around as a
    // DWORD.
    const auto slotsLost = static_cast<long long>(after.lowestFreeSlot) - static_cast<long long>(before.lowestFreeSlot);
    const std::int64_t workingSetGrowth = after.workingSet - before.workingSet;
    const std::int64_t heapGrowth = after.heapInUse - before.heapInUse;
    std::printf("%s: %d cycles after the first %d: %lld TLS slots lost, working set %+lld bytes (%+.1f a cycle), "
                "heap in use %+lld bytes (%+.1f a cycle)\n",
                what.c_str(), measured, warmUp, slotsLost, static_cast<long long>(workingSetGrowth),
                PerCycle(workingSetGrowth, measured), static_cast<long long>(heapGrowth),
                PerCycle(heapGrowth, measured));
    std::fflush(stdout);

    // If slots had run out before both measurements, the difference would be 0 and pass, so this
    // is checked separately.
    EXPECT_NE(after.lowestFreeSlot, static_cast<DWORD>(TLS_OUT_OF_INDEXES)) << what;
    EXPECT_LE(slotsLost, 0) << what;
    EXPECT_LE(workingSetGrowth, kWorkingSetGrowthBound) << what;
    // The bound applies to the total: 180 measured cycles allow 46080 bytes.
    EXPECT_LE(heapGrowth, kHeapGrowthPerCycleBound * measured) << what;
}

} // namespace qpe::test
