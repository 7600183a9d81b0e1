#pragma once
// Choosers for system functions that take or give text. On the Windows 9x family a chooser converts its wide
// arguments to ANSI, calls the ANSI function and widens what comes back; everywhere else it calls the wide function
// with the arguments unchanged. Each has the signature of the wide function it stands for and answers what it answers.
//
// The choosers in qpe decide by a platform flag fixed when the module loads; those in qpe::percall ask the platform on
// every call and serve the page-exact writer.

#include <windows.h>

#include <cstddef>
#include <cstdio>

namespace qpe {

// Tests of the version record that GetVersionExA fills on first use.
bool IsPlatformNT();
bool IsPlatformWin9x();
bool IsPlatformWin9xMajor5();

// Whether "%OS%" expands to exactly "Windows_NT"; computed on the first call.
bool IsWindowsNT();

namespace detail {
// The platform flag fixed at load, on which the first set of choosers branches.
bool Win9xAtLoad();
} // namespace detail

LRESULT SendMessageAW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextAW(HWND dialog, int item, const wchar_t* text);
HANDLE CreateFileAW(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                    DWORD flags, HANDLE templateFile);
BOOL DeleteFileAW(const wchar_t* name);
DWORD GetTempPathAW(DWORD bufferChars, wchar_t* buffer);
// Takes the size of the caller's buffer as a fifth argument.
UINT GetTempFileNameAW(const wchar_t* folder, const wchar_t* prefix, UINT unique, wchar_t* name, std::size_t nameChars);
LSTATUS RegCreateKeyExAW(HKEY root, const wchar_t* subkey, DWORD reserved, wchar_t* keyClass, DWORD options,
                         REGSAM access, SECURITY_ATTRIBUTES* security, HKEY* key, DWORD* disposition);
LSTATUS RegOpenKeyExAW(HKEY root, const wchar_t* subkey, DWORD options, REGSAM access, HKEY* key);
LSTATUS RegQueryValueExAW(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LSTATUS RegDeleteValueAW(HKEY key, const wchar_t* name);
LSTATUS RegSetValueExAW(HKEY key, const wchar_t* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
int LoadStringAW(HINSTANCE instance, UINT id, wchar_t* buffer, int bufferChars);
DWORD GetFileAttributesAW(const wchar_t* name);
int MessageBoxAW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
// Always the wide function, with the resource given as a 16-bit identifier.
INT_PTR DialogBoxParamAW(HINSTANCE instance, WORD templateId, HWND owner, DLGPROC procedure, LPARAM parameter);

// Language and module helpers; these ask the platform on every call.
DWORD GetProfileStringAW(const wchar_t* section, const wchar_t* key, const wchar_t* defaultText, wchar_t* buffer,
                         DWORD bufferChars);
DWORD GetModuleFileNameAW(HMODULE module, wchar_t* buffer, DWORD bufferChars);
HMODULE LoadLibraryAW(const wchar_t* name);

namespace percall {

DWORD GetTempPathAW(DWORD bufferChars, wchar_t* buffer);
UINT GetTempFileNameAW(const wchar_t* folder, const wchar_t* prefix, UINT unique, wchar_t* name);
HANDLE CreateFileAW(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                    DWORD flags, HANDLE templateFile);
BOOL DeleteFileAW(const wchar_t* name);
HFONT CreateFontIndirectAW(const LOGFONTW* font);
HFONT CreateFontAW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                   DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                   DWORD pitchAndFamily, const wchar_t* face);
FILE* OpenFileAW(const wchar_t* path, const wchar_t* mode);
HDC CreateMetaFileAW(const wchar_t* name);
BOOL GetTextMetricsAW(HDC dc, TEXTMETRICW* metrics);
HDC CreateICAW(const wchar_t* driver, const wchar_t* device, const wchar_t* port, const DEVMODEW* mode);
INT_PTR DialogBoxParamAW(HINSTANCE instance, const wchar_t* templateName, HWND owner, DLGPROC procedure,
                         LPARAM parameter);
LONG GetWindowLongAW(HWND window, int index);
int LoadStringAW(HINSTANCE instance, UINT id, wchar_t* buffer, int bufferChars);

} // namespace percall
} // namespace qpe
