// Eight threads, a handle each, jobs of both formats and both widths mixed, with logging on: every document equals
// the one the same job gives on a single thread.

#include "census.h"
#include "failing_allocations.h"
#include "module_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qpe::test {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 6;

std::vector<std::string> SamplePages(const char* name)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QPE_SAMPLES_DIR) / name))
        if (entry.path().extension() == L".epf")
            files.push_back(entry.path());
    // Directory iteration has no set order; sorting fixes the page order by name as text, so
    // page-10 would come before page-2.
    std::sort(files.begin(), files.end());
    std::vector<std::string> pages;
    for (const auto& file : files)
        pages.push_back(ReadWholeFile(file));
    return pages;
}

class ThreadTest : public ::testing::Test
{
protected:
    // The logger reads its configuration when the module is loaded, so it is written before.
    static void SetUpTestSuite()
    {
        const auto folder = UsePrivateTemporaryFolder();
        logFolder = folder / L"logs";
        std::filesystem::create_directories(logFolder);
        const auto ini = folder / L"rtf_log.ini";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the module is loaded below.
        std::ofstream(ini) << "[QPLogger]\r\nisEnabled=1\r\nlogFolder=" << logFolder.string()
                           << "\\\r\nlogPrefix=sys\r\n";
        SetEnvironmentVariableW(L"RTF_LOG_INI", ini.c_str());
        ExportModule::get();
    }

    static inline std::filesystem::path logFolder;
};

TEST_F(ThreadTest, EveryDocumentEqualsItsSingleThreadedTwin)
{
    // Four page sets, two formats and two widths make 16 jobs, the width changing fastest: job 0
    // is invoice, exact, wide, job 1 its narrow form, and job 4 the first of listing. The threads
    // only read this list, so they need no lock for it.
    std::vector<Job> jobs;
    for (const auto& pages :
         {SamplePages("invoice"), SamplePages("listing"), SamplePages("crosstab"), EveryKindPages()})
        for (const auto format : {kExact, kEditable})
            for (const auto width : {Width::wide, Width::narrow})
                jobs.push_back({format, width, pages});

    // twins[i] is the document of jobs[i], made before this test starts its threads; a failed run
    // stops the test.
    std::vector<std::string> twins;
    for (const auto& job : jobs) {
        const auto outcome = ExportModule::get().run(job);
        ASSERT_EQ(outcome.status, 0u) << outcome.failedCall;
        twins.push_back(outcome.bytes);
    }

    std::mutex lock;
    std::vector<std::string> mismatches;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Each thread starts three jobs after the one before it and wraps at 16: thread 0
                // takes jobs 0 to 5, thread 1 takes 3 to 8, thread 4 takes 12 to 15, then 0 and 1.
                // Neighbours thus share three jobs, and every job runs at least twice.
                const auto which = static_cast<std::size_t>(t * 3 + round) % jobs.size();
                const auto outcome = ExportModule::get().run(jobs[which]);
                if (outcome.status != 0 || outcome.bytes != twins[which]) {
                    // Taken after the run and only to record a mismatch, so the lock does not put
                    // the jobs in sequence.
                    const std::lock_guard guard(lock);
                    mismatches.push_back("thread " + std::to_string(t) + ", job " + std::to_string(which) +
                                         ": status " + std::to_string(outcome.status) + ", " +
                                         std::to_string(outcome.bytes.size()) + " bytes of " +
                                         std::to_string(twins[which].size()));
                }
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(mismatches.empty()) << ::testing::PrintToString(mismatches);

    // Logging was on: the editable jobs' threads wrote their logs.
    std::size_t logs = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(logFolder))
        ++logs;
    EXPECT_GT(logs, 1u);
}

// A server's job may start on a thread that never entered the module, when memory runs out: whichever allocation of
// the start fails, the host goes on, and a start that fails answers out of memory or a general failure.
TEST(JobStartOnANewThread, EveryFailedAllocationReachesTheHost)
{
    const auto& module = ExportModule::get();
    const auto initFormat = module.find<PFN_QPEInitExportFormatW>("QPEInitExportFormatW");
    const auto termFormat = module.find<PFN_QPETermExportFormatW>("QPETermExportFormatW");
    const auto startJob = module.find<PFN_QPEStartJobW>("QPEStartJobW");
    const auto endJob = module.find<PFN_QPEEndJobW>("QPEEndJobW");
    ASSERT_TRUE(initFormat && termFormat && startJob && endJob);
    constexpr std::uint32_t kOutOfMemory = 2;
    constexpr std::uint32_t kGeneralFailure = 0xFFFFFFFF;

    // Each round moves the failure one allocation further. If a start asks for five allocations,
    // rounds 1 to 5 each reach their failure, and round 6 finds made below failAt: nothing failed,
    // so that start must succeed and the loop ends.
    for (std::int64_t failAt = 1;; ++failAt) {
        std::uint32_t status = 0;
        std::int64_t made = 0;
        // A new thread each round keeps thread-local state from carrying over, and joining at once
        // keeps the captured locals alive. A failed assertion leaves only the lambda, with made
        // still 0, which also ends the loop.
        std::thread([&] {
            QPEFormatInitInfo init{};
            init.structSize = sizeof init;
            QPERTFEditableOptions options{};
            options.version = 1;
            QPEExportHandle handle = nullptr;
            QPEFileTypeList* fileTypes = nullptr;
            ASSERT_EQ(initFormat(nullptr, &init, kEditable, &options, &handle, &fileTypes), 0u);
            CapturingJob output;
            {
                // Only the start runs while this object lives, so init and release stay outside
                // the failures; made has to be read before the scope closes.
                const FailingAllocations failing(module.handle(), failAt);
                status = startJob(handle, output.info());
                made = failing.made();
            }
            // Only a started job is ended, but the handle came from initFormat and is released
            // either way.
            if (status == 0)
                endJob(handle);
            termFormat(handle, 0);
        }).join();
        if (made < failAt) {
            EXPECT_EQ(status, 0u);
            break;
        }
        EXPECT_TRUE(status == 0 || status == kOutOfMemory || status == kGeneralFailure)
            << "allocation " << failAt << ": status " << status;
    }
}

} // namespace
} // namespace qpe::test
