#pragma once
// Text inside the module is UTF-16. These are the conversions to and from ANSI text, in the code page chosen when the
// module loads, and bounded copies into caller buffers that always leave a terminated string.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <oleauto.h>

namespace qpe {

// A converted or duplicated text owned by the caller.
using WideArray = std::unique_ptr<wchar_t[]>;
using NarrowArray = std::unique_ptr<char[]>;

// CP_THREAD_ACP on the Windows 9x family with major version 5, else CP_ACP.
UINT ConversionCodePage();

// Widens byteCount bytes of narrow text (-1: up to its terminator) from codePage into buffer of bufferChars
// characters, terminated; the characters written without the terminator. A text that does not fit gives the empty
// string and 0.
int WidenInto(UINT codePage, DWORD flags, const char* text, int byteCount, wchar_t* buffer, std::size_t bufferChars);

// Bounded copies: at most dstChars - 1 characters, always terminated, nothing at all when dstChars is 0. All answer 0.
int SafeCopyW(wchar_t* dst, std::size_t dstChars, const wchar_t* src);
int SafeCopyNW(wchar_t* dst, std::size_t dstChars, const wchar_t* src, std::size_t maxCount);
int SafeCopyA(char* dst, std::size_t dstSize, const char* src);
int SafeCopyNA(char* dst, std::size_t dstSize, const char* src, std::size_t maxCount);
// SafeCopyW or SafeCopyA by the form of the text, for code written once for both.
inline int SafeCopy(wchar_t* dst, std::size_t dstChars, const wchar_t* src)
{
    return SafeCopyW(dst, dstChars, src);
}
inline int SafeCopy(char* dst, std::size_t dstSize, const char* src)
{
    return SafeCopyA(dst, dstSize, src);
}

// Appends src behind the text in dst. A result that would not fit is not cut: dst stays as it was and the answer is
// ERROR_INSUFFICIENT_BUFFER; otherwise 0.
int SafeAppendW(wchar_t* dst, std::size_t dstChars, const wchar_t* src);

// A length where a null string counts as empty.
std::size_t SafeLengthW(const wchar_t* text);

// At most maxCount characters of text as a new terminated copy; null for null.
WideArray DuplicateStringNW(const wchar_t* text, std::size_t maxCount);

} // namespace qpe
