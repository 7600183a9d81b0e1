// No export path calls these: string, path and unit helpers beside the live ones.

#include "foundation/unused_strutil.h"

#include "foundation/tempfile.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string_view>

namespace qpe {

namespace {

std::wstring_view afterDrive(std::wstring_view path)
{
    // Only the colon in second place is tested, not whether a letter precedes it.
    return path.size() >= 2 && path[1] == L':' ? path.substr(2) : path;
}

std::size_t fileNameStart(std::wstring_view path)
{
    const auto separator = path.find_last_of(L"\\/");
    if (separator != path.npos)
        return separator + 1;
    // With no separator, the name in "C:a.txt" starts behind the drive, at 2; a plain "a.txt"
    // starts at 0.
    return path.size() >= 2 && path[1] == L':' ? 2 : 0;
}

} // namespace

int CompareBstr(BSTR a, BSTR b)
{
    // Byte lengths come from the BSTR's prefix, so embedded nulls and an odd last byte take part
    // in the comparison.
    const UINT sizeA = a ? SysStringByteLen(a) : 0;
    const UINT sizeB = b ? SysStringByteLen(b) : 0;
    // The empty literals give memcmp a valid pointer even when a BSTR is null and no bytes are
    // compared.
    const int common =
        std::memcmp(a ? static_cast<const void*>(a) : "", b ? static_cast<const void*>(b) : "", std::min(sizeA, sizeB));
    if (common != 0)
        return common;
    // When the common bytes agree, the shorter string sorts first.
    return sizeA < sizeB ? -1 : (sizeA > sizeB ? 1 : 0);
}

void ShowWindowsError(HWND owner, DWORD error)
{
    wchar_t text[1024] = {};
    // An error without a system text shows no box at all.
    if (!FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                        static_cast<DWORD>(std::size(text)), nullptr))
        return;
    MessageBoxW(owner, text, L"Error", MB_OK | MB_ICONERROR);
}

int TwipsToPixels(int twips, int dotsPerInch)
{
    // An inch has 1440 twips, so at 96 dots per inch 15 twips make one pixel.
    return MulDiv(twips, dotsPerInch, 1440);
}

int PixelsToTwips(int pixels, int dotsPerInch)
{
    // MulDiv answers -1 for a zero divisor; this returns 0 instead.
    return dotsPerInch ? MulDiv(pixels, 1440, dotsPerInch) : 0;
}

std::wstring PathFolder(const wchar_t* path)
{
    const std::wstring_view text(path ? path : L"");
    return std::wstring(text.substr(0, fileNameStart(text)));
}

std::wstring PathFileName(const wchar_t* path)
{
    const std::wstring_view text(path ? path : L"");
    return std::wstring(text.substr(fileNameStart(text)));
}

std::wstring PathName(const wchar_t* path)
{
    const std::wstring file = PathFileName(path);
    // Without a dot, npos keeps the whole name; "a.tar.gz" gives "a.tar", and ".profile" gives an
    // empty name.
    return file.substr(0, file.find_last_of(L'.'));
}

std::wstring PathExtension(const wchar_t* path)
{
    const std::wstring file = PathFileName(path);
    const auto dot = file.find_last_of(L'.');
    return dot == file.npos ? std::wstring() : file.substr(dot);
}

std::wstring PathDrive(const wchar_t* path)
{
    const std::wstring_view text(path ? path : L"");
    return std::wstring(text.substr(0, text.size() - afterDrive(text).size()));
}

std::wstring AppendPathElement(const wchar_t* path, const wchar_t* element)
{
    std::wstring joined(path ? path : L"");
    // A slash is chosen only when path has slashes and no backslash; a mixed path gets a
    // backslash.
    const wchar_t separator = joined.find(L'/') != joined.npos && joined.find(L'\\') == joined.npos ? L'/' : L'\\';
    std::wstring_view rest(element ? element : L"");
    // Leading separators of element are dropped so that the joint has no doubled one. An empty
    // element still leaves a nonempty path ending in a separator.
    while (!rest.empty() && (rest.front() == L'\\' || rest.front() == L'/'))
        rest.remove_prefix(1);
    if (!joined.empty() && joined.back() != L'\\' && joined.back() != L'/')
        joined += separator;
    joined += rest;
    return joined;
}

void ReplaceChar(std::wstring& text, wchar_t from, wchar_t to)
{
    std::replace(text.begin(), text.end(), from, to);
}

void ReplaceText(std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    if (from.empty())
        return;
    // The search resumes behind the inserted text, so replacing "a" by "aa" ends even though the
    // new text contains the old.
    for (auto at = text.find(from); at != text.npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string WideToAnsiInPieces(const wchar_t* text, std::size_t length, std::size_t pieceChars)
{
    std::string result;
    if (!text || pieceChars == 0)
        return result;
    for (std::size_t start = 0; start < length;) {
        // With pieces of 4 and a high surrogate at index 3, this piece shrinks to 3 and the pair
        // opens the next one. The test n > 1 keeps n above zero, so the loop always advances.
        std::size_t n = std::min(pieceChars, length - start);
        // A surrogate pair stays together.
        if (n > 1 && start + n < length && IS_HIGH_SURROGATE(text[start + n - 1]))
            --n;
        const int bytes =
            WideCharToMultiByte(CP_ACP, 0, text + start, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
        // One failed piece discards the whole result, so no partial text is returned.
        if (bytes <= 0)
            return {};
        const std::size_t at = result.size();
        result.resize(at + static_cast<std::size_t>(bytes));
        // The explicit count means that no terminator is written, and the pieces join without
        // gaps.
        WideCharToMultiByte(CP_ACP, 0, text + start, static_cast<int>(n), result.data() + at, bytes, nullptr, nullptr);
        start += n;
    }
    return result;
}

namespace {

// The name is made in the string that is returned, so that nothing is allocated once the file or folder exists: one
// whose name could not be handed back would stay behind.
template <typename Create>
std::wstring uniqueTempName(const wchar_t* prefix, Create create)
{
    const std::wstring folder = TemporaryFolder();
    std::wstring name(MAX_PATH, L'\0');
    if (folder.empty() || !create(folder.c_str(), prefix ? prefix : L"", name.data(), MAX_PATH))
        return {};
    // Cuts the MAX_PATH buffer down to the text before the terminator; shrinking needs no
    // allocation.
    name.resize(std::wcslen(name.c_str()));
    return name;
}

} // namespace

std::wstring UniqueTempFileName(const wchar_t* prefix)
{
    return uniqueTempName(prefix, CreateUniqueTempFileW);
}

std::wstring UniqueTempFolderName(const wchar_t* prefix)
{
    return uniqueTempName(prefix, CreateUniqueTempDirectory);
}

} // namespace qpe
