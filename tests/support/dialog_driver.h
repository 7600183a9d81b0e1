#pragma once
// Driving a real dialog from a test, as a user would: find it, click its buttons, type into its boxes.

#include <string>
#include <windows.h>

namespace qpe::test {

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
