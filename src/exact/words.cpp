// Pieces shared by the object writers.

#include "exact/words.h"

#include "rtfdoc/encoder.h"

#include <new>

namespace qpe {

Status writeShapeProperty(RTFPageFormatter& out, const char* name, std::int64_t value)
{
    return writeWords(out, "{\\sp{\\sn ", name, "}{\\sv ", value, "}}");
}

namespace {

// One stretch of a link without backslashes, encoded in pieces that fit the encoder's buffer; a piece that holds a
// "\u" escape is preceded by the word that makes a reader skip one fallback byte.
Status writeLinkPiece(RTFPageFormatter& out, std::wstring_view text)
{
    // A hyphen stays a hyphen: a non-breaking one would change the target.
    static constexpr wchar_t kPlain[] = L"-";
    char buffer[RTFPageFormatter::kEscapeBufferSize];
    while (!text.empty()) {
        std::size_t consumed = 0, written = 0;
        bool hadUnicode = false;
        if (EncodeTextToRTF(text.data(), text.size(), buffer, sizeof buffer, &consumed, &written, false, &hadUnicode,
                            kPlain) != WinError::ok ||
            consumed == 0)
            return Status::badArgument;
        if (hadUnicode && std::string_view(buffer, written).find("\\u") != std::string_view::npos) {
            if (const Status s = out.writeBytes("\\uc1 ", 5); s != Status::ok)
                return s;
        }
        if (const Status s = out.writeBytes(buffer, static_cast<std::uint32_t>(written)); s != Status::ok)
            return s;
        text.remove_prefix(consumed);
    }
    return Status::ok;
}

} // namespace

Status writeLinkTarget(RTFPageFormatter& out, std::wstring_view target, bool fieldArgument)
{
    if (!fieldArgument)
        return writeLinkPiece(out, target);

    std::wstring quoted;
    quoted.reserve(target.size());
    for (const wchar_t c : target) {
        if (c == L'"')
            quoted += L"%22";
        else
            quoted += c;
    }
    std::wstring_view rest(quoted);
    for (;;) {
        const std::size_t backslash = rest.find(L'\\');
        if (const Status s = writeLinkPiece(out, rest.substr(0, backslash)); s != Status::ok)
            return s;
        if (backslash == std::wstring_view::npos)
            return Status::ok;
        if (const Status s = out.writeString("\\\\\\\\"); s != Status::ok)
            return s;
        rest.remove_prefix(backslash + 1);
    }
}

Status writeDefaultTabs(RTFPageFormatter& out, Twips from, Twips frameWidth)
{
    // "\tx" and the longest number.
    constexpr std::size_t kLongestStop = 14;
    ControlText text;
    for (Twips stop = out.nextDefaultTab(from); stop < frameWidth; stop = out.nextDefaultTab(stop)) {
        if (text.room() < kLongestStop) {
            if (const Status s = text.writeTo(out); s != Status::ok)
                return s;
            text.clear();
        }
        text << "\\tx" << stop;
    }
    return text.writeTo(out);
}

const FormatterFontEntry* findFont(const std::vector<FormatterFontEntry>& fonts, const wchar_t* faceName)
{
    for (const FormatterFontEntry& entry : fonts) {
        if (CompareStringOrdinal(entry.logFont.lfFaceName, -1, faceName, -1, TRUE) == CSTR_EQUAL)
            return &entry;
    }
    return nullptr;
}

} // namespace qpe
