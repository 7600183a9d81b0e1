// Narrow host records become wide ones by the rules of their descriptions, and every wide record is released whole.

#include "guarded_memory.h"
#include "test_heap.h"

#include "export/narrow/blocks.h"
#include "export/narrow/conversion.h"
#include "export/narrow/narrow_records.h"
#include "export/narrow/system_records.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qpe {
namespace {

using test::liveAllocations;

template <typename Record>
Record sized()
{
    Record record{};
    record.structSize = sizeof record;
    return record;
}

// A wide record made by A2W<Record>, released with Free<Record>.
template <typename Wide, void (*Free)(Wide*)>
struct Converted
{
    explicit Converted(Wide* wide) : record(wide) {}
    Converted(const Converted&) = delete;
    Converted& operator=(const Converted&) = delete;
    ~Converted()
    {
        Free(record);
        releaseBlock(record);
    }
    Wide* operator->() const { return record; }
    explicit operator bool() const { return record != nullptr; }
    Wide* record;
};

#define QPE_CONVERT(Name, narrow) Converted<QPE##Name, Free##Name>(A2W##Name(nullptr, narrow))

std::wstring text(const wchar_t* value)
{
    return value ? value : L"(null)";
}

TEST(InitRecordConversion, AShortRecordKeepsItsSizeAndGetsTheTemporaryFolder)
{
    // Bytes behind the host's 200 are not the host's: they must not be read.
    auto narrow = sized<QPEFormatInitInfoA>();
    narrow.structSize = 200;
    narrow.honourPageRange = 1;
    narrow.promptForOptions = 1;
    narrow.hostCount160 = 2; // the array pointer stays null
    char title[] = "Bilanz f\xFCr 2025";
    narrow.documentTitle = title;
    narrow.lineModelLevel = 3;

    const auto wide = QPE_CONVERT(FormatInitInfo, &narrow);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->structSize, 200);
    EXPECT_EQ(wide->honourPageRange, 0u);
    EXPECT_EQ(wide->promptForOptions, 0u);
    EXPECT_EQ(wide->lineModelLevel, 3);
    EXPECT_EQ(wide->hostCount160, 2);
    EXPECT_EQ(wide->hostRecords160, nullptr);
    EXPECT_EQ(text(wide->documentTitle), L"Bilanz f\u00FCr 2025");
    wchar_t folder[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, folder), 0u);
    EXPECT_EQ(text(wide->tempPath), folder);
}

TEST(InitRecordConversion, AFullRecordCopiesItsValuesAndNothingFromOffset256On)
{
    auto narrow = sized<QPEFormatInitInfoA>();
    std::memset(narrow.hostData8, 0xAB, sizeof narrow.hostData8);
    std::memset(narrow.reserved92, 0xCD, sizeof narrow.reserved92);
    narrow.hostValues80[5] = 90;
    narrow.hostValue176 = 176;
    narrow.honourPageRange = 1;
    narrow.hostValue208 = 208;
    narrow.promptForOptions = 1;
    narrow.hostValue228 = 228;
    narrow.disablePageRange = 1;
    narrow.hasOptionString = 1;
    char options[] = "ExportPageBreaks=1";
    narrow.optionString = options;
    narrow.localeId = 0x409;
    char text232[] = "232";
    narrow.hostText232 = text232;

    const auto wide = QPE_CONVERT(FormatInitInfo, &narrow);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->structSize, 392);
    EXPECT_EQ(wide->hostData8[7], 0xAB);
    EXPECT_EQ(wide->reserved92[0], 0) << "bytes that are no field are not copied";
    EXPECT_EQ(wide->hostValues80[5], 90);
    EXPECT_EQ(wide->hostValue176, 176u);
    EXPECT_EQ(wide->honourPageRange, 1u);
    EXPECT_EQ(wide->hostValue208, 208u);
    EXPECT_EQ(wide->promptForOptions, 1u);
    EXPECT_EQ(wide->hostValue228, 228);
    EXPECT_EQ(text(wide->hostText232), L"232");
    EXPECT_EQ(wide->tempPath, nullptr) << "a host that provides the field keeps its null";
    EXPECT_EQ(wide->disablePageRange, 0u);
    EXPECT_EQ(wide->hasOptionString, 0u);
    EXPECT_EQ(wide->optionString, nullptr);
    EXPECT_EQ(wide->localeId, 0u);
}

