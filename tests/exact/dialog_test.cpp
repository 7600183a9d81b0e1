// Dialog 45 shown for real: a helper thread finds it and drives it with messages, as a user would.

#include "exact/exporter.h"

#include "exact_fixtures.h"
#include "resources/resource_ids.h"

#include "dialog_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qpe::test {
namespace {

class PageRangeDialog : public testing::Test
{
protected:
    static void SetUpTestSuite() { UseUnmanagedWindows(L"exact_tests.exe"); }
    // A fatal failure here keeps the test body from running, so no test waits for a dialog that
    // cannot appear.
    void SetUp() override { ASSERT_TRUE(DisplayAvailable()) << kNoDisplay; }

    PageRangeDialog()
    {
        // newExporter passes the address of this structure, so it is filled in before any exporter
        // is made.
        init.structSize = sizeof init;
        init.honourPageRange = 1;
    }

    std::unique_ptr<CRTFExporter> newExporter()
    {
        return std::make_unique<CRTFExporter>(GetModuleHandleW(nullptr), nullptr, nullptr, &init, 0x0900, 0x0801);
    }

    // Shows the dialog for the exporter while the user acts on it from another thread.
    Status run(CRTFExporter& exporter, const std::function<void(HWND)>& user)
    {
        // Taken before the helper starts, because the dialog belongs to the calling thread and the
        // helper needs that thread's id to find the right window.
        const DWORD self = GetCurrentThreadId();
        // The helper has to be running before the dialog is shown, since RunPageRangeDialog
        // returns only once the dialog is closed. The user function must therefore end by closing
        // it.
        std::thread actor([&] {
            if (HWND dialog = WaitForDialog(L"Export options", self))
                user(dialog);
        });
        const Status status = RunPageRangeDialog(exporter);
        // The user function works on the test's local variables by reference, so it must have
        // finished before the caller looks at them.
        actor.join();
        return status;
    }

    QPEFormatInitInfo init{};
};

TEST_F(PageRangeDialog, StartsWithAllPagesAndOneToOne)
{
    auto exporter = newExporter();
    // Starts as true so that the later check fails if the helper never found the dialog.
    bool fromEnabled = true;
    std::wstring from, to, allText;
    const Status s = run(*exporter, [&](HWND dialog) {
        wchar_t text[64] = {};
        GetDlgItemTextW(dialog, IDC_PAGE_FROM, text, 64);
        from = text;
        GetDlgItemTextW(dialog, IDC_PAGE_TO, text, 64);
        to = text;
        GetDlgItemTextW(dialog, IDC_ALL_PAGES, text, 64);
        allText = text;
        // Read before the first click, to catch the state in which the dialog opens.
        fromEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_PAGE_FROM));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ALL_PAGES), BST_CHECKED);
        // Choosing the range enables the page fields and going back to all pages disables them
        // again, so the dialog is confirmed with all pages chosen.
        ClickItem(dialog, IDC_PAGE_RANGE);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_PAGE_FROM)));
        ClickItem(dialog, IDC_ALL_PAGES);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PAGE_TO)));
        ClickItem(dialog, IDOK);
    });
    EXPECT_EQ(s, Status::ok);
    EXPECT_EQ(from, L"1");
    EXPECT_EQ(to, L"1");
    EXPECT_EQ(allText, L"All");
    EXPECT_FALSE(fromEnabled);
    EXPECT_TRUE(exporter->isAllPages());
}

TEST_F(PageRangeDialog, RangeToZeroMeansToTheEnd)
{
    auto exporter = newExporter();
    const Status s = run(*exporter, [](HWND dialog) {
        ClickItem(dialog, IDC_PAGE_RANGE);
        TypeIntoItem(dialog, IDC_PAGE_FROM, L"3");
        TypeIntoItem(dialog, IDC_PAGE_TO, L"0");
        ClickItem(dialog, IDOK);
    });
    EXPECT_EQ(s, Status::ok);
    EXPECT_FALSE(exporter->isAllPages());
    std::uint32_t needed = 0;
    // Page 2 lies before the start and is left out. Page 300 is wanted because an end of 0 sets no
    // upper limit.
    exporter->pageNeeded(2, &needed);
    EXPECT_EQ(needed, 0u);
    exporter->pageNeeded(300, &needed);
    EXPECT_EQ(needed, 1u);
}

