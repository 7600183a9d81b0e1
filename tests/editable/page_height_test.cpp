/*
 * Checks that ReadPageHeightSettings takes the blank-line switch and the factor from the registry,
 * machine before user, and hands them to an exporter. Each case fills a scratch registry of its
 * own through store(), gives the exporter options of its own, and only then reads the settings, so
 * that options left alone can be told from options handed over.
 */
#include "editable/settings.h"

#include "editable_fixture.h"
#include "scratch_registry.h"

#include <optional>

namespace qpe::test {
namespace {

// Stores a value under the editable format's key, unless the case leaves it out.
void store(HKEY root, const wchar_t* name, std::optional<DWORD> value)
{
    if (value)
        testing::ScratchRegistry::setDWORD(root, kEditableSettingsKey, name, *value);
}

struct PageHeightCase
{
    const char* name;
    std::optional<DWORD> machineSwitch, userSwitch, machineFactor, userFactor;
    // False when the exporter must keep the options it had; eliminate and factor are then not
    // compared.
    bool handedOver;
    bool eliminate;
    std::uint16_t factor;
};

using PageHeightSettings = EditableTest;

TEST_F(PageHeightSettings, ComeFromTheMachineThenTheUser)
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
    // A factor that no stored setting gives, to see whether the exporter kept its own.
    constexpr std::uint16_t kOwnFactor = 1234;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so it has to be made before the first store and no case
        // sees the values of another.
        const testing::ScratchRegistry registry;
        store(HKEY_LOCAL_MACHINE, kEliminateBlankLinesValue, c.machineSwitch);
        store(HKEY_CURRENT_USER, kEliminateBlankLinesValue, c.userSwitch);
        store(HKEY_LOCAL_MACHINE, kPageHeightErrorFactorValue, c.machineFactor);
        store(HKEY_CURRENT_USER, kPageHeightErrorFactorValue, c.userFactor);
        makeExporter();
        // Starts with the switch on, so the last case, which expects it off, can only pass if the
        // stored 0 arrives.
        exporter->setPageHeightOptions(true, kOwnFactor);
        ReadPageHeightSettings(*exporter);
        EXPECT_EQ(exporter->getEliminateBlankLines(), c.handedOver ? c.eliminate : true);
        EXPECT_EQ(exporter->getPageHeightErrorFactor(), c.handedOver ? c.factor : kOwnFactor);
    }
}

} // namespace
} // namespace qpe::test
