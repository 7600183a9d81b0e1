#include "foundation/settings.h"

#include "foundation/files.h"
#include "foundation/guard.h"
#include "foundation/printf.h"
#include "foundation/syscalls.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

namespace qpe {

namespace {

constexpr DWORD kBoolChars = 8;
constexpr DWORD kDWORDChars = 18;
constexpr DWORD kFirstStringChars = 256;

bool isTrueWord(const wchar_t* text)
{
    return _wcsicmp(text, L"TRUE") == 0 || _wcsicmp(text, L"YES") == 0;
}

WinError fromLStatus(LSTATUS status)
{
    return winErrorFrom(static_cast<std::uint32_t>(status));
}

} // namespace

WinError ReadRegistryValue(HKEY key, const wchar_t* name, RegistryValue& value)
{
    value.type = REG_NONE;
    value.bytes.clear();
    // The value may grow between asking for its size and reading it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        LSTATUS status = RegQueryValueExAW(key, name, nullptr, &value.type, nullptr, &size);
        if (status != ERROR_SUCCESS)
            return fromLStatus(status);
        if (const WinError e = guardedWinNoMemoryOutOfMemory([&] { value.bytes.assign(size, 0); }); !succeeded(e))
            return e;
        status = RegQueryValueExAW(key, name, nullptr, &value.type, value.bytes.data(), &size);
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS) {
            value.bytes.clear();
            return fromLStatus(status);
        }
        value.bytes.resize(std::min<std::size_t>(size, value.bytes.size()));
        return WinError::ok;
    }
    value.bytes.clear();
    return fromLStatus(ERROR_MORE_DATA);
}

std::wstring RegistryText(const BYTE* bytes, std::size_t size)
{
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (!text.empty())
        std::memcpy(text.data(), bytes, text.size() * sizeof(wchar_t));
    if (const auto end = text.find(L'\0'); end != std::wstring::npos)
        text.resize(end);
    return text;
}

std::wstring RegistryText(const RegistryValue& value)
{
    return RegistryText(value.bytes.data(), value.bytes.size());
}

std::optional<DWORD> RegistryNumber(const RegistryValue& value)
{
    if (value.type != REG_DWORD || value.bytes.size() != sizeof(DWORD))
        return std::nullopt;
    DWORD number = 0;
    std::memcpy(&number, value.bytes.data(), sizeof number);
    return number;
}

namespace detail {

WinError ReadBoolValue(HKEY key, const wchar_t* name, BOOL* value)
{
    *value = FALSE;
    RegistryValue stored;
    if (const WinError status = ReadRegistryValue(key, name, stored); status != WinError::ok)
        return status;
    return guardedWinNoMemoryOutOfMemory([&] {
        if (stored.type == REG_SZ)
            *value = isTrueWord(RegistryText(stored).c_str());
        else if (const auto number = RegistryNumber(stored))
            *value = *number != 0;
    });
}

WinError ReadDWORDValue(HKEY key, const wchar_t* name, DWORD* value)
{
    *value = 0;
    RegistryValue stored;
    if (const WinError status = ReadRegistryValue(key, name, stored); status != WinError::ok)
        return status;
    if (stored.type == REG_SZ)
        return guardedWinNoMemoryOutOfMemory([&] { *value = static_cast<DWORD>(_wtol(RegistryText(stored).c_str())); });
    if (const auto number = RegistryNumber(stored)) {
        *value = *number;
        return WinError::ok;
    }
    return WinError::invalidParameter;
}

WinError ReadStringValue(HKEY key, const wchar_t* name, WideArray& value)
{
    value.reset();
    RegistryValue stored;
    if (const WinError status = ReadRegistryValue(key, name, stored); status != WinError::ok)
        return status;
    return guardedWinNoMemoryOutOfMemory([&] {
        std::wstring text;
        wchar_t digits[12];
        if (stored.type == REG_SZ)
            text = RegistryText(stored);
        else if (const auto number = RegistryNumber(stored); number && WidePrintf(digits, 12, L"%lu", *number) >= 0)
            text = digits;
        else
            fail(WinError::invalidParameter);
        value = DuplicateStringNW(text.c_str(), text.size());
    });
}

std::wstring PathOnDrive(std::wstring_view mappedName, const std::vector<DriveDevice>& drives)
{
    // Some systems answer with the name in the drive-letter namespace already.
    constexpr std::wstring_view dosDevices = L"\\??\\";
    if (mappedName.starts_with(dosDevices) && mappedName.size() > dosDevices.size() + 2 &&
        mappedName[dosDevices.size() + 1] == L':' && mappedName[dosDevices.size() + 2] == L'\\')
        return std::wstring(mappedName.substr(dosDevices.size()));
    for (const auto& drive : drives) {
        const std::wstring_view device = drive.device;
        // The device must end where a path element does: volume 1 is not the start of volume 10.
        if (device.empty() || device.size() >= mappedName.size() || !mappedName.starts_with(device) ||
            mappedName[device.size()] != L'\\')
            continue;
        return drive.drive + std::wstring(mappedName.substr(device.size()));
    }
    return {};
}

} // namespace detail

