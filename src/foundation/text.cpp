#include "foundation/text.h"

#include "foundation/syscalls.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <string_view>

namespace qpe {

namespace {

template <typename Char>
int safeCopy(Char* dst, std::size_t dstChars, const Char* src, std::size_t maxCount)
{
    if (dstChars == 0 || !dst)
        return 0;
    std::size_t n = 0;
    if (src) {
        while (n + 1 < dstChars && n < maxCount && src[n] != Char{}) {
            dst[n] = src[n];
            ++n;
        }
    }
    dst[n] = Char{};
    return 0;
}

} // namespace

int WidenInto(UINT codePage, DWORD flags, const char* text, int byteCount, wchar_t* buffer, std::size_t bufferChars)
{
    if (!buffer || bufferChars == 0)
        return 0;
    if (byteCount < 0)
        byteCount = static_cast<int>(strnlen(text, INT_MAX));
    const int room = static_cast<int>(std::min<std::size_t>(bufferChars - 1, INT_MAX));
    const int n = byteCount == 0 ? 0 : MultiByteToWideChar(codePage, flags, text, byteCount, buffer, room);
    buffer[std::max(n, 0)] = L'\0';
    return std::max(n, 0);
}

int SafeCopyW(wchar_t* dst, std::size_t dstChars, const wchar_t* src)
{
    return SafeCopyNW(dst, dstChars, src, dstChars);
}

int SafeCopyNW(wchar_t* dst, std::size_t dstChars, const wchar_t* src, std::size_t maxCount)
{
    return safeCopy(dst, dstChars, src, maxCount);
}

int SafeCopyA(char* dst, std::size_t dstSize, const char* src)
{
    return SafeCopyNA(dst, dstSize, src, dstSize);
}

int SafeCopyNA(char* dst, std::size_t dstSize, const char* src, std::size_t maxCount)
{
    return safeCopy(dst, dstSize, src, maxCount);
}

int SafeAppendW(wchar_t* dst, std::size_t dstChars, const wchar_t* src)
{
    if (!dst || dstChars == 0)
        return ERROR_INSUFFICIENT_BUFFER;
    const std::size_t used = wcsnlen(dst, dstChars);
    const std::size_t added = SafeLengthW(src);
    if (used == dstChars || added >= dstChars - used)
        return ERROR_INSUFFICIENT_BUFFER;
    std::copy(src, src + added, dst + used);
    dst[used + added] = L'\0';
    return 0;
}

std::size_t SafeLengthW(const wchar_t* text)
{
    return text ? std::wcslen(text) : 0;
}

WideArray DuplicateStringNW(const wchar_t* text, std::size_t maxCount)
{
    if (!text)
        return nullptr;
    const std::size_t length = wcsnlen(text, maxCount);
    WideArray copy(new wchar_t[length + 1]);
    SafeCopyNW(copy.get(), length + 1, text, length);
    return copy;
}

} // namespace qpe
