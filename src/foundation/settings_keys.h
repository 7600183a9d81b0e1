#pragma once
// Where the suite keeps the module's settings in the registry, below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, and the
// names of the values that more than one part of the module reads.

namespace qpe {

// Where the help files are registered, under HKEY_LOCAL_MACHINE.
inline constexpr wchar_t kHelpKey[] = L"Software\\Halvex Corvalis\\Suite ZR 4.0\\Shared\\Help";

// The page-exact format's settings.
inline constexpr wchar_t kExactSettingsKey[] = L"Software\\Halvex Corvalis\\Suite ZR 4.0\\Vantrel Reports\\Export\\RTF";

// The editable format's settings, and below them the switches of its debugging outputs.
inline constexpr wchar_t kEditableSettingsKey[] =
    L"Software\\Halvex Corvalis\\Suite ZR 4.0\\Vantrel Reports\\Export\\RTFEditable";
inline constexpr wchar_t kEditableDebugKey[] =
    L"Software\\Halvex Corvalis\\Suite ZR 4.0\\Vantrel Reports\\Export\\RTFEditable\\Debug";

// Values under the editable format's key.
inline constexpr wchar_t kEliminateBlankLinesValue[] = L"EliminateBlankLinesToFitPage";
inline constexpr wchar_t kPageHeightErrorFactorValue[] = L"PageHeightErrorFactor";

} // namespace qpe
