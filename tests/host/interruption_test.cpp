// An interrupted export, driven in-process against the stand-in module.

#include "export_run.h"
#include "host_error.h"
#include "interruption.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <thread>

namespace qpe::host {
namespace {

std::wstring fakeModule()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\')) + L"\\fake_module\\rtfexport.dll";
}

TEST(Interruption, StopsAtTheNextPageAndLeavesNothing)
{
    const ScratchFolder scratch;
    std::string pages;
    for (int i = 0; i < 100; ++i)
        pages += "slow\n";
    writeFile(scratch.path(L"slow.jsonl"), pages);
    HostOptions options;
    options.output = scratch.path(L"out.rtf");
    options.inputs = {scratch.path(L"slow.jsonl")};
    Progress progress(nullptr);

    listenForInterruption();
    std::thread user([] {
        Sleep(300);
        interrupt();
    });
    const ULONGLONG start = GetTickCount64();
    try {
        runExport(options, fakeModule(), progress);
        ADD_FAILURE() << "the export went on to the end";
    } catch (const Interrupted& e) {
        EXPECT_EQ(e.line(), options.output + L": interrupted; left as it was");
    }
    user.join();
    listenForInterruption();
    // A hundred pages take ten seconds; the export stops within a page or two of the interruption.
    EXPECT_LT(GetTickCount64() - start, 2000u);
    EXPECT_EQ(scratch.names(), std::vector<std::wstring>{L"slow.jsonl"});
}

} // namespace
} // namespace qpe::host
