#include "guarded_memory.h"

#include <cstring>
#include <stdexcept>

namespace qpe::test {
namespace {

std::size_t PageSize()
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return system.dwPageSize;
}

} // namespace

GuardedPages ReserveGuarded(std::size_t size, std::size_t alignment) noexcept
{
    const std::size_t page = PageSize();
    const std::size_t room = (size + alignment - 1) / alignment * alignment;
    const std::size_t dataSpan = (room + page - 1) / page * page;
    auto* base = static_cast<BYTE*>(VirtualAlloc(nullptr, dataSpan + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!base)
        return {};
    DWORD previous = 0;
    if (!VirtualProtect(base + dataSpan, page, PAGE_NOACCESS, &previous)) {
        VirtualFree(base, 0, MEM_RELEASE);
        return {};
    }
    return {base, base + dataSpan - room, room};
}

GuardedCopy::GuardedCopy(std::size_t size) : pages_(ReserveGuarded(size))
{
    if (!pages_.base)
        throw std::runtime_error("no memory for a guarded copy");
}

GuardedCopy::GuardedCopy(const void* data, std::size_t size) : GuardedCopy(size)
{
    if (size)
        std::memcpy(pages_.data, data, size);
}

GuardedCopy::~GuardedCopy()
{
    VirtualFree(pages_.base, 0, MEM_RELEASE);
}

void GuardedCopy::makeReadOnly()
{
    DWORD previous = 0;
    const auto dataSpan = static_cast<std::size_t>(pages_.data + pages_.room - pages_.base);
    if (dataSpan && !VirtualProtect(pages_.base, dataSpan, PAGE_READONLY, &previous))
        throw std::runtime_error("a guarded copy cannot be made read-only");
}

const void* NoAccessMemory()
{
    static const void* const reserved = VirtualAlloc(nullptr, PageSize(), MEM_RESERVE, PAGE_NOACCESS);
    return reserved;
}

} // namespace qpe::test
