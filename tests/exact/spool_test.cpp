/*
 * Checks the spool that keeps a job's output in temporary files until it is copied to the host.
 * Its nodes form a grid: pages run to the right along the head row, and below each page hang its
 * horizontal pages. Bytes go to the current node, whose file is made only when first needed; the
 * copy then goes down each column before moving right. A full copy that succeeds empties the grid
 * and deletes the files, while a failed one keeps them. Further tests cover failing allocations,
 * very large grids and the count of open RTF groups that each node keeps.
 */
#include "exact/spool.h"

#include "exact_fixtures.h"
#include "test_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qpe::test {
namespace {

// Needs a current node, so init must have succeeded. A failed ASSERT leaves only this helper, not
// the test that called it.
void put(TempFileSpool& spool, const std::string& text)
{
    ASSERT_EQ(spool.currentNode()->append(text.data(), static_cast<std::uint32_t>(text.size())), Status::ok);
}

bool fileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(Spool, CopiesPagesInOrderEachFollowedByItsHorizontalPages)
{
    TempFileSpool spool;
    ASSERT_EQ(spool.init(), Status::ok);
    put(spool, "[1]");
    ASSERT_EQ(spool.moveDown(), Status::ok);
    put(spool, "[1.1]");
    ASSERT_EQ(spool.moveDown(), Status::ok);
    put(spool, "[1.2]");
    // The next page continues the head row whatever level was current.
    ASSERT_EQ(spool.nextPage(), Status::ok);
    // After two moves down, nextPage returns to level 0 and opens column 1, not a node beside
    // [1.2].
    EXPECT_EQ(spool.currentNode()->level(), 0u);
    EXPECT_EQ(spool.currentNode()->column(), 1u);
    put(spool, "[2]");
    ASSERT_EQ(spool.nextPage(), Status::ok);
    put(spool, "[3]");

    // Collected before the copy, which destroys the nodes and with them their paths.
    std::vector<std::string> paths;
    for (SpoolNode* page = spool.head(); page; page = page->right())
        for (SpoolNode* node = page; node; node = node->down())
            paths.push_back(node->path());

    CapturedOutput out;
    // No buffer is given and its size is 0, so the copy has to manage with one of its own.
    ASSERT_EQ(spool.copyToOutput(&out.job, false, nullptr, 0), Status::ok);
    EXPECT_EQ(out.bytes, "[1][1.1][1.2][2][3]");
    // Both pointers are cleared after a full copy; init is needed before the spool can be written
    // again.
    EXPECT_EQ(spool.head(), nullptr);
    EXPECT_EQ(spool.currentNode(), nullptr);
    ASSERT_EQ(paths.size(), 5u);
    for (const std::string& path : paths)
        EXPECT_FALSE(fileExists(path)) << path;
}

TEST(Spool, NodeWithoutBytesCopiesAsNothingAndLeavesNoFile)
{
    TempFileSpool spool;
    ASSERT_EQ(spool.init(), Status::ok);
    ASSERT_EQ(spool.nextPage(), Status::ok);
    put(spool, "page two");
    // nextPage has moved on, so the head is now a page that never received bytes and has no file
    // yet.
    SpoolNode* first = spool.head();
    EXPECT_FALSE(first->created());

    CapturedOutput out;
    // Copying the node makes its file although there is nothing in it, and the host is not called.
    // The text of page two does not appear either: the function does not go on along the head row.
    ASSERT_EQ(SpoolCopyToOutput(first, &out.job, nullptr, 0), Status::ok);
    ASSERT_TRUE(first->created());
    const std::string emptyFile = first->path();
    EXPECT_TRUE(fileExists(emptyFile));
    EXPECT_TRUE(out.pieces.empty());
    // Unlike copyToOutput, the copy of a node leaves the grid alone, so the file stays until the
    // spool is cleared.
    spool.clear();
    EXPECT_FALSE(fileExists(emptyFile));
}

TEST(Spool, CopiesInPiecesOfTheBufferGiven)
{
    TempFileSpool spool;
    ASSERT_EQ(spool.init(), Status::ok);
    const std::string content(40000, 'x');
    put(spool, content);
    std::vector<char> buffer(16384);
    CapturedOutput out;
    ASSERT_EQ(spool.copyToOutput(&out.job, false, buffer.data(), 16384), Status::ok);
    // 40000 bytes are two full buffers of 16384 and a rest of 7232. Each piece is one call of the
    // host.
    EXPECT_EQ(out.pieces, (std::vector<std::size_t>{16384, 16384, 7232}));
    EXPECT_EQ(out.bytes, content);
}

TEST(Spool, HostFailuresEndTheCopyAndKeepTheGrid)
{
    struct Case
    {
        std::uint32_t result;
        std::uint16_t written;
        Status expected;
    };
    // In the first case the host reports success but takes only 100 bytes; in the second it
    // returns 6, which ends the copy as cancelled. The result is looked at before the count, or
    // the second case with 0 bytes would be a short write.
    for (const Case c : {Case{0, 100, Status::shortWrite}, Case{6, 0, Status::cancelled}}) {
        TempFileSpool spool;
        ASSERT_EQ(spool.init(), Status::ok);
        // More than one buffer, so the failure comes while bytes are still waiting.
        put(spool, std::string(20000, 'y'));
        std::vector<char> buffer(16384);
        CapturedOutput out;
        out.failAtCall = 1;
        out.failResult = c.result;
        out.shortWrite = c.written;
        EXPECT_EQ(spool.copyToOutput(&out.job, false, buffer.data(), 16384), c.expected);
        ASSERT_NE(spool.head(), nullptr);
        EXPECT_TRUE(fileExists(spool.head()->path()));
    }
}

// The files of this process's spool nodes in the temporary folder.
int spoolFilesLeft()
{
    char folder[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, folder);
    // The process number in the pattern keeps files of other processes out of the count. The
    // percent sign is part of the name; the text is never used as a format.
    const std::string pattern = std::string(folder) + "%rtf*_" + std::to_string(GetCurrentProcessId()) + "_*.wqt";
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    // FindFirstFile has already delivered the first match, so counting starts at 1.
    int count = 1;
    while (FindNextFileA(search, &found))
        ++count;
    FindClose(search);
    return count;
}

// Each operation that makes a node, or the first file of one, without the memory for it: out of memory, the current
// node stays current, and no file is left behind.
TEST(Spool, OperationsWithoutMemoryAreOutOfMemoryAndLeaveNoFile)
{
    {
        // The thread's generator of unique names is made with its first name, before any case fails.
        TempFileSpool spool;
        ASSERT_EQ(spool.init(), Status::ok);
        // Writing makes the first file name. The scope then destroys the spool, which must take
        // its file along, as the cases below expect to find none.
        put(spool, "x");
    }
    CapturedOutput out;
    const struct
    {
        const char* name;
        std::function<Status(TempFileSpool&)> operation;
    } cases[] = {
        {"init",
         [](TempFileSpool& s) {
             // The loop has already initialised the spool, so it is emptied first to let init make
             // its head anew.
             s.clear();
             return s.init();
         }},
        {"nextPage", [](TempFileSpool& s) { return s.nextPage(); }},
        {"moveDown", [](TempFileSpool& s) { return s.moveDown(); }},
        {"goDownToLevel", [](TempFileSpool& s) { return s.goDownToLevel(2, true); }},
        {"first append", [](TempFileSpool& s) { return s.currentNode()->append("x", 1); }},
        {"copy of a node never written",
         [&](TempFileSpool& s) { return SpoolCopyToOutput(s.currentNode(), &out.job, out.bytes.data(), 1); }},
    };
    for (const auto& c : cases) {
        TempFileSpool spool;
        ASSERT_EQ(spool.init(), Status::ok);
        // Only the address is compared later; the init case destroys this node, so it must not be
        // dereferenced after the operation.
        const SpoolNode* current = spool.currentNode();
        Status status = Status::ok;
        {
            // The failure is limited to this scope, so that the checks and their messages can
            // allocate again.
            const FailingAllocation failing(1);
            status = c.operation(spool);
        }
        EXPECT_EQ(status, Status::outOfMemory) << c.name;
        // The init case leaves no head, and then there is no current node to compare.
        if (spool.head()) {
            EXPECT_EQ(spool.currentNode(), current) << c.name;
        }
        EXPECT_EQ(spoolFilesLeft(), 0) << c.name;
    }
}

TEST(Spool, MovesBetweenLevels)
{
    TempFileSpool spool;
    // Before init there is no node to move from, which is a wrong call and not merely a missing
    // neighbour.
    EXPECT_EQ(spool.nextPage(), Status::badArgument);
    EXPECT_EQ(spool.moveDown(), Status::badArgument);
    ASSERT_EQ(spool.init(), Status::ok);
    // With false, missing levels are not made: the call fails and the current node stays at level
    // 0.
    EXPECT_EQ(spool.goDownToLevel(2, false), Status::notAvailable);
    EXPECT_EQ(spool.currentNode()->level(), 0u);
    ASSERT_EQ(spool.goDownToLevel(2, true), Status::ok);
    EXPECT_EQ(spool.currentNode()->level(), 2u);
    // Going up to a level below the current one is not possible, as 3 lies deeper than 2.
    EXPECT_EQ(spool.goUpToLevel(3), Status::notAvailable);
    ASSERT_EQ(spool.goUpToLevel(0), Status::ok);
    EXPECT_EQ(spool.currentNode(), spool.head());
    // Succeeds without making anything, because level 1 exists since the call with true.
    ASSERT_EQ(spool.goDownToLevel(1, false), Status::ok);
    EXPECT_EQ(spool.currentNode()->level(), 1u);
    // The target lies above the current level 1, so the direction itself is wrong; a level that is
    // merely missing gives notAvailable.
    EXPECT_EQ(spool.goDownToLevel(0, false), Status::badArgument);
    EXPECT_EQ(spool.moveLeft(), Status::notAvailable);
    EXPECT_EQ(spool.moveUp(), Status::ok);
    EXPECT_EQ(spool.moveUp(), Status::notAvailable);
}

TEST(Spool, ManyPagesAndHorizontalPagesNeedNoDeepStack)
{
    TempFileSpool spool;
    ASSERT_EQ(spool.init(), Status::ok);
    // Builds a long column and then a long head row. Destroying nodes by one nested call for each
    // neighbour could exhaust the stack in either direction, so clear has to work in a loop.
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(spool.moveDown(), Status::ok);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(spool.nextPage(), Status::ok);
    spool.clear();
    EXPECT_EQ(spool.head(), nullptr);
}

// A column of 20,000 horizontal pages, of which only the first and the last received bytes: the copy goes down it
// without deepening the stack, makes the missing files, copies in order and leaves no file behind.
TEST(Spool, CopiesTwentyThousandNodesWithoutADeepStack)
{
    constexpr int kNodes = 20000;
    TempFileSpool spool;
    ASSERT_EQ(spool.init(), Status::ok);
    put(spool, "[first]");
    // Starts at 1 because init has made the first node.
    for (int i = 1; i < kNodes; ++i)
        ASSERT_EQ(spool.moveDown(), Status::ok);
    put(spool, "[last]");
    // Both paths are copied now, since the nodes are gone after copyToOutput.
    const std::string firstFile = spool.head()->path();
    const std::string lastFile = spool.currentNode()->path();
    std::vector<char> buffer(16384);
    CapturedOutput out;
    ASSERT_EQ(spool.copyToOutput(&out.job, false, buffer.data(), 16384), Status::ok);
    EXPECT_EQ(out.bytes, "[first][last]");
    EXPECT_EQ(spool.head(), nullptr);
    EXPECT_FALSE(fileExists(firstFile));
    EXPECT_FALSE(fileExists(lastFile));
}

TEST(Spool, GroupTrackingIgnoresEscapedBraces)
{
    // A node can count groups without a spool or a file.
    SpoolNode node(0, 0);
    const std::string text = "{\\shp{\\*\\shpinst \\{ \\\\}{\\'7B";
    node.trackGroups(text.data(), static_cast<std::uint32_t>(text.size()));
    EXPECT_EQ(node.openGroups(), 2);
}

// Braces and backslashes anywhere in long pieces, also where a backslash ends one piece and escapes the next.
TEST(Spool, GroupTrackingAcrossLongPiecesAndTheirEnds)
{
    const struct
    {
        std::vector<std::string> pieces;
        int open;
    } cases[] = {
        {{"abcdefgh{ijklmnop{qrstuvwx}yz"}, 1},
        {{"12345678\\", "{abc}"}, 0},
        {{"}}}}}}}}}{"}, 1},
        {{"{{{{{{{{{{{{", "\\\\}\\{\\}1234567"}, 11},
        {{"{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}", "{\\pard\\plain text\\par}"}, 1},
    };
    for (const auto& c : cases) {
        SpoolNode node(0, 0);
        for (const std::string& piece : c.pieces)
            node.trackGroups(piece.data(), static_cast<std::uint32_t>(piece.size()));
        EXPECT_EQ(node.openGroups(), c.open) << c.pieces.front();
    }
}

// Dense marks at every place in a word: the count must equal one taken a byte at a time, however the text is cut.
TEST(Spool, GroupTrackingMatchesAByteAtATimeCount)
{
    // Backslash and opening brace appear twice to be drawn more often, which gives runs of escapes
    // and a count that seldom stays at 0. There is no terminator in the array, so sizeof is the
    // number of choices.
    const char alphabet[] = {'{', '}', '\\', 'a', '\\', '{'};
    // A fixed seed gives the same texts in every run, so a failure can be repeated.
    std::uint32_t state = 12345;
    const auto next = [&] {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after few steps, so the upper ones are used.
        return state >> 16;
    };
    for (int round = 0; round < 200; ++round) {
        // From 0 to 89 characters, so an empty text is possible.
        std::string text(next() % 90, ' ');
        for (char& c : text)
            c = alphabet[next() % sizeof alphabet];
        // The plain reference: a backslash hides exactly the next character, another backslash
        // included, and a closing brace with nothing open is ignored.
        int expected = 0;
        bool escaped = false;
        for (const char c : text) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '{')
                ++expected;
            else if (c == '}' && expected > 0)
                --expected;
        }
        SpoolNode node(0, 0);
        for (std::size_t at = 0; at < text.size();) {
            // Pieces of 1 to 20 bytes, cut to what remains. They are never empty, so the loop
            // ends, and cuts can fall between a backslash and the character it escapes.
            const std::size_t piece = std::min<std::size_t>(text.size() - at, 1 + next() % 20);
            node.trackGroups(text.data() + at, static_cast<std::uint32_t>(piece));
            at += piece;
        }
        EXPECT_EQ(node.openGroups(), expected) << text;
    }
}

} // namespace
} // namespace qpe::test
