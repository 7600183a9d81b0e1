#pragma once
// Small pieces that the object writers share: formatted control words, shape properties, link targets, default tab
// stops and the lookups of the registries. Every writer here answers with the status of its first failing write.

#include "exact/formatter.h"

#include "foundation/text.h"
#include "foundation/value_map.h"

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstring>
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
    return QPE_LINE_STYLE_STROKES(style);
}
constexpr std::uint32_t dashOf(std::uint32_t style)
{
    return QPE_LINE_STYLE_DASH(style);
}

// Control words put together in place from texts, characters and decimal numbers, then written at once: the words
// that every shape and frame carries are many, and a formatter that reads a format for each costs more than the rest
// of their writing.
class ControlText
{
public:
    ControlText& operator<<(std::string_view text)
    {
        if (text.size() > buffer_.size() - size_) {
            overflow_ = true;
            return *this;
        }
        std::memcpy(buffer_.data() + size_, text.data(), text.size());
        size_ += text.size();
        return *this;
    }
    ControlText& operator<<(const char* text) { return *this << std::string_view(text); }
    ControlText& operator<<(char letter) { return *this << std::string_view(&letter, 1); }
    template <std::integral Number>
    ControlText& operator<<(Number value)
    {
        const auto end = std::to_chars(buffer_.data() + size_, buffer_.data() + buffer_.size(), value);
        if (end.ec != std::errc{})
            overflow_ = true;
        else
            size_ = static_cast<std::size_t>(end.ptr - buffer_.data());
        return *this;
    }
    // A switch is written as the word it needs, not as a number.
    ControlText& operator<<(bool) = delete;

    std::size_t room() const { return buffer_.size() - size_; }
    void clear()
    {
        size_ = 0;
        overflow_ = false;
    }
    // A text too long for the buffer is not written in part: badArgument.
    Status writeTo(RTFPageFormatter& out) const
    {
        return overflow_ ? Status::badArgument : out.writeBytes(buffer_.data(), static_cast<std::uint32_t>(size_));
    }

private:
    std::array<char, 512> buffer_;
    std::size_t size_ = 0;
    bool overflow_ = false;
};

// The parts, texts, characters and numbers, one after another in one write.
template <typename... Parts>
Status writeWords(RTFPageFormatter& out, const Parts&... parts)
{
    ControlText text;
    (text << ... << parts);
    return text.writeTo(out);
}

// {\sp{\sn name}{\sv value}}
Status writeShapeProperty(RTFPageFormatter& out, const char* name, std::int64_t value);

// A link target, RTF-escaped, with plain hyphens. As the argument of a HYPERLINK field instruction, each backslash
// becomes four (the field reads two as one) and a double quote, which would end the argument, becomes %22.
Status writeLinkTarget(RTFPageFormatter& out, std::wstring_view target, bool fieldArgument);

// What a line draws with: its colour, its width and its style word, read in that order.
struct LineLook
{
    COLORREF color = kNoColor;
    Twips width = 0;
    std::uint32_t style = 0;
};
LineLook lookOf(IPageLine& line);
// The same, trusting none of the answers: what the line does not answer keeps the look of no line.
LineLook untrustedLookOf(IPageLine& line);

// The shadow a format casts: on, its colour and its offsets, as the format answers them.
struct Shadow
{
    std::uint32_t on = 0;
    COLORREF color = kNoColor;
    Twips dx = 0, dy = 0;
};
Shadow shadowOf(IPageFormat& format);
// The same where a format that does not answer casts no shadow.
Shadow untrustedShadowOf(IPageFormat& format);

// An object's position and size.
FrameRect frameRectOf(IPageObject& object);

// A hyperlink that is there: an absent or empty one is no link.
inline bool hasLink(BSTR link)
{
    return SysStringLen(link) > 0;
}

// A link as it is written: completed where it needs completing (the completion is held in `completed`), else as
// given. Fails with outOfMemory when the completion finds none.
std::wstring_view completedLink(BSTR link, WideArray& completed);

// A paragraph's explicit tab stops in its order, each its kind's word and "\tx"; `furthest`, when given, rises to
// the furthest position.
Status writeTabStops(RTFPageFormatter& out, IPageParagraph& paragraph, std::uint32_t count, Twips* furthest);

// A field's runs in its frame paragraph after the default tab stops up to the frame's width; the last run ends the
// paragraph.
Status writeFieldRuns(RTFPageFormatter& out, IPageField& field, std::uint32_t runCount, Twips frameWidth);

// "\tx" stops at every default tab position after `from` that lies below frameWidth.
Status writeDefaultTabs(RTFPageFormatter& out, Twips from, Twips frameWidth);

// The registry entry of a face name, compared without regard to case, or null.
const FormatterFontEntry* findFont(const std::vector<FormatterFontEntry>& fonts, const wchar_t* faceName);

// A new wide copy of a narrow text in the system's ANSI code page; no export path needs one (unused_utilities.cpp).
// A copy that already holds a text is not overwritten.
Status AnsiToWideAlloc(const char* text, WideArray& copy);

} // namespace qpe
