#include "foundation/owners.h"
#include "foundation/settings_keys.h"
#include "test_exporter.h"

#include <gtest/gtest.h>
#include <optional>
#include <qpe/exports.h>
#include <string>

namespace qpe {
namespace {

using testing::control;

constexpr wchar_t kScratchKey[] = L"Software\\qpe-export-tests";

// Gives this process its own HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, both empty, under a scratch key.
class PrivateRegistry
{
public:
    PrivateRegistry()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
        machine_ = createScratch(L"\\machine");
        user_ = createScratch(L"\\user");
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_.get());
        RegOverridePredefKey(HKEY_CURRENT_USER, user_.get());
    }
    ~PrivateRegistry()
    {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        machine_.reset();
        user_.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
    }
    PrivateRegistry(const PrivateRegistry&) = delete;
    PrivateRegistry& operator=(const PrivateRegistry&) = delete;

    static void set(HKEY root, const wchar_t* name, std::optional<DWORD> value)
    {
        if (!value)
            return;
        UniqueRegKey key;
        ASSERT_EQ(RegCreateKeyExW(root, kEditableSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.put(), nullptr),
                  0);
        RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*value), sizeof(DWORD));
    }

private:
    static UniqueRegKey createScratch(const wchar_t* leaf)
    {
        UniqueRegKey key;
        RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kScratchKey) + leaf).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, key.put(), nullptr);
        return key;
    }
    UniqueRegKey machine_;
    UniqueRegKey user_;
};

struct PageHeightCase
{
    const char* name;
    std::optional<DWORD> machineSwitch, userSwitch, machineFactor, userFactor;
    bool handedOver;
    bool eliminate;
    std::uint16_t factor;
};

TEST(PageHeightSettings, ComeFromTheMachineThenTheUser)
{
    const PageHeightCase cases[] = {
        {"nothing stored", {}, {}, {}, {}, false, false, 0},
        {"factor too large", 1, {}, 2000, {}, true, true, 300},
        {"factor taken", 1, {}, 720, {}, true, true, 720},
        {"factor absent", 1, {}, {}, {}, true, true, 300},
        {"factor zero", 1, {}, 0, {}, true, true, 300},
        {"largest factor", 1, {}, 1440, {}, true, true, 1440},
        {"switch only for the user", {}, 1, {}, 500, true, true, 500},
        {"factor only for the user", 1, {}, {}, 800, true, true, 800},
        {"machine wins", 0, 1, 100, 200, true, false, 300},
    };
    ASSERT_EQ(QPEInitializeW(1), 0u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateRegistry registry;
        PrivateRegistry::set(HKEY_LOCAL_MACHINE, kEliminateBlankLinesValue, c.machineSwitch);
        PrivateRegistry::set(HKEY_CURRENT_USER, kEliminateBlankLinesValue, c.userSwitch);
        PrivateRegistry::set(HKEY_LOCAL_MACHINE, kPageHeightErrorFactorValue, c.machineFactor);
        PrivateRegistry::set(HKEY_CURRENT_USER, kPageHeightErrorFactorValue, c.userFactor);
        testing::resetControl();
        QPEFormatInitInfo info{};
        info.structSize = sizeof(info);
        QPEExportHandle handle = nullptr;
        QPEFileTypeList* fileTypes = nullptr;
        ASSERT_EQ(QPEInitExportFormatW(nullptr, &info, 1, nullptr, &handle, &fileTypes), 0u);
        EXPECT_EQ(control().pageHeightSet, c.handedOver);
        if (c.handedOver) {
            EXPECT_EQ(control().eliminateBlankLines, c.eliminate);
            EXPECT_EQ(control().errorFactor, c.factor);
        }
        QPETermExportFormatW(handle, 0);
    }
    QPETerminateW();
}

} // namespace
} // namespace qpe
