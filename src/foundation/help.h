#pragma once
// The help file of the options dialogs, in the language of the user interface.

#include <cstddef>
#include <cstdint>
#include <string>
#include <windows.h>

namespace qpe {

// Where the suite registers its help files, under HKEY_LOCAL_MACHINE.
inline constexpr wchar_t kHelpKey[] = L"Software\\Halvex Corvalis\\Suite ZR 4.0\\Shared\\Help";

// The language id of the first language whose global atom the host announced; 0 when none.
std::uint16_t FindLanguageAtom();
// The two-letter code of a language id of the atom table (0: the announced language).
bool LanguageCodeFromAtoms(wchar_t* code, std::size_t codeChars, std::uint16_t languageId);
// The announced language's code, else the Windows profile's language abbreviation.
bool GetUiLanguageCode(wchar_t* code, std::size_t codeChars);

// The registered folder of the language, the base name and ".chm". False when no folder is registered for the
// language or the path does not fit.
bool GetHelpFilePath(wchar_t* path, std::size_t pathChars);
// Opens the help file at a topic.
bool ShowHelpTopic(HWND owner, std::uint32_t contextId);

// Where the HTML help control is loaded from: its registered server path, else the system folder.
std::wstring HelpControlPath();

} // namespace qpe
