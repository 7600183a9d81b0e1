#pragma once
// Memory that ends right before a page the process may not touch, so that a read one byte past the end stops the
// program at once instead of reading what happens to lie there.

#include <windows.h>

#include <cstddef>

namespace qpe::test {

// Pages reserved and committed so that `size` bytes, rounded up to a multiple of `alignment`, end right before a
// last page that may not be touched: the block begins at data and takes room bytes. Base is null when the system has
// no memory for them; VirtualFree(base, 0, MEM_RELEASE) releases them. It allocates nothing else, so a heap may use
// it.
struct GuardedPages
{
    BYTE* base = nullptr;
    BYTE* data = nullptr;
    std::size_t room = 0;
};
GuardedPages ReserveGuarded(std::size_t size, std::size_t alignment = 1) noexcept;

// A copy of some bytes that ends right before the guard page, for as long as it lives.
class GuardedCopy
{
public:
    // With no bytes, data() points at the guard page itself.
    GuardedCopy(const void* data, std::size_t size);
    // `size` zero bytes.
    explicit GuardedCopy(std::size_t size);
    ~GuardedCopy();
    GuardedCopy(const GuardedCopy&) = delete;
    GuardedCopy& operator=(const GuardedCopy&) = delete;

    BYTE* data() const { return pages_.data; }
    std::size_t size() const { return pages_.room; }

    // The bytes stay readable but can no longer be written.
    void makeReadOnly();

private:
    GuardedPages pages_;
};

// Memory the process may not touch at all; reserved once for the life of the program.
const void* NoAccessMemory();

} // namespace qpe::test
