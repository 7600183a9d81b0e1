// The options dialog shown for real: a helper thread finds it and drives it with messages, as a user would.

#include "editable/exporter.h"

#include "resources/resource_ids.h"

#include "dialog_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace qpe::test {
namespace {

bool enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

// The dialog blocks the test's own thread until it closes, so a second thread plays the user. Each
// user function has to end the dialog with OK or Cancel, or show() does not return.
class EditableDialog : public testing::Test
{
protected:
    static void SetUpTestSuite() { UseUnmanagedWindows(L"editable_tests.exe"); }
    void SetUp() override { ASSERT_TRUE(DisplayAvailable()) << kNoDisplay; }

    // Runs what shows the dialog while the user acts on it from another thread.
    template <typename Show>
    auto run(Show&& show, const std::function<void(HWND)>& user)
    {
        // Taken here because the dialog belongs to the thread that calls show(); inside the lambda
        // the same call would give the actor's id.
        const DWORD self = GetCurrentThreadId();
        // Written by the actor and read after join(), which orders the two, so a plain bool is
        // enough. It stays false when no dialog was found.
        bool shown = false;
        std::thread actor([&] {
            if (HWND dialog = WaitForDialog(L"Export options", self)) {
                shown = true;
                user(dialog);
            }
        });
        const auto result = show();
        actor.join();
        EXPECT_TRUE(shown);
        return result;
    }

    // Returns the dialog's own answer; the choices come back in `options`, which the context
    // points to. The context can be a local because the dialog has ended when run() returns.
    WinError runDialog(QPERTFEditableOptions& options, bool disablePageRange, const std::function<void(HWND)>& user)
    {
        EditableOptionsDialogContext context{&options, disablePageRange ? 1u : 0u};
        return run([&] { return RunEditableOptionsDialog(GetModuleHandleW(nullptr), nullptr, &context); }, user);
    }
};

TEST_F(EditableDialog, ShowsTheOptionsAndTakesARangeAsGiven)
{
    // No page range, first and last page 0, page breaks on, hyperlinks kept. The zero page numbers
    // show as 1 in the two fields.
    QPERTFEditableOptions options{1, 0, 0, 0, 0, 1, 0};
    const WinError e = runDialog(options, false, [](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ERTF_ALL_PAGES), BST_CHECKED);
        EXPECT_EQ(ItemText(dialog, IDC_ERTF_PAGE_RANGE_FROM), L"1");
        EXPECT_EQ(ItemText(dialog, IDC_ERTF_PAGE_RANGE_TO), L"1");
        EXPECT_FALSE(enabled(dialog, IDC_ERTF_PAGE_RANGE_FROM));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_EXPORT_PAGE_BREAKS), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_REMOVE_HYPERLINK), BST_UNCHECKED);
        ClickItem(dialog, IDC_ERTF_PAGE_RANGE);
        EXPECT_TRUE(enabled(dialog, IDC_ERTF_PAGE_RANGE_FROM));
        EXPECT_TRUE(enabled(dialog, IDC_ERTF_PAGE_RANGE_TO));
        // 5 to 2 is a reversed range; OK accepts it, and the record takes both numbers as typed,
        // not swapped.
        TypeIntoItem(dialog, IDC_ERTF_PAGE_RANGE_FROM, L"5");
        TypeIntoItem(dialog, IDC_ERTF_PAGE_RANGE_TO, L"2");
        // A click toggles a check box: page breaks go from 1 to 0 and hyperlink removal from 0 to
        // 1.
        ClickItem(dialog, IDC_EXPORT_PAGE_BREAKS);
        ClickItem(dialog, IDC_REMOVE_HYPERLINK);
        ClickItem(dialog, IDOK);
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
        ClickItem(dialog, IDC_ERTF_PAGE_RANGE);
        TypeIntoItem(dialog, IDC_ERTF_PAGE_RANGE_FROM, L"");
        ClickItem(dialog, IDOK);
        if (HWND box = WaitForDialog(L"Error")) {
            messageShown = true;
            // The callback is a plain function pointer and cannot capture, so `message` travels
            // through the LPARAM. Returning TRUE goes on to the next child, and the search for
            // "page range" passes over the box's button.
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
        // The rejected entry must not have closed the dialog; Cancel then ends it.
        EXPECT_TRUE(IsWindowVisible(dialog));
        ClickItem(dialog, IDCANCEL);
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
    // The record already has the range 2 to 6 chosen, so its edits start enabled although the
    // buttons that choose between all pages and a range are locked.
    QPERTFEditableOptions options{1, 0, 1, 2, 6};
    runDialog(options, true, [](HWND dialog) {
        EXPECT_FALSE(enabled(dialog, IDC_ERTF_ALL_PAGES));
        EXPECT_FALSE(enabled(dialog, IDC_ERTF_PAGE_RANGE));
        EXPECT_FALSE(enabled(dialog, IDC_ERTF_FROM_LABEL));
        EXPECT_TRUE(enabled(dialog, IDC_ERTF_PAGE_RANGE_FROM));
        EXPECT_TRUE(enabled(dialog, IDC_ERTF_PAGE_RANGE_TO));
        EXPECT_EQ(ItemText(dialog, IDC_ERTF_PAGE_RANGE_FROM), L"2");
        ClickItem(dialog, IDOK);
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
                  [](HWND dialog) { ClickItem(dialog, IDCANCEL); }),
              Status::cancelled);
    // initFormat asks even when it is given a record, unlike initFormatEx; run() fails the test if
    // no dialog appears.
    EXPECT_EQ(run([&] { return exporter.initFormat(&options, nullptr); }, [](HWND dialog) { ClickItem(dialog, IDOK); }),
              Status::ok);
}

} // namespace
} // namespace qpe::test
