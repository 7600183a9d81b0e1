#pragma once
// The test program's own operator new and delete, for test programs that link the test_heap library. Outside the
// two scopes below they pass every block on to malloc and free; a block is filled with garbage as it is released,
// so that what is read after its release never reads as what it was.

#include <cstdint>

namespace qpe::test {

// The blocks that operator new handed out and operator delete has not yet taken back.
std::int64_t liveAllocations();

// While it lives, every block that operator new hands out ends right before a page the process may not touch, and
// the few bytes between the block's end and that page (left by the 16-byte alignment) are not zero. A read past the
// end of a block, also one that looks for a terminating zero, stops the program at once.
class GuardedBlocks
{
public:
    GuardedBlocks();
    GuardedBlocks(const GuardedBlocks&) = delete;
    GuardedBlocks& operator=(const GuardedBlocks&) = delete;
    ~GuardedBlocks();
};

// While it lives, the allocation numbered failAt (counted from 1) throws std::bad_alloc, or gives null where the
// caller asked for no exception; made() tells how many allocations were asked for.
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