TEST(RecordConversion, APointerThatTheSizeWordCoversOnlyInPartIsAbsent)
{
    char first[] = "first";
    char second[] = "second";
    auto narrow = sized<QPEHostRecord48aA>();
    narrow.text16 = first;
    narrow.text24 = second;
    for (const std::uint16_t size : {20, 24, 31, 32}) {
        narrow.structSize = size;
        const auto wide = QPE_CONVERT(HostRecord48a, &narrow);
        ASSERT_TRUE(wide);
        EXPECT_EQ(text(wide->text16), size >= 24 ? L"first" : L"(null)") << size;
        EXPECT_EQ(text(wide->text24), size >= 32 ? L"second" : L"(null)") << size;
        EXPECT_EQ(wide->structSize, 48);
    }

    auto init = sized<QPEFormatInitInfoA>();
    init.structSize = 76; // ends inside devMode
    DEVMODEA devMode{};
    devMode.dmSize = sizeof devMode;
    init.devMode = &devMode;
    const auto wideInit = QPE_CONVERT(FormatInitInfo, &init);
    ASSERT_TRUE(wideInit);
    EXPECT_EQ(wideInit->devMode, nullptr);
}

TEST(RecordConversion, DeviceModeIsReadOnlyAsFarAsItsOwnSize)
{
    DEVMODEA narrow{};
    std::memcpy(narrow.dmDeviceName, "A printer with a forty character name!!!", 32); // not terminated
    std::strcpy(reinterpret_cast<char*>(narrow.dmFormName), "A4");
    narrow.dmSpecVersion = 0x401;
    narrow.dmDriverExtra = 512;
    narrow.dmFields = DM_ORIENTATION | DM_COLOR;
    narrow.dmOrientation = DMORIENT_LANDSCAPE;
    narrow.dmCopies = 3;
    narrow.dmColor = DMCOLOR_COLOR;
    narrow.dmPelsWidth = 1024;

    auto convert = [](const DEVMODEA& source) { return std::unique_ptr<DEVMODEW, BlockRelease>(A2WDevMode(&source)); };
    narrow.dmSize = sizeof narrow;
    const auto whole = convert(narrow);
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::wstring(whole->dmDeviceName), L"A printer with a forty characte");
    EXPECT_EQ(std::wstring(whole->dmFormName), L"A4");
    EXPECT_EQ(whole->dmSize, sizeof(DEVMODEW));
    EXPECT_EQ(whole->dmDriverExtra, 0);
    EXPECT_EQ(whole->dmSpecVersion, 0x401);
    EXPECT_EQ(whole->dmFields, static_cast<DWORD>(DM_ORIENTATION | DM_COLOR));
    EXPECT_EQ(whole->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(whole->dmCopies, 3);
    EXPECT_EQ(whole->dmColor, DMCOLOR_COLOR);
    EXPECT_EQ(whole->dmPelsWidth, 1024u);

    // An older device mode that ends before the colour.
    narrow.dmSize = offsetof(DEVMODEA, dmColor);
    const auto older = convert(narrow);
    ASSERT_TRUE(older);
    EXPECT_EQ(older->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(older->dmColor, 0);
    EXPECT_EQ(older->dmPelsWidth, 0u);
    EXPECT_EQ(older->dmSize, sizeof(DEVMODEW));
}

TEST(RecordConversion, TheFontRecordMovesEveryFieldBehindItsFont)
{
    auto narrow = sized<QPEHostRecord144bA>();
    narrow.font16.lfHeight = -13;
    narrow.font16.lfWeight = FW_BOLD;
    narrow.font16.lfItalic = 1;
    std::memcpy(narrow.font16.lfFaceName, "A face name thirty-two bytes lon", 32);
    std::memset(narrow.hostData80, 0x5A, sizeof narrow.hostData80);
    narrow.value88 = 88;
    char caption[] = "caption";
    narrow.text96 = caption;
    narrow.value104 = 104;

    const auto wide = QPE_CONVERT(HostRecord144b, &narrow);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->structSize, 144);
    EXPECT_EQ(wide->font16.lfHeight, -13);
    EXPECT_EQ(wide->font16.lfWeight, FW_BOLD);
    EXPECT_EQ(wide->font16.lfItalic, 1);
    EXPECT_EQ(std::wstring(wide->font16.lfFaceName), L"A face name thirty-two bytes lo");
    EXPECT_EQ(wide->hostData112[7], 0x5A);
    EXPECT_EQ(wide->value120, 88u);
    EXPECT_EQ(text(wide->text128), L"caption");
    EXPECT_EQ(wide->value136, 104u);
    EXPECT_EQ(narrowSourceOf(RecordId::HostRecord144b, wide.record), &narrow);
}

