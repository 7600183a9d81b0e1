// Dialog 45: the page range of the page-exact format. Each open dialog keeps its own exporter in its window, so two
// dialogs open at once never answer for each other.

#include "exact/exporter.h"

#include "foundation/help.h"
#include "foundation/syscalls.h"
#include "resources/resource_ids.h"

namespace qpe {

namespace {

constexpr std::uint32_t kPageRangeHelpTopic = 103012;
constexpr int kStringChars = 256;
constexpr int kMessageChars = 1024;

CRTFExporter* exporterOf(HWND dialog)
{
    return reinterpret_cast<CRTFExporter*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// A string that cannot be loaded leaves the template's text.
void setTextFromString(HWND dialog, int item, HMODULE resources, UINT id)
{
    wchar_t text[kStringChars] = {};
    if (LoadStringAW(resources, id, text, kStringChars) <= 0)
        return;
    if (item == 0)
        SetWindowTextW(dialog, text);
    else
        SetDlgItemTextAW(dialog, item, text);
}

void initDialog(HWND dialog, CRTFExporter* exporter)
{
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(exporter));
    if (exporter) {
        const HMODULE resources = exporter->getResourceModule();
        setTextFromString(dialog, 0, resources, IDS_EXPORT_OPTIONS);
        setTextFromString(dialog, IDC_PAGE_RANGE_GROUP, resources, IDS_PAGE_RANGE_GROUP);
        setTextFromString(dialog, IDC_ALL_PAGES, resources, IDS_ALL_PAGES);
        setTextFromString(dialog, IDC_PAGE_RANGE, resources, IDS_PAGE_RANGE_CHOICE);
        setTextFromString(dialog, IDC_PAGE_FROM_LABEL, resources, IDS_FROM);
        setTextFromString(dialog, IDC_PAGE_TO_LABEL, resources, IDS_TO);
    }
    SetDlgItemInt(dialog, IDC_PAGE_FROM, 1, FALSE);
    SetDlgItemInt(dialog, IDC_PAGE_TO, 1, FALSE);
    CheckRadioButton(dialog, IDC_ALL_PAGES, IDC_PAGE_RANGE, IDC_ALL_PAGES);
}

void enableRange(HWND dialog, bool enable)
{
    EnableWindow(GetDlgItem(dialog, IDC_PAGE_FROM), enable);
    EnableWindow(GetDlgItem(dialog, IDC_PAGE_TO), enable);
}

void showBadRange(HWND dialog, HMODULE resources)
{
    wchar_t text[kMessageChars] = {};
    wchar_t caption[kMessageChars] = {};
    if (LoadStringAW(resources, IDS_BAD_PAGE_RANGE, text, kMessageChars) <= 0 ||
        LoadStringAW(resources, IDS_ERROR_CAPTION, caption, kMessageChars) <= 0)
        return;
    MessageBoxAW(dialog, text, caption, MB_OK);
}

void confirm(HWND dialog)
{
    CRTFExporter* exporter = exporterOf(dialog);
    if (IsDlgButtonChecked(dialog, IDC_ALL_PAGES) == BST_CHECKED) {
        if (exporter)
            exporter->setAllPages(true);
        EndDialog(dialog, IDOK);
        return;
    }
    BOOL fromRead = FALSE, toRead = FALSE;
    const UINT from = GetDlgItemInt(dialog, IDC_PAGE_FROM, &fromRead, FALSE);
    const UINT to = GetDlgItemInt(dialog, IDC_PAGE_TO, &toRead, FALSE);
    if (fromRead && toRead && (to >= from || to == 0)) {
        // A range of 0 to 0 asks for nothing.
        if (from == 0 && to == 0) {
            EndDialog(dialog, IDCANCEL);
            return;
        }
        if (exporter) {
            exporter->setAllPages(false);
            exporter->setPageRange(from, to);
        }
        EndDialog(dialog, IDOK);
        return;
    }
    if (exporter)
        showBadRange(dialog, exporter->getResourceModule());
}

} // namespace

INT_PTR CALLBACK PageRangeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        initDialog(dialog, reinterpret_cast<CRTFExporter*>(lParam));
        return TRUE;
    case WM_HELP:
        ShowHelpTopic(dialog, kPageRangeHelpTopic);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ALL_PAGES:
            enableRange(dialog, false);
            break;
        case IDC_PAGE_RANGE:
            enableRange(dialog, true);
            break;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            break;
        case IDOK:
            confirm(dialog);
            break;
        default:
            break;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

Status RunPageRangeDialog(CRTFExporter& exporter)
{
    const INT_PTR result = DialogBoxParamAW(exporter.getResourceModule(), IDD_PAGE_RANGE, exporter.getParentWindow(),
                                            PageRangeDlgProc, reinterpret_cast<LPARAM>(&exporter));
    return result == IDCANCEL ? Status::cancelled : Status::ok;
}

} // namespace qpe
