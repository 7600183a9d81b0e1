#include "string_table.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qpe::locale {
namespace {

// A string table resource holds sixteen strings, each a count of characters followed by that many characters.
constexpr UINT kStringsPerBlock = 16;

enum class Match
{
    asked,
    standsFor,
    sameLanguage,
    neutral,
    englishUs,
    english,
    other,
};

LANGID languageStoodFor(LANGID language)
{
    if (PRIMARYLANGID(language) != LANG_NEUTRAL)
        return language;
    if (language == LANG_SYSTEM_DEFAULT)
        return GetSystemDefaultLangID();
    return GetUserDefaultLangID();
}

Match matchOf(LANGID candidate, LANGID asked, LANGID standsFor)
{
    if (candidate == asked)
        return Match::asked;
    if (candidate == standsFor)
        return Match::standsFor;
    if (PRIMARYLANGID(candidate) == PRIMARYLANGID(standsFor) && PRIMARYLANGID(standsFor) != LANG_NEUTRAL)
        return Match::sameLanguage;
    if (PRIMARYLANGID(candidate) == LANG_NEUTRAL)
        return Match::neutral;
    if (candidate == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))
        return Match::englishUs;
    if (PRIMARYLANGID(candidate) == LANG_ENGLISH)
        return Match::english;
    return Match::other;
}

BOOL CALLBACK collectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param)
{
    reinterpret_cast<std::vector<LANGID>*>(param)->push_back(language);
    return TRUE;
}

// The languages in which the module has the block, best first.
std::vector<LANGID> languagesOfBlock(HMODULE module, LPCWSTR block, LANGID asked)
{
    std::vector<LANGID> languages;
    EnumResourceLanguagesW(module, RT_STRING, block, collectLanguage, reinterpret_cast<LONG_PTR>(&languages));
    const LANGID standsFor = languageStoodFor(asked);
    std::stable_sort(languages.begin(), languages.end(),
                     [&](LANGID a, LANGID b) { return matchOf(a, asked, standsFor) < matchOf(b, asked, standsFor); });
    return languages;
}

std::optional<std::wstring_view> stringInBlock(HMODULE module, LPCWSTR block, LANGID language, UINT index)
{
    HRSRC found = FindResourceExW(module, RT_STRING, block, language);
    if (!found)
        return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = loaded ? static_cast<const wchar_t*>(LockResource(loaded)) : nullptr;
    if (!data)
        return std::nullopt;
    // Walk the counted strings without trusting any count to stay inside the block.
    const std::size_t size = SizeofResource(module, found) / sizeof(wchar_t);
    std::size_t at = 0;
    for (UINT i = 0; i < index; ++i) {
        if (at >= size)
            return std::nullopt;
        at += 1 + static_cast<std::uint16_t>(data[at]);
    }
    if (at >= size)
        return std::nullopt;
    const std::size_t length = static_cast<std::uint16_t>(data[at]);
    if (length == 0 || length > size - at - 1)
        return std::nullopt;
    return std::wstring_view(data + at + 1, length);
}

} // namespace

std::optional<std::wstring_view> findString(HMODULE module, LANGID language, UINT id)
{
    if (id / kStringsPerBlock + 1 > 0xFFFF)
        return std::nullopt;
    const LPCWSTR block = MAKEINTRESOURCEW(id / kStringsPerBlock + 1);
    for (const LANGID candidate : languagesOfBlock(module, block, language)) {
        if (auto text = stringInBlock(module, block, candidate, id % kStringsPerBlock))
            return text;
    }
    return std::nullopt;
}

} // namespace qpe::locale
