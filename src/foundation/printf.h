#pragma once
// Bounded formatted printing. Wide format texts follow the Windows runtime's conventions, in which "%s" is a wide
// string (and "%hs" a narrow one), whatever the C library of the build would make of them.

#include <cstdarg>
#include <cstddef>
#include <string>

namespace qpe {

// Formats into buffer, at most count characters with the terminator. The characters written without the terminator,
// or -1 when the text does not fit; buffer then holds the empty string.
int WidePrintf(wchar_t* buffer, std::size_t count, const wchar_t* format, ...);
int WidePrintfV(wchar_t* buffer, std::size_t count, const wchar_t* format, va_list args);

// The same for narrow texts and size bytes.
int NarrowPrintf(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(gnu_printf, 3, 4)));
int NarrowPrintfV(char* buffer, std::size_t size, const char* format, va_list args);

// Formats into a new string of whatever length is needed.
std::wstring WideFormat(const wchar_t* format, ...);
std::wstring WideFormatV(const wchar_t* format, va_list args);

} // namespace qpe
