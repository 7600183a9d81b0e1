// A server may run each job on a thread of its own: thread after thread runs a job of each format, with no COM of the
// host's, so that the page modellers are loaded and freed within every job, and the process must keep its TLS slots
// and its memory.

#include "footprint.h"
#include "module_driver.h"

#include "foundation/owners.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qpe::test {
namespace {

constexpr int kThreads = 2000;

struct ThreadJobs
{
    const std::vector<std::string>* pages;
    std::uint32_t exactStatus = ~0u;
    std::uint32_t editableStatus = ~0u;
};

DWORD WINAPI RunJobs(void* parameter)
{
    auto& jobs = *static_cast<ThreadJobs*>(parameter);
    jobs.exactStatus = ExportModule::get().run({.format = kExact, .pages = *jobs.pages}).status;
    jobs.editableStatus = ExportModule::get().run({.format = kEditable, .pages = *jobs.pages}).status;
    return 0;
}

TEST(ThreadLifetime, JobsOnThreadAfterThreadWithoutTheHostsCom)
{
    const std::vector<std::string> pages = {
        ReadWholeFile(std::filesystem::path(QPE_SAMPLES_DIR) / "invoice" / "page-1.epf")};
    ExportModule::get();
    ExpectFootprintHolds("threads", CyclesToRun(kThreads), [&] {
        ThreadJobs jobs{&pages};
        const UniqueHandle thread(CreateThread(nullptr, 0, RunJobs, &jobs, 0, nullptr));
        ASSERT_TRUE(thread);
        ASSERT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
        ASSERT_EQ(jobs.exactStatus, 0u);
        ASSERT_EQ(jobs.editableStatus, 0u);
    });
}

} // namespace
} // namespace qpe::test
