#pragma once
// The character formatting in force in the RTF being written. Every setter writes its control word only when the
// value changes, so the body carries the differences from run to run and nothing more.

#include "rtfdoc/color_table.h"
#include "rtfdoc/font_table.h"
#include "rtfdoc/writer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <windows.h>

namespace qpe {

class CRTFDocument;

enum StyleBit : std::uint32_t
{
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleUnderline = 4,
    kStyleStrike = 8,
};

class CRTFTextFormatState : public IRTFWritable
{
public:
    CRTFTextFormatState();
    // A copy holds the format only: no open links, no attachments.
    CRTFTextFormatState(const CRTFTextFormatState& other);
    CRTFTextFormatState& operator=(const CRTFTextFormatState& other);

    WinError attach(IRTFWriter* writer, CColorTable* colorTable, CRTFFontTable* fontTable, CRTFDocument* document);
    // Everything back as constructed: the default format, no open links, output on, nothing attached.
    void clear();

    WinError setBold(bool on) { return setStyleBit(kStyleBold, on, "\\b", "\\b0"); }
    WinError setItalic(bool on) { return setStyleBit(kStyleItalic, on, "\\i", "\\i0"); }
    WinError setUnderline(bool on) { return setStyleBit(kStyleUnderline, on, "\\ul", "\\ul0"); }
    WinError setStrike(bool on) { return setStyleBit(kStyleStrike, on, "\\strike", "\\strike0"); }
    WinError setFont(const wchar_t* faceName, std::uint32_t family, std::uint32_t charset, std::uint32_t pitch);
    WinError setFontSize(float points);
    WinError setCharSpacing(std::int32_t twips);
    WinError setTextColor(COLORREF color);
    WinError setBackgroundColor(COLORREF color);

    WinError resetTextColor();
    WinError resetBackgroundColor();
    WinError resetStyle();
    WinError resetFont();
    WinError resetCharSpacing() { return setCharSpacing(0); }
    WinError resetToDefault();

    // A HYPERLINK field around a whole text element or picture. The result shows the link look; when the field
    // ends, the format is again the one in force before it, as RTF's group rules have it.
    WinError beginHyperlinkField(const wchar_t* url);
    WinError endHyperlinkField();
    // A HYPERLINK field around one run: every setter restates its value inside the result.
    WinError beginSegmentHyperlinkField(const wchar_t* url);
    WinError endSegmentHyperlinkField();

    void setOutputEnabled(bool on) { outputEnabled_ = on; }
    bool isOutputEnabled() const { return outputEnabled_; }

    void copyFormat(const CRTFTextFormatState& other) { format_ = other.format_; }
    // copyFormat, and the writer and tables.
    void copyAll(const CRTFTextFormatState& other);
    // The other format through the setters.
    WinError apply(const CRTFTextFormatState& other);
    int compare(const CRTFTextFormatState& other) const;
    // The whole format: the document's default character format.
    WinError write(IRTFWriter* writer) override;
    // The words of what differs from other, with this format's values.
    WinError writeDiff(const CRTFTextFormatState& other, IRTFWriter* writer);
    WinError prepare() override { return WinError::ok; }

    // The size that RTF has in force after words written outside the setters (a paragraph style's size).
    void noteFontSize(float points) { format_.fontSize = points; }

    bool isBold() const { return format_.styleBits & kStyleBold; }
    bool isItalic() const { return format_.styleBits & kStyleItalic; }
    bool isUnderline() const { return format_.styleBits & kStyleUnderline; }
    bool isStrike() const { return format_.styleBits & kStyleStrike; }
    const wchar_t* getFaceName() const { return format_.faceName.data(); }
    std::uint32_t getFamily() const { return format_.family; }
    float getFontSize() const { return format_.fontSize; }
    std::int32_t getCharSpacing() const { return format_.charSpacing; }
    COLORREF getTextColor() const { return format_.textColor; }
    COLORREF getBackgroundColor() const { return format_.backgroundColor; }
    bool isHyperlinkOpen() const { return hyperlinkUrl_.has_value(); }
    bool isSegmentHyperlinkOpen() const { return segmentHyperlinkUrl_.has_value(); }

private:
    struct Format
    {
        std::array<wchar_t, kFaceNameChars> faceName{};
        std::uint32_t family = 0;
        std::uint32_t charset = 0;
        std::uint32_t pitch = 0;
        float fontSize = 10.0f;
        COLORREF textColor = kNoColor;
        COLORREF backgroundColor = kNoColor;
        std::uint32_t styleBits = 0;
        std::int32_t charSpacing = 0;
        bool underlineLinks = true;
        COLORREF linkColor = RGB(0, 0, 255);
    };

    enum class LinkKind
    {
        whole,
        segment,
    };

    bool changes(bool same) const { return !same || forceEmit_; }
    WinError emit(const char* word);
    WinError setStyleBit(std::uint32_t bit, bool on, const char* onWord, const char* offWord);
    // The RTF number of a colour: 0 for none, else its index + 1, entered into the table when new.
    bool colorNumber(COLORREF color, std::uint32_t* number);
    WinError setColor(COLORREF Format::*field, const char* word, COLORREF color);
    WinError resetColor(COLORREF Format::*field, const char* word);
    const CRTFTextFormatState* defaultFormat() const;
    WinError beginLink(LinkKind kind, const wchar_t* url);
    WinError endLink(LinkKind kind);

    Format format_;
    std::optional<std::wstring> hyperlinkUrl_;
    std::optional<std::wstring> segmentHyperlinkUrl_;
    // The format in force outside each open link's field, which RTF restores when the field's group ends.
    std::optional<Format> outsideLink_;
    std::optional<Format> outsideSegmentLink_;
    bool forceEmit_ = false;
    IRTFWriter* writer_ = nullptr;
    CColorTable* colorTable_ = nullptr;
    CRTFFontTable* fontTable_ = nullptr;
    CRTFDocument* document_ = nullptr;
    bool outputEnabled_ = true;
};

// The instruction of a HYPERLINK field: hyphens stay plain and a double quote, which would end the argument, is
// written %22. Backslashes become "/" when slashes is set.
std::wstring HyperlinkInstruction(const wchar_t* url, bool slashes);

} // namespace qpe
