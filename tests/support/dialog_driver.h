#pragma once
// Driving a real dialog from a test, as a user would: find it, click its buttons, type into its boxes.

#include <string>
#include <windows.h>

namespace qpe::test {

// Whether this process can make windows at all. Without a display Wine makes none, so a test that shows a dialog
// checks this first and fails at once, with kNoDisplay, instead of waiting for a window that never comes.
bool DisplayAvailable();
inline constexpr char kNoDisplay[] =
    "this test shows windows and needs a display, but no window can be made here: run it under xvfb-run -a";

// The visible dialog of that caption shown by that thread (0: any) of this process; null after thirty seconds.
// The first window of a process in a new Wine prefix can take several seconds.
HWND WaitForDialog(const wchar_t* caption, DWORD thread = 0);

// Buttons that may end the dialog are clicked by a posted message: the dialog is gone before a sent one returns.
void ClickItem(HWND dialog, int item);
void TypeIntoItem(HWND dialog, int item, const wchar_t* text);
std::wstring ItemText(HWND dialog, int item);

// Without a window manager, Wine waits two seconds for every managed window that goes away; the dialogs of a test
// program need none.
void UseUnmanagedWindows(const wchar_t* programName);

} // namespace qpe::test
