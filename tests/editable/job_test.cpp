// A job's start and end when memory runs out: the answers the host gets, and what the job lets go of.

#include "editable_fixture.h"
#include "test_heap.h"
#include "testhooks.h"

#include "foundation/guard.h"

#include <objbase.h>

#include <functional>
#include <string>

namespace qpe::test {
namespace {

using JobMemory = EditableTest;

// The body files of this process's documents in the temporary folder.
int bodyFilesLeft()
{
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring pattern = std::wstring(folder) + L"rtfe*_" + std::to_wstring(GetCurrentProcessId()) + L"_*.wqt";
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 1;
    while (FindNextFileW(search, &found))
        ++count;
    FindClose(search);
    return count;
}

// What a running job holds: model objects, and COM initialised on the thread.
struct Held
{
    long modelObjects = 0;
    bool com = false;
    bool operator==(const Held&) const = default;
};

Held held()
{
    const HRESULT hr = CoInitialize(nullptr);
    if (SUCCEEDED(hr))
        CoUninitialize();
    return {ModellerTestHooks::get().liveObjects(), hr == S_FALSE};
}

// Runs an operation of the job as the export interface does, where a failed allocation that escapes is out of memory.
Status asTheHostSeesIt(const std::function<Status()>& operation)
{
    Status answer = Status::ok;
    const Status thrown = guardedNoMemoryOutOfMemory([&] { answer = operation(); });
    return thrown == Status::ok ? answer : thrown;
}

const std::string kPage = Page(Field(720, 1200, 3000, 240, "Alpha"));

// Each allocation of the start fails in turn. Only the copy of the temporary folder's name answers out of memory;
// every other failure is a general one, and none leaves a component, COM or a body file held.
TEST_F(JobMemory, AStartWithoutMemoryFailsAndHoldsNothing)
{
    const Held before = held();
    int outOfMemory = 0;
    for (std::int64_t failAt = 1;; ++failAt) {
        CapturingJob job;
        Status status = Status::ok;
        std::int64_t made = 0;
        {
            const FailingAllocation failing(failAt);
            status = asTheHostSeesIt([&] { return exporter->startJob(job.info()); });
            made = failing.made();
        }
        if (made < failAt) {
            ASSERT_EQ(status, Status::ok);
            EXPECT_EQ(processPage(kPage), Status::ok);
            EXPECT_EQ(exporter->endJob(), Status::ok);
            EXPECT_EQ(ParseRtf(job.bytes).text(), L"Alpha\n");
            break;
        }
        if (status == Status::outOfMemory)
            ++outOfMemory;
        else
            EXPECT_EQ(status, Status::failed) << "allocation " << failAt;
        EXPECT_EQ(held(), before) << "allocation " << failAt;
        EXPECT_EQ(bodyFilesLeft(), 0) << "allocation " << failAt;
    }
    EXPECT_EQ(outOfMemory, 1);
}

// Each allocation of the end fails in turn: the end answers a general failure and lets go of the body file.
TEST_F(JobMemory, AnEndWithoutMemoryFailsAndLeavesNoBodyFile)
{
    const Held before = held();
    for (std::int64_t failAt = 1;; ++failAt) {
        CapturingJob job;
        ASSERT_EQ(exporter->startJob(job.info()), Status::ok);
        ASSERT_EQ(processPage(kPage), Status::ok);
        Status status = Status::ok;
        std::int64_t made = 0;
        {
            const FailingAllocation failing(failAt);
            status = asTheHostSeesIt([&] { return exporter->endJob(); });
            made = failing.made();
        }
        EXPECT_EQ(held(), before) << "allocation " << failAt;
        EXPECT_EQ(bodyFilesLeft(), 0) << "allocation " << failAt;
        if (made < failAt) {
            ASSERT_EQ(status, Status::ok);
            EXPECT_EQ(ParseRtf(job.bytes).text(), L"Alpha\n");
            break;
        }
        EXPECT_EQ(status, Status::failed) << "allocation " << failAt;
    }
}

} // namespace
} // namespace qpe::test
