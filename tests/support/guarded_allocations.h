#pragma once
// A heap for one loaded module: its calls of the runtime's malloc, calloc, realloc and free go through the test.
// While it is switched on, every block the module allocates ends right before a no-access page, and the bytes between
// its end and the page (at most 15, to keep the alignment) are not zero, so that a text read past its block runs
// into the page. Once installed it stays for the life of the program, since blocks it gave out may be freed at exit.

#include "import_patch.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <unordered_map>

namespace qpe::test {

class GuardedAllocations
{
public:
    // Installs the heap in the module on the first call; every later call must name the same module.
    static GuardedAllocations& of(HMODULE module);

    std::atomic<bool> on{false};

private:
    explicit GuardedAllocations(HMODULE module);
    static GuardedAllocations& installed(HMODULE module = nullptr);

    void* guarded(std::size_t size);

    static void* __cdecl allocate(std::size_t size);
    static void* __cdecl allocateZeroed(std::size_t count, std::size_t size);
    static void* __cdecl reallocate(void* block, std::size_t size);
    static void __cdecl release(void* block);

    struct Allocation
    {
        BYTE* base;
        std::size_t size;
    };
    HMODULE module_;
    ImportPatch malloc_, calloc_, realloc_, free_;
    std::mutex lock_;
    std::unordered_map<void*, Allocation> blocks_;
};

} // namespace qpe::test
