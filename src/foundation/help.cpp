#include "foundation/help.h"

#include "foundation/owners.h"
#include "foundation/settings.h"
#include "foundation/syscalls.h"
#include "foundation/text.h"

#include <cwchar>
#include <mutex>
#include <string>

namespace qpe {

namespace {

struct LanguageAtom
{
    std::uint16_t languageId;
    const wchar_t* atomName;
    const wchar_t* code;
};

// The languages a host can announce by a global atom, in the order they are looked for.
constexpr LanguageAtom kLanguageAtoms[] = {
    {7, L"MBWLCID7", L"de"},   {9, L"MBWLCID9", L"en"},   {12, L"MBWLCID12", L"fr"},
    {16, L"MBWLCID16", L"it"}, {17, L"MBWLCID17", L"jp"},
};

constexpr std::size_t kCodeChars = 256;
constexpr std::size_t kLanguageCodeTaken = 3;
constexpr std::size_t kProfileChars = 257;
constexpr UINT kHelpContext = 15; // HH_HELP_CONTEXT
constexpr wchar_t kHelpControlServer[] = L"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

using HtmlHelpFn = HWND(WINAPI*)(HWND, const wchar_t*, UINT, DWORD_PTR);

std::wstring systemFolderFile(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    return std::wstring(folder, n) + L"\\" + name;
}

std::wstring registeredServer(HKEY classes)
{
    UniqueRegKey key;
    if (RegOpenKeyExW(classes, kHelpControlServer, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return {};
    RegistryValue value;
    if (ReadRegistryValue(key.get(), nullptr, value) != WinError::ok ||
        (value.type != REG_SZ && value.type != REG_EXPAND_SZ))
        return {};
    const std::wstring path = RegistryText(value);
    if (path.size() >= MAX_PATH)
        return {};
    if (value.type == REG_EXPAND_SZ) {
        wchar_t expanded[MAX_PATH];
        const DWORD n = ExpandEnvironmentStringsW(path.c_str(), expanded, MAX_PATH);
        return n > 0 && n <= MAX_PATH ? std::wstring(expanded) : std::wstring();
    }
    return path;
}

// The help window belongs to the control, so the control stays loaded once it was loaded.
HtmlHelpFn htmlHelp()
{
    static std::once_flag once;
    static UniqueModule control;
    std::call_once(once, [] {
        const std::wstring path = HelpControlPath();
        if (!path.empty())
            control.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    });
    if (!control)
        return nullptr;
    return reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(control.get(), "HtmlHelpW")));
}

} // namespace

std::uint16_t FindLanguageAtom()
{
    for (const auto& row : kLanguageAtoms) {
        if (GlobalFindAtomW(row.atomName) != 0)
            return row.languageId;
    }
    return 0;
}

bool LanguageCodeFromAtoms(wchar_t* code, std::size_t codeChars, std::uint16_t languageId)
{
    if (!code || codeChars == 0)
        return false;
    if (languageId == 0)
        languageId = FindLanguageAtom();
    for (const auto& row : kLanguageAtoms) {
        if (row.languageId == languageId) {
            SafeCopyNW(code, codeChars, row.code, kLanguageCodeTaken);
            return true;
        }
    }
    return false;
}

bool GetUiLanguageCode(wchar_t* code, std::size_t codeChars)
{
    if (LanguageCodeFromAtoms(code, codeChars, 0))
        return true;
    if (!code || codeChars == 0)
        return false;
    const auto chars = static_cast<DWORD>(std::min(codeChars, kProfileChars));
    return GetProfileStringAW(L"intl", L"sLanguage", L"", code, chars) > 0;
}

bool GetHelpFilePath(wchar_t* path, std::size_t pathChars)
{
    if (!path || pathChars == 0)
        return false;
    path[0] = L'\0';
    wchar_t code[kCodeChars] = {};
    GetUiLanguageCode(code, kCodeChars);
    std::size_t n = std::wcslen(code);

    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kHelpKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return false;
    WideArray baseName;
    detail::ReadStringValue(key.get(), L"BaseName", baseName);
    WideArray folder;
    // A three-letter code is tried whole, then by its first two letters.
    for (; n >= 2; --n) {
        code[n] = L'\0';
        if (detail::ReadStringValue(key.get(), code, folder) == WinError::ok && folder)
            break;
    }
    if (!folder)
        return false;
    const std::wstring helpFile = std::wstring(folder.get()) + (baseName ? baseName.get() : L"") + L".chm";
    if (helpFile.size() >= pathChars)
        return false;
    SafeCopyW(path, pathChars, helpFile.c_str());
    return true;
}

bool ShowHelpTopic(HWND owner, std::uint32_t contextId)
{
    wchar_t path[MAX_PATH * 2];
    if (!GetHelpFilePath(path, std::size(path)))
        return false;
    const HtmlHelpFn show = htmlHelp();
    if (!show)
        return false;
    show(owner, path, kHelpContext, contextId);
    return true;
}

std::wstring HelpControlPath()
{
    const std::wstring registered = registeredServer(HKEY_CLASSES_ROOT);
    // Only a full path is taken as it stands; a bare name is never left to the search order.
    if (registered.size() > 2 && registered[1] == L':' && registered[2] == L'\\' &&
        GetFileAttributesW(registered.c_str()) != INVALID_FILE_ATTRIBUTES)
        return registered;
    return systemFolderFile(L"hhctrl.ocx");
}

} // namespace qpe
