/*
 * Fonts live in a vector, whose position is the font number in the output, and in a
 * case-insensitive map from face name to that position. Adding looks the shortened name up first,
 * so a face gets one number and keeps it until the table is cleared. Writing walks the vector in
 * order, and each font writes its own group with the name encoded piece by piece. Map order,
 * lookup and font comparison share one name comparison, so they agree on which names are equal.
 */
#include "rtfdoc/font_table.h"

#include "rtfdoc/encoder.h"

#include "foundation/guard.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <windows.h>

namespace qpe {

namespace {

const char* familyWord(std::uint32_t family)
{
    // A value outside the enumeration ends in the default branch and is written as "\fnil".
    switch (static_cast<FontFamily>(family)) {
    case FontFamily::roman:
        return "\\froman";
    case FontFamily::swiss:
        return "\\fswiss";
    case FontFamily::modern:
        return "\\fmodern";
    case FontFamily::script:
        return "\\fscript";
    case FontFamily::decor:
        return "\\fdecor";
    case FontFamily::tech:
        return "\\ftech";
    case FontFamily::bidi:
        return "\\fbidi";
    default:
        return "\\fnil";
    }
}

// Face names keep their hyphens and tabs as they are.
constexpr wchar_t kFaceNamePassThrough[] = L"-\t";
// Has to exceed the longest encoded character plus terminator, 13 bytes; otherwise the loop in
// write could stop advancing.
constexpr std::size_t kFaceNamePiece = 32;

} // namespace

void CopyFaceName(std::array<wchar_t, kFaceNameChars>& to, const wchar_t* name)
{
    // A null name gives an empty string. The loop ends at index 31 at the latest, which leaves
    // room for the terminator.
    std::size_t i = 0;
    for (; name && name[i] && i + 1 < kFaceNameChars; ++i)
        to[i] = name[i];
    to[i] = L'\0';
}

// Face names are compared for every run; most are plain ASCII, whose upper case is known here, so the system is
// asked only from the first character beyond ASCII on. The answer is the same either way.
int CompareNoCase(const wchar_t* a, const wchar_t* b)
{
    constexpr wchar_t kFirstBeyondAscii = 0x80;
    // Folding has to go to upper case, as the system's ordinal comparison does: '_' (0x5F) sorts
    // after 'A' (0x41) but would sort before 'a' (0x61).
    const auto upper = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
    if (a && b) {
        for (std::size_t i = 0;; ++i) {
            if (a[i] >= kFirstBeyondAscii || b[i] >= kFirstBeyondAscii)
                break;
            const wchar_t ua = upper(a[i]), ub = upper(b[i]);
            if (ua != ub)
                return ua < ub ? -1 : 1;
            if (ua == 0)
                return 0;
        }
    }
    // Compares both strings again from the start. A failed call returns 0, which counts as equal
    // here.
    const int c = CompareStringOrdinal(a, -1, b, -1, TRUE);
    return c == CSTR_LESS_THAN ? -1 : c == CSTR_GREATER_THAN ? 1 : 0;
}

WinError RTFFontInfo::write(IRTFWriter* writer)
{
    if (!writer)
        return WinError::invalidParameter;
    return guardedWinNoMemoryPassedOn([&] {
        check(writer->beginGroup());
        // The longest text is 64 characters: an 8-character family word, a 20-digit index and two
        // 10-digit numbers with their words.
        char words[96];
        std::snprintf(words, sizeof words, "%s\\f%llu\\fcharset%u\\fprq%u", familyWord(family_),
                      static_cast<unsigned long long>(index_), charset_, pitch_);
        check(writer->writeControlWord(words));

        const wchar_t* name = faceName_.data();
        std::size_t left = std::wcslen(name);
        // A plain 31-character name fits in one round; escapes can need more. A round may consume
        // characters without writing any, hence the test of written.
        while (left > 0) {
            char piece[kFaceNamePiece];
            std::size_t consumed = 0;
            std::size_t written = 0;
            bool hadUnicode = false;
            check(EncodeTextToRTF(name, left, piece, sizeof piece, &consumed, &written, false, &hadUnicode,
                                  kFaceNamePassThrough));
            if (written > 0)
                check(writer->writeRaw(piece, written));
            name += consumed;
            left -= consumed;
        }
        // In an RTF font table the semicolon ends the face name.
        check(writer->writeRaw(";"));
        check(writer->endGroup());
    });
}

int RTFFontInfo::compare(const RTFFontInfo& other) const
{
    // The index takes no part, so the same font under two numbers compares equal.
    if (const int c = CompareNoCase(faceName_.data(), other.faceName_.data()); c != 0)
        return c;
    const auto order = [](auto a, auto b) { return a < b ? -1 : a > b ? 1 : 0; };
    if (charset_ != other.charset_)
        return order(charset_, other.charset_);
    if (family_ != other.family_)
        return order(family_, other.family_);
    if (pitch_ != other.pitch_)
        return order(pitch_, other.pitch_);
    const int c = std::memcmp(panose_.data(), other.panose_.data(), panose_.size());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

WinError CRTFFontTable::init()
{
    clear();
    std::size_t index = 0;
    return addFont(L"Arial", 0, 0, 0, nullptr, &index) ? WinError::ok : WinError::notEnoughMemory;
}

void CRTFFontTable::clear()
{
    fontIndex_.clear();
    fonts_.clear();
}

bool CRTFFontTable::addFont(const wchar_t* faceName, std::uint32_t charset, std::uint32_t family, std::uint32_t pitch,
                            const std::uint8_t* panose, std::size_t* index)
{
    if (!faceName || !*faceName)
        return false;
    auto font = std::make_unique<RTFFontInfo>(fonts_.size());
    CopyFaceName(font->faceName_, faceName);
    // Looks up the shortened name, so names that differ only after 31 characters share a font. A
    // name already present keeps its first charset, family, pitch and PANOSE; the new ones are
    // ignored.
    if (findFont(font->faceName_.data(), index))
        return true;
    font->charset_ = charset;
    font->family_ = family;
    font->pitch_ = pitch;
    if (panose)
        std::memcpy(font->panose_.data(), panose, font->panose_.size());
    *index = fonts_.size();
    fontIndex_.emplace(font->faceName_.data(), *index);
    fonts_.push_back(std::move(font));
    return true;
}

bool CRTFFontTable::findFont(const wchar_t* faceName, std::size_t* index) const
{
    if (!faceName)
        return false;
    // Shortened as in addFont, or a long name would never match its stored key.
    std::array<wchar_t, kFaceNameChars> name{};
    CopyFaceName(name, faceName);
    const auto at = fontIndex_.find(name.data());
    if (at == fontIndex_.end())
        return false;
    *index = at->second;
    return true;
}

WinError CRTFFontTable::write(IRTFWriter* writer)
{
    if (!writer)
        return WinError::invalidParameter;
    return guardedWinNoMemoryPassedOn([&] {
        check(writer->writeControlWord("{\\fonttbl"));
        for (const auto& font : fonts_)
            check(font->write(writer));
        check(writer->writeControlWord("}\r\n"));
    });
}

} // namespace qpe
