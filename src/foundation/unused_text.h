#pragma once
// No export path calls these: conversions into new copies and caller buffers, path pieces, BSTR copies and byte
// narrowing and widening, beside the text functions of text.h.

#include "foundation/text.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <oleauto.h>

namespace qpe {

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

// A null text or a zero count sets the last error 87 and answers 0.
int WideToAnsiBufferN(const wchar_t* text, std::uint32_t charCount, char* buffer, std::size_t bufferSize);

// Splits a path into drive, folder, name and extension; any buffer may be null (with size 0). Fails with
// ERROR_INSUFFICIENT_BUFFER, leaving every buffer empty, when a piece does not fit; otherwise 0.
int SplitPathW(const wchar_t* path, wchar_t* drive, std::size_t driveChars, wchar_t* folder, std::size_t folderChars,
               wchar_t* name, std::size_t nameChars, wchar_t* extension, std::size_t extensionChars);
// Joins the pieces into buffer; a path that does not fit fails with ERROR_INSUFFICIENT_BUFFER and leaves it empty.
int MakePathW(wchar_t* buffer, std::size_t bufferChars, const wchar_t* drive, const wchar_t* folder,
              const wchar_t* name, const wchar_t* extension);

// A zero-filled copy of length + 1 characters. The BSTR's length, -1 when no memory, 0 and a null copy for null.
int CopyBstrW(BSTR text, WideArray& copy);
// SysAllocString that accepts null (and gives null).
BSTR SafeSysAllocString(const wchar_t* text);

// The low byte of each 16-bit unit; needs outBytes >= inBytes / 2. Answers false when the output is too small.
bool NarrowBytes(const void* in, std::size_t inBytes, void* out, std::size_t outBytes);
// Each byte followed by a zero byte; needs outBytes >= inBytes * 2.
bool WidenBytes(const void* in, std::size_t inBytes, void* out, std::size_t outBytes);
// A length where a null string counts as empty.
std::size_t SafeLengthA(const char* text);

} // namespace qpe
