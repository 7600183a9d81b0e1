/*
 * Starts and ends export formats through the wide exports, with a test exporter behind them. The
 * shared control() record works both ways: a test sets the answers the exporter is to give, and
 * reads back what the exporter received and how many exporters are alive. The fixture resets that
 * record and opens a session before each test, then closes the session and expects no exporter to
 * be left. A test therefore has to end each handle it obtains.
 */
#include "export/format_table.h"
#include "test_exporter.h"

#include <gtest/gtest.h>
#include <qpe/exports.h>
#include <string>
#include <vector>

namespace qpe {
namespace {

using testing::control;

// A host record of `size` bytes with every field that the module may read set.
class InitRecord
{
public:
    // The size is only what the record claims; the storage is always the full structure and the
    // fields are filled in regardless. A test can thus see that the module goes by the claimed
    // size and not by what happens to be in memory. The device mode pointer refers to a member, so
    // the record must stay where it is while in use.
    explicit InitRecord(std::uint16_t size)
    {
        info_.structSize = size;
        info_.devMode = &devMode_;
        info_.promptForOptions = 1;
        info_.localeId = 0x409;
    }
    QPEFormatInitInfo* get() { return &info_; }
    DEVMODEW* devMode() { return &devMode_; }

private:
    QPEFormatInitInfo info_{};
    DEVMODEW devMode_{};
};

class FormatInitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing::resetControl();
        ASSERT_EQ(QPEInitializeW(0x1234), 0u);
    }
    void TearDown() override
    {
        QPETerminateW();
        EXPECT_EQ(control().live, 0);
    }

    std::uint32_t init(std::int32_t formatIndex, const QPEFormatInitInfo* info, const void* options = nullptr)
    {
        return QPEInitExportFormatW(nullptr, info, formatIndex, options, &handle, &fileTypes);
    }
    // Clears the handle after ending it, so that the next round of a loop does not start with a
    // stale one.
    void term()
    {
        EXPECT_EQ(QPETermExportFormatW(handle, 0), 0u);
        handle = nullptr;
    }

    QPEExportHandle handle = nullptr;
    QPEFileTypeList* fileTypes = nullptr;
};

TEST_F(FormatInitTest, BadArgumentsGiveFiveAndNoHandle)
{
    InitRecord record(392);
    // An address that is never followed, only compared. It shows the difference between the two
    // outputs on failure: the handle is set to null, while the file type list pointer is left as
    // it was.
    auto* const untouched = reinterpret_cast<QPEFileTypeList*>(0x1);
    handle = reinterpret_cast<QPEExportHandle>(0x1);
    fileTypes = untouched;
    // The valid indexes are 0 and 1, so 2 and -1 are the nearest values outside them.
    EXPECT_EQ(init(2, record.get()), 5u);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(fileTypes, untouched);
    EXPECT_EQ(init(-1, record.get()), 5u);
    EXPECT_EQ(init(0, nullptr), 5u);
    EXPECT_EQ(QPEInitExportFormatW(nullptr, record.get(), 0, nullptr, nullptr, &fileTypes), 5u);
    EXPECT_EQ(QPEInitExportFormatW(nullptr, record.get(), 0, nullptr, &handle, nullptr), 5u);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(control().live, 0);
}

TEST_F(FormatInitTest, TheExporterGetsTheModulesValues)
{
    InitRecord record(392);
    const QPERTFOptions options{1};
    ASSERT_EQ(init(0, record.get(), &options), 0u);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(control().formatIndex, 0);
    EXPECT_EQ(control().interfaceVersion, 0x0900);
    EXPECT_EQ(control().hostVersion, 0x1234u);
    // Compares addresses, not contents: the exporter is handed the host's own record, options and
    // device mode.
    EXPECT_EQ(control().initInfo, record.get());
    EXPECT_EQ(control().formatOptions, &options);
    EXPECT_EQ(control().devMode, record.devMode());
    term();
    EXPECT_EQ(control().termFormatCalls, 1);
}

struct PromptCase
{
    std::uint16_t size;
    std::uint32_t promptForOptions;
    bool withOptions;
    bool prompt;
};

