#pragma once
// No export path uses this: a registry value written, beside the readers of files.h.

#include "foundation/status.h"

#include <windows.h>

namespace qpe {

// Creates or opens root\subkey and writes the value as a REG_DWORD.
WinError RegWriteDWORD(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD value);

} // namespace qpe