TEST(RecordConversion, TheElementRecordWidensItsShortValuesAndShiftsTheRest)
{
    auto narrow = sized<QPEHostRecord96A>();
    narrow.values16[0] = 0xFFFF;
    narrow.values16[3] = 7;
    auto note = sized<QPEHostRecord216A>();
    char noteText[] = "note";
    note.text152 = noteText;
    narrow.record24 = &note;
    narrow.kind40 = 5; // a host pointer
    int hostValue = 0;
    narrow.record48 = &hostValue;
    char label[] = "label";
    narrow.text64 = label;
    narrow.values72[0] = 100000;
    narrow.values72[3] = 4;

    {
        const auto wide = QPE_CONVERT(HostRecord96, &narrow);
        ASSERT_TRUE(wide);
        EXPECT_EQ(wide->structSize, 104);
        EXPECT_EQ(wide->values16[0], 0xFFFFu);
        EXPECT_EQ(wide->values16[3], 7u);
        ASSERT_NE(wide->record32, nullptr);
        EXPECT_EQ(wide->record32->structSize, 216);
        EXPECT_EQ(text(wide->record32->text152), L"note");
        EXPECT_EQ(narrowSourceOf(RecordId::HostRecord216, wide->record32), &note);
        EXPECT_EQ(wide->kind48, 5);
        EXPECT_EQ(wide->record56, &hostValue);
        EXPECT_EQ(text(wide->text72), L"label");
        EXPECT_EQ(wide->values80[0], 100000u);
        EXPECT_EQ(wide->values80[3], 4u);
    }
    narrow.structSize = 72; // without the four u32
    const auto older = QPE_CONVERT(HostRecord96, &narrow);
    ASSERT_TRUE(older);
    EXPECT_EQ(older->values80[0], 0xFFFFu);
    EXPECT_EQ(older->values80[3], 7u);
    EXPECT_EQ(text(older->text72), L"label");
}

