#pragma once
// Scratch places for tests: a private registry standing in for HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, and a fresh
// folder, both removed afterwards.

#include "foundation/owners.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qpe::testing {

class ScratchRegistry
{
public:
    ScratchRegistry()
    {
        path_ = L"Software\\qpe-foundation-tests\\" + std::to_wstring(GetCurrentProcessId());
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
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\qpe-foundation-tests");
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

class ScratchFolder
{
public:
    ScratchFolder()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        static int counter = 0;
        path_ = std::wstring(temp) + L"qpe-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter) + L"\\";
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    // With the final separator.
    const std::wstring& path() const { return path_; }
    std::wstring file(const wchar_t* name) const { return path_ + name; }

private:
    std::wstring path_;
};

inline std::string readFile(const std::wstring& path)
{
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return "<missing>";
    std::string bytes(GetFileSize(file.get(), nullptr), '\0');
    DWORD read = 0;
    ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    return bytes;
}

inline bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace qpe::testing
