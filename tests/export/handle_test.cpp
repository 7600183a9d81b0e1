/*
 * Drives the exports that take a handle and checks what passes between them and the exporter
 * behind the handle. The test exporter notes its latest call as text in control().lastCall and
 * returns or throws what control() tells it to, so each test can compare both the arguments that
 * arrived and the status that came back. An empty lastCall shows that an export answered by
 * itself. The job calls depend on order: a job can be ended only after it was started
 * successfully.
 */
#include "test_exporter.h"

#include "foundation/guard.h"

#include <functional>
#include <gtest/gtest.h>
#include <qpe/exports.h>
#include <string>

namespace qpe {
namespace {

using testing::control;

class HandleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing::resetControl();
        ASSERT_EQ(QPEInitializeW(1), 0u);
        QPEFormatInitInfo info{};
        info.structSize = sizeof(info);
        info_ = info;
        QPEFileTypeList* fileTypes = nullptr;
        ASSERT_EQ(QPEInitExportFormatW(nullptr, &info_, 1, nullptr, &handle, &fileTypes), 0u);
    }
    void TearDown() override
    {
        QPETermExportFormatW(handle, 0);
        QPETerminateW();
    }

    QPEFormatInitInfo info_{};
    QPEExportHandle handle = nullptr;
};

// Pairs an export call with the text that the test exporter is to note for it, the operation's
// name followed by the arguments.
struct ForwardCase
{
    const char* expectedCall;
    std::function<std::uint32_t(QPEExportHandle)> call;
};

TEST_F(HandleTest, EachExportReachesItsOperationWithItsArguments)
{
    // Both objects are static so that the lambdas can use them without capturing anything. The
    // byte 0x5A shows up as 90 in the expected call, just as the 112 of processPage is the code of
    // the "p" that begins its path.
    static const unsigned char page[] = {0x5A};
    static QPEJobInfo job{320};
    const ForwardCase cases[] = {
        {"startJob 320", [](QPEExportHandle h) { return QPEStartJobW(h, &job); }},
        {"processRecord 7 99", [](QPEExportHandle h) { return QPEProcessRecordW(h, 7, 99); }},
        {"pageNeeded 4", [](QPEExportHandle h) { return QPEPageNeededW(h, 4, nullptr); }},
        {"processPage 2 1 112", [](QPEExportHandle h) { return QPEProcessPageW(h, 2, 1, L"page.epf"); }},
        {"processMemPage 3 0 90 1", [](QPEExportHandle h) { return QPEProcessMemPageW(h, 3, 0, page, 1); }},
        {"endJob", [](QPEExportHandle h) { return QPEEndJobW(h); }},
        {"encodeFormatOptions",
         [](QPEExportHandle h) {
             void* options = nullptr;
             std::uint16_t size = 0;
             return QPEEncodeFormatOptionsW(h, &options, &size);
         }},
        {"decodeFormatOptions",
         [](QPEExportHandle h) {
             void* options = nullptr;
             return QPEDecodeFormatOptionsW(h, &options);
         }},
        {"getNthPageRange 0",
         [](QPEExportHandle h) {
             std::uint32_t first = 0, last = 0;
             return QPEGetNthPageRangeW(h, 0, &first, &last);
         }},
    };
    // Two of the three answers are failures, which shows that the exports hand on the exporter's
    // status unchanged and do not turn it into a general one.
    for (Status answer : {Status::ok, Status::shortWrite, Status::failed}) {
        control().answer = answer;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.expectedCall);
            control().lastCall.clear();
            // Ending reaches the exporter only when a job is running, so one is started first. The
            // start has to succeed, hence the answer is ok for that moment. The note it leaves in
            // lastCall is then overwritten by the call under test.
            if (std::string(c.expectedCall) == "endJob") {
                control().answer = Status::ok;
                ASSERT_EQ(QPEStartJobW(handle, &job), 0u);
                control().answer = answer;
            }
            EXPECT_EQ(c.call(handle), static_cast<std::uint32_t>(answer));
            EXPECT_EQ(control().lastCall, c.expectedCall);
        }
    }
    EXPECT_EQ(QPEGetPageNW(handle), 42);
    EXPECT_EQ(QPEGetNPageRangesW(handle), 1);
    EXPECT_STREQ(QPEGetErrorTextW(handle), L"test error");
    EXPECT_EQ(control().lastCall, "getErrorText");
}