TEST(RecordConversion, AKindSelectsWhatItsPointerIs)
{
    char caption[] = "caption";
    auto element = sized<QPEHostRecord32bA>();
    element.text16 = caption;
    int hostValue = 0;
    const struct
    {
        std::uint16_t kind;
        void* pointer;
        const wchar_t* expected; // the converted text, or null for the host's pointer kept or dropped
        bool kept;
    } cases[] = {
        {1, &element, L"caption", false}, {4, &hostValue, nullptr, true},  {6, &hostValue, nullptr, true},
        {3, &hostValue, nullptr, false},  {0, &hostValue, nullptr, false},
    };
    for (const auto& c : cases) {
        auto narrow = sized<QPEHostRecord56aA>();
        narrow.kind24 = c.kind;
        narrow.record32 = c.pointer;
        const auto wide = QPE_CONVERT(HostRecord56a, &narrow);
        ASSERT_TRUE(wide);
        if (c.expected) {
            ASSERT_NE(wide->record32, nullptr) << c.kind;
            EXPECT_EQ(text(static_cast<QPEHostRecord32b*>(wide->record32)->text16), c.expected);
        } else {
            EXPECT_EQ(wide->record32, c.kept ? c.pointer : nullptr) << c.kind;
        }
    }

    // Kinds 0 and 7 of the group record refer to a 16-byte value, which the wide record keeps itself.
    unsigned char value[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    auto group = sized<QPEHostRecord72aA>();
    group.kind16 = 7;
    group.value24 = value;
    const auto wide = QPE_CONVERT(HostRecord72a, &group);
    ASSERT_TRUE(wide);
    ASSERT_NE(wide->value24, nullptr);
    EXPECT_NE(wide->value24, static_cast<void*>(value));
    EXPECT_EQ(std::memcmp(wide->value24, value, sizeof value), 0);
}

TEST(RecordConversion, SomeSubRecordsAndBytesAreTakenOnlyWhenTheHostSaysSo)
{
    auto layout = sized<QPEHostRecord144aA>();
    std::memset(layout.hostData104, 0x11, sizeof layout.hostData104);
    auto element = sized<QPEHostRecord96A>();
    layout.record96 = &element;

    // The element only when the flag at 88 is set; the bytes from 108 on only from 112 and from 116 on from 120.
    const struct
    {
        std::uint16_t size;
        std::uint32_t flag;
        bool element;
        std::uint8_t at108;
        std::uint8_t at116;
    } cases[] = {
        {144, 1, true, 0x11, 0x11}, {144, 0, false, 0x11, 0x11}, {119, 1, true, 0x11, 0}, {111, 1, true, 0, 0}};
    for (const auto& c : cases) {
        layout.structSize = c.size;
        layout.hasRecord96 = c.flag;
        const auto wide = QPE_CONVERT(HostRecord144a, &layout);
        ASSERT_TRUE(wide);
        EXPECT_EQ(wide->record96 != nullptr, c.element) << c.size << " " << c.flag;
        EXPECT_EQ(wide->hostData104[4], c.at108) << c.size;
        EXPECT_EQ(wide->hostData104[12], c.at116) << c.size;
    }

    // The frame takes its layout only when the layout's size word covers all of it.
    auto frame = sized<QPEHostRecord64bA>();
    frame.record56 = &layout;
    layout.structSize = 144;
    const auto framed = QPE_CONVERT(HostRecord64b, &frame);
    EXPECT_NE(framed->record56, nullptr);
    layout.structSize = 120;
    const auto unframed = QPE_CONVERT(HostRecord64b, &frame);
    EXPECT_EQ(unframed->record56, nullptr);

    // The item's record at 48 belongs to later hosts than the bridge announces itself as.
    int later = 0;
    auto item = sized<QPEHostRecord64cA>();
    item.record48 = &later;
    const auto wideItem = QPE_CONVERT(HostRecord64c, &item);
    EXPECT_EQ(wideItem->record48, nullptr);
}

TEST(RecordConversion, TheFramesLayoutIsTakenOnlyWhenAllOfItsBytesCanBeRead)
{
    auto layout = sized<QPEHostRecord144aA>();
    // A size word of 144 on 100 readable bytes, and a pointer into a page the process may not touch.
    const test::GuardedCopy cut(&layout, 100);
    const test::GuardedCopy nothing(nullptr, 0);
    const test::GuardedCopy whole(&layout, sizeof layout);
    const struct
    {
        const test::GuardedCopy& target;
        bool taken;
    } cases[] = {{cut, false}, {nothing, false}, {whole, true}};
    for (const auto& c : cases) {
        auto frame = sized<QPEHostRecord64bA>();
        frame.record56 = reinterpret_cast<QPEHostRecord144aA*>(c.target.data());
        const auto wide = QPE_CONVERT(HostRecord64b, &frame);
        ASSERT_TRUE(wide) << c.target.size();
        EXPECT_EQ(wide->record56 != nullptr, c.taken) << c.target.size();
    }
}

TEST(RecordConversion, MemoryThatTheProcessMayNotReadFailsTheRecord)
{
    // Each pointer leads to a page the process may not touch, or to a block that ends right before one although
    // what it holds goes on.
    const test::GuardedCopy nothing(nullptr, 0);
    void* const unreadable = nothing.data();
    const test::GuardedCopy unterminated("abc", 3);
    auto element = sized<QPEHostRecord56aA>();
    const test::GuardedCopy shortElement(&element, 20);
    const unsigned char value[15] = {};
    const test::GuardedCopy shortValue(value, sizeof value);
    DEVMODEA devMode{};
    devMode.dmSize = sizeof devMode;
    const test::GuardedCopy shortDevMode(&devMode, 100);

    const struct
    {
        const char* what;
        std::function<void(QPEFormatInitInfoA&, QPEHostRecord72aA&)> mutate;
    } cases[] = {
        {"text", [&](auto& init, auto&) { init.documentTitle = static_cast<char*>(unreadable); }},
        {"unterminated text",
         [&](auto& init, auto&) { init.documentTitle = reinterpret_cast<char*>(unterminated.data()); }},
        {"sub-record", [&](auto& init, auto&) { init.hostRecord104 = static_cast<QPEHostRecord56aA*>(unreadable); }},
        {"short sub-record",
         [&](auto& init, auto&) { init.hostRecord104 = reinterpret_cast<QPEHostRecord56aA*>(shortElement.data()); }},
        {"array", [&](auto& init, auto&) { init.hostRecords160 = static_cast<QPEHostRecord72aA**>(unreadable); }},
        {"array element",
         [&](auto&, auto& group) {
             group.count48 = 1;
             group.records48 = static_cast<QPEHostRecord64cA**>(unreadable);
         }},
        {"short value",
         [&](auto&, auto& group) {
             group.kind16 = 0;
             group.value24 = shortValue.data();
         }},
        {"device mode", [&](auto& init, auto&) { init.devMode = static_cast<DEVMODEA*>(unreadable); }},
        {"short device mode",
         [&](auto& init, auto&) { init.devMode = reinterpret_cast<DEVMODEA*>(shortDevMode.data()); }},
    };
    const std::int64_t before = liveAllocations();
    for (const auto& c : cases) {
        auto group = sized<QPEHostRecord72aA>();
        QPEHostRecord72aA* groups[] = {&group};
        auto init = sized<QPEFormatInitInfoA>();
        init.hostCount160 = 1;
        init.hostRecords160 = groups;
        c.mutate(init, group);
        EXPECT_EQ(A2WFormatInitInfo(nullptr, &init), nullptr) << c.what;
    }
    EXPECT_EQ(liveAllocations(), before);
}

TEST(RecordConversion, ANumberThatTheSizeWordCoversOnlyInPartIsAbsent)
{
    // Each record ends right before a page the process may not touch, so that no byte behind its size is read.
    auto row = sized<QPEHostRecord48eA>();
    row.value38 = 0xABCD;
    for (const std::uint16_t size : {39, 40}) {
        row.structSize = size;
        const test::GuardedCopy host(&row, size);
        const auto wide = QPE_CONVERT(HostRecord48e, reinterpret_cast<const QPEHostRecord48eA*>(host.data()));
        ASSERT_TRUE(wide);
        EXPECT_EQ(wide->value38, size >= 40 ? 0xABCD : 0) << size;
    }
    auto cell = sized<QPEHostRecord56cA>();
    cell.value50 = 0xBEEF;
    for (const std::uint16_t size : {51, 52}) {
        cell.structSize = size;
        const test::GuardedCopy host(&cell, size);
        const auto wide = QPE_CONVERT(HostRecord56c, reinterpret_cast<const QPEHostRecord56cA*>(host.data()));
        ASSERT_TRUE(wide);
        EXPECT_EQ(wide->value50, size >= 52 ? 0xBEEF : 0) << size;
    }
}

TEST(RecordConversion, EmptyTextsOfTheEntryRecordBecomeNull)
{
    char empty[] = "";
    auto narrow = sized<QPEHostRecord56bA>();
    narrow.text24 = empty;
    narrow.text32 = empty;
    narrow.text40 = empty;
    const auto wide = QPE_CONVERT(HostRecord56b, &narrow);
    ASSERT_TRUE(wide);
    EXPECT_EQ(text(wide->text24), L"");
    EXPECT_EQ(wide->text32, nullptr);
    EXPECT_EQ(wide->text40, nullptr);
}

TEST(RecordConversion, ATableGrowsByItsSummaryRowsAndItsCellsFollowTheirElement)
{
    // Kind 2 elements carry a text in their cells; kind 5 ones a host pointer.
    auto textElement = sized<QPEHostRecord96A>();
    textElement.kind40 = 2;
    auto plainElement = sized<QPEHostRecord96A>();
    plainElement.kind40 = 5;
    char cellText[] = "cell";
    int hostValue = 0;
    auto textCell = sized<QPEHostRecord56cA>();
    textCell.record24 = &textElement;
    textCell.value32 = cellText;
    auto plainCell = sized<QPEHostRecord56cA>();
    plainCell.record24 = &plainElement;
    plainCell.value32 = &hostValue;
    plainCell.structSize = 40; // its u32 at 40 comes from its u16 at 16
    plainCell.value16 = 9;
    QPEHostRecord56cA* cells[] = {&textCell, nullptr, &plainCell};

    auto shortRow = sized<QPEHostRecord48eA>();
    shortRow.structSize = 40; // its count comes from the table
    shortRow.records24 = cells;
    auto fullRow = sized<QPEHostRecord48eA>();
    fullRow.records24 = cells;
    fullRow.count40 = 3;
    QPEHostRecord48eA* rows[] = {&fullRow, &shortRow};

    auto table = sized<QPEHostRecord104A>();
    table.count24 = 1;
    table.value56 = 1; // one more row
    table.value18 = 2;
    table.value52 = 1; // one more column: 3
    table.records24 = rows;
    std::uint16_t widths[] = {10, 20};
    table.count64 = 2;
    table.values64 = widths;

    // The second record: 5 columns (u16 at 32) and 2 lines per cell (u16 at 56).
    auto layout = sized<QPEHostRecord144aA>();
    layout.count40 = 5;
    layout.count64 = 2;

    Converted<QPEHostRecord104, FreeHostRecord104> wide(A2WHostRecord104(nullptr, &table, &layout));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->count24, 2);
    EXPECT_EQ(wide->value18, 3);
    ASSERT_NE(wide->values64, nullptr);
    EXPECT_EQ(wide->values64[1], 20);
    ASSERT_NE(wide->records24, nullptr);
    const QPEHostRecord48e* full = wide->records24[0];
    ASSERT_EQ(full->count40, 3u);
    EXPECT_EQ(text(static_cast<const wchar_t*>(full->records24[0]->value32)), L"cell");
    EXPECT_EQ(full->records24[1], nullptr);
    EXPECT_EQ(full->records24[2]->value32, &hostValue);
    EXPECT_EQ(full->records24[2]->value40, 9u);
    // Row 1 of a table with 5 columns: 5 - 1 > 1, so its count is the table's 3.
    EXPECT_EQ(wide->records24[1]->count40, 3u);

    // With its summary rows counted already the table is taken as it stands.
    table.value96 = 1;
    table.count24 = 2;
    Converted<QPEHostRecord104, FreeHostRecord104> complete(A2WHostRecord104(nullptr, &table, &layout));
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->count24, 2);
    EXPECT_EQ(complete->value18, 2);
}

