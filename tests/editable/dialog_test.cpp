// The options dialog shown for real: a helper thread finds it and drives it with messages, as a user would.

#include "editable/exporter.h"

#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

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

HWND waitForDialog(const wchar_t* caption, DWORD thread = 0)
{
    for (int i = 0; i < 500; ++i) {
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

std::wstring textOf(HWND dialog, int item)
{
    wchar_t text[64] = {};
    GetDlgItemTextW(dialog, item, text, 64);
    return text;
}

bool enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

class EditableDialog : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Without a window manager, Wine waits two seconds for every managed window that goes away.
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\editable_tests.exe\\X11 Driver", 0,
                            nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
            RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"N"), 2 * sizeof(wchar_t));
            RegCloseKey(key);
        }
    }

    // Runs what shows the dialog while the user acts on it from another thread.
    template <typename Show>
    auto run(Show&& show, const std::function<void(HWND)>& user)
    {
        const DWORD self = GetCurrentThreadId();
        bool shown = false;
        std::thread actor([&] {
            if (HWND dialog = waitForDialog(L"Export options", self)) {
                shown = true;
                user(dialog);
            }
        });
        const auto result = show();
        actor.join();
        EXPECT_TRUE(shown);
        return result;
    }

    WinError runDialog(QPERTFEditableOptions& options, bool disablePageRange, const std::function<void(HWND)>& user)
    {
        EditableOptionsDialogContext context{&options, disablePageRange ? 1u : 0u};
        return run([&] { return RunEditableOptionsDialog(GetModuleHandleW(nullptr), nullptr, &context); }, user);
    }
};

TEST_F(EditableDialog, ShowsTheOptionsAndTakesARangeAsGiven)
{
    QPERTFEditableOptions options{1, 0, 0, 0, 0, 1, 0};
    const WinError e = runDialog(options, false, [](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ERTF_ALL_PAGES), BST_CHECKED);
        EXPECT_EQ(textOf(dialog, IDC_ERTF_PAGE_RANGE_FROM), L"1");
        EXPECT_EQ(textOf(dialog, IDC_ERTF_PAGE_RANGE_TO), L"1");
        EXPECT_FALSE(enabled(dialog, IDC_ERTF_PAGE_RANGE_FROM));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_EXPORT_PAGE_BREAKS), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_REMOVE_HYPERLINK), BST_UNCHECKED);
        click(dialog, IDC_ERTF_PAGE_RANGE);
        EXPECT_TRUE(enabled(dialog, IDC_ERTF_PAGE_RANGE_FROM));
        EXPECT_TRUE(enabled(dialog, IDC_ERTF_PAGE_RANGE_TO));
        type(dialog, IDC_ERTF_PAGE_RANGE_FROM, L"5");
        type(dialog, IDC_ERTF_PAGE_RANGE_TO, L"2");
        click(dialog, IDC_EXPORT_PAGE_BREAKS);
        click(dialog, IDC_REMOVE_HYPERLINK);
        click(dialog, IDOK);
    });
    EXPECT_EQ(e, WinError::ok);
    EXPECT_EQ(options.exportPageRange, 1u);
    EXPECT_EQ(options.firstPageNo, 5u);
    EXPECT_EQ(options.lastPageNo, 2u);
    EXPECT_EQ(options.exportPageBreaks, 0u);
    EXPECT_EQ(options.removeHyperlink, 1u);
}

TEST_F(EditableDialog, AnEmptyFromFieldShowsTheMessageAndTheDialogStays)
{
    QPERTFEditableOptions options{1, 0, 0, 3, 4};
    bool messageShown = false;
    std::wstring message;
    const WinError e = runDialog(options, false, [&](HWND dialog) {
        click(dialog, IDC_ERTF_PAGE_RANGE);
        type(dialog, IDC_ERTF_PAGE_RANGE_FROM, L"");
        click(dialog, IDOK);
        if (HWND box = waitForDialog(L"Error")) {
            messageShown = true;
            EnumChildWindows(
                box,
                [](HWND child, LPARAM out) {
                    wchar_t text[256] = {};
                    GetWindowTextW(child, text, 256);
                    if (std::wstring(text).find(L"page range") != std::wstring::npos)
                        *reinterpret_cast<std::wstring*>(out) = text;
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&message));
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        }
        EXPECT_TRUE(IsWindowVisible(dialog));
        click(dialog, IDCANCEL);
    });
    EXPECT_EQ(e, WinError::userCancelled);
    EXPECT_TRUE(messageShown);
    EXPECT_EQ(message, L"The page range value(s) are incorrect. Please enter a valid page range.");
    // Cancel leaves the record as it was.
    EXPECT_EQ(options.exportPageRange, 0u);
    EXPECT_EQ(options.firstPageNo, 3u);
}

TEST_F(EditableDialog, DisabledPageRangeStillLeavesTheEditsOfAChosenRangeEnabled)
{
    QPERTFEditableOptions options{1, 0, 1, 2, 6};
    runDialog(options, true, [](HWND dialog) {
        EXPECT_FALSE(enabled(dialog, IDC_ERTF_ALL_PAGES));
        EXPECT_FALSE(enabled(dialog, IDC_ERTF_PAGE_RANGE));
        EXPECT_FALSE(enabled(dialog, IDC_ERTF_FROM_LABEL));
        EXPECT_TRUE(enabled(dialog, IDC_ERTF_PAGE_RANGE_FROM));
        EXPECT_TRUE(enabled(dialog, IDC_ERTF_PAGE_RANGE_TO));
        EXPECT_EQ(textOf(dialog, IDC_ERTF_PAGE_RANGE_FROM), L"2");
        click(dialog, IDOK);
    });
}

TEST_F(EditableDialog, TheFormatAsksOnlyWithoutARecordAndACancelFailsIt)
{
    QPEFormatInitInfo init{};
    init.structSize = sizeof init;
    RTFEditableExporter exporter(GetModuleHandleW(nullptr), nullptr, nullptr, &init, kComponentInterfaceVersion, 0x900);
    exporter.setPromptForOptions(true);
    const QPERTFEditableOptions options{1};
    // With a record, initFormatEx does not ask.
    EXPECT_EQ(exporter.initFormatEx(&options, nullptr, &init), Status::ok);
    EXPECT_EQ(run([&] { return exporter.initFormatEx(nullptr, nullptr, &init); },
                  [](HWND dialog) { click(dialog, IDCANCEL); }),
              Status::cancelled);
    EXPECT_EQ(run([&] { return exporter.initFormat(&options, nullptr); }, [](HWND dialog) { click(dialog, IDOK); }),
              Status::ok);
}

} // namespace
} // namespace qpe::test
