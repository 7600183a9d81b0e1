// Dialog 45 shown for real: a helper thread finds it and drives it with messages, as a user would.

#include "exact/exporter.h"

#include "exact_fixtures.h"
#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qpe::test {
namespace {

struct FoundWindow
{
    const wchar_t* caption;
    DWORD thread;
    HWND window;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM parameter)
{
    auto& wanted = *reinterpret_cast<FoundWindow*>(parameter);
    wchar_t caption[256] = {};
    wchar_t kind[64] = {};
    GetWindowTextW(window, caption, 256);
    GetClassNameW(window, kind, 64);
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && (wanted.thread == 0 || thread == wanted.thread) &&
        std::wstring(kind) == L"#32770" && std::wstring(caption) == wanted.caption && IsWindowVisible(window)) {
        wanted.window = window;
        return FALSE;
    }
    return TRUE;
}

// The visible dialog window of that caption, shown by that thread (0: any); null after thirty seconds. The first
// window of a process in a new Wine prefix can take several seconds.
HWND waitForDialog(const wchar_t* caption, DWORD thread = 0)
{
    for (int i = 0; i < 3000; ++i) {
        FoundWindow found{caption, thread, nullptr};
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&found));
        if (found.window)
            return found.window;
        Sleep(10);
    }
    return nullptr;
}

// A button that may end the dialog is clicked by a posted message: the dialog is gone before a sent one returns.
void click(HWND dialog, int item)
{
    if (item == IDOK || item == IDCANCEL)
        PostMessageW(GetDlgItem(dialog, item), BM_CLICK, 0, 0);
    else
        SendMessageW(GetDlgItem(dialog, item), BM_CLICK, 0, 0);
}

void type(HWND dialog, int item, const wchar_t* text)
{
    SetWindowTextW(GetDlgItem(dialog, item), text);
}

class PageRangeDialog : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Without a window manager, Wine waits two seconds for every managed window that goes away; the dialogs of
        // this program need no window manager.
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\exact_tests.exe\\X11 Driver", 0, nullptr,
                            0, KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
            RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"N"), 2 * sizeof(wchar_t));
            RegCloseKey(key);
        }
    }

    PageRangeDialog()
    {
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
        const DWORD self = GetCurrentThreadId();
        std::thread actor([&] {
            if (HWND dialog = waitForDialog(L"Export options", self))
                user(dialog);
        });
        const Status status = RunPageRangeDialog(exporter);
        actor.join();
        return status;
    }

    QPEFormatInitInfo init{};
};

TEST_F(PageRangeDialog, StartsWithAllPagesAndOneToOne)
{
    auto exporter = newExporter();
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
        fromEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_PAGE_FROM));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ALL_PAGES), BST_CHECKED);
        click(dialog, IDC_PAGE_RANGE);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_PAGE_FROM)));
        click(dialog, IDC_ALL_PAGES);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PAGE_TO)));
        click(dialog, IDOK);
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
        click(dialog, IDC_PAGE_RANGE);
        type(dialog, IDC_PAGE_FROM, L"3");
        type(dialog, IDC_PAGE_TO, L"0");
        click(dialog, IDOK);
    });
    EXPECT_EQ(s, Status::ok);
    EXPECT_FALSE(exporter->isAllPages());
    std::uint32_t needed = 0;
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
        click(dialog, IDC_PAGE_RANGE);
        type(dialog, IDC_PAGE_FROM, L"3");
        type(dialog, IDC_PAGE_TO, L"2");
        click(dialog, IDOK);
        if (HWND message = waitForDialog(L"Error")) {
            messageShown = true;
            SendMessageW(message, WM_COMMAND, IDOK, 0);
        }
        EXPECT_TRUE(IsWindowVisible(dialog));
        type(dialog, IDC_PAGE_TO, L"4");
        click(dialog, IDOK);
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
    for (const bool zeroRange : {false, true}) {
        auto exporter = newExporter();
        const Status s = run(*exporter, [&](HWND dialog) {
            if (zeroRange) {
                click(dialog, IDC_PAGE_RANGE);
                type(dialog, IDC_PAGE_FROM, L"0");
                type(dialog, IDC_PAGE_TO, L"0");
                click(dialog, IDOK);
            } else {
                click(dialog, IDCANCEL);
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
    std::thread actor([&] {
        if (HWND dialog = waitForDialog(L"Export options", self))
            click(dialog, IDCANCEL);
    });
    EXPECT_EQ(exporter->initFormat(nullptr, nullptr), Status::cancelled);
    actor.join();
}

TEST_F(PageRangeDialog, TwoOpenDialogsEachKeepTheirOwnExporter)
{
    auto first = newExporter();
    auto second = newExporter();
    std::atomic<DWORD> firstThread{0};
    Status firstStatus = Status::failed, secondStatus = Status::failed;

    // The first dialog stays open while the second is shown, confirmed and closed.
    std::thread one([&] {
        firstThread = GetCurrentThreadId();
        firstStatus = RunPageRangeDialog(*first);
    });
    while (!firstThread)
        Sleep(1);
    HWND firstDialog = waitForDialog(L"Export options", firstThread);
    ASSERT_NE(firstDialog, nullptr);
    std::atomic<DWORD> secondThread{0};
    std::thread two([&] {
        secondThread = GetCurrentThreadId();
        secondStatus = RunPageRangeDialog(*second);
    });
    while (!secondThread)
        Sleep(1);
    HWND secondDialog = waitForDialog(L"Export options", secondThread);
    ASSERT_NE(secondDialog, nullptr);
    click(secondDialog, IDC_PAGE_RANGE);
    type(secondDialog, IDC_PAGE_FROM, L"5");
    type(secondDialog, IDC_PAGE_TO, L"6");
    click(secondDialog, IDOK);
    two.join();

    click(firstDialog, IDC_PAGE_RANGE);
    type(firstDialog, IDC_PAGE_FROM, L"1");
    type(firstDialog, IDC_PAGE_TO, L"2");
    click(firstDialog, IDOK);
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