// Levels of init records, each reaching the next through a group, its item, an element and a nested init record.
class NestedInit
{
public:
    explicit NestedInit(std::size_t depth) : levels_(depth)
    {
        for (std::size_t i = 0; i < depth; ++i) {
            Level& level = levels_[i];
            level.title = "level " + std::to_string(i);
            level.init = sized<QPEFormatInitInfoA>();
            level.init.documentTitle = level.title.data();
            level.init.hostCount160 = 1;
            level.groupList[0] = &level.group;
            level.init.hostRecords160 = level.groupList;
            level.group = sized<QPEHostRecord72aA>();
            level.itemList[0] = &level.item;
            level.group.count48 = 1;
            level.group.records48 = level.itemList;
            level.item = sized<QPEHostRecord64cA>();
            level.elementList[0] = &level.element;
            level.item.count40 = 1;
            level.item.records40 = level.elementList;
            level.element = sized<QPEHostRecord96A>();
            level.element.text64 = level.title.data();
            level.element.kind40 = 6;
            level.element.record48 = &level.nested;
            level.nested = sized<QPEHostRecord40cA>();
            if (i + 1 < depth)
                level.nested.record16 = &levels_[i + 1].init;
        }
    }

    const QPEFormatInitInfoA* top() const { return &levels_.front().init; }
    // Makes the deepest element refer back to the top.
    void closeCycle() { levels_.back().nested.record16 = &levels_.front().init; }

private:
    struct Level
    {
        std::string title;
        QPEFormatInitInfoA init;
        QPEHostRecord72aA* groupList[1];
        QPEHostRecord72aA group;
        QPEHostRecord64cA* itemList[1];
        QPEHostRecord64cA item;
        QPEHostRecord96A* elementList[1];
        QPEHostRecord96A element;
        QPEHostRecord40cA nested;
    };
    std::vector<Level> levels_;
};