TEST_F(FormatInitTest, PromptFollowsTheRecordOrTheAbsenceOfOptions)
{
    // The field counts from a size of 228 on. At 227 it is ignored and missing options alone turn
    // the prompt on, so {227, 0, false} prompts; at 228 the field decides, so {228, 0, false} does
    // not and {228, 1, true} does despite the options.
    const PromptCase cases[] = {
        {100, 1, false, true},  {100, 1, true, false}, {227, 0, false, true},
        {228, 0, false, false}, {228, 1, true, true},  {392, 0, true, false},
    };
    const QPERTFOptions options{1};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << " " << c.promptForOptions << " " << c.withOptions);
        InitRecord record(c.size);
        record.get()->promptForOptions = c.promptForOptions;
        ASSERT_EQ(init(1, record.get(), c.withOptions ? &options : nullptr), 0u);
        EXPECT_EQ(control().prompt, c.prompt);
        term();
    }
}

TEST_F(FormatInitTest, ADeviceModeBeyondTheRecordIsNotTaken)
{
    // The record's pointer is set in both rounds, so a null at the exporter can only come from the
    // claimed size.
    for (std::uint16_t size : {72, 79}) {
        InitRecord record(size);
        ASSERT_EQ(init(0, record.get()), 0u);
        EXPECT_EQ(control().devMode, nullptr);
        term();
    }
}

TEST_F(FormatInitTest, AFailedInitialisationDestroysTheExporter)
{
    InitRecord record(392);
    // The exporter has been created by the time this failure comes. It must be destroyed, but its
    // format is not terminated, because it was never successfully initialised.
    control().initializeStatus = Status::cancelled;
    EXPECT_EQ(init(1, record.get()), 6u);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(control().live, 0);
    EXPECT_EQ(control().termFormatCalls, 0);

    control().initializeStatus = Status::ok;
    control().createStatus = Status::outOfMemory;
    EXPECT_EQ(init(0, record.get()), 2u);
    EXPECT_EQ(handle, nullptr);

    control().createStatus = Status::ok;
    // An unavailable format has its own status, 7, apart from the 2 of a failed creation.
    control().available[0] = false;
    EXPECT_EQ(init(0, record.get()), 7u);
}

TEST_F(FormatInitTest, TheHostGetsTheFileTypeList)
{
    InitRecord record(392);
    ASSERT_EQ(init(0, record.get()), 0u);
    ASSERT_NE(fileTypes, nullptr);
    EXPECT_EQ(fileTypes->structSize, 16);
    ASSERT_EQ(fileTypes->count, 1);
    const QPEFileType* type = fileTypes->fileTypes[0];
    EXPECT_EQ(type->structSize, 48);
    EXPECT_EQ(type->value4, 0u);
    EXPECT_EQ(type->text8, nullptr);
    EXPECT_STREQ(type->dialogTitle, L"Choose export file");
    EXPECT_STREQ(type->filterName, L"Rich Text Format (*.rtf)");
    EXPECT_STREQ(type->filterPattern, L"*.rtf");
    EXPECT_STREQ(type->defaultExtension, L"rtf");
    term();
}

TEST_F(FormatInitTest, WithoutTheFileDialogStringsTheListIsEmpty)
{
    // Without a session no string can be loaded.
    QPETerminateW();
    InitRecord record(392);
    ASSERT_EQ(init(0, record.get()), 0u);
    ASSERT_NE(fileTypes, nullptr);
    // The host still gets a list to read, with everything zero, and the initialisation itself
    // succeeds.
    EXPECT_EQ(fileTypes->structSize, 0);
    EXPECT_EQ(fileTypes->count, 0);
    term();
    ASSERT_EQ(QPEInitializeW(1), 0u);
}

TEST_F(FormatInitTest, TheEditableFormatMarksBothEditableEntries)
{
    InitRecord record(392);
    ASSERT_EQ(init(1, record.get()), 0u);
    // The wide and the narrow table are separate, and both have to be marked.
    EXPECT_EQ(StaticFormatEntry(kEditableSlot).value50, 2);
    EXPECT_EQ(StaticFormatEntryA(kEditableSlot).value50, 2);
    EXPECT_EQ(StaticFormatEntry(kExactSlot).value50, 0);
    term();
}

TEST_F(FormatInitTest, OnlyTheEditableFormatReadsItsSettings)
{
    InitRecord record(392);
    for (const std::int32_t format : {0, 1}) {
        testing::resetControl();
        ASSERT_EQ(init(format, record.get()), 0u);
        // The format index doubles as the expected count: 0 reads for format 0, 1 read for format
        // 1. This needs the reset at the top of each round.
        EXPECT_EQ(control().settingsReads, format) << "format " << format;
        term();
    }
}

TEST_F(FormatInitTest, TerminatingANullHandleDoesNothing)
{
    EXPECT_EQ(QPETermExportFormatW(nullptr, 0), 0u);
    EXPECT_EQ(control().termFormatCalls, 0);
}

} // namespace
} // namespace qpe
