#pragma once
// Fails, for as long as it lives, the n-th block (counted from 1) that a loaded module asks of its runtime's heap
// through malloc, calloc, realloc or _aligned_malloc; the module's operator new comes down to malloc.
//
//   const FailingAllocations failing(module, 3);
//   ... ; failing.made() tells how many blocks were asked for.

#include "import_patch.h"

#include <windows.h>

#include <cstdint>
#include <optional>

namespace qpe::test {

class FailingAllocations
{
public:
    FailingAllocations(HMODULE module, std::int64_t failAt);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    std::int64_t made() const;

private:
    ImportPatch malloc_, calloc_, realloc_;
    std::optional<ImportPatch> alignedMalloc_; // when the module imports it
};

} // namespace qpe::test
