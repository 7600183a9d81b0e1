#include "dialog_driver.h"

#include "foundation/owners.h"

namespace qpe::test {
namespace {

constexpr int kPolls = 3000;
constexpr DWORD kPollMilliseconds = 10;
constexpr wchar_t kDialogClass[] = L"#32770";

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
        std::wstring(kind) == kDialogClass && std::wstring(caption) == wanted.caption && IsWindowVisible(window)) {
        wanted.window = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

bool DisplayAvailable()
{
    static const bool available = [] {
        UniqueWindow probe(
            CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
        return static_cast<bool>(probe);
    }();
    return available;
}

HWND WaitForDialog(const wchar_t* caption, DWORD thread)
{
    for (int i = 0; i < kPolls; ++i) {
        FoundWindow found{caption, thread, nullptr};
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&found));
        if (found.window)
            return found.window;
        Sleep(kPollMilliseconds);
    }
    return nullptr;
}

void ClickItem(HWND dialog, int item)
{
    if (item == IDOK || item == IDCANCEL)
        PostMessageW(GetDlgItem(dialog, item), BM_CLICK, 0, 0);
    else
        SendMessageW(GetDlgItem(dialog, item), BM_CLICK, 0, 0);
}

void TypeIntoItem(HWND dialog, int item, const wchar_t* text)
{
    SetWindowTextW(GetDlgItem(dialog, item), text);
}

std::wstring ItemText(HWND dialog, int item)
{
    wchar_t text[64] = {};
    GetDlgItemTextW(dialog, item, text, 64);
    return text;
}

void UseUnmanagedWindows(const wchar_t* programName)
{
    const std::wstring path = std::wstring(L"Software\\Wine\\AppDefaults\\") + programName + L"\\X11 Driver";
    UniqueRegKey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) ==
        ERROR_SUCCESS)
        RegSetValueExW(key.get(), L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"N"), 2 * sizeof(wchar_t));
}

} // namespace qpe::test
