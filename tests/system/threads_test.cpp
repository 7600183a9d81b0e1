// Eight threads, a handle each, jobs of both formats and both widths mixed, with logging on: every document equals
// the one the same job gives on a single thread.

#include "census.h"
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
        std::ofstream(ini) << "[QPLogger]\r\nisEnabled=1\r\nlogFolder=" << logFolder.string()
                           << "\\\r\nlogPrefix=sys\r\n";
        SetEnvironmentVariableW(L"RTF_LOG_INI", ini.c_str());
        ExportModule::get();
    }

    static inline std::filesystem::path logFolder;
};

TEST_F(ThreadTest, EveryDocumentEqualsItsSingleThreadedTwin)
{
    std::vector<Job> jobs;
    for (const auto& pages :
         {SamplePages("invoice"), SamplePages("listing"), SamplePages("crosstab"), EveryKindPages()})
        for (const auto format : {kExact, kEditable})
            for (const auto width : {Width::wide, Width::narrow})
                jobs.push_back({format, width, pages});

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
                const auto which = static_cast<std::size_t>(t * 3 + round) % jobs.size();
                const auto outcome = ExportModule::get().run(jobs[which]);
                if (outcome.status != 0 || outcome.bytes != twins[which]) {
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

} // namespace
} // namespace qpe::test
