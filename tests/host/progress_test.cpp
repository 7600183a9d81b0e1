#include "console.h"
#include "foundation/owners.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace qpe::host {
namespace {

// Where the standard error is a file or a pipe, the progress comes as whole lines, and none in the first interval.
TEST(Progress, WritesWholeLinesWhereTheStreamIsNoTerminal)
{
    const ScratchFolder scratch;
    const std::wstring log = scratch.path(L"log.txt");
    {
        const UniqueFile file(
            CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr));
        Progress quiet(file.get());
        quiet.pageRead(1, 0);
        Progress every(file.get(), 0);
        every.pageRead(3, 2);
        every.bytesWritten(4096);
    }
    EXPECT_EQ(readFile(log), "rtfhost: page 3, 2 exported\nrtfhost: writing the document: 4 KB\n");
}

} // namespace
} // namespace qpe::host
