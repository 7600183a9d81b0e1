#pragma once
// Where the page-exact format's settings live in the registry, below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.

namespace qpe {

inline constexpr wchar_t kExactSettingsKey[] = L"Software\\Halvex Corvalis\\Suite ZR 4.0\\Vantrel Reports\\Export\\RTF";

} // namespace qpe
