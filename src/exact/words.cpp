// Pieces shared by the object writers.

#include "exact/words.h"

#include "rtfdoc/encoder.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

namespace qpe {

Status writeFormatted(RTFPageFormatter& out, const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(small, sizeof small, format, args);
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
    return writeFormatted(out, "{\\sp{\\sn %s}{\\sv %lld}}", name, static_cast<long long>(value));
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
    for (Twips stop = out.nextDefaultTab(from); stop < frameWidth; stop = out.nextDefaultTab(stop)) {
        if (const Status s = writeFormatted(out, "\\tx%d", stop); s != Status::ok)
            return s;
    }
    return Status::ok;
}

const FormatterFontEntry* findFont(const std::vector<FormatterFontEntry>& fonts, const wchar_t* faceName)
{
    for (const FormatterFontEntry& entry : fonts) {
        if (CompareStringOrdinal(entry.logFont.lfFaceName, -1, faceName, -1, TRUE) == CSTR_EQUAL)
            return &entry;
    }
    return nullptr;
}

Status AnsiToWideAlloc(const char* text, WideArray& copy)
{
    if (copy)
        return Status::badArgument;
    if (!text)
        return Status::badArgument;
    auto failure = [] {
        switch (GetLastError()) {
        case ERROR_INVALID_PARAMETER:
        case ERROR_INSUFFICIENT_BUFFER:
        case ERROR_INVALID_FLAGS:
            return Status::badArgument;
        case ERROR_NO_UNICODE_TRANSLATION:
            return Status::notAvailable;
        default:
            return Status::failed;
        }
    };
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return failure();
    WideArray converted(new (std::nothrow) wchar_t[static_cast<std::size_t>(length)]);
    if (!converted)
        return Status::outOfMemory;
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, converted.get(), length) <= 0)
        return failure();
    copy = std::move(converted);
    return Status::ok;
}

} // namespace qpe
