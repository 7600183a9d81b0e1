#include "foundation/printf.h"

#include <cstdio>
#include <cwchar>
#include <stdio.h>

namespace qpe {

int WidePrintfV(wchar_t* buffer, std::size_t count, const wchar_t* format, va_list args)
{
    if (!buffer || count == 0)
        return -1;
    if (!format) {
        buffer[0] = L'\0';
        return -1;
    }
    // The Windows runtime's own formatter, so that "%s" takes a wide string. It leaves no terminator when the text
    // fills the space given, so it gets one place less than there is.
    const int n = _vsnwprintf(buffer, count - 1, format, args);
    if (n < 0) {
        buffer[0] = L'\0';
        return -1;
    }
    buffer[n] = L'\0';
    return n;
}

int WidePrintf(wchar_t* buffer, std::size_t count, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = WidePrintfV(buffer, count, format, args);
    va_end(args);
    return n;
}

int NarrowPrintfV(char* buffer, std::size_t size, const char* format, va_list args)
{
    if (!buffer || size == 0)
        return -1;
    if (!format) {
        buffer[0] = '\0';
        return -1;
    }
    const int n = std::vsnprintf(buffer, size, format, args);
    if (n < 0 || static_cast<std::size_t>(n) >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return n;
}

int NarrowPrintf(char* buffer, std::size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = NarrowPrintfV(buffer, size, format, args);
    va_end(args);
    return n;
}

std::wstring WideFormatV(const wchar_t* format, va_list args)
{
    if (!format)
        return {};
    va_list measure;
    va_copy(measure, args);
    const int length = _vscwprintf(format, measure);
    va_end(measure);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int n = WidePrintfV(text.data(), text.size(), format, args);
    text.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return text;
}

std::wstring WideFormat(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring text = WideFormatV(format, args);
    va_end(args);
    return text;
}

} // namespace qpe
