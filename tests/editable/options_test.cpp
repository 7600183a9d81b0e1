// Options of the editable format: the record, the option string, the page range, the copies and the INI form.

#include "editable/exporter.h"

#include "export/base/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace qpe::test {
namespace {

class Options : public testing::Test
{
protected:
    Options() { init.structSize = sizeof init; }

    // Replaces the exporter, so a reference from an earlier call is dangling afterwards. It does
    // not call initFormatEx; tests that need the init record read do that themselves.
    RTFEditableExporter& make()
    {
        exporter = std::make_unique<RTFEditableExporter>(GetModuleHandleW(nullptr), nullptr, nullptr, &init,
                                                         kComponentInterfaceVersion, 0x0900);
        return *exporter;
    }

    QPEFormatInitInfo init{};
    std::unique_ptr<RTFEditableExporter> exporter;
};

TEST_F(Options, TheOptionStringSetsTheTwoSwitchesOnlyByTheExactWordTrue)
{
    struct Case
    {
        const char* text;
        std::uint32_t pageBreaks, removeLinks; // starting from 1 and 0
    };
    for (const Case& c :
         {Case{"ExportPageBreaks=true\n", 1, 0}, Case{"ExportPageBreaks=TRUE\n", 0, 0},
          Case{"RemoveHyperlink=true\n", 1, 1}, Case{"ExportPageBreaks=false\nRemoveHyperlink=yes\n", 0, 0},
          Case{"", 1, 0}, Case{"Other=true\n", 1, 0}}) {
        // A fresh exporter for each case, so no switch carries over from the one before.
        auto& e = make();
        QPERTFEditableOptions start{1};
        start.exportPageBreaks = 1;
        e.SetRTFEditableOptions(&start);
        // A key that is present sets its switch to 1 for "true" and to 0 for anything else, so
        // "TRUE" turns page breaks off. A key that is absent leaves the switch alone: "Other=true"
        // keeps 1 and 0.
        e.parseOptionString(c.text);
        EXPECT_EQ(e.getOptions().exportPageBreaks, c.pageBreaks) << c.text;
        EXPECT_EQ(e.getOptions().removeHyperlink, c.removeLinks) << c.text;
    }
}

TEST_F(Options, TheInitRecordsOptionStringIsReadWhenTheRecordHasIt)
{
    char text[] = "RemoveHyperlink=true\n";
    init.hasOptionString = 1;
    init.optionString = text;
    ASSERT_EQ(make().initFormatEx(nullptr, nullptr, &init), Status::ok);
    EXPECT_EQ(exporter->getOptions().removeHyperlink, 1u);

    // A record that ends before the option string has none.
    init.structSize = 264;
    ASSERT_EQ(make().initFormatEx(nullptr, nullptr, &init), Status::ok);
    EXPECT_EQ(exporter->getOptions().removeHyperlink, 0u);
}

TEST_F(Options, ThePageRangeDecidesWhichPagesAreNeeded)
{
    auto& e = make();
    // Starts at 7, a value that is neither answer, so the 1 below must have been written by the
    // call.
    std::uint32_t needed = 7, first = 0, last = 0;
    EXPECT_EQ(e.getNPageRanges(), 0);
    EXPECT_EQ(e.pageNeeded(1000, &needed), Status::ok);
    EXPECT_EQ(needed, 1u);

    // A reversed range is kept as given, and then no page is within it.
    QPERTFEditableOptions range{1, 0, 1, 5, 2};
    e.SetRTFEditableOptions(&range);
    EXPECT_EQ(e.getNPageRanges(), 1);
    // Index 3 lies beyond the one range reported, yet the call succeeds and gives that range: the
    // index does not select anything.
    EXPECT_EQ(e.getNthPageRange(3, &first, &last), Status::ok);
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(last, 2u);
    range.lastPageNo = 9;
    e.SetRTFEditableOptions(&range);
    // Both ends of 5 to 9 belong to the range: 4 and 10 fall just outside, 5 and 9 just inside.
    for (const auto& [page, want] : {std::pair{4u, 0u}, std::pair{5u, 1u}, std::pair{9u, 1u}, std::pair{10u, 0u}}) {
        EXPECT_EQ(e.pageNeeded(page, &needed), Status::ok);
        EXPECT_EQ(needed, want) << page;
    }
    // A missing output is answered differently here than by getNthPageRange: notSupported, not
    // badArgument. None of these failures sets an error text.
    EXPECT_EQ(e.pageNeeded(5, nullptr), Status::notSupported);
    EXPECT_EQ(e.getNthPageRange(0, nullptr, &last), Status::badArgument);
    EXPECT_EQ(e.getNthPageRange(0, &first, nullptr), Status::badArgument);
    EXPECT_STREQ(e.getErrorText(), L"");
}

TEST_F(Options, EncodedAndDecodedOptionsAreNewCopiesOfTheRecord)
{
    auto& e = make();
    const QPERTFEditableOptions options{1, 0, 1, 3, 8, 1, 1};
    e.SetRTFEditableOptions(&options);
    void* encoded = nullptr;
    std::uint16_t size = 0;
    ASSERT_EQ(e.encodeFormatOptions(&encoded, &size), Status::ok);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(std::memcmp(encoded, &options, sizeof options), 0);
    void* decoded = nullptr;
    ASSERT_EQ(e.decodeFormatOptions(&decoded), Status::ok);
    // Encoding and decoding allocate separately, and the caller owns both results, so each is
    // released with FreeRTFEditableOptions.
    EXPECT_NE(decoded, encoded);
    EXPECT_EQ(std::memcmp(decoded, &options, sizeof options), 0);
    FreeRTFEditableOptions(encoded);
    FreeRTFEditableOptions(decoded);
    EXPECT_EQ(e.encodeFormatOptions(nullptr, &size), Status::badArgument);
    EXPECT_EQ(e.encodeFormatOptions(&encoded, nullptr), Status::badArgument);
    EXPECT_EQ(e.decodeFormatOptions(nullptr), Status::badArgument);
}

TEST_F(Options, RecordCopiesTakeTheBytesThatTheVersionCovers)
{
    const QPERTFEditableOptions options{1, 0, 1, 3, 8, 1, 1};
    void* copy = nullptr;
    ASSERT_EQ(CopyRTFEditableOptionsA2W(&options, &copy), Status::ok);
    EXPECT_EQ(std::memcmp(copy, &options, sizeof options), 0);
    FreeRTFEditableOptions(copy);
    // Version 0 covers no record layout, so the copy is refused although the other fields are
    // filled in.
    const QPERTFEditableOptions versionless{0, 0, 1, 3, 8};
    EXPECT_EQ(CopyRTFEditableOptionsA2W(&versionless, &copy), Status::badArgument);

    // Size and flag start at values other than the expected 0 and 1, which shows that the call
    // writes them even without a record. A null record is not an error: it gives a null copy of
    // size 0.
    std::uint16_t size = 7;
    std::uint32_t flag = 0;
    ASSERT_EQ(SerializeRTFEditableOptions(nullptr, 0, &copy, &size, &flag), Status::ok);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(flag, 1u);
    // A record of version 4 is cut down to the 24 bytes of version 1, and the copy is marked as
    // version 1 to match what it holds. The fields within those bytes keep their values.
    const QPERTFEditableOptions later{4, 0, 1, 3, 8, 1, 0};
    ASSERT_EQ(SerializeRTFEditableOptions(&later, 0, &copy, &size, &flag), Status::ok);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(static_cast<QPERTFEditableOptions*>(copy)->version, 1);
    EXPECT_EQ(static_cast<QPERTFEditableOptions*>(copy)->lastPageNo, 8u);
    FreeRTFEditableOptions(copy);
}

TEST_F(Options, TheIniFormKeepsEveryFieldAndDefaultsToTheFieldsValue)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"editable_options_test.ini";
    // Removes a file left by an earlier run, whose keys would otherwise mix with the ones written
    // here.
    DeleteFileW(path.c_str());
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so the round trip holds
    // only if the page number is written and read as unsigned.
    const QPERTFEditableOptions written{1, 0, 1, 4000000000u, 12, 1, 1};
    ASSERT_EQ(WriteRTFEditableOptionsToIni(path.c_str(), &written), WinError::ok);
    // Apart from the version the fields start at zero, so the non-zero values compared below must
    // come from the file.
    QPERTFEditableOptions read{1};
    ASSERT_EQ(ReadRTFEditableOptionsFromIni(path.c_str(), &read), WinError::ok);
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);

    // A null value deletes the key. The read then falls back on what the field already holds, 77,
    // while exportPageRange, still in the file as 1, replaces the 0 given here.
    WritePrivateProfileStringW(L"RTFEditableOptions", L"lastPageNo", nullptr, path.c_str());
    QPERTFEditableOptions partly{1, 0, 0, 0, 77};
    ASSERT_EQ(ReadRTFEditableOptionsFromIni(path.c_str(), &partly), WinError::ok);
    EXPECT_EQ(partly.lastPageNo, 77u);
    EXPECT_EQ(partly.exportPageRange, 1u);
    DeleteFileW(path.c_str());

    EXPECT_EQ(WriteRTFEditableOptionsToIni(nullptr, &written), WinError::invalidParameter);
    EXPECT_EQ(ReadRTFEditableOptionsFromIni(nullptr, &read), WinError::invalidParameter);
}

} // namespace
} // namespace qpe::test