namespace {

using GetMappedFileNameFn = DWORD(WINAPI*)(HANDLE, void*, wchar_t*, DWORD);

// Loaded from the system folder by its full path, never found by search.
UniqueModule loadSystemLibrary(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || SafeAppendW(path, MAX_PATH, L"\\") != 0 || SafeAppendW(path, MAX_PATH, name) != 0)
        return UniqueModule();
    return UniqueModule(LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

std::vector<detail::DriveDevice> driveDevices()
{
    std::vector<wchar_t> strings(64);
    DWORD n = GetLogicalDriveStringsW(static_cast<DWORD>(strings.size()), strings.data());
    if (n > strings.size()) {
        strings.assign(n + 1, L'\0');
        n = GetLogicalDriveStringsW(static_cast<DWORD>(strings.size()), strings.data());
    }
    std::vector<detail::DriveDevice> drives;
    if (n == 0 || n > strings.size())
        return drives;
    for (const wchar_t* drive = strings.data(); *drive; drive += wcslen(drive) + 1) {
        std::wstring letter(drive);
        if (!letter.empty() && letter.back() == L'\\')
            letter.pop_back();
        wchar_t device[MAX_PATH];
        if (QueryDosDeviceW(letter.c_str(), device, MAX_PATH))
            drives.push_back({letter, device});
    }
    return drives;
}

struct ViewUnmapper
{
    void operator()(void* view) const { UnmapViewOfFile(view); }
};

} // namespace

bool FileNameFromHandle(HANDLE file, wchar_t* name, std::size_t nameChars)
{
    if (!file || file == INVALID_HANDLE_VALUE || !name || nameChars < MAX_PATH)
        return false;
    UniqueHandle mapping(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 1, nullptr));
    if (!mapping)
        return false;
    std::unique_ptr<void, ViewUnmapper> view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 1));
    if (!view)
        return false;
    const UniqueModule psapi = loadSystemLibrary(L"psapi.dll");
    if (!psapi)
        return false;
    const auto getMappedFileName = reinterpret_cast<GetMappedFileNameFn>(
        reinterpret_cast<void*>(GetProcAddress(psapi.get(), "GetMappedFileNameW")));
    if (!getMappedFileName)
        return false;
    wchar_t mapped[MAX_PATH] = {};
    const DWORD n = getMappedFileName(GetCurrentProcess(), view.get(), mapped, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return false;
    const std::wstring path = detail::PathOnDrive(std::wstring_view(mapped, n), driveDevices());
    if (path.empty() || path.size() >= nameChars)
        return false;
    SafeCopyW(name, nameChars, path.c_str());
    return true;
}

// INI file.

CWin32INIFile::~CWin32INIFile()
{
    close();
}

WinError CWin32INIFile::setFilePath(const wchar_t* path)
{
    filePath_ = DuplicateStringW(path);
    return WinError::ok;
}

WinError CWin32INIFile::setSection(const wchar_t* section)
{
    section_ = DuplicateStringW(section);
    return WinError::ok;
}

DWORD CWin32INIFile::read(const wchar_t* name, wchar_t* buffer, DWORD bufferChars) const
{
    buffer[0] = L'\0';
    // Without section, file or name the profile functions would list names instead of reading a value.
    if (!section_ || !filePath_ || !name)
        return 0;
    return GetPrivateProfileStringW(section_.get(), name, L"", buffer, bufferChars, filePath_.get());
}

bool CWin32INIFile::valueExists(const wchar_t* name)
{
    wchar_t text[kBoolChars + 1];
    return read(name, text, kBoolChars + 1) > 0;
}

WinError CWin32INIFile::getBool(const wchar_t* name, BOOL* value)
{
    wchar_t text[kBoolChars + 1];
    if (read(name, text, kBoolChars + 1) == 0)
        return WinError::notFound;
    *value = isTrueWord(text) || _wcsicmp(text, L"Y") == 0 || _wtoi(text) != 0;
    return WinError::ok;
}

