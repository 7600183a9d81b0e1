// The first set of choosers: they branch on the platform flag fixed at load and convert with the module's conversion
// code page into new arrays.

#include "foundation/syscalls.h"
#include "foundation/narrow_name.h"
#include "foundation/text.h"
#include "foundation/unused_text.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace qpe {

namespace {

// Because the flag is fixed at load, the choosers that test it take the same branch for the life
// of the process.
bool ansi()
{
    return detail::Win9xAtLoad();
}

// A narrow copy of a text argument in the conversion code page; null stays null. A failed conversion sets the last
// error 8.
detail::NarrowName narrowArg(const wchar_t* text)
{
    detail::NarrowName copy(ConversionCodePage(), text);
    // The caller tests ok() again and gives its own failure answer; the error code is set here so
    // that no caller needs to set it for a failed argument.
    if (!copy.ok())
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return copy;
}

// Data of these three types is text and changes form between the wide and the narrow registry
// functions. Data of other types passes through as bytes.
bool isStringType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Widens byteCount bytes (-1: up to the terminator) in the conversion code page; see WidenInto.
int widenInto(const char* text, int byteCount, wchar_t* buffer, std::size_t bufferChars)
{
    return WidenInto(ConversionCodePage(), 0, text, byteCount, buffer, bufferChars);
}

// Serves messages whose lParam points to text that the window reads. The narrow copy lives until
// SendMessageA returns, which is long enough because that call waits for the window to handle the
// message.
LRESULT sendText(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!lParam)
        return 0;
    const auto text = narrowArg(reinterpret_cast<const wchar_t*>(lParam));
    return text.ok() ? SendMessageA(window, message, wParam, reinterpret_cast<LPARAM>(text.get())) : 0;
}

} // namespace

LRESULT SendMessageAW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!ansi())
        return SendMessageW(window, message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT:
        // A null text is still sent here, whereas sendText would answer 0 without sending the
        // message.
        if (!lParam)
            return SendMessageA(window, message, wParam, 0);
        return sendText(window, message, wParam, lParam);
    case CB_ADDSTRING:
    case CB_FINDSTRINGEXACT:
    case LB_ADDSTRING:
        return sendText(window, message, wParam, lParam);
    case WM_GETTEXT: {
        if (wParam == 0)
            return 0;
        // wParam counts the terminator too. The extra zero byte keeps the text terminated even if
        // the window fills all wParam bytes, and the widening relies on that terminator.
        std::vector<char> text(wParam + 1, '\0');
        const LRESULT n = SendMessageA(window, message, wParam, reinterpret_cast<LPARAM>(text.data()));
        if (n <= 0)
            return n;
        // The answer is counted again after widening, because the window counted bytes: three
        // double-byte characters come back as 6 bytes but are answered as 3.
        return widenInto(text.data(), -1, reinterpret_cast<wchar_t*>(lParam), wParam) > 0
                   ? static_cast<LRESULT>(wcslen(reinterpret_cast<wchar_t*>(lParam)))
                   : 0;
    }
    case LB_GETTEXT: {
        // LB_GETTEXT takes no buffer size, so the length is asked first and the narrow buffer is
        // made to fit. A negative length is the list box's error answer and goes back as it is.
        const LRESULT length = SendMessageA(window, LB_GETTEXTLEN, wParam, 0);
        if (length < 0)
            return length;
        std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
        const LRESULT n = SendMessageA(window, message, wParam, reinterpret_cast<LPARAM>(text.data()));
        if (n <= 0)
            return n;
        // The caller's buffer holds LB_GETTEXTLEN + 1 characters, and no text widens to more characters than bytes.
        widenInto(text.data(), static_cast<int>(n), reinterpret_cast<wchar_t*>(lParam),
                  static_cast<std::size_t>(length) + 1);
        return static_cast<LRESULT>(wcslen(reinterpret_cast<wchar_t*>(lParam)));
    }
    case TVM_INSERTITEMW:
        return SendMessageA(window, TVM_INSERTITEMA, wParam, lParam);
    // The parameters go through untouched here, so a message whose lParam points to text needs a
    // case of its own above.
    default:
        return SendMessageA(window, message, wParam, lParam);
    }
}

BOOL SetDlgItemTextAW(HWND dialog, int item, const wchar_t* text)
{
    HWND control = GetDlgItem(dialog, item);
    if (!control)
        return FALSE;
    const LRESULT answer = SendMessageAW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    // A combo box answers WM_SETTEXT with -1 if it has no edit control, and combo and list boxes
    // answer -2 when space runs out. Both values are non-zero and would otherwise pass for
    // success.
    return answer != 0 && answer != -1 && answer != -2;
}

HANDLE CreateFileAW(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                    DWORD flags, HANDLE templateFile)
{
    if (!ansi())
        return CreateFileW(name, access, share, security, disposition, flags, templateFile);
    // The narrow copy must outlive the system call, so it is held in a local and not made inside
    // the argument list. On a failed conversion no file is opened and the last error is 8.
    const auto narrow = narrowArg(name);
    return narrow.ok() ? CreateFileA(narrow.get(), access, share, security, disposition, flags, templateFile)
                       : INVALID_HANDLE_VALUE;
}

