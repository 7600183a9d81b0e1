/*
 * Writes one DWORD value to the registry, creating its key when needed, and reports the outcome as
 * a WinError.
 */
#include "foundation/unused_files.h"

#include "foundation/owners.h"
#include "foundation/syscalls.h"

namespace qpe {

WinError RegWriteDWORD(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD value)
{
    if (!root || !subkey || !name)
        return WinError::invalidParameter;
    UniqueRegKey key;
    LSTATUS status = RegCreateKeyExAW(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                      key.put(), nullptr);
    // Runs only with an open key, so status keeps the first failure.
    if (status == ERROR_SUCCESS)
        status = RegSetValueExAW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    return winErrorFrom(static_cast<std::uint32_t>(status));
}

} // namespace qpe
