// The options dialog of the editable format.

#include "editable/exporter.h"

#include "foundation/help.h"
#include "foundation/strutil.h"
#include "resources/resource_ids.h"

#include <string>

namespace qpe {

namespace {

// Shows the modal options dialog and moves values between a QPERTFEditableOptions record and the
// controls. The record's address arrives inside the context given to RunEditableOptionsDialog;
// WM_INITDIALOG keeps it in the window's user data, and the OK button fetches it from there.
// TransferEditableOptions works in both directions and refuses a bad page range, which keeps the
// dialog open. Cancel ends the dialog without touching the record.
constexpr std::uint32_t kOptionsHelpTopic = 103011;
constexpr INT_PTR kEndOk = IDOK;
constexpr INT_PTR kEndCancel = IDCANCEL;

// Switched on or off as one group by the context's disablePageRange when the dialog opens.
constexpr int kPageRangeControls[] = {IDC_ERTF_ALL_PAGES,     IDC_ERTF_PAGE_RANGE, IDC_ERTF_PAGE_RANGE_FROM,
                                      IDC_ERTF_PAGE_RANGE_TO, IDC_ERTF_FROM_LABEL, IDC_ERTF_TO_LABEL};

// Shows 0 as 1, because readNumber refuses 0: a record whose page numbers were never set would
// otherwise fill the boxes with values that OK rejects.
void setNumber(HWND dialog, int id, std::uint32_t value)
{
    SetDlgItemTextW(dialog, id, std::to_wstring(value == 0 ? 1 : value).c_str());
}

// A page number: an unsigned number, not 0.
bool readNumber(HWND dialog, int id, std::uint32_t& value)
{
    BOOL translated = FALSE;
    // The result is 0 both for unreadable text and for a typed 0, and both are refused below. The
    // last argument asks for an unsigned number, so "-3" is not translated either. On refusal the
    // caller's value stays as it was.
    const UINT number = GetDlgItemInt(dialog, id, &translated, FALSE);
    if (!translated || number == 0)
        return false;
    value = number;
    return true;
}

void enableRangeEdits(HWND dialog)
{
    const bool all = IsDlgButtonChecked(dialog, IDC_ERTF_ALL_PAGES) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, IDC_ERTF_PAGE_RANGE_FROM), !all);
    EnableWindow(GetDlgItem(dialog, IDC_ERTF_PAGE_RANGE_TO), !all);
}

// Null until WM_INITDIALOG has stored the pointer; TransferEditableOptions answers false for null.
QPERTFEditableOptions* optionsOf(HWND dialog)
{
    return reinterpret_cast<QPERTFEditableOptions*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

} // namespace

WinError RunEditableOptionsDialog(HMODULE resourceModule, HWND parent, EditableOptionsDialogContext* context)
{
    // Returns only after EndDialog, so the context and its record may live on the caller's stack.
    const INT_PTR end = DialogBoxParamW(resourceModule, MAKEINTRESOURCEW(IDD_EDITABLE_OPTIONS), parent,
                                        EditableOptionsDlgProc, reinterpret_cast<LPARAM>(context));
    // A dialog that could not be created returns 0 or -1 here, and so also counts as cancelled.
    return end == kEndOk ? WinError::ok : WinError::userCancelled;
}

bool TransferEditableOptions(HWND dialog, QPERTFEditableOptions* options, bool fromControls)
{
    if (!options)
        return false;
    if (!fromControls) {
        // CheckDlgButton does not clear the other button of a radio group, so both are set
        // explicitly from the same field.
        CheckDlgButton(dialog, IDC_ERTF_ALL_PAGES, options->exportPageRange == 0 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_ERTF_PAGE_RANGE, options->exportPageRange != 0 ? BST_CHECKED : BST_UNCHECKED);
        setNumber(dialog, IDC_ERTF_PAGE_RANGE_FROM, options->firstPageNo);
        setNumber(dialog, IDC_ERTF_PAGE_RANGE_TO, options->lastPageNo);
        CheckDlgButton(dialog, IDC_EXPORT_PAGE_BREAKS, options->exportPageBreaks ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_REMOVE_HYPERLINK, options->removeHyperlink ? BST_CHECKED : BST_UNCHECKED);
        return true;
    }
    const bool range = IsDlgButtonChecked(dialog, IDC_ERTF_PAGE_RANGE) == BST_CHECKED;
    // Starting from the stored numbers keeps them when "all pages" is chosen. With 3 and 7 stored,
    // that choice sets exportPageRange to 0 but leaves 3 and 7 in the record, and the edit boxes
    // are not read at all.
    std::uint32_t first = options->firstPageNo;
    std::uint32_t last = options->lastPageNo;
    if (range &&
        (!readNumber(dialog, IDC_ERTF_PAGE_RANGE_FROM, first) || !readNumber(dialog, IDC_ERTF_PAGE_RANGE_TO, last))) {
        ShowOptionsError(dialog, IDS_BAD_PAGE_RANGE);
        return false;
    }
    // First and last are taken as given, also in reverse order.
    options->exportPageRange = range ? 1 : 0;
    // The record is written only after both numbers have been read, so a refused range leaves no
    // half-changed options.
    options->firstPageNo = first;
    options->lastPageNo = last;
    options->exportPageBreaks = IsDlgButtonChecked(dialog, IDC_EXPORT_PAGE_BREAKS) == BST_CHECKED ? 1 : 0;
    options->removeHyperlink = IsDlgButtonChecked(dialog, IDC_REMOVE_HYPERLINK) == BST_CHECKED ? 1 : 0;
    return true;
}

void ShowOptionsError(HWND dialog, UINT stringId)
{
    // The dialog window carries the module it was created from, so the text comes from the same
    // resources as the dialog. A string that comes back empty shows no message.
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    const std::wstring text = LoadResourceString(instance, stringId);
    if (!text.empty())
        MessageBoxW(dialog, text.c_str(), nullptr, MB_OK);
}

INT_PTR CALLBACK EditableOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const auto* context = reinterpret_cast<const EditableOptionsDialogContext*>(lParam);
        QPERTFEditableOptions* options = context ? context->options : nullptr;
        SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(options));
        if (!options) {
            // Without a record there is nothing to edit, so the dialog ends as cancelled before it
            // is shown.
            EndDialog(dialog, kEndCancel);
            return TRUE;
        }
        if (!TransferEditableOptions(dialog, options, false))
            return TRUE;
        // The context cannot be null here, as a non-null options pointer was taken from it.
        for (const int id : kPageRangeControls)
            EnableWindow(GetDlgItem(dialog, id), context->disablePageRange == 0);
        // Runs the click handler once, so that the edit boxes follow the radio button just set
        // from the record. The message goes to the dialog, not to the button, and changes no check
        // mark.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_ERTF_ALL_PAGES, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_ERTF_ALL_PAGES)));
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (TransferEditableOptions(dialog, optionsOf(dialog), true))
                EndDialog(dialog, kEndOk);
            return TRUE;
        // Also reached by the Esc key and the close box, which the dialog manager turns into this
        // command.
        case IDCANCEL:
            EndDialog(dialog, kEndCancel);
            return TRUE;
        case IDC_ERTF_ALL_PAGES:
        case IDC_ERTF_PAGE_RANGE:
            enableRangeEdits(dialog);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP: {
        const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
        if (help && help->iContextType == HELPINFO_WINDOW)
            ShowHelpTopic(dialog, kOptionsHelpTopic);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace qpe
