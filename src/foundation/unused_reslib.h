#pragma once
// No export path uses these.
// A localised resource library beside the module.

#include <cstddef>
#include <string>
#include <windows.h>

namespace qpe {

// The version that a resource library's "GetResDllVersion" must answer.
inline constexpr DWORD kResourceLibraryVersion = 0x0A000000;

// Loads baseName + "xx", then + the language code (shortened from the end down to two characters), then + "res",
// each with ".dll", from the module's own folder, accepting only a library of the right version. Counted: each
// successful load needs one ReleaseResourceLibrary.
HMODULE LoadResourceLibrary(HMODULE module, const wchar_t* baseName, const wchar_t* languageCode);
void ReleaseResourceLibrary(HMODULE library);

// The code of a Windows language id: "de", "en", "es", "fr", "it", "jp", "ko", "nl", "pt", "sv", "chs", "cht";
// empty for any other.
std::wstring LanguageCodeOfLangId(LANGID language);
// Loads [lib]baseName + the language's code + ".dll" from the module's folder, with "lib" in front when the module's
// own file name begins with it. Null when it cannot be loaded.
HMODULE LoadLanguageLibrary(HMODULE module, const wchar_t* baseName, LANGID language);
// Frees the library unless it is the module itself.
void FreeLanguageLibrary(HMODULE module, HMODULE library);

} // namespace qpe
