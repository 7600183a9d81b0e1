#pragma once
// String resources.

#include <windows.h>

#include <string>

namespace qpe {

// A string resource of any length.
std::wstring LoadResourceString(HINSTANCE instance, UINT id);

} // namespace qpe
