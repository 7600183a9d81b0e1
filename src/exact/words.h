#pragma once
// Small pieces that the object writers share: formatted control words, shape properties, link targets, default tab
// stops and the lookups of the registries. Every writer here answers with the status of its first failing write.

#include "exact/formatter.h"

#include "foundation/text.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qpe {

// Drawing shapes carry lengths in EMU.
constexpr std::int32_t kEmuPerTwip = 635;

// A length in EMU as the 32-bit product that shape properties carry.
constexpr std::int32_t toEmu(std::int64_t twips)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(twips) * static_cast<std::uint32_t>(kEmuPerTwip));
}

// A colour as a shape property carries it: the COLORREF read as a signed number.
constexpr std::int32_t colorValue(COLORREF color)
{
    return static_cast<std::int32_t>(color);
}

// A sum or difference of two lengths that stays a 32-bit length: saturated rather than wrapped.
constexpr Twips clampTwips(std::int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<Twips>(value);
}

// The stroke count and dash pattern of a line style word.
constexpr std::uint32_t strokesOf(std::uint32_t style)
{
    return style & 0x0Fu;
}
constexpr std::uint32_t dashOf(std::uint32_t style)
{
    return (style >> 16) & 0x0Fu;
}

Status writeFormatted(RTFPageFormatter& out, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));

// {\sp{\sn name}{\sv value}}
Status writeShapeProperty(RTFPageFormatter& out, const char* name, std::int64_t value);

// A link target, RTF-escaped, with plain hyphens. As the argument of a HYPERLINK field instruction, each backslash
// becomes four (the field reads two as one) and a double quote, which would end the argument, becomes %22.
Status writeLinkTarget(RTFPageFormatter& out, std::wstring_view target, bool fieldArgument);

// "\tx" stops at every default tab position after `from` that lies below frameWidth.
Status writeDefaultTabs(RTFPageFormatter& out, Twips from, Twips frameWidth);

// The registry entry of a face name, compared without regard to case, or null.
const FormatterFontEntry* findFont(const std::vector<FormatterFontEntry>& fonts, const wchar_t* faceName);

// A new wide copy of a narrow text in the system's ANSI code page; no export path needs one. A copy that already
// holds a text is not overwritten.
Status AnsiToWideAlloc(const char* text, WideArray& copy);

} // namespace qpe