const QPEFormatInitInfo* nestedInitOf(const QPEFormatInitInfo* init)
{
    const auto* element = init->hostRecords160[0]->records48[0]->records40[0];
    return static_cast<const QPEHostRecord40c*>(element->record56)->record16;
}

TEST(NestedConversion, ADeepRecordConvertsWholeAndIsReleasedWithoutALeak)
{
    constexpr std::size_t kDepth = 40;
    const NestedInit host(kDepth);
    const std::int64_t before = liveAllocations();
    {
        const auto wide = QPE_CONVERT(FormatInitInfo, host.top());
        ASSERT_TRUE(wide);
        const QPEFormatInitInfo* level = wide.record;
        for (std::size_t i = 0; i + 1 < kDepth; ++i)
            level = nestedInitOf(level);
        EXPECT_EQ(text(level->documentTitle), L"level 39");
        EXPECT_EQ(nestedInitOf(level), nullptr);
    }
    EXPECT_EQ(liveAllocations(), before);
}

TEST(NestedConversion, AChainDeeperThanTheLimitFailsLikeACycle)
{
    // Five records to a level: init record, group, item, element and nested init record.
    constexpr std::size_t kRecordsPerLevel = 5;
    constexpr std::size_t kLevelsWithin = kDeepestNesting / kRecordsPerLevel;
    const std::int64_t before = liveAllocations();
    {
        const NestedInit within(kLevelsWithin);
        const auto wide = QPE_CONVERT(FormatInitInfo, within.top());
        EXPECT_TRUE(wide);
    }
    // One level more, and a chain of 2,000 records, which took the stack with it when nothing stopped it.
    for (const std::size_t levels : {kLevelsWithin + 1, std::size_t{400}}) {
        const NestedInit deep(levels);
        EXPECT_EQ(A2WFormatInitInfo(nullptr, deep.top()), nullptr) << levels;
    }
    EXPECT_EQ(liveAllocations(), before);
}

