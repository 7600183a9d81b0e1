/*
 * Tests the helpers that work on raw option records: probing memory access, lowering the version
 * word, deriving the size and copying by format index. The version word governs the outcome in
 * most of them, with 0 as the special value and anything later treated as 1. Guarded memory
 * supplies records that end at an inaccessible page or cannot be written.
 */
#include "export/base/options.h"

#include "guarded_memory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <windows.h>

namespace qpe {
namespace {

TEST(OptionsRecords, AccessibilityFollowsTheMemoryNotAProbe)
{
    test::GuardedCopy memory(24);
    // The last argument asks for write access as well as read access.
    EXPECT_TRUE(IsAccessibleRecord(memory.data(), 24, true));
    EXPECT_FALSE(IsAccessibleRecord(memory.data(), 25, false)); // one byte into the no-access page
    EXPECT_FALSE(IsAccessibleRecord(nullptr, 24, false));
    memory.makeReadOnly();
    EXPECT_TRUE(IsAccessibleRecord(memory.data(), 24, false));
    EXPECT_FALSE(IsAccessibleRecord(memory.data(), 24, true));
}

TEST(OptionsRecords, PageExactVersionIsCheckedAndLowered)
{
    std::uint16_t record[12] = {3};
    EXPECT_TRUE(NormalizeRTFOptionsVersion(record));
    EXPECT_EQ(record[0], 1);
    record[0] = 0;
    // Version 0 is refused here, while the editable counterpart accepts it.
    EXPECT_FALSE(NormalizeRTFOptionsVersion(record));
    EXPECT_FALSE(NormalizeRTFOptionsVersion(nullptr));

    test::GuardedCopy memory(24);
    auto* readOnly = reinterpret_cast<std::uint16_t*>(memory.data());
    // The version has to be stored before the page becomes read-only. Lowering 2 to 1 needs a
    // write, so the call must refuse and leave the 2.
    readOnly[0] = 2;
    memory.makeReadOnly();
    EXPECT_FALSE(NormalizeRTFOptionsVersion(readOnly));
    EXPECT_EQ(readOnly[0], 2);
}

TEST(OptionsRecords, EditableVersionZeroIsAccepted)
{
    std::uint16_t record[12] = {0};
    EXPECT_TRUE(NormalizeRTFEditableOptionsVersion(record));
    record[0] = 7;
    EXPECT_TRUE(NormalizeRTFEditableOptionsVersion(record));
    EXPECT_EQ(record[0], 1);
}

TEST(OptionsRecords, SizeDependsOnTheVersionOnly)
{
    const std::uint16_t zero[12] = {0}, one[12] = {1}, later[12] = {9};
    // The three functions share one signature and must agree: null and version 0 give 0 bytes,
    // versions 1 and 9 give 24.
    for (auto size : {RTFOptionsSize, RTFEditableOptionsSize, EditableOptionsRecordSize}) {
        EXPECT_EQ(size(nullptr), 0u);
        EXPECT_EQ(size(zero), 0u);
        EXPECT_EQ(size(one), 24u);
        EXPECT_EQ(size(later), 24u);
    }
    EXPECT_FALSE(IsValidOptionsRecord(zero));
    EXPECT_TRUE(IsValidOptionsRecord(later));
}

TEST(OptionsRecords, CopyKeepsTheBytesAndSetsVersionOne)
{
    std::uint8_t record[24];
    for (std::size_t i = 0; i < sizeof(record); ++i)
        record[i] = static_cast<std::uint8_t>(i + 1);
    record[0] = 3;
    record[1] = 0;
    const OptionsBlock copy = CopyRTFOptionsA2W(record);
    ASSERT_TRUE(copy);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(copy.get());
    EXPECT_EQ(copy->version, 1);
    EXPECT_EQ(std::memcmp(bytes + 2, record + 2, 22), 0);

    record[0] = 0;
    const OptionsBlock zero = CopyRTFOptions(record);
    // The source still holds bytes 3 to 24, yet version 0 yields a cleared record with version 1.
    const std::uint8_t expected[24] = {1};
    EXPECT_EQ(std::memcmp(zero.get(), expected, 24), 0);
}

TEST(OptionsRecords, CopyByFormatIndex)
{
    const QPERTFOptions exact{1, 0, 1, 0, 0, 4, 9};
    OptionsBlock copy;
    EXPECT_EQ(CopyFormatOptions(0, &exact, copy), Status::ok);
    EXPECT_EQ(reinterpret_cast<const QPERTFOptions*>(copy.get())->lastPageNo, 9u);
    // The same holder is filled again, and index 1 takes the same record. Index 2 is the first one
    // refused, and the size stays 0.
    EXPECT_EQ(CopyFormatOptions(1, &exact, copy), Status::ok);
    std::uint16_t size = 0;
    EXPECT_EQ(SerializeFormatOptions(2, &exact, copy, &size), Status::badArgument);
    EXPECT_EQ(size, 0);
}

} // namespace
} // namespace qpe
