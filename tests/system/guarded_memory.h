#pragma once
// A copy of some bytes that ends right before a page the process may not touch, so that a read one byte past the
// end stops the program at once instead of reading what happens to lie there.

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace qpe::test {

class GuardedCopy
{
public:
    GuardedCopy(const void* data, std::size_t size) : size_(size)
    {
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        const std::size_t page = system.dwPageSize;
        const std::size_t dataPages = (size + page - 1) / page;
        span_ = (dataPages + 1) * page;
        base_ = static_cast<BYTE*>(VirtualAlloc(nullptr, span_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (!base_)
            throw std::runtime_error("no memory for a guarded copy");
        DWORD previous = 0;
        VirtualProtect(base_ + dataPages * page, page, PAGE_NOACCESS, &previous);
        data_ = base_ + dataPages * page - size;
        if (size)
            std::memcpy(data_, data, size);
    }
    ~GuardedCopy() { VirtualFree(base_, 0, MEM_RELEASE); }
    GuardedCopy(const GuardedCopy&) = delete;
    GuardedCopy& operator=(const GuardedCopy&) = delete;

    BYTE* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    BYTE* base_ = nullptr;
    BYTE* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t span_ = 0;
};

} // namespace qpe::test
