#pragma once
// Small functions that several parts share: whole-file writes, string duplication and trimming, single registry
// values and hyperlink completion.

#include "foundation/status.h"
#include "foundation/text.h"

#include <windows.h>

#include <cstdint>
#include <oleauto.h>

namespace qpe {

// Creates or replaces the file and writes the block.
WinError WriteWholeFile(const wchar_t* path, const void* data, std::uint64_t size);
// Appends the block to a file that exists. No export path calls it.
WinError AppendWholeFile(const wchar_t* path, const void* data, std::uint32_t size);

// A new copy; null for null.
WideArray DuplicateStringW(const wchar_t* text);
// Removes spaces and tabs at both ends, in place; answers text.
wchar_t* TrimBlanks(wchar_t* text);

// One value of root\subkey. A REG_SZ is true when it is "TRUE" or "YES" in any case, a REG_DWORD when not 0.
WinError RegReadBool(HKEY root, const wchar_t* subkey, const wchar_t* name, BOOL* value);
WinError RegReadDWORD(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD* value);

// "www." links get "http://" in front and bare e-mail addresses "mailto:"; other links are copied. An empty link
// answers 0 and leaves result untouched.
WinError NormalizeHyperlink(const BSTR* link, WideArray& result);

} // namespace qpe