WinError CWin32INIFile::getDWORD(const wchar_t* name, DWORD* value)
{
    wchar_t text[kDWORDChars + 1];
    if (read(name, text, kDWORDChars + 1) == 0)
        return WinError::notFound;
    *value = static_cast<DWORD>(_wtol(text));
    return WinError::ok;
}

WinError CWin32INIFile::getString(const wchar_t* name, WideArray& value)
{
    return guardedWinNoMemoryOutOfMemory([&] {
        std::vector<wchar_t> text(kFirstStringChars);
        DWORD n;
        // A text that fills the buffer may have been cut; read again with twice the room.
        while ((n = read(name, text.data(), static_cast<DWORD>(text.size()))) >= text.size() - 1)
            text.assign(text.size() * 2, L'\0');
        if (n == 0)
            fail(WinError::notFound);
        value = DuplicateStringNW(text.data(), n);
    });
}

WinError CWin32INIFile::open()
{
    if (!filePath_)
        return WinError::invalidParameter;
    UniqueFile file(CreateFileAW(filePath_.get(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return winErrorFrom(GetLastError());
    wchar_t canonical[MAX_PATH];
    if (FileNameFromHandle(file.get(), canonical, MAX_PATH) && std::wcscmp(canonical, filePath_.get()) != 0)
        filePath_ = DuplicateStringW(canonical);
    return WinError::ok;
}

WinError CWin32INIFile::close()
{
    return WinError::ok;
}

WinError CWin32INIFile::writeText(const wchar_t* name, const wchar_t* text)
{
    if (!section_ || !filePath_ || !name)
        return WinError::generalFailure;
    return WritePrivateProfileStringW(section_.get(), name, text, filePath_.get()) ? WinError::ok
                                                                                   : WinError::generalFailure;
}

WinError CWin32INIFile::setBool(const wchar_t* name, BOOL value)
{
    return writeText(name, value == 1 ? L"TRUE" : L"FALSE");
}

WinError CWin32INIFile::setDWORD(const wchar_t* name, DWORD value)
{
    wchar_t digits[12];
    WidePrintf(digits, 12, L"%lu", value);
    return writeText(name, digits);
}

WinError CWin32INIFile::setString(const wchar_t* name, const wchar_t* value)
{
    return writeText(name, value);
}

// Registry location.

CWin32RegistryLocation::CWin32RegistryLocation(HKEY root, const wchar_t* subkey, REGSAM access)
    : root_(root), subkey_(DuplicateStringW(subkey)), access_(access)
{}

CWin32RegistryLocation::~CWin32RegistryLocation()
{
    close();
}

WinError CWin32RegistryLocation::open()
{
    if (key_)
        return WinError::ok;
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExAW(root_, subkey_.get(), 0, access_, &key);
    if (status == ERROR_SUCCESS)
        key_.reset(key);
    return fromLStatus(status);
}

WinError CWin32RegistryLocation::close()
{
    key_.reset();
    return WinError::ok;
}

bool CWin32RegistryLocation::valueExists(const wchar_t* name)
{
    if (!key_ || (access_ & KEY_QUERY_VALUE) != KEY_QUERY_VALUE)
        return false;
    DWORD type = REG_NONE, size = 0;
    return RegQueryValueExAW(key_.get(), name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}

WinError CWin32RegistryLocation::getBool(const wchar_t* name, BOOL* value)
{
    if (!name || !*name || !value)
        return WinError::invalidParameter;
    if (!key_)
        return WinError::openFailed;
    return detail::ReadBoolValue(key_.get(), name, value);
}

WinError CWin32RegistryLocation::getDWORD(const wchar_t* name, DWORD* value)
{
    if (!key_)
        return WinError::openFailed;
    if (!value)
        return WinError::invalidParameter;
    return detail::ReadDWORDValue(key_.get(), name, value);
}

WinError CWin32RegistryLocation::getString(const wchar_t* name, WideArray& value)
{
    if (!key_)
        return WinError::openFailed;
    return detail::ReadStringValue(key_.get(), name, value);
}

WinError CWin32RegistryLocation::setBool(const wchar_t*, BOOL)
{
    return WinError::ok;
}

WinError CWin32RegistryLocation::setDWORD(const wchar_t*, DWORD)
{
    return WinError::ok;
}

WinError CWin32RegistryLocation::setString(const wchar_t*, const wchar_t*)
{
    return WinError::ok;
}

} // namespace qpe
