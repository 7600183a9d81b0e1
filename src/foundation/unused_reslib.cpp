/*
 * Finds and loads localised resource libraries from the folder of a given module.
 * LoadResourceLibrary tries several names and checks each library's version, while
 * LoadLanguageLibrary derives a single name from a language id and checks no version. Both build
 * on moduleFile and loadFromFolder and return a handle that the caller must free.
 */
#include "foundation/unused_reslib.h"

#include "foundation/owners.h"
#include "foundation/unused_strutil.h"

#include <cwchar>
#include <vector>

namespace qpe {

namespace {

using VersionFn = DWORD(WINAPI*)();

std::wstring moduleFile(HMODULE module)
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    // A return of MAX_PATH means a truncated path, which is treated like a failure.
    return n == 0 || n >= MAX_PATH ? std::wstring() : std::wstring(path, n);
}

bool hasRightVersion(HMODULE library)
{
    const auto version =
        reinterpret_cast<VersionFn>(reinterpret_cast<void*>(GetProcAddress(library, "GetResDllVersion")));
    return version && version() == kResourceLibraryVersion;
}

HMODULE loadFromFolder(const std::wstring& folder, const std::wstring& name)
{
    // Without a folder the loader would look for the bare name along its own search path.
    if (folder.empty())
        return nullptr;
    const std::wstring path = folder + name + L".dll";
    // With this flag, the library's dependencies are searched for from its own folder first.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace

HMODULE LoadResourceLibrary(HMODULE module, const wchar_t* baseName, const wchar_t* languageCode)
{
    if (!baseName)
        return nullptr;
    const std::wstring folder = PathFolder(moduleFile(module).c_str());
    const std::wstring base(baseName);
    std::vector<std::wstring> names{base + L"xx"};
    const std::wstring code(languageCode ? languageCode : L"");
    // For base "app" and code "deu" the order is appxx, appdeu, appde, appres; a code under two
    // characters adds no name.
    for (std::size_t n = code.size(); n >= 2; --n)
        names.push_back(base + code.substr(0, n));
    names.push_back(base + L"res");
    for (const auto& name : names) {
        UniqueModule library(loadFromFolder(folder, name));
        // A library of the wrong version stays with its owner, and the search goes on; release
        // hands an accepted one to the caller.
        if (library && hasRightVersion(library.get()))
            return library.release();
    }
    return nullptr;
}

void ReleaseResourceLibrary(HMODULE library)
{
    if (library)
        FreeLibrary(library);
}

std::wstring LanguageCodeOfLangId(LANGID language)
{
    switch (PRIMARYLANGID(language)) {
    case LANG_GERMAN:
        return L"de";
    case LANG_ENGLISH:
        return L"en";
    case LANG_SPANISH:
        return L"es";
    case LANG_FRENCH:
        return L"fr";
    case LANG_ITALIAN:
        return L"it";
    case LANG_JAPANESE:
        return L"jp";
    case LANG_KOREAN:
        return L"ko";
    case LANG_DUTCH:
        return L"nl";
    case LANG_PORTUGUESE:
        return L"pt";
    case LANG_SWEDISH:
        return L"sv";
    case LANG_CHINESE: {
        const WORD sub = SUBLANGID(language);
        const bool simplified = sub == SUBLANG_CHINESE_SIMPLIFIED || sub == SUBLANG_CHINESE_SINGAPORE;
        // Every other Chinese sublanguage, the neutral one included, gets the traditional code.
        return simplified ? L"chs" : L"cht";
    }
    default:
        return {};
    }
}

HMODULE LoadLanguageLibrary(HMODULE module, const wchar_t* baseName, LANGID language)
{
    const std::wstring code = LanguageCodeOfLangId(language);
    if (!baseName || code.empty())
        return nullptr;
    const std::wstring own = moduleFile(module);
    const std::wstring ownName = PathFileName(own.c_str());
    // The comparison ignores case, so "LibApp.dll" counts too.
    const bool withLib = ownName.size() >= 3 && _wcsnicmp(ownName.c_str(), L"lib", 3) == 0;
    return loadFromFolder(PathFolder(own.c_str()), (withLib ? L"lib" : L"") + std::wstring(baseName) + code);
}

void FreeLanguageLibrary(HMODULE module, HMODULE library)
{
    // The module may thus stand in as its own language library without losing a reference.
    if (library && library != module)
        FreeLibrary(library);
}

} // namespace qpe
