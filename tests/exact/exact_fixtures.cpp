/*
 * Gives a test a private registry and reads files back whole. The sandbox makes two volatile keys
 * below a path that holds the process id, then maps the machine and user roots onto them, so code
 * under test that opens either root lands there. The setters reach the settings key through
 * settingsKey and close it themselves. The mapping holds for the whole process, so sandboxes must
 * not overlap: the first destructor would lift it for both.
 */
#include "exact_fixtures.h"

#include <fstream>
#include <sstream>

namespace qpe::test {

RegistrySandbox::RegistrySandbox()
{
    base_ = L"Software\\QpeExactTests\\" + std::to_wstring(GetCurrentProcessId());
    RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + L"\\machine").c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                    nullptr, &machine_, nullptr);
    RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + L"\\user").c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                    nullptr, &user_, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_);
    RegOverridePredefKey(HKEY_CURRENT_USER, user_);
}

RegistrySandbox::~RegistrySandbox()
{
    // The mapping must go first: base_ lies below the real HKEY_CURRENT_USER, and the delete would
    // otherwise look for it inside user_.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(machine_);
    RegCloseKey(user_);
    RegDeleteTreeW(HKEY_CURRENT_USER, base_.c_str());
}

// Creates the key when it is absent; the caller closes it. A root other than HKEY_LOCAL_MACHINE
// means the user key.
HKEY RegistrySandbox::settingsKey(HKEY root)
{
    HKEY key = nullptr;
    RegCreateKeyExW(root == HKEY_LOCAL_MACHINE ? machine_ : user_, kExactSettingsKey, 0, nullptr, REG_OPTION_VOLATILE,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

void RegistrySandbox::setString(HKEY root, const wchar_t* name, const wchar_t* value)
{
    HKEY key = settingsKey(root);
    // The size counts the terminator: L"2" is stored as 4 bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void RegistrySandbox::setDWORD(HKEY root, const wchar_t* name, DWORD value)
{
    HKEY key = settingsKey(root);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

void RegistrySandbox::set(HKEY root, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = settingsKey(root);
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void RegistrySandbox::remove(HKEY root, const wchar_t* name)
{
    HKEY key = settingsKey(root);
    RegDeleteValueW(key, name);
    RegCloseKey(key);
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace qpe::test
