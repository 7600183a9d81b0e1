#include "exact/exporter.h"

#include "exact_fixtures.h"
#include "export/base/options.h"
#include "guarded_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace qpe::test {
namespace {

// The declared size is a parameter so that a test can claim a record shorter than the real
// structure. All other fields stay zero.
QPEFormatInitInfo initRecord(std::uint16_t size, std::uint32_t honour)
{
    QPEFormatInitInfo init{};
    init.structSize = size;
    init.honourPageRange = honour;
    return init;
}

std::unique_ptr<CRTFExporter> exporterFor(const QPEFormatInitInfo* init)
{
    return std::make_unique<CRTFExporter>(GetModuleHandleW(nullptr), nullptr, nullptr, init, 0x0900, 0x0801);
}

// A last page of 0 leaves the range open at its end: first 2, last 0 covers page 5 but not page 1.
QPERTFOptions rangeOptions(std::uint16_t version, std::uint32_t range, std::uint32_t first, std::uint32_t last)
{
    QPERTFOptions options{};
    options.version = version;
    options.exportPageRange = range;
    options.firstPageNo = first;
    options.lastPageNo = last;
    return options;
}

std::uint32_t needed(CRTFExporter& exporter, std::uint32_t page)
{
    // 99 is neither yes nor no, so an exporter that reports ok without writing an answer is
    // noticed.
    std::uint32_t answer = 99;
    EXPECT_EQ(exporter.pageNeeded(page, &answer), Status::ok);
    return answer;
}

TEST(ExactExporter, FactoryMakesAnExporterThatWantsEveryPage)
{
    const QPEFormatInitInfo init = initRecord(sizeof(QPEFormatInitInfo), 1);
    RTFBaseExporter* made = nullptr;
    ASSERT_EQ(CreateExactExporter(GetModuleHandleW(nullptr), nullptr, nullptr, &init, 0x0900, 0x0801, &made),
              Status::ok);
    // Takes ownership before the checks, so the exporter is freed however the test ends.
    std::unique_ptr<RTFBaseExporter> owner(made);
    auto& exporter = static_cast<CRTFExporter&>(*made);
    EXPECT_EQ(exporter.getResourceModule(), GetModuleHandleW(nullptr));
    EXPECT_EQ(exporter.getPageN(), 7);
    EXPECT_EQ(exporter.processRecord(1, 2), Status::notSupported);
    EXPECT_EQ(exporter.getErrorText(), nullptr);
    EXPECT_EQ(exporter.notAvailable(), Status::notAvailable);
    EXPECT_EQ(exporter.getNPageRanges(), 0);
    std::uint32_t first = 0, last = 0;
    EXPECT_EQ(exporter.getNthPageRange(0, &first, &last), Status::notAvailable);
    EXPECT_EQ(needed(exporter, 5), 1u);
    EXPECT_EQ(exporter.getExporterPageWidth(), 0xFFFFFFFFu);
}

TEST(ExactExporter, OptionsRecordSetsTheRange)
{
    const QPEFormatInitInfo init = initRecord(sizeof(QPEFormatInitInfo), 1);
    // Each row gives the options, the expected status and whether pages 5 and 1 are wanted. Range
    // 2 to 4 excludes both; with the range flag at 0 the same numbers are ignored and both are
    // wanted. Version 7 is accepted, while version 0 is refused and leaves the exporter wanting
    // both pages.
    struct Case
    {
        QPERTFOptions options;
        Status status;
        std::uint32_t page5, page1;
    };
    // Not const: the version of the host's record is lowered in place.
    Case cases[] = {
        {rangeOptions(1, 1, 2, 4), Status::ok, 0, 0},          {rangeOptions(1, 1, 2, 0), Status::ok, 1, 0},
        {rangeOptions(7, 1, 0, 0), Status::ok, 1, 1},          {rangeOptions(1, 0, 2, 4), Status::ok, 1, 1},
        {rangeOptions(0, 1, 2, 4), Status::badArgument, 1, 1},
    };
    for (Case& c : cases) {
        // A new exporter for each row, so that no range carries over from the row before.
        auto exporter = exporterFor(&init);
        EXPECT_EQ(ApplyRTFOptions(*exporter, &c.options), c.status);
        EXPECT_EQ(needed(*exporter, 5), c.page5);
        EXPECT_EQ(needed(*exporter, 1), c.page1);
    }
}

TEST(ExactExporter, TheHostsRecordIsTakenAtVersionOneAndMustBeWritable)
{
    const QPEFormatInitInfo init = initRecord(sizeof(QPEFormatInitInfo), 1);
    // Each record ends right before a page that may not be touched.
    {
        const QPERTFOptions options = rangeOptions(3, 1, 2, 4);
        const test::GuardedCopy pages(&options, sizeof options);
        auto* record = reinterpret_cast<QPERTFOptions*>(pages.data());
        auto exporter = exporterFor(&init);
        EXPECT_EQ(exporter->initFormat(record, nullptr), Status::ok);
        EXPECT_EQ(record->version, 1) << "the host's record keeps a version above 1";
        EXPECT_EQ(needed(*exporter, 5), 0u);
        EXPECT_EQ(needed(*exporter, 3), 1u);
    }
    {
        const QPERTFOptions options = rangeOptions(1, 1, 2, 4);
        test::GuardedCopy pages(&options, sizeof options);
        void* record = pages.data();
        // Protected only after the copy is filled. The lowered version is written into the record
        // itself, so a read-only one is refused although its version is already 1.
        pages.makeReadOnly();
        auto exporter = exporterFor(&init);
        EXPECT_EQ(exporter->initFormat(record, nullptr), Status::badArgument) << "a read-only record was taken";
        // The refused range 2 to 4 must leave no trace: page 5 is still wanted.
        EXPECT_EQ(needed(*exporter, 5), 1u);
    }
    {
        // Writable, but only 20 of its 24 bytes can be read.
        const QPERTFOptions options = rangeOptions(1, 1, 2, 4);
        const test::GuardedCopy pages(&options, 20);
        void* record = pages.data();
        auto exporter = exporterFor(&init);
        EXPECT_EQ(exporter->initFormat(record, nullptr), Status::badArgument);
    }
}

TEST(ExactExporter, RangeFromPageZeroStartsAtPageOne)
{
    const QPEFormatInitInfo init = initRecord(sizeof(QPEFormatInitInfo), 1);
    auto exporter = exporterFor(&init);
    const QPERTFOptions options = rangeOptions(1, 1, 0, 0);
    ASSERT_EQ(ApplyRTFOptions(*exporter, &options), Status::ok);
    EXPECT_EQ(exporter->getNPageRanges(), 1);
    // Both start at 9, so the 1 and the 0 checked below must have been written by the call. First
    // page 0 is raised to 1, while last page 0 is kept as the open end.
    std::uint32_t first = 9, last = 9;
    ASSERT_EQ(exporter->getNthPageRange(0, &first, &last), Status::ok);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 0u);
    EXPECT_EQ(exporter->getPageRange(nullptr, &last), Status::badArgument);
    EXPECT_EQ(exporter->pageNeeded(1, nullptr), Status::badArgument);
}

