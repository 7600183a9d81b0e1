/*
 * Checks the format lists and the content type that a host can ask for, in wide and narrow form.
 * The lists are built from the static format table, whose strings are there only while a session
 * is open, so most tests run inside the fixture's session and one deliberately runs without. What
 * matters most is which lists are shared and how long they live: a list for a locale is cached,
 * one for locale 0 is new each time, and both are used after later calls.
 */
#include "export/format_table.h"

#include <cstring>
#include <gtest/gtest.h>
#include <qpe/exports.h>
#include <string>

namespace qpe {
namespace {

class FormatListTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(QPEInitializeW(1), 0u); }
    void TearDown() override { QPETerminateW(); }
};

// One body serves both character widths; the list type and the character type of the names are
// deduced from the arguments.
template <typename List, typename Char>
void expectTheModulesFormats(const List* list, const Char* exactName, const Char* editableName)
{
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->structSize, 24);
    ASSERT_EQ(list->count, 2);
    // Compares all 8 bytes, so the zeros after the four letters are part of what is expected.
    EXPECT_EQ(std::memcmp(list->formatFamilyId, "xrtf\0\0\0\0", 8), 0);
    const auto* editable = list->formats[0];
    const auto* exact = list->formats[1];
    EXPECT_EQ(exact->formatIndex, 0u);
    EXPECT_EQ(editable->formatIndex, 1u);
    EXPECT_EQ(std::basic_string<Char>(exact->name), exactName);
    EXPECT_EQ(std::basic_string<Char>(editable->name), editableName);
    // Masks out the bits that a format initialisation may have added earlier in the same program,
    // since they are never cleared: 0x0148 and 0x0168 both pass here, as do 0x0108 and 0x01A8 on
    // the next line.
    EXPECT_EQ(exact->capabilityFlags & ~0x20, 0x0148);
    EXPECT_EQ(editable->capabilityFlags & ~0xA0, 0x0108);
    for (const auto* entry : {exact, editable}) {
        EXPECT_EQ(entry->structSize, 64);
        EXPECT_EQ(entry->value20, 1u);
        EXPECT_EQ(entry->value24, 2);
        EXPECT_EQ(entry->value28, 0u);
        EXPECT_EQ(entry->value48, 1);
        EXPECT_EQ(entry->value52, 0u);
        // "application/rtf" has 15 characters and "rtf" has 3, in either width.
        EXPECT_EQ(std::char_traits<Char>::length(entry->contentType), 15u);
        EXPECT_EQ(std::char_traits<Char>::length(entry->defaultExtension), 3u);
        ASSERT_NE(entry->description, nullptr);
        EXPECT_GT(std::char_traits<Char>::length(entry->description), 100u);
    }
}

TEST_F(FormatListTest, EveryListHasThePageExactFormatSecond)
{
    // The names are expected to be the same for each of these locales, including 0 and the default
    // locale 0x400.
    for (std::uint32_t locale : {0u, 0x409u, 1031u, 0x400u}) {
        SCOPED_TRACE(locale);
        expectTheModulesFormats(QPEGetExportFormatsExW(locale), L"Rich Text Format (RTF)",
                                L"Microsoft Word - Editable(RTF)");
        expectTheModulesFormats(QPEGetExportFormatsEx(locale), "Rich Text Format (RTF)",
                                "Microsoft Word - Editable(RTF)");
    }
    expectTheModulesFormats(QPEGetExportFormatsW(), L"Rich Text Format (RTF)", L"Microsoft Word - Editable(RTF)");
    expectTheModulesFormats(QPEGetExportFormats(), "Rich Text Format (RTF)", "Microsoft Word - Editable(RTF)");
    EXPECT_STREQ(QPEGetExportFormatsExW(0)->formats[0]->contentType, L"application/rtf");
    EXPECT_STREQ(QPEGetExportFormatsEx(0)->formats[1]->defaultExtension, "rtf");
}

TEST_F(FormatListTest, ListsForALocaleAreBuiltOnceAndForLocaleZeroEveryTime)
{
    EXPECT_EQ(QPEGetExportFormatsExW(1031), QPEGetExportFormatsExW(1031));
    EXPECT_EQ(QPEGetExportFormatsEx(1031), QPEGetExportFormatsEx(1031));
    EXPECT_NE(QPEGetExportFormatsExW(1031), QPEGetExportFormatsExW(1036));
    const auto* first = QPEGetExportFormatsExW(0);
    const auto* second = QPEGetExportFormatsExW(0);
    // Both lists are still in existence, so different addresses mean different lists.
    EXPECT_NE(first, second);
    // Earlier copies stay valid.
    EXPECT_STREQ(first->formats[1]->name, L"Rich Text Format (RTF)");
}

TEST_F(FormatListTest, TheCopiesDoNotShareNamesWithTheTable)
{
    const auto* list = QPEGetExportFormatsExW(0);
    // The copy must own its text, because the table's strings do not survive the end of the
    // session.
    EXPECT_NE(list->formats[1]->name, StaticFormatEntry(kExactSlot).name);
    // A copy outlives the table's strings.
    QPETerminateW();
    EXPECT_STREQ(list->formats[1]->name, L"Rich Text Format (RTF)");
    ASSERT_EQ(QPEInitializeW(1), 0u);
}

// Uses no fixture, so that no session is open. The texts are then empty strings and not null
// pointers, so a host can read them without a check.
TEST(FormatLists, WithoutASessionTheListHasEmptyNames)
{
    const auto* list = QPEGetExportFormatsExW(0);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->formats[1]->name, L"");
    EXPECT_STREQ(list->formats[0]->description, L"");
}

struct ContentTypeCase
{
    bool buffer;
    std::uint32_t capacity;
    std::uint32_t status;
};

TEST(ContentType, NeedsRoomForTheTextAndItsTerminator)
{
    // The capacity counts characters, not bytes, and includes the terminator: 15 characters need
    // 16. A capacity of 15 gives 2, while a null buffer or a capacity of 0 gives 5.
    const ContentTypeCase cases[] = {{false, 16, 5}, {true, 0, 5},  {true, 1, 2},
                                     {true, 15, 2},  {true, 16, 0}, {true, 64, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        wchar_t wide[64] = L"untouched";
        char narrow[64] = "untouched";
        EXPECT_EQ(QPEGetContentTypeW(c.buffer ? wide : nullptr, c.capacity), c.status);
        EXPECT_EQ(QPEGetContentType(c.buffer ? narrow : nullptr, c.capacity), c.status);
        // A refused call must write nothing, not even a shortened text.
        EXPECT_STREQ(wide, c.status == 0 ? L"application/rtf" : L"untouched");
        EXPECT_STREQ(narrow, c.status == 0 ? "application/rtf" : "untouched");
    }
}

} // namespace
} // namespace qpe
