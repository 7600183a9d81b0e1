// The capability bits that format initialisation adds to the format table, and the lists that keep those of the
// moment they were made. Nothing clears the bits again, so the whole story is one test in a program of its own: the
// table is untouched when it begins, whatever else runs.

#include "export/format_table.h"
#include "test_exporter.h"
#include "testhooks.h"

#include "foundation/owners.h"

#include <gtest/gtest.h>
#include <qpe/exports.h>
#include <qpe/ids.h>

namespace qpe {
namespace {

constexpr std::uint16_t kExactBase = 0x0148;
constexpr std::uint16_t kEditableBase = 0x0108;

struct Flags
{
    std::uint16_t exact;
    std::uint16_t editable;
    bool operator==(const Flags&) const = default;
};

void PrintTo(const Flags& flags, std::ostream* out)
{
    *out << std::hex << "exact 0x" << flags.exact << ", editable 0x" << flags.editable;
}

Flags flagsOf(const QPEExportFormatList* list)
{
    return {list->formats[kExactSlot]->capabilityFlags, list->formats[kEditableSlot]->capabilityFlags};
}

Flags staticFlags()
{
    return {StaticFormatEntry(kExactSlot).capabilityFlags, StaticFormatEntry(kEditableSlot).capabilityFlags};
}

// One format initialisation and its end; the probe component can be created or not.
void initialise(std::int32_t format, bool probe)
{
    auto& hooks = test::ModellerTestHooks::get();
    hooks.withhold(CLSID_CapabilityProbe, !probe);
    QPEFormatInitInfo info{};
    info.structSize = sizeof info;
    QPEExportHandle handle = nullptr;
    QPEFileTypeList* fileTypes = nullptr;
    ASSERT_EQ(QPEInitExportFormatW(nullptr, &info, format, nullptr, &handle, &fileTypes), 0u);
    EXPECT_EQ(QPETermExportFormatW(handle, 0), 0u);
    hooks.reset();
}

TEST(Capabilities, FollowTheProbeAndACachedListKeepsThoseOfItsMoment)
{
    const ComInit com;
    testing::resetControl();
    ASSERT_EQ(QPEInitializeW(1), 0u);
    const Flags base{kExactBase, kEditableBase};
    ASSERT_EQ(staticFlags(), base);
    const auto* early = QPEGetExportFormatsExW(2057);
    EXPECT_EQ(flagsOf(early), base);

    // Without the probe neither format adds a bit; initialising the editable format marks its entries all the same.
    initialise(0, false);
    initialise(1, false);
    EXPECT_EQ(staticFlags(), base);
    EXPECT_EQ(StaticFormatEntry(kEditableSlot).value50, kEditableInitialisedValue50);
    EXPECT_EQ(flagsOf(QPEGetExportFormatsExW(0)), base);

    // With it, each format adds its own bits to its own entry.
    initialise(1, true);
    EXPECT_EQ(staticFlags(), (Flags{kExactBase, kEditableBase | kEditableProbeCapabilities}));
    initialise(0, true);
    const Flags raised{kExactBase | kExactProbeCapabilities, kEditableBase | kEditableProbeCapabilities};
    EXPECT_EQ(raised, (Flags{0x0168, 0x01A8}));
    EXPECT_EQ(staticFlags(), raised);

    // A list made before keeps what it was made with; lists made now show the bits.
    EXPECT_EQ(QPEGetExportFormatsExW(2057), early);
    EXPECT_EQ(flagsOf(early), base);
    EXPECT_EQ(flagsOf(QPEGetExportFormatsExW(3081)), raised);
    EXPECT_EQ(flagsOf(QPEGetExportFormatsExW(0)), raised);
    QPETerminateW();
}

} // namespace
} // namespace qpe