TEST(ExactExporter, ShortInitRecordOrNoHonourFlagExportsEveryPage)
{
    const QPERTFOptions options = rangeOptions(1, 1, 2, 4);
    // The first record sets the honour flag but declares only 200 bytes; the second has its full
    // size but no flag. Either way range 2 to 4 is dropped and page 9 is wanted. The list's
    // records live until the loop ends, so the pointer given to the exporter stays valid.
    for (const QPEFormatInitInfo& init : {initRecord(200, 1), initRecord(sizeof(QPEFormatInitInfo), 0)}) {
        auto exporter = exporterFor(&init);
        // The prompt would show the dialog if the range were honoured; nothing is shown here.
        exporter->setPromptForOptions(true);
        ASSERT_EQ(exporter->initFormat(&options, nullptr), Status::ok);
        EXPECT_TRUE(exporter->isAllPages());
        EXPECT_EQ(needed(*exporter, 9), 1u);
    }
}

TEST(ExactExporter, EncodedOptionsAreTheExportersOwnDecodedOnesAreCopies)
{
    const QPEFormatInitInfo init = initRecord(sizeof(QPEFormatInitInfo), 1);
    auto exporter = exporterFor(&init);
    const QPERTFOptions options = rangeOptions(1, 1, 3, 8);
    ASSERT_EQ(ApplyRTFOptions(*exporter, &options), Status::ok);
    void* encoded1 = nullptr;
    void* encoded2 = nullptr;
    std::uint16_t size = 0;
    ASSERT_EQ(exporter->encodeFormatOptions(&encoded1, &size), Status::ok);
    ASSERT_EQ(exporter->encodeFormatOptions(&encoded2, &size), Status::ok);
    // Both calls give the same block, which stays the exporter's and is not freed here.
    EXPECT_EQ(encoded1, encoded2);
    EXPECT_EQ(size, 24);

    void* decoded1 = nullptr;
    void* decoded2 = nullptr;
    ASSERT_EQ(exporter->decodeFormatOptions(&decoded1), Status::ok);
    ASSERT_EQ(exporter->decodeFormatOptions(&decoded2), Status::ok);
    // Each decode makes a new block that belongs to the caller, so both go back through
    // FreeRTFOptions.
    EXPECT_NE(decoded1, decoded2);
    const auto* copy = static_cast<const QPERTFOptions*>(decoded1);
    EXPECT_EQ(copy->version, 1);
    EXPECT_EQ(copy->exportPageRange, 1u);
    EXPECT_EQ(copy->firstPageNo, 3u);
    EXPECT_EQ(copy->lastPageNo, 8u);
    FreeRTFOptions(decoded1);
    FreeRTFOptions(decoded2);
    EXPECT_EQ(exporter->encodeFormatOptions(nullptr, &size), Status::badArgument);
    EXPECT_EQ(exporter->decodeFormatOptions(nullptr), Status::badArgument);
}

TEST(ExactExporter, JobNeedsARecord)
{
    const QPEFormatInitInfo init = initRecord(sizeof(QPEFormatInitInfo), 0);
    auto exporter = exporterFor(&init);
    // Null options are accepted here, so the failures below come from the missing job and page
    // records.
    ASSERT_EQ(exporter->initFormat(nullptr, nullptr), Status::ok);
    EXPECT_EQ(exporter->startJob(nullptr), Status::badArgument);
    EXPECT_EQ(exporter->processPage(1, 0, nullptr), Status::badArgument);
}

TEST(ExactExporter, DevModePaperInTwips)
{
    DEVMODEW mode{};
    mode.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
    // DEVMODE gives paper in tenths of a millimetre, 254 to the inch, and an inch has 1440 twips:
    // 2100 x 1440 / 254 = 11905.5, rounded to 11906, and 2970 gives 16837.8, rounded to 16838.
    mode.dmPaperWidth = 2100;
    mode.dmPaperLength = 2970;
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(PageSizeFromDevMode(&mode, &width, &height));
    EXPECT_EQ(width, 11906u);
    EXPECT_EQ(height, 16838u);
    // The sizes are still in the record, but without their flags they do not count.
    mode.dmFields = 0;
    EXPECT_FALSE(PageSizeFromDevMode(&mode, &width, &height));
}

} // namespace
} // namespace qpe::test
