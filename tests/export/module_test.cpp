/*
 * Checks that nested initialise and terminate calls share one counted session, that the wide and
 * narrow name tables live and die with that count, and that a failed start leaves nothing behind.
 * The cases drive the exported calls, then read the session, count, host version and table
 * entries, which belong to the whole process. Because that state outlives a case, the fixture
 * unwinds the count and clears the module instance after each one, so the next case starts from an
 * idle module.
 */
#include "export/format_table.h"
#include "export/module.h"
#include "foundation/owners.h"

#include <atomic>
#include <gtest/gtest.h>
#include <qpe/exports.h>
#include <thread>
#include <vector>

namespace qpe {
namespace {

bool wideNamesLoaded()
{
    // Both slots must have a name, so a false answer means that at least one is null, not that
    // both are.
    return StaticFormatEntry(kExactSlot).name && StaticFormatEntry(kEditableSlot).name;
}

bool narrowNamesLoaded()
{
    return StaticFormatEntryA(kExactSlot).name && StaticFormatEntryA(kEditableSlot).name;
}

class ModuleTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A case that stops at a failed ASSERT may leave several initialisations open, so this
        // ends as many as are counted.
        while (initializationCount() > 0)
            QPETerminateW();
        setModuleInstance(nullptr);
    }
};

TEST_F(ModuleTest, TheLastTerminationEndsTheSession)
{
    EXPECT_EQ(QPEInitializeW(0x0900), 0u);
    EXPECT_EQ(QPEInitializeW(0x0900), 0u);
    EXPECT_EQ(QPETerminateW(), 0u);
    EXPECT_NE(resourceSession(), nullptr);
    EXPECT_TRUE(wideNamesLoaded());
    EXPECT_STREQ(StaticFormatEntry(kExactSlot).name, L"Rich Text Format (RTF)");
    EXPECT_STREQ(StaticFormatEntry(kEditableSlot).name, L"Microsoft Word - Editable(RTF)");
    EXPECT_EQ(QPETerminateW(), 0u);
    EXPECT_EQ(resourceSession(), nullptr);
    EXPECT_FALSE(wideNamesLoaded());
}

TEST_F(ModuleTest, TheLatestHostVersionWins)
{
    EXPECT_EQ(QPEInitializeW(5), 0u);
    EXPECT_EQ(QPEInitializeW(9), 0u);
    // The second call replaces 5 by 9 although the module is already running, while the version
    // the module reports does not depend on the argument.
    EXPECT_EQ(hostVersion(), 9u);
    EXPECT_EQ(QPEGetVersionW(), 0x0800);
    EXPECT_EQ(QPEGetVersion(), 0x0800);
}

TEST_F(ModuleTest, TerminationsBeyondTheInitialisationsAreIgnored)
{
    EXPECT_EQ(QPETerminateW(), 0u);
    EXPECT_EQ(QPETerminate(), 0u);
    EXPECT_EQ(initializationCount(), 0);
    // Had the two surplus terminations been counted, the count would stand at -2 and this call
    // would not bring it to 1.
    ASSERT_EQ(QPEInitializeW(1), 0u);
    EXPECT_EQ(initializationCount(), 1);
    EXPECT_EQ(QPETerminateW(), 0u);
    EXPECT_EQ(initializationCount(), 0);
    EXPECT_EQ(resourceSession(), nullptr);
}

TEST_F(ModuleTest, OnlyTheFirstFormLoadsItsTableAndTheLastTerminationFreesBoth)
{
    ASSERT_EQ(QPEInitializeW(1), 0u);
    // This raises the count from 1 to 2. The module is already running, so the narrow table is not
    // loaded.
    EXPECT_EQ(QPEInitialize(1), 0u);
    EXPECT_TRUE(wideNamesLoaded());
    EXPECT_FALSE(narrowNamesLoaded());
    QPETerminateW();
    // The narrow form ends what the wide form began.
    QPETerminate();
    EXPECT_FALSE(wideNamesLoaded());

    // The count is back at 0, so the narrow call is now the first and the roles of the tables
    // swap.
    ASSERT_EQ(QPEInitialize(1), 0u);
    EXPECT_STREQ(StaticFormatEntryA(kExactSlot).name, "Rich Text Format (RTF)");
    EXPECT_FALSE(wideNamesLoaded());
    QPETerminateW();
    EXPECT_FALSE(narrowNamesLoaded());
}

