#pragma once
// Strings of a module's string table, in the language nearest to the one asked for.

#include <optional>
#include <string_view>
#include <windows.h>

namespace qpe::locale {

// The text of string `id`, pointing into the module's mapped resources; none when no language of the module has a
// non-empty string under that id. Languages are tried in this order: the one asked for; the language that a default
// identifier (user, system or neutral) stands for; another country of that language; a neutral language; English;
// any other.
std::optional<std::wstring_view> findString(HMODULE module, LANGID language, UINT id);

} // namespace qpe::locale