TEST_F(PageRangeDialog, BadRangeIsRefusedWithAMessageAndTheDialogStays)
{
    auto exporter = newExporter();
    bool messageShown = false;
    const Status s = run(*exporter, [&](HWND dialog) {
        ClickItem(dialog, IDC_PAGE_RANGE);
        TypeIntoItem(dialog, IDC_PAGE_FROM, L"3");
        TypeIntoItem(dialog, IDC_PAGE_TO, L"2");
        ClickItem(dialog, IDOK);
        // The click on OK must have returned while the message is still open, or this thread could
        // not look for it and close it.
        if (HWND message = WaitForDialog(L"Error")) {
            messageShown = true;
            SendMessageW(message, WM_COMMAND, IDOK, 0);
        }
        EXPECT_TRUE(IsWindowVisible(dialog));
        // Only the end is typed again, so the range of 3 to 4 checked below also shows that the
        // refused attempt kept the start.
        TypeIntoItem(dialog, IDC_PAGE_TO, L"4");
        ClickItem(dialog, IDOK);
    });
    EXPECT_EQ(s, Status::ok);
    EXPECT_TRUE(messageShown);
    std::uint32_t first = 0, last = 0;
    ASSERT_EQ(exporter->getPageRange(&first, &last), Status::ok);
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(last, 4u);
}

TEST_F(PageRangeDialog, CancelAndZeroToZeroBothCancel)
{
    // An end of 0 alone means to the last page, but 0 to 0 is taken as a cancel even when
    // confirmed with OK.
    for (const bool zeroRange : {false, true}) {
        auto exporter = newExporter();
        const Status s = run(*exporter, [&](HWND dialog) {
            if (zeroRange) {
                ClickItem(dialog, IDC_PAGE_RANGE);
                TypeIntoItem(dialog, IDC_PAGE_FROM, L"0");
                TypeIntoItem(dialog, IDC_PAGE_TO, L"0");
                ClickItem(dialog, IDOK);
            } else {
                ClickItem(dialog, IDCANCEL);
            }
        });
        EXPECT_EQ(s, Status::cancelled);
    }
}

TEST_F(PageRangeDialog, PromptedInitialisationThatIsCancelledFails)
{
    auto exporter = newExporter();
    exporter->setPromptForOptions(true);
    const DWORD self = GetCurrentThreadId();
    // The helper is started by hand because initFormat shows the dialog itself, where run() would
    // call RunPageRangeDialog directly.
    std::thread actor([&] {
        if (HWND dialog = WaitForDialog(L"Export options", self))
            ClickItem(dialog, IDCANCEL);
    });
    EXPECT_EQ(exporter->initFormat(nullptr, nullptr), Status::cancelled);
    actor.join();
}

TEST_F(PageRangeDialog, TwoOpenDialogsEachKeepTheirOwnExporter)
{
    auto first = newExporter();
    auto second = newExporter();
    std::atomic<DWORD> firstThread{0};
    // Both start as failed, so that an ok can only come from a dialog that was confirmed.
    Status firstStatus = Status::failed, secondStatus = Status::failed;

    // The first dialog stays open while the second is shown, confirmed and closed.
    std::thread one([&] {
        firstThread = GetCurrentThreadId();
        firstStatus = RunPageRangeDialog(*first);
    });
    // The dialogs have the same title, so each is found by its thread, and the thread must have
    // stored its id before the search begins.
    while (!firstThread)
        Sleep(1);
    HWND firstDialog = WaitForDialog(L"Export options", firstThread);
    ASSERT_NE(firstDialog, nullptr);
    std::atomic<DWORD> secondThread{0};
    std::thread two([&] {
        secondThread = GetCurrentThreadId();
        secondStatus = RunPageRangeDialog(*second);
    });
    while (!secondThread)
        Sleep(1);
    HWND secondDialog = WaitForDialog(L"Export options", secondThread);
    ASSERT_NE(secondDialog, nullptr);
    ClickItem(secondDialog, IDC_PAGE_RANGE);
    TypeIntoItem(secondDialog, IDC_PAGE_FROM, L"5");
    TypeIntoItem(secondDialog, IDC_PAGE_TO, L"6");
    ClickItem(secondDialog, IDOK);
    // The second dialog is filled in and gone before the first is touched. If the two shared one
    // current exporter, 1 to 2 would land in the wrong one or 5 to 6 would be lost.
    two.join();

    ClickItem(firstDialog, IDC_PAGE_RANGE);
    TypeIntoItem(firstDialog, IDC_PAGE_FROM, L"1");
    TypeIntoItem(firstDialog, IDC_PAGE_TO, L"2");
    ClickItem(firstDialog, IDOK);
    one.join();

    EXPECT_EQ(firstStatus, Status::ok);
    EXPECT_EQ(secondStatus, Status::ok);
    std::uint32_t from = 0, to = 0;
    ASSERT_EQ(first->getPageRange(&from, &to), Status::ok);
    EXPECT_EQ(from, 1u);
    EXPECT_EQ(to, 2u);
    ASSERT_EQ(second->getPageRange(&from, &to), Status::ok);
    EXPECT_EQ(from, 5u);
    EXPECT_EQ(to, 6u);
}

} // namespace
} // namespace qpe::test