TEST_F(ModuleTest, EveryThreadReturnsFromInitialisationWithTheModuleReady)
{
    constexpr int kThreads = 16;
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ready{0}, notReady{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&] {
                // Waiting for one signal makes the calls overlap, so that late callers can arrive
                // while the first is still loading.
                while (!go)
                    std::this_thread::yield();
                // Each thread judges the state right after its own call. Nothing terminates before
                // all are joined, so a missing session or name means the call returned too early.
                const bool ok = QPEInitializeW(1) == 0 && resourceSession() && wideNamesLoaded();
                (ok ? ready : notReady)++;
            });
        go = true;
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(notReady, 0);
        EXPECT_EQ(initializationCount(), kThreads);
        // A joined thread cannot be joined again, so the old ones must go before the second loop
        // reuses the vector.
        threads.clear();
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([] { QPETerminateW(); });
        for (auto& thread : threads)
            thread.join();
        ASSERT_EQ(initializationCount(), 0);
        EXPECT_FALSE(wideNamesLoaded());
    }
}

// Modules with incomplete string tables are built beside this program.
TEST_F(ModuleTest, AMissingFormatNameLeavesTheModuleUninitialised)
{
    const UniqueModule module(LoadLibraryW(L"strings_without_editable_name.dll"));
    ASSERT_TRUE(module);
    setModuleInstance(module.get());
    // The failure is reported as 7 and not counted, so no termination is owed for it.
    EXPECT_EQ(QPEInitializeW(1), 7u);
    EXPECT_EQ(initializationCount(), 0);
    EXPECT_EQ(resourceSession(), nullptr);
    EXPECT_FALSE(wideNamesLoaded());
    // The next call starts again, with a new session.
    setModuleInstance(nullptr);
    EXPECT_EQ(QPEInitializeW(1), 0u);
    EXPECT_EQ(initializationCount(), 1);
    EXPECT_TRUE(wideNamesLoaded());
    QPETerminateW();
}

TEST_F(ModuleTest, MissingDescriptionsAreEmptyTexts)
{
    const UniqueModule module(LoadLibraryW(L"strings_without_descriptions.dll"));
    ASSERT_TRUE(module);
    setModuleInstance(module.get());
    // The narrow form is begun and ended first, so that the wide call below is again a first call
    // and loads its own table.
    ASSERT_EQ(QPEInitialize(1), 0u);
    EXPECT_STREQ(StaticFormatEntryA(kEditableSlot).name, "Editable");
    // EXPECT_STREQ tells a null pointer from an empty text, so this proves that the description is
    // not null.
    EXPECT_STREQ(StaticFormatEntryA(kEditableSlot).description, "");
    QPETerminate();
    ASSERT_EQ(QPEInitializeW(1), 0u);
    EXPECT_STREQ(StaticFormatEntry(kExactSlot).name, L"Exact");
    EXPECT_STREQ(StaticFormatEntry(kExactSlot).description, L"");
    EXPECT_STREQ(StaticFormatEntry(kEditableSlot).description, L"");
    QPETerminateW();
}

TEST_F(ModuleTest, PerThreadExportsDoNothingButAnswerOne)
{
    for (auto call : {InitPerThread, InitPerThreadW, UninitPerThread, UninitPerThreadW, IsThreadSafe, IsThreadSafeW})
        EXPECT_EQ(call(), 1u);
}

} // namespace
} // namespace qpe
