#pragma once
// The test program's own operator new and delete: they count the blocks alive, and can fail a chosen allocation.

#include <cstdint>

namespace qpe::test {

std::int64_t liveAllocations();

// While it lives, the allocation numbered failAt (counted from 1) throws std::bad_alloc; made() tells how many
// allocations were asked for.
class FailingAllocation
{
public:
    explicit FailingAllocation(std::int64_t failAt);
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
    ~FailingAllocation();
    std::int64_t made() const;
};

} // namespace qpe::test
