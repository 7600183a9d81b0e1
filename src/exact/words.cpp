// Pieces shared by the object writers.

#include "exact/words.h"

#include "rtfdoc/encoder.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace qpe {

namespace {

// The conversions of the control words, printed without the runtime's formatter, which costs more than the rest of
// a shape. Anything else (a flag, a width, another conversion, a null text, a text longer than the buffer) is left
// to the runtime's formatter: -1. The text is the same either way.
int formatPlainly(char* buffer, std::size_t size, const char* format, va_list args)
{
    char* out = buffer;
    char* const end = buffer + size;
    const auto append = [&](const char* text, std::size_t length) {
        if (length > static_cast<std::size_t>(end - out))
            return false;
        out = std::copy(text, text + length, out);
        return true;
    };
    const auto number = [&](auto value) {
        char digits[24];
        return append(digits,
                      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
    };
    for (const char* at = format; *at;) {
        if (*at != '%') {
            const char* next = std::strchr(at, '%');
            const std::size_t length = next ? static_cast<std::size_t>(next - at) : std::strlen(at);
            if (!append(at, length))
                return -1;
            at += length;
            continue;
        }
        bool ok = false;
        const char* conversion = at + 1;
        if (conversion[0] == '%') {
            ok = append("%", 1);
            at += 2;
        } else if (conversion[0] == 'd' || conversion[0] == 'i') {
            ok = number(va_arg(args, int));
            at += 2;
        } else if (conversion[0] == 'u') {
            ok = number(va_arg(args, unsigned));
            at += 2;
        } else if (conversion[0] == 'l' && conversion[1] == 'l' && conversion[2] == 'd') {
            ok = number(va_arg(args, long long));
            at += 4;
        } else if (conversion[0] == 'l' && conversion[1] == 'l' && conversion[2] == 'u') {
            ok = number(va_arg(args, unsigned long long));
            at += 4;
        } else if (conversion[0] == 'l' && conversion[1] == 'd') {
            ok = number(va_arg(args, long));
            at += 3;
        } else if (conversion[0] == 'l' && conversion[1] == 'u') {
            ok = number(va_arg(args, unsigned long));
            at += 3;
        } else if (conversion[0] == 's') {
            const char* text = va_arg(args, const char*);
            ok = text && append(text, std::strlen(text));
            at += 2;
        }
        if (!ok)
            return -1;
    }
    return static_cast<int>(out - buffer);
}

} // namespace

Status writeFormatted(RTFPageFormatter& out, const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    int length = formatPlainly(small, sizeof small, format, args);
    va_end(args);
    if (length >= 0)
        return out.writeBytes(small, static_cast<std::uint32_t>(length));

    va_start(args, format);
    length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0)
        return Status::badArgument;
    if (static_cast<std::size_t>(length) < sizeof small)
        return out.writeBytes(small, static_cast<std::uint32_t>(length));

    std::string large(static_cast<std::size_t>(length) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(large.data(), large.size(), format, args);
    va_end(args);
    return out.writeBytes(large.data(), static_cast<std::uint32_t>(length));
}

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
