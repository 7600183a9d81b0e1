#pragma once
// Memory and text of the wide records that the bridge makes. Every block is zero-filled, comes from allocateBlock
// and goes back through releaseBlock: the record releasers walk records made of nothing else.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <windows.h>

namespace qpe {

class a2wConverter;

// Throws std::bad_alloc.
std::byte* allocateBlock(std::size_t bytes);
void releaseBlock(void* block) noexcept;

template <typename T>
T* allocateBlockOf(std::size_t count)
{
    return reinterpret_cast<T*>(allocateBlock(count * sizeof(T)));
}

struct BlockRelease
{
    void operator()(void* block) const noexcept { releaseBlock(block); }
};
template <typename T>
using BlockOwner = std::unique_ptr<T, BlockRelease>;

// The code page of narrow texts: CP_THREAD_ACP on Windows NT 5 and later, else CP_ACP. The choice is made again
// whenever a narrow handle is created.
UINT narrowCodePage();
void chooseNarrowCodePage();
// True on the Windows 9x family.
bool isWindows9x();

// New wide copies of length + 1 characters. A text that does not convert in the narrow code page, or that the
// process may not read to its end, fails (false, null copy); a null text gives a null copy and false.
bool A2WString(a2wConverter* bridge, const char* text, wchar_t** out);
wchar_t* A2WStringAlloc(const char* text);
// New narrow copies: of 2 × length + 2 bytes, and of 3 × length + 1 bytes for the alloc form.
bool W2AString(a2wConverter* bridge, const wchar_t* text, char** out);
char* W2AStringAlloc(const wchar_t* text);

// GetTempPathW, except on the Windows 9x family, where the narrow folder is converted. A null buffer only asks for
// the length.
std::uint32_t GetTempPathWide(std::uint32_t capacity, wchar_t* buffer);

} // namespace qpe
