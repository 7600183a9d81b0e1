// Body operations that the export paths do not use.

#include "rtfdoc/document.h"

#include "foundation/guard.h"

#include <cstdio>
#include <limits>

namespace qpe {

namespace {

const char* fieldWord(RTFFieldKind kind)
{
    switch (kind) {
    case RTFFieldKind::page:
        return "PAGE";
    case RTFFieldKind::numPages:
        return "NUMPAGES";
    case RTFFieldKind::date:
        return "DATE";
    case RTFFieldKind::time:
        return "TIME";
    }
    return nullptr;
}

// A caller's narrow text as RTF: the reserved characters and every byte outside printable ASCII escaped.
void appendEscaped(std::string& to, const char* text)
{
    constexpr char hex[] = "0123456789ABCDEF";
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte >= 0x80 || byte == '\\' || byte == '{' || byte == '}') {
            to += "\\'";
            to += hex[byte >> 4];
            to += hex[byte & 0xF];
        } else {
            to += static_cast<char>(byte);
        }
    }
}

std::string blankSpaceGroup(std::uint64_t height)
{
    char group[48];
    std::snprintf(group, sizeof group, "{\\sb%llu\\par}", static_cast<unsigned long long>(height));
    return group;
}

} // namespace

WinError CRTFDocument::insertField(RTFFieldKind kind, const char* result)
{
    if (!headerOpen_ && !footerOpen_)
        return WinError::ok;
    const char* word = fieldWord(kind);
    if (!word)
        return WinError::invalidParameter;
    std::string field = "{\\field\r\n{\\*\\fldinst ";
    field += word;
    field += "}\r\n{\\fldrslt ";
    appendEscaped(field, result && *result ? result : "1");
    field += "}}\r\n";
    if (const auto status = writeMarkup(field.c_str()); !succeeded(status))
        return status;
    contentWritten_ = true;
    return WinError::ok;
}

WinError CRTFDocument::beginFitText(std::uint64_t width)
{
    if (fitTextOpen_ || width == 0)
        return WinError::notSupportedState;
    char word[48];
    if (width == std::numeric_limits<std::uint64_t>::max())
        std::snprintf(word, sizeof word, "{\\fittext-1");
    else
        std::snprintf(word, sizeof word, "{\\fittext%llu", static_cast<unsigned long long>(width));
    if (const auto status = writeMarkup(word); !succeeded(status))
        return status;
    fitTextOpen_ = true;
    return WinError::ok;
}

WinError CRTFDocument::endFitText()
{
    if (!fitTextOpen_)
        return WinError::notSupportedState;
    if (const auto status = writeMarkup("}"); !succeeded(status))
        return status;
    fitTextOpen_ = false;
    return WinError::ok;
}

WinError CRTFDocument::writeBlankSpace(std::uint64_t height)
{
    return writeMarkup(blankSpaceGroup(height).c_str());
}

WinError CRTFDocument::writeBlankSpace(std::uint64_t height, std::uint64_t largestChunk)
{
    if (largestChunk == 0 || height <= largestChunk)
        return writeBlankSpace(height);
    const std::uint64_t groups = height / largestChunk;
    std::string space;
    for (std::uint64_t i = 1; i < groups; ++i)
        space += blankSpaceGroup(largestChunk);
    space += blankSpaceGroup(largestChunk + (height - groups * largestChunk));
    return writeMarkup(space.c_str());
}

WinError CRTFDocument::pushParagraphFormat()
{
    return guardedWinNoMemoryOutOfMemory([&] { paragraphFormatStack_.push_back(paragraphFormat_); });
}

WinError CRTFDocument::popParagraphFormat()
{
    if (paragraphFormatStack_.empty())
        return WinError::notFound;
    const CRTFParagraphFormatState saved = paragraphFormatStack_.back();
    paragraphFormatStack_.pop_back();
    return paragraphFormat_.apply(saved);
}

} // namespace qpe