TEST(NestedConversion, AFailureAtAnyAllocationReleasesWhatWasMade)
{
    const NestedInit host(8);
    std::int64_t allocations = 0;
    {
        const test::FailingAllocation counting(INT64_MAX);
        const auto wide = QPE_CONVERT(FormatInitInfo, host.top());
        allocations = counting.made();
    }
    ASSERT_GT(allocations, 50);
    const std::int64_t before = liveAllocations();
    for (std::int64_t failAt = 1; failAt <= allocations; ++failAt) {
        QPEFormatInitInfo* wide = nullptr;
        {
            const test::FailingAllocation failing(failAt);
            wide = A2WFormatInitInfo(nullptr, host.top());
        }
        EXPECT_EQ(wide, nullptr) << failAt;
        EXPECT_EQ(liveAllocations(), before) << failAt;
    }
}

TEST(NestedConversion, ARecordThatReachesItselfFailsTheConversion)
{
    NestedInit host(3);
    host.closeCycle();
    const std::int64_t before = liveAllocations();
    EXPECT_EQ(A2WFormatInitInfo(nullptr, host.top()), nullptr);
    EXPECT_EQ(liveAllocations(), before);

    // One record reached twice, but never from inside itself, is no cycle.
    char caption[] = "shared";
    auto shared = sized<QPEHostRecord56aA>();
    shared.text16 = caption;
    auto init = sized<QPEFormatInitInfoA>();
    init.hostRecord104 = &shared;
    init.hostRecord112 = &shared;
    const auto wide = QPE_CONVERT(FormatInitInfo, &init);
    ASSERT_TRUE(wide);
    EXPECT_EQ(text(wide->hostRecord112->text16), L"shared");
}

