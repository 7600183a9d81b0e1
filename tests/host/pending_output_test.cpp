/*
 * Checks, against real files in a scratch folder, that output stays out of its destination until
 * it is committed. The tests read the destination back and list the folder, so a temporary file
 * left behind would show as an extra name. Two outputs open at once and a missing parent folder
 * are the remaining cases.
 */
#include "host_error.h"
#include "pending_output.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace qpe::host {
namespace {

TEST(PendingOutput, ReplacesTheDestinationOnlyWhenCommitted)
{
    const ScratchFolder scratch;
    const std::wstring destination = scratch.path(L"out.rtf");
    writeFile(destination, "old");
    {
        PendingOutput output(destination);
        EXPECT_TRUE(output.write("half", 4));
        EXPECT_EQ(readFile(destination), "old");
    }
    EXPECT_EQ(readFile(destination), "old");
    EXPECT_EQ(scratch.names(), std::vector<std::wstring>{L"out.rtf"});

    {
        PendingOutput output(destination);
        EXPECT_TRUE(output.write("new ", 4));
        EXPECT_TRUE(output.write("text", 4));
        // The count runs over all writes: 4 + 4 = 8.
        EXPECT_EQ(output.bytesWritten(), 8u);
        output.commit();
    }
    EXPECT_EQ(readFile(destination), "new text");
    EXPECT_EQ(scratch.names(), std::vector<std::wstring>{L"out.rtf"});
}

TEST(PendingOutput, TwoAtOnceKeepApart)
{
    const ScratchFolder scratch;
    const std::wstring destination = scratch.path(L"Ausgabe ✓.rtf");
    PendingOutput first(destination);
    PendingOutput second(destination);
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
    first.write("one", 3);
    // Both are open here, so a shared temporary file would mix "one" and "two".
    second.write("two", 3);
    second.commit();
    EXPECT_EQ(readFile(destination), "two");
}

TEST(PendingOutput, AFolderThatDoesNotExistIsNamed)
{
    const ScratchFolder scratch;
    const std::wstring destination = scratch.path(L"no\\such\\out.rtf");
    try {
        // Nothing is written, so the error has to come from the constructor.
        PendingOutput output(destination);
        ADD_FAILURE();
    } catch (const HostError& e) {
        EXPECT_EQ(e.subject(), destination);
        EXPECT_NE(e.what().find(L"cannot be written"), std::wstring::npos);
    }
}

} // namespace
} // namespace qpe::host