TEST_F(HandleTest, WhatAnOperationThrowsLeavesAsTheStatusItCarries)
{
    // Each entry raises an error in its own way, with the status expected at the export. Even a
    // thrown int, which is no exception class, has to be caught there and becomes -1.
    const struct
    {
        std::function<void()> raise;
        std::uint32_t status;
    } cases[] = {
        {[] { fail(Status::shortWrite); }, 3},
        {[] {
             // Sets the thread's last error, from which the failed check derives its status; here
             // an invalid handle becomes 5.
             SetLastError(ERROR_INVALID_HANDLE);
             checkWin(FALSE);
         },
         5},
        {[] { checkHr(E_FAIL); }, static_cast<std::uint32_t>(-1)},
        {[] { throw std::bad_alloc(); }, 2},
        {[] { throw 42; }, static_cast<std::uint32_t>(-1)},
    };
    QPEJobInfo job{};
    job.structSize = sizeof job;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        control().raise = cases[i].raise;
        EXPECT_EQ(QPEStartJobW(handle, &job), cases[i].status) << i;
        // Runs after a start that failed: the exception must leave the handle usable for further
        // calls.
        EXPECT_EQ(QPEProcessPageW(handle, 1, 1, L"page.epf"), cases[i].status) << i;
    }
    // Cleared so that nothing is raised when TearDown ends the handle.
    control().raise = nullptr;
}

TEST_F(HandleTest, ANullHandleIsAnsweredWithoutAnExporter)
{
    std::uint32_t first = 0, last = 0, needed = 0;
    void* options = nullptr;
    std::uint16_t size = 0;
    QPEJobInfo job{320};
    const std::uint32_t answers[] = {
        QPEStartJobW(nullptr, &job),
        QPEEndJobW(nullptr),
        QPEProcessRecordW(nullptr, 1, 1),
        QPEGetPageNW(nullptr),
        QPEPageNeededW(nullptr, 1, &needed),
        QPEGetNthPageRangeW(nullptr, 0, &first, &last),
        QPEProcessPageW(nullptr, 1, 1, L"x"),
        QPEProcessMemPageW(nullptr, 1, 1, "x", 1),
        QPEEncodeFormatOptionsW(nullptr, &options, &size),
        QPEDecodeFormatOptionsW(nullptr, &options),
    };
    for (std::uint32_t answer : answers)
        EXPECT_EQ(answer, 5u);
    // These two return a count and a text and so have no status to give; zero and null stand for
    // "nothing".
    EXPECT_EQ(QPEGetNPageRangesW(nullptr), 0);
    EXPECT_EQ(QPEGetErrorTextW(nullptr), nullptr);
    EXPECT_EQ(control().lastCall, "");
}

TEST_F(HandleTest, CallsWithoutAnAnswerOfTheirOwnGiveFive)
{
    std::uint32_t first = 0, last = 0;
    void* options = nullptr;
    std::uint16_t size = 0;
    // The exporter has one page range, so index 1 is the first one past the end.
    EXPECT_EQ(QPEGetNthPageRangeW(handle, 1, &first, &last), 5u);
    EXPECT_EQ(QPEGetNthPageRangeW(handle, 0, nullptr, &last), 5u);
    EXPECT_EQ(QPEGetNthPageRangeW(handle, 0, &first, nullptr), 5u);
    EXPECT_EQ(QPEEncodeFormatOptionsW(handle, nullptr, &size), 5u);
    EXPECT_EQ(QPEEncodeFormatOptionsW(handle, &options, nullptr), 5u);
    EXPECT_EQ(QPEDecodeFormatOptionsW(handle, nullptr), 5u);
    // The arguments are turned down by the exports themselves, before the exporter is called.
    EXPECT_EQ(control().lastCall, "");
}

TEST_F(HandleTest, EndingAJobThatWasNeverStartedGivesFive)
{
    QPEJobInfo job{320};
    EXPECT_EQ(QPEEndJobW(handle), 5u);
    EXPECT_EQ(control().lastCall, "");
    // A job that failed to start is not started either.
    control().answer = Status::failed;
    EXPECT_EQ(QPEStartJobW(handle, &job), static_cast<std::uint32_t>(-1));
    // The failed start did reach the exporter and left its note; without clearing it, the check
    // below could not show that the end was held back.
    control().lastCall.clear();
    EXPECT_EQ(QPEEndJobW(handle), 5u);
    EXPECT_EQ(control().lastCall, "");

    control().answer = Status::ok;
    ASSERT_EQ(QPEStartJobW(handle, &job), 0u);
    EXPECT_EQ(QPEEndJobW(handle), 0u);
    EXPECT_EQ(control().lastCall, "endJob");
    control().lastCall.clear();
    // A successful end uses up the started job, so ending twice is the same as never having
    // started.
    EXPECT_EQ(QPEEndJobW(handle), 5u);
    // A second job on the same handle.
    ASSERT_EQ(QPEStartJobW(handle, &job), 0u);
    EXPECT_EQ(QPEEndJobW(handle), 0u);
}

} // namespace
} // namespace qpe