TEST(RecordConversion, AnElementThatIsMissingFailsItsArray)
{
    auto group = sized<QPEHostRecord72aA>();
    QPEHostRecord64cA* items[] = {nullptr};
    group.count48 = 1;
    group.records48 = items;
    EXPECT_EQ(A2WHostRecord72a(nullptr, &group), nullptr);
    EXPECT_EQ(A2WHostRecord72a(nullptr, nullptr), nullptr);
}

TEST(FileTypeConversion, TextsConvertAndNullTextsStayNull)
{
    wchar_t title[] = L"Choose export file";
    wchar_t pattern[] = L"*.rtf";
    QPEFileType entry{};
    entry.structSize = sizeof entry;
    entry.value4 = 4;
    entry.dialogTitle = title;
    entry.filterPattern = pattern;
    QPEFileType* entries[] = {&entry};
    QPEFileTypeList list{};
    list.count = 1;
    list.fileTypes = entries;
    using NarrowList = std::unique_ptr<QPEFileTypeListA, void (*)(QPEFileTypeListA*)>;

    // A list older than its 16 bytes, ending right before a page the process may not touch, has no entries.
    list.structSize = 8;
    const test::GuardedCopy older(&list, 8);
    const NarrowList withoutEntries(W2AFileTypeList(nullptr, reinterpret_cast<const QPEFileTypeList*>(older.data())),
                                    FreeFileTypeListA);
    ASSERT_NE(withoutEntries, nullptr);
    EXPECT_EQ(withoutEntries->structSize, 16);
    EXPECT_EQ(withoutEntries->count, 1);
    EXPECT_EQ(withoutEntries->fileTypes, nullptr);

    list.structSize = sizeof list;
    const NarrowList narrow(W2AFileTypeList(nullptr, &list), FreeFileTypeListA);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->structSize, 16);
    ASSERT_EQ(narrow->count, 1);
    const QPEFileTypeA* converted = narrow->fileTypes[0];
    EXPECT_EQ(converted->structSize, 48);
    EXPECT_EQ(converted->value4, 4u);
    EXPECT_STREQ(converted->dialogTitle, "Choose export file");
    EXPECT_STREQ(converted->filterPattern, "*.rtf");
    EXPECT_EQ(converted->text8, nullptr);
    EXPECT_EQ(converted->filterName, nullptr);
    EXPECT_EQ(converted->defaultExtension, nullptr);
}

} // namespace
} // namespace qpe
