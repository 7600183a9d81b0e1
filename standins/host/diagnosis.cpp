#include "diagnosis.h"

#include "host_error.h"

#include "foundation/owners.h"

#include <qpe/ids.h>

#include <oleauto.h>
#include <vector>
#include <wrl/client.h>

namespace qpe::host {
namespace {

std::wstring guidText(const GUID& id)
{
    wchar_t text[40] = {};
    StringFromGUID2(id, text, 40);
    return text;
}

std::wstring takeText(BSTR owned)
{
    const UniqueBstr text(owned);
    return text ? std::wstring(text.get(), SysStringLen(text.get())) : std::wstring();
}

bool fileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The server file registered for a class, or none when the class is not registered in-process.
std::optional<std::wstring> serverOf(const GUID& id)
{
    UniqueRegKey key;
    const std::wstring name = L"CLSID\\" + guidText(id) + L"\\InprocServer32";
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    DWORD size = sizeof path - sizeof path[0];
    if (RegQueryValueExW(key.get(), nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size) != ERROR_SUCCESS)
        return std::wstring();
    return std::wstring(path);
}

std::wstring folderOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

std::wstring systemFolder(UINT (*WINAPI query)(wchar_t*, UINT))
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = query(folder, MAX_PATH);
    return length && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

std::wstring environmentValue(const wchar_t* name)
{
    std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
}

// The names of the DLLs that an image mapped without its imports resolved imports.
std::vector<std::string> importedNames(HMODULE image)
{
    std::vector<std::string> names;
    const auto* base = reinterpret_cast<const BYTE*>(image);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return names;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT)
        return names;
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!directory.VirtualAddress)
        return names;
    for (const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         entry->Name; ++entry)
        names.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
    return names;
}

} // namespace

void clearComError() noexcept
{
    SetErrorInfo(0, nullptr);
}

std::wstring takeComError()
{
    Microsoft::WRL::ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) != S_OK || !info)
        return {};
    BSTR source = nullptr, description = nullptr;
    info->GetSource(&source);
    std::wstring text = takeText(source);
    info->GetDescription(&description);
    const std::wstring what = takeText(description);
    if (what.empty())
        return {};
    return text.empty() ? what : text + L": " + what;
}

std::wstring modellerRegistrationProblem(Format format)
{
    static const struct
    {
        const GUID* id;
        const wchar_t* name;
        bool editableOnly;
    } classes[] = {
        {&CLSID_ExactModeller, L"exact modeller", false},
        {&CLSID_LineModeller, L"line modeller", true},
    };
    for (const auto& c : classes) {
        if (c.editableOnly && format != Format::editable)
            continue;
        const auto server = serverOf(*c.id);
        if (!server)
            return std::wstring(L"the ") + c.name + L" is not registered: register pagemodellers.dll with regsvr32";
        if (!server->empty() && !fileExists(*server) &&
            !SearchPathW(nullptr, server->c_str(), nullptr, 0, nullptr, nullptr))
            return std::wstring(L"the ") + c.name + L" is registered as " + *server + L", which is not there";
    }
    return {};
}

std::wstring temporaryFolderProblem()
{
    wchar_t folder[MAX_PATH + 1] = {};
    if (!GetTempPathW(MAX_PATH + 1, folder))
        return L"there is no temporary folder: " + systemMessage(GetLastError());
    if (GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES)
        return std::wstring(L"the temporary folder ") + folder + L" does not exist";
    wchar_t probe[MAX_PATH] = {};
    if (!GetTempFileNameW(folder, L"rth", 0, probe))
        return std::wstring(L"the temporary folder ") + folder + L" cannot be used: " + systemMessage(GetLastError());
    DeleteFileW(probe);
    return {};
}

std::wstring missingImportOf(const std::wstring& path)
{
    const UniqueModule image(LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
    if (!image)
        return {};
    // Where the module's own imports are looked for: its folder takes the place of the program's.
    const std::wstring searched = folderOf(path) + L";" + systemFolder(GetSystemDirectoryW) + L";" +
                                  systemFolder(GetWindowsDirectoryW) + L";.;" + environmentValue(L"PATH");
    for (const auto& narrow : importedNames(image.get())) {
        const std::wstring name(narrow.begin(), narrow.end());
        if (GetModuleHandleW(name.c_str()) || SearchPathW(searched.c_str(), name.c_str(), nullptr, 0, nullptr, nullptr))
            continue;
        return L"it needs " + name + L", which is neither beside it nor on the search path";
    }
    return {};
}

} // namespace qpe::host
