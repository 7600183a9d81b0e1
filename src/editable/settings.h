#pragma once
// Where the editable format's settings live in the registry, below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, and the
// page-height settings that its initialisation reads there.

namespace qpe {

class RTFEditableExporter;

inline constexpr wchar_t kEditableSettingsKey[] =
    L"Software\\Halvex Corvalis\\Suite ZR 4.0\\Vantrel Reports\\Export\\RTFEditable";
// The switches of the debugging outputs.
inline constexpr wchar_t kEditableDebugKey[] =
    L"Software\\Halvex Corvalis\\Suite ZR 4.0\\Vantrel Reports\\Export\\RTFEditable\\Debug";

inline constexpr wchar_t kEliminateBlankLinesValue[] = L"EliminateBlankLinesToFitPage";
inline constexpr wchar_t kPageHeightErrorFactorValue[] = L"PageHeightErrorFactor";

// Hands the stored page-height settings to the exporter; without a stored switch it keeps its own.
void ReadPageHeightSettings(RTFEditableExporter& exporter);

} // namespace qpe
