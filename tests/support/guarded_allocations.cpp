#include "guarded_allocations.h"

#include "guarded_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace qpe::test {
namespace {

constexpr std::size_t kAlignment = 16;
constexpr unsigned char kTailFiller = 0xA5;

} // namespace

GuardedAllocations& GuardedAllocations::of(HMODULE module)
{
    auto& me = installed(module);
    if (me.module_ != module)
        throw std::logic_error("the guarded heap is installed in another module");
    return me;
}

// The module's calls that arrive while the heap is being installed wait for it here.
GuardedAllocations& GuardedAllocations::installed(HMODULE module)
{
    static auto* const instance = new GuardedAllocations(module);
    return *instance;
}

GuardedAllocations::GuardedAllocations(HMODULE module)
    : module_(module), malloc_(module, "msvcrt.dll", "malloc", reinterpret_cast<void*>(&allocate)),
      calloc_(module, "msvcrt.dll", "calloc", reinterpret_cast<void*>(&allocateZeroed)),
      realloc_(module, "msvcrt.dll", "realloc", reinterpret_cast<void*>(&reallocate)),
      free_(module, "msvcrt.dll", "free", reinterpret_cast<void*>(&release))
{}

void* GuardedAllocations::guarded(std::size_t size)
{
    const auto pages = ReserveGuarded(std::max<std::size_t>(size, 1), kAlignment);
    if (!pages.base)
        return nullptr;
    std::memset(pages.data + size, kTailFiller, pages.room - size);
    const std::lock_guard lock(lock_);
    blocks_[pages.data] = {pages.base, size};
    return pages.data;
}

void* __cdecl GuardedAllocations::allocate(std::size_t size)
{
    auto& me = installed();
    if (me.on)
        return me.guarded(size);
    return reinterpret_cast<void*(__cdecl*)(std::size_t)>(me.malloc_.original())(size);
}

void* __cdecl GuardedAllocations::allocateZeroed(std::size_t count, std::size_t size)
{
    auto& me = installed();
    if (!me.on)
        return reinterpret_cast<void*(__cdecl*)(std::size_t, std::size_t)>(me.calloc_.original())(count, size);
    if (size && count > SIZE_MAX / size)
        return nullptr;
    void* block = me.guarded(count * size);
    if (block)
        std::memset(block, 0, count * size);
    return block;
}

void* __cdecl GuardedAllocations::reallocate(void* block, std::size_t size)
{
    auto& me = installed();
    std::size_t oldSize = 0;
    BYTE* base = nullptr;
    {
        const std::lock_guard lock(me.lock_);
        const auto it = me.blocks_.find(block);
        if (it != me.blocks_.end()) {
            base = it->second.base;
            oldSize = it->second.size;
        }
    }
    if (!base) {
        if (block || !me.on)
            return reinterpret_cast<void*(__cdecl*)(void*, std::size_t)>(me.realloc_.original())(block, size);
        return me.guarded(size);
    }
    if (size == 0) {
        release(block);
        return nullptr;
    }
    void* moved = allocate(size);
    if (moved)
        std::memcpy(moved, block, std::min(oldSize, size));
    release(block);
    return moved;
}

void __cdecl GuardedAllocations::release(void* block)
{
    auto& me = installed();
    BYTE* base = nullptr;
    {
        const std::lock_guard lock(me.lock_);
        const auto it = me.blocks_.find(block);
        if (it != me.blocks_.end()) {
            base = it->second.base;
            me.blocks_.erase(it);
        }
    }
    if (base)
        VirtualFree(base, 0, MEM_RELEASE);
    else
        reinterpret_cast<void(__cdecl*)(void*)>(me.free_.original())(block);
}

} // namespace qpe::test
