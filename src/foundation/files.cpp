#include "foundation/files.h"

#include "foundation/owners.h"
#include "foundation/settings.h"
#include "foundation/syscalls.h"

#include <algorithm>
#include <cwchar>
#include <new>
#include <string_view>

namespace qpe {

namespace {

constexpr std::uint64_t kLargestWrite = 0xFFFFFFFFu;

WinError lastError()
{
    const DWORD error = GetLastError();
    return error ? winErrorFrom(error) : WinError::generalFailure;
}

// Writes the block in pieces that WriteFile can take.
WinError writeAll(HANDLE file, const void* data, std::uint64_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const auto piece = static_cast<DWORD>(std::min(size, kLargestWrite));
        DWORD written = 0;
        if (!WriteFile(file, bytes, piece, &written, nullptr))
            return lastError();
        if (written < piece)
            return WinError::writeFault;
        bytes += piece;
        size -= piece;
    }
    return WinError::ok;
}

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

bool startsWithNoCase(std::wstring_view text, std::wstring_view start)
{
    return text.size() >= start.size() && _wcsnicmp(text.data(), start.data(), start.size()) == 0;
}

WideArray joined(std::wstring_view first, std::wstring_view second)
{
    WideArray text(new (std::nothrow) wchar_t[first.size() + second.size() + 1]);
    if (text) {
        std::copy(first.begin(), first.end(), text.get());
        std::copy(second.begin(), second.end(), text.get() + first.size());
        text[first.size() + second.size()] = L'\0';
    }
    return text;
}

} // namespace

WinError WriteWholeFile(const wchar_t* path, const void* data, std::uint64_t size)
{
    if (!path || (size && !data))
        return WinError::invalidParameter;
    UniqueFile file(CreateFileAW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return lastError();
    return writeAll(file.get(), data, size);
}

WinError AppendWholeFile(const wchar_t* path, const void* data, std::uint32_t size)
{
    if (!path || (size && !data))
        return WinError::invalidParameter;
    UniqueFile file(CreateFileAW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return lastError();
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(file.get(), zero, nullptr, FILE_END))
        return lastError();
    return writeAll(file.get(), data, size);
}

WideArray DuplicateStringW(const wchar_t* text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::wcslen(text);
    WideArray copy(new wchar_t[length + 1]);
    SafeCopyW(copy.get(), length + 1, text);
    return copy;
}

wchar_t* TrimBlanks(wchar_t* text)
{
    if (!text || !*text)
        return text;
    const std::size_t length = std::wcslen(text);
    std::size_t leading = 0;
    while (leading < length && isBlank(text[leading]))
        ++leading;
    if (leading == length) {
        text[0] = L'\0';
        return text;
    }
    if (leading > 0)
        std::copy(text + leading, text + length + 1, text);
    std::size_t last = length - leading - 1;
    while (last > 0 && isBlank(text[last]))
        --last;
    text[last + 1] = L'\0';
    return text;
}

WinError RegReadBool(HKEY root, const wchar_t* subkey, const wchar_t* name, BOOL* value)
{
    if (!root || !subkey || !name || !value)
        return WinError::invalidParameter;
    *value = FALSE;
    UniqueRegKey key;
    if (const LSTATUS status = RegOpenKeyExAW(root, subkey, 0, KEY_QUERY_VALUE, key.put()); status != ERROR_SUCCESS)
        return winErrorFrom(static_cast<std::uint32_t>(status));
    return detail::ReadBoolValue(key.get(), name, value);
}

WinError RegReadDWORD(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD* value)
{
    if (!root || !subkey || !*subkey || !name || !*name || !value)
        return WinError::invalidParameter;
    *value = 0;
    UniqueRegKey key;
    if (const LSTATUS status = RegOpenKeyExAW(root, subkey, 0, KEY_QUERY_VALUE, key.put()); status != ERROR_SUCCESS)
        return winErrorFrom(static_cast<std::uint32_t>(status));
    return detail::ReadDWORDValue(key.get(), name, value);
}

WinError NormalizeHyperlink(const BSTR* link, WideArray& result)
{
    if (!link || !*link || SysStringLen(*link) == 0)
        return WinError::ok;
    const std::wstring_view text(*link, SysStringLen(*link));
    std::wstring_view scheme;
    if (startsWithNoCase(text, L"www."))
        scheme = L"http://";
    else if (text.find(L'@') != text.npos && text.find_first_of(L"\\/") == text.npos &&
             !startsWithNoCase(text, L"mailto:"))
        scheme = L"mailto:";
    WideArray made = joined(scheme, text);
    if (!made)
        return WinError::notEnoughMemory;
    result = std::move(made);
    return WinError::ok;
}

} // namespace qpe
