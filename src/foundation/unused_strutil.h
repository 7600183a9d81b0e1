#pragma once
// No export path calls these: string, path and unit helpers.

#include "foundation/text.h"

#include <windows.h>

#include <cstddef>
#include <oleauto.h>
#include <string>

namespace qpe {

// Compares two BSTRs byte by byte (a null BSTR is empty): negative, 0 or positive.
int CompareBstr(BSTR a, BSTR b);
// Shows the system's text of a Windows error in a message box captioned "Error".
void ShowWindowsError(HWND owner, DWORD error);

// Twips to whole device pixels at dotsPerInch and back, rounded to the nearest.
int TwipsToPixels(int twips, int dotsPerInch);
int PixelsToTwips(int pixels, int dotsPerInch);

// Pieces of a path: the folder with its final separator, the name without extension, the extension with its dot,
// the file name with its extension, and the drive.
std::wstring PathFolder(const wchar_t* path);
std::wstring PathName(const wchar_t* path);
std::wstring PathExtension(const wchar_t* path);
std::wstring PathFileName(const wchar_t* path);
std::wstring PathDrive(const wchar_t* path);
// Appends element behind path with the separator that the path already uses ("\" when it has none).
std::wstring AppendPathElement(const wchar_t* path, const wchar_t* element);

// Replaces every occurrence.
void ReplaceChar(std::wstring& text, wchar_t from, wchar_t to);
void ReplaceText(std::wstring& text, const std::wstring& from, const std::wstring& to);

// Converts wide text to ANSI in pieces of at most pieceChars characters, never splitting a surrogate pair.
std::string WideToAnsiInPieces(const wchar_t* text, std::size_t length, std::size_t pieceChars);

// A unique temporary file or folder name in the temporary folder; empty when none could be made.
std::wstring UniqueTempFileName(const wchar_t* prefix);
std::wstring UniqueTempFolderName(const wchar_t* prefix);

} // namespace qpe
