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

// New copies. The result counts the characters (bytes) converted; for the unsized forms it includes the terminator.
// 0 means failure, a null text or a zero count, and leaves copy null.
int ConvertAnsiToWide(const char* text, WideArray& copy);
int ConvertAnsiToWideN(const char* text, std::uint32_t byteCount, WideArray& copy);
int ConvertWideToAnsi(const wchar_t* text, NarrowArray& copy);
int ConvertWideToAnsiN(const wchar_t* text, std::uint32_t charCount, NarrowArray& copy);

// Converts in either direction into a caller buffer of bufferUnits characters (toWide) or bytes: the forms below.
int ConvertText(bool toWide, const void* text, void* buffer, std::size_t bufferUnits);

// Into caller buffers, terminated behind the converted text; the result counts what was written, 0 on failure.
int AnsiToWideBuffer(const char* text, wchar_t* buffer, std::size_t bufferChars);
int AnsiToWideBufferN(const char* text, std::uint32_t byteCount, wchar_t* buffer, std::size_t bufferChars);
int WideToAnsiBuffer(const wchar_t* text, char* buffer, std::size_t bufferSize);
// Widens byteCount bytes of narrow text (-1: up to its terminator) from codePage into buffer of bufferChars
// characters, terminated; the characters written without the terminator. A text that does not fit gives the empty
// string and 0.
int WidenInto(UINT codePage, DWORD flags, const char* text, int byteCount, wchar_t* buffer, std::size_t bufferChars);
// A null text or a zero count sets the last error 87 and answers 0.
int WideToAnsiBufferN(const wchar_t* text, std::uint32_t charCount, char* buffer, std::size_t bufferSize);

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

// Splits a path into drive, folder, name and extension; any buffer may be null (with size 0). Fails with
// ERROR_INSUFFICIENT_BUFFER, leaving every buffer empty, when a piece does not fit; otherwise 0.
int SplitPathW(const wchar_t* path, wchar_t* drive, std::size_t driveChars, wchar_t* folder, std::size_t folderChars,
               wchar_t* name, std::size_t nameChars, wchar_t* extension, std::size_t extensionChars);
// Joins the pieces into buffer; a path that does not fit fails with ERROR_INSUFFICIENT_BUFFER and leaves it empty.
int MakePathW(wchar_t* buffer, std::size_t bufferChars, const wchar_t* drive, const wchar_t* folder,
              const wchar_t* name, const wchar_t* extension);

// Lengths where a null string counts as empty.
std::size_t SafeLengthW(const wchar_t* text);
std::size_t SafeLengthA(const char* text);

// A zero-filled copy of length + 1 characters. The BSTR's length, -1 when no memory, 0 and a null copy for null.
int CopyBstrW(BSTR text, WideArray& copy);
// SysAllocString that accepts null (and gives null).
BSTR SafeSysAllocString(const wchar_t* text);
// At most maxCount characters of text as a new terminated copy; null for null.
WideArray DuplicateStringNW(const wchar_t* text, std::size_t maxCount);

// The low byte of each 16-bit unit; needs outBytes >= inBytes / 2. Answers false when the output is too small.
bool NarrowBytes(const void* in, std::size_t inBytes, void* out, std::size_t outBytes);
// Each byte followed by a zero byte; needs outBytes >= inBytes * 2.
bool WidenBytes(const void* in, std::size_t inBytes, void* out, std::size_t outBytes);

} // namespace qpe
