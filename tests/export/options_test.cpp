#include "export/base/options.h"

#include <cstring>
#include <gtest/gtest.h>
#include <windows.h>

namespace qpe {
namespace {

// One committed page whose protection a test chooses, followed by a page that cannot be touched.
class ProtectedPage
{
public:
    ProtectedPage()
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page_ = info.dwPageSize;
        base_ = static_cast<std::byte*>(VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        protect(base_ + page_, PAGE_NOACCESS);
    }
    ~ProtectedPage() { VirtualFree(base_, 0, MEM_RELEASE); }
    ProtectedPage(const ProtectedPage&) = delete;
    ProtectedPage& operator=(const ProtectedPage&) = delete;

    // The last `size` bytes before the no-access page.
    std::byte* tail(std::size_t size) { return base_ + page_ - size; }
    void makeReadOnly() { protect(base_, PAGE_READONLY); }

private:
    void protect(std::byte* at, DWORD protection)
    {
        DWORD old = 0;
        VirtualProtect(at, page_, protection, &old);
    }
    std::size_t page_ = 0;
    std::byte* base_ = nullptr;
};

TEST(OptionsRecords, AccessibilityFollowsTheMemoryNotAProbe)
{
    ProtectedPage memory;
    EXPECT_TRUE(IsAccessibleRecord(memory.tail(24), 24, true));
    EXPECT_FALSE(IsAccessibleRecord(memory.tail(24), 25, false)); // one byte into the no-access page
    EXPECT_FALSE(IsAccessibleRecord(nullptr, 24, false));
    memory.makeReadOnly();
    EXPECT_TRUE(IsAccessibleRecord(memory.tail(24), 24, false));
    EXPECT_FALSE(IsAccessibleRecord(memory.tail(24), 24, true));
}

TEST(OptionsRecords, PageExactVersionIsCheckedAndLowered)
{
    std::uint16_t record[12] = {3};
    EXPECT_TRUE(NormalizeRTFOptionsVersion(record));
    EXPECT_EQ(record[0], 1);
    record[0] = 0;
    EXPECT_FALSE(NormalizeRTFOptionsVersion(record));
    EXPECT_FALSE(NormalizeRTFOptionsVersion(nullptr));

    ProtectedPage memory;
    auto* readOnly = reinterpret_cast<std::uint16_t*>(memory.tail(24));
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
    const std::uint8_t expected[24] = {1};
    EXPECT_EQ(std::memcmp(zero.get(), expected, 24), 0);
}

TEST(OptionsRecords, CopyByFormatIndex)
{
    const QPERTFOptions exact{1, 0, 1, 0, 0, 4, 9};
    OptionsBlock copy;
    EXPECT_EQ(CopyFormatOptions(0, &exact, copy), Status::ok);
    EXPECT_EQ(reinterpret_cast<const QPERTFOptions*>(copy.get())->lastPageNo, 9u);
    EXPECT_EQ(CopyFormatOptions(1, &exact, copy), Status::ok);
    std::uint16_t size = 0;
    EXPECT_EQ(SerializeFormatOptions(2, &exact, copy, &size), Status::badArgument);
    EXPECT_EQ(size, 0);
}

} // namespace
} // namespace qpe