BOOL DeleteFileAW(const wchar_t* name)
{
    if (!ansi())
        return DeleteFileW(name);
    const auto narrow = narrowArg(name);
    return narrow.ok() ? DeleteFileA(narrow.get()) : FALSE;
}

DWORD GetTempPathAW(DWORD bufferChars, wchar_t* buffer)
{
    if (!buffer || bufferChars == 0)
        return 0;
    if (!ansi())
        return GetTempPathW(bufferChars, buffer);
    std::vector<char> path(bufferChars, '\0');
    const DWORD n = GetTempPathA(bufferChars, path.data());
    buffer[0] = L'\0';
    // If the folder does not fit, GetTempPathA answers the size it needs. That number is passed on
    // and the buffer stays an empty string: with room for 10, a 16-character folder gives 17. A
    // caller must therefore compare the answer with bufferChars and not just with 0.
    if (n > 0 && n < bufferChars)
        widenInto(path.data(), -1, buffer, bufferChars);
    return n;
}

UINT GetTempFileNameAW(const wchar_t* folder, const wchar_t* prefix, UINT unique, wchar_t* name, std::size_t nameChars)
{
    if (!name || nameChars == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Emptied before anything can fail, so that the later failure returns leave a terminated,
    // empty name.
    name[0] = L'\0';
    // The system function is not told a buffer size and may write up to MAX_PATH characters, so
    // the name is made here first and copied out only once its length is known.
    std::wstring made(MAX_PATH, L'\0');
    UINT answer;
    if (!ansi()) {
        answer = GetTempFileNameW(folder, prefix, unique, made.data());
    } else {
        const auto narrowFolder = narrowArg(folder);
        const auto narrowPrefix = narrowArg(prefix);
        if (!narrowFolder.ok() || !narrowPrefix.ok())
            return 0;
        char narrowName[MAX_PATH] = {};
        answer = GetTempFileNameA(narrowFolder.get(), narrowPrefix.get(), unique, narrowName);
        if (answer != 0)
            widenInto(narrowName, -1, made.data(), made.size());
    }
    if (answer == 0)
        return 0;
    // Cuts the string at its terminator, so that size() below counts the characters of the name
    // and not the whole MAX_PATH array.
    made.resize(wcslen(made.c_str()));
    // The terminator needs a place too: a name of 20 characters needs nameChars of at least 21.
    // With unique 0 the system has already created the file; with another number it only forms the
    // name.
    if (made.size() >= nameChars) {
        // A name that does not fit is not cut to another name; the file that was made for it goes again.
        if (unique == 0)
            DeleteFileW(made.c_str());
        // Set after the deletion, which may itself change the last error.
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    SafeCopyW(name, nameChars, made.c_str());
    return answer;
}

LSTATUS RegCreateKeyExAW(HKEY root, const wchar_t* subkey, DWORD reserved, wchar_t* keyClass, DWORD options,
                         REGSAM access, SECURITY_ATTRIBUTES* security, HKEY* key, DWORD* disposition)
{
    // Refused on both platforms alike, before the branch, and reported both as the answer and as
    // the last error.
    if (!subkey) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR_INVALID_PARAMETER;
    }
    if (!ansi())
        return RegCreateKeyExW(root, subkey, reserved, keyClass, options, access, security, key, disposition);
    const auto narrowSubkey = narrowArg(subkey);
    // The class may be null. It then stays null and still counts as converted.
    const auto narrowClass = narrowArg(keyClass);
    if (!narrowSubkey.ok() || !narrowClass.ok())
        return ERROR_NOT_ENOUGH_MEMORY;
    // The class is only read, though the narrow function declares it writable.
    return RegCreateKeyExA(root, narrowSubkey.get(), reserved, const_cast<char*>(narrowClass.get()), options, access,
                           security, key, disposition);
}

LSTATUS RegOpenKeyExAW(HKEY root, const wchar_t* subkey, DWORD options, REGSAM access, HKEY* key)
{
    if (!ansi())
        return RegOpenKeyExW(root, subkey, options, access, key);
    const auto narrow = narrowArg(subkey);
    return narrow.ok() ? RegOpenKeyExA(root, narrow.get(), options, access, key) : ERROR_NOT_ENOUGH_MEMORY;
}

LSTATUS RegQueryValueExAW(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size)
{
    if (!ansi())
        return RegQueryValueExW(key, name, reserved, type, data, size);
    const auto narrow = narrowArg(name);
    if (!narrow.ok())
        return ERROR_NOT_ENOUGH_MEMORY;
    DWORD valueType = REG_NONE;
    DWORD ansiSize = 0;
    // The first query fetches only type and size, because the type decides whether the data must
    // be widened and the size how much room that takes.
    LSTATUS answer = RegQueryValueExA(key, narrow.get(), reserved, &valueType, nullptr, &ansiSize);
    if (answer != ERROR_SUCCESS)
        return answer;
    // Stored before the size checks, so the caller learns the type even when the answer is
    // ERROR_MORE_DATA.
    if (type)
        *type = valueType;
    if (!isStringType(valueType))
        return RegQueryValueExA(key, narrow.get(), reserved, nullptr, data, size);

    // An upper bound of two bytes for each narrow byte: "abc" with its terminator is 4 bytes and
    // is reported as 8. Double-byte text needs less, and the surplus is filled with zeros below.
    const DWORD wideSize = ansiSize * 2;
    if (!data) {
        if (size)
            *size = wideSize;
        return ERROR_SUCCESS;
    }
    if (!size)
        return ERROR_INVALID_PARAMETER;
    // Nothing is copied in part; the caller gets the size needed and can call again with a larger
    // buffer.
    if (*size < wideSize) {
        *size = wideSize;
        return ERROR_MORE_DATA;
    }
    std::vector<char> text(ansiSize, '\0');
    DWORD read = ansiSize;
    answer = RegQueryValueExA(key, narrow.get(), reserved, nullptr, reinterpret_cast<BYTE*>(text.data()), &read);
    if (answer != ERROR_SUCCESS)
        return answer;
    // Exactly the bytes read are widened, whether or not the value ends with a terminator.
    std::wstring wide(read, L'\0');
    // MultiByteToWideChar treats a length of 0 as an error, so an empty value skips the call and
    // counts as no characters.
    const int chars = read == 0 ? 0
                                : MultiByteToWideChar(ConversionCodePage(), 0, text.data(), static_cast<int>(read),
                                                      wide.data(), static_cast<int>(wide.size()));
    // Here *size is still the capacity given by the caller, so it may be replaced only after the
    // copy. With room for 20 bytes and the value "abc" plus terminator, 8 bytes are copied, 12
    // stay zero and *size becomes 8.
    std::fill(data, data + *size, BYTE{0});
    std::memcpy(data, wide.data(), std::min<std::size_t>(static_cast<std::size_t>(std::max(chars, 0)) * 2, *size));
    *size = wideSize;
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueAW(HKEY key, const wchar_t* name)
{
    if (!ansi())
        return RegDeleteValueW(key, name);
    const auto narrow = narrowArg(name);
    return narrow.ok() ? RegDeleteValueA(key, narrow.get()) : ERROR_NOT_ENOUGH_MEMORY;
}

LSTATUS RegSetValueExAW(HKEY key, const wchar_t* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    if (!ansi())
        return RegSetValueExW(key, name, reserved, type, data, size);
    const auto narrowName = narrowArg(name);
    if (!narrowName.ok())
        return ERROR_NOT_ENOUGH_MEMORY;
    // Data that is not text, is null or holds less than one wide character is handed over
    // unconverted.
    if (!isStringType(type) || !data || size < 2)
        return RegSetValueExA(key, narrowName.get(), reserved, type, data, size);
    NarrowArray text;
    // The size is in bytes, so half of it is the number of characters, including a terminator if
    // the caller counted one: L"ab" with its terminator is 6 bytes, hence 3 characters.
    const int bytes = ConvertWideToAnsiN(reinterpret_cast<const wchar_t*>(data), size / 2, text);
    if (bytes <= 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    // Written with the converted length, so that a double-byte text is not cut.
    return RegSetValueExA(key, narrowName.get(), reserved, type, reinterpret_cast<const BYTE*>(text.get()),
                          static_cast<DWORD>(bytes));
}

int LoadStringAW(HINSTANCE instance, UINT id, wchar_t* buffer, int bufferChars)
{
    if (!buffer || bufferChars <= 0)
        return 0;
    if (!ansi())
        return LoadStringW(instance, id, buffer, bufferChars);
    std::vector<char> text(static_cast<std::size_t>(bufferChars), '\0');
    // LoadStringA stores at most bufferChars - 1 bytes and cuts a longer string. Widening gives no
    // more characters than bytes, so the result fits the caller's buffer.
    const int n = LoadStringA(instance, id, text.data(), bufferChars);
    buffer[0] = L'\0';
    return n > 0 ? widenInto(text.data(), n, buffer, static_cast<std::size_t>(bufferChars)) : 0;
}

DWORD GetFileAttributesAW(const wchar_t* name)
{
    // A null name is answered before the platform branch, so both platforms report the same last
    // error for it.
    if (!name) {
        SetLastError(ERROR_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (!ansi())
        return GetFileAttributesW(name);
    const auto narrow = narrowArg(name);
    return narrow.ok() ? GetFileAttributesA(narrow.get()) : INVALID_FILE_ATTRIBUTES;
}

int MessageBoxAW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    if (!ansi())
        return MessageBoxW(owner, text, caption, type);
    const auto narrowText = narrowArg(text);
    const auto narrowCaption = narrowArg(caption);
    // The answer 0 is also MessageBox's own failure value; no box is shown when either text cannot
    // be converted.
    if (!narrowText.ok() || !narrowCaption.ok())
        return 0;
    return MessageBoxA(owner, narrowText.get(), narrowCaption.get(), type);
}

INT_PTR DialogBoxParamAW(HINSTANCE instance, WORD templateId, HWND owner, DLGPROC procedure, LPARAM parameter)
{
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, procedure, parameter);
}

} // namespace qpe
