#pragma once
// A private registry for a test: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE stand for two empty keys of this process
// while it lives, and are removed afterwards.

#include "foundation/owners.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace qpe::testing {

class ScratchRegistry
{
    static constexpr wchar_t kScratchRoot[] = L"Software\\qpe-scratch-registry";

public:
    ScratchRegistry()
    {
        path_ = std::wstring(kScratchRoot) + L"\\" + std::to_wstring(GetCurrentProcessId());
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (path_ + L"\\user").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, user_.put(), nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (path_ + L"\\machine").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, machine_.put(), nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, user_.get()), ERROR_SUCCESS);
        EXPECT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_.get()), ERROR_SUCCESS);
    }
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;
    ~ScratchRegistry()
    {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        user_.reset();
        machine_.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        // Other test programs may be using the root at the same time; it goes only once it is empty.
        RegDeleteKeyW(HKEY_CURRENT_USER, kScratchRoot);
    }

    // Creates root\subkey (seen through the override) and sets a value in it.
    static void set(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD type, const void* data, DWORD size)
    {
        UniqueRegKey key;
        ASSERT_EQ(RegCreateKeyExW(root, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }
    static void setString(HKEY root, const wchar_t* subkey, const wchar_t* name, const std::wstring& value)
    {
        set(root, subkey, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    static void setDWORD(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD value)
    {
        set(root, subkey, name, REG_DWORD, &value, sizeof value);
    }

private:
    std::wstring path_;
    UniqueRegKey user_;
    UniqueRegKey machine_;
};

} // namespace qpe::testing
