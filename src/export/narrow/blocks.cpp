/*
 * Makes zero-filled copies of text, narrow to wide and wide to narrow, in the code page that
 * narrowCodePage gives both directions. That choice rests on a platform version read once and is
 * kept in chosenCodePage. A copy stays with a BlockOwner until its conversion has succeeded, so a
 * failure frees the block and the caller gets null.
 */
#include "export/narrow/blocks.h"

#include "export/base/options.h"
#include "foundation/owners.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace qpe {

namespace {

// Guards the platform check made when a narrow handle is created.
CriticalSection a2wLock;
std::atomic<UINT> chosenCodePage{0};

const OSVERSIONINFOW& platformVersion()
{
    static const OSVERSIONINFOW version = [] {
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof info;
        GetVersionExW(&info);
        return info;
    }();
    return version;
}

UINT codePageOfPlatform()
{
    const OSVERSIONINFOW& version = platformVersion();
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5 ? CP_THREAD_ACP : CP_ACP;
}

constexpr std::uint32_t kNarrowTempCapacity = 518;

} // namespace

std::byte* allocateBlock(std::size_t bytes)
{
    // The trailing () zeroes the bytes; converted records rely on it, since a pointer not yet
    // filled must read as null on release. A request for 0 bytes still gives a block of its own.
    return new std::byte[bytes == 0 ? 1 : bytes]();
}

void releaseBlock(void* block) noexcept
{
    delete[] static_cast<std::byte*>(block);
}

bool isWindows9x()
{
    return platformVersion().dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

void chooseNarrowCodePage()
{
    std::lock_guard lock(a2wLock);
    chosenCodePage = codePageOfPlatform();
}

UINT narrowCodePage()
{
    // CP_ACP is itself 0, so on a platform that gets CP_ACP the stored value looks like no choice
    // yet, and the choice is made again with the same result.
    if (const UINT page = chosenCodePage)
        return page;
    chooseNarrowCodePage();
    return chosenCodePage;
}

bool A2WString(a2wConverter* /*bridge*/, const char* text, wchar_t** out)
{
    *out = nullptr;
    // A text the process may not read to its end does not convert.
    if (!text || !IsAccessibleText(text))
        return false;
    // Counting the terminator makes the conversion write one too: "abc" gives 4 units, and the
    // wide text never needs more units than the narrow one has bytes.
    const int units = static_cast<int>(std::strlen(text)) + 1;
    BlockOwner<wchar_t> copy(allocateBlockOf<wchar_t>(units));
    if (MultiByteToWideChar(narrowCodePage(), MB_ERR_INVALID_CHARS, text, units, copy.get(), units) == 0)
        return false;
    *out = copy.release();
    return true;
}

wchar_t* A2WStringAlloc(const char* text)
{
    wchar_t* copy = nullptr;
    A2WString(nullptr, text, &copy);
    return copy;
}

namespace {

char* wideToNarrow(const wchar_t* text, std::size_t bytesPerChar, std::size_t extra)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::wcslen(text);
    // For 3 characters W2AString gets 8 bytes and W2AStringAlloc 10. A text that needs more than
    // its block makes the conversion return 0, and the result is null rather than a cut text.
    const std::size_t size = bytesPerChar * length + extra;
    BlockOwner<char> copy(allocateBlockOf<char>(size));
    if (WideCharToMultiByte(narrowCodePage(), 0, text, static_cast<int>(length) + 1, copy.get(), static_cast<int>(size),
                            nullptr, nullptr) == 0)
        return nullptr;
    return copy.release();
}

} // namespace

bool W2AString(a2wConverter* /*bridge*/, const wchar_t* text, char** out)
{
    *out = wideToNarrow(text, 2, 2);
    return *out != nullptr;
}

char* W2AStringAlloc(const wchar_t* text)
{
    return wideToNarrow(text, 3, 1);
}

std::uint32_t GetTempPathWide(std::uint32_t capacity, wchar_t* buffer)
{
    if (!isWindows9x())
        return GetTempPathW(buffer ? capacity : 0, buffer);
    char narrow[kNarrowTempCapacity] = {};
    const DWORD length = GetTempPathA(kNarrowTempCapacity, narrow);
    // GetTempPathA answers with the size it needs when the buffer is too small, so a length at or
    // above the capacity means that narrow holds no path.
    if (length == 0 || length >= kNarrowTempCapacity)
        return 0;
    if (!buffer)
        return length + 1;
    if (capacity == 0)
        return 0;
    const int converted =
        MultiByteToWideChar(CP_ACP, 0, narrow, static_cast<int>(length), buffer, static_cast<int>(capacity - 1));
    buffer[converted] = L'\0';
    return static_cast<std::uint32_t>(converted);
}

} // namespace qpe
