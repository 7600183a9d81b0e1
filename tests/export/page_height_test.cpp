/*
 * Checks how the blank-line switch and the page height error factor are read from the registry and
 * handed to an exporter. Each case stores up to four values under the machine and user roots,
 * initialises the editable format and inspects what the test control recorded. One module session
 * spans all cases, while registry and control start afresh in each.
 */
#include "foundation/settings_keys.h"
#include "scratch_registry.h"
#include "test_exporter.h"

#include <gtest/gtest.h>
#include <optional>
#include <qpe/exports.h>
#include <string>

namespace qpe {
namespace {

using testing::control;

// Stores a value under the editable format's key, unless the case leaves it out.
void store(HKEY root, const wchar_t* name, std::optional<DWORD> value)
{
    // Leaving a value out differs from storing 0: a switch stored as 0 is still handed over, an
    // absent one is not.
    if (value)
        testing::ScratchRegistry::setDWORD(root, kEditableSettingsKey, name, *value);
}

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
    // Factors of 0 and 2000 fall back to 300, while 1440 is still taken. In the last case the
    // machine's 0 beats the user's 1, so the switch is handed over as off.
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
        // Lives until the end of the pass, so it covers the initialisation below and no value
        // reaches the next case.
        const testing::ScratchRegistry registry;
        store(HKEY_LOCAL_MACHINE, kEliminateBlankLinesValue, c.machineSwitch);
        store(HKEY_CURRENT_USER, kEliminateBlankLinesValue, c.userSwitch);
        store(HKEY_LOCAL_MACHINE, kPageHeightErrorFactorValue, c.machineFactor);
        store(HKEY_CURRENT_USER, kPageHeightErrorFactorValue, c.userFactor);
        // Must come before the initialisation, or a hand-over recorded by the previous case would
        // still show.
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
