/*
 * Converts text through the Windows conversion calls, first asking for the size and then filling a
 * string of that size, and turns system error numbers into messages. toAnsi() refuses text it
 * cannot represent exactly, while the other conversions return an empty string when the system
 * gives no size.
 */
#include "text.h"

#include "host_error.h"

#include "foundation/owners.h"

#include <windows.h>

namespace qpe::host {

std::optional<std::string> toAnsi(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    BOOL lossy = FALSE;
    // WC_NO_BEST_FIT_CHARS stops the system from quietly substituting a similar character, so that
    // a character without an exact form sets `lossy`.
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy)
        return std::nullopt;
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, &lossy);
    if (lossy)
        return std::nullopt;
    return result;
}

std::wstring fromAnsi(const char* text)
{
    // A length of -1 reads up to the terminator and counts it: "abc" gives 4, and the resize below
    // leaves 3. Size 1 is an empty text and 0 a failure.
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 1)
        return {};
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, result.data(), size);
    result.resize(static_cast<std::size_t>(size - 1));
    return result;
}

std::string toUtf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    // An explicit length means no terminator is counted, so the size is exactly that of the
    // result.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                            nullptr);
    return result;
}

std::wstring systemMessage(unsigned long error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The system allocated this buffer; the owner releases it after the message has been copied.
    const UniqueLocal owner(text);
    std::wstring message = length ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    // "Access is denied." with its line break becomes "Access is denied", ready to stand inside a
    // longer line.
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return message;
}

} // namespace qpe::host
