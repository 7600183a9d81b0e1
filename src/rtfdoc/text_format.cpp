/*
 * Tracks the character format that the RTF output has in force and turns changes to it into
 * control words. A setter compares the new value with format_, sends the word to the attached
 * writer and stores the value only once that has succeeded, so that format_ does not run ahead of
 * the output. The resets and apply work through the same setters or follow the same steps. write
 * and writeDiff stand apart: they put a format out to the writer they are given, change no state
 * and only look up fonts and colours. attach has to come before any setter that is to write
 * something.
 */
#include "rtfdoc/text_format.h"

#include "rtfdoc/document.h"

#include "foundation/guard.h"

#include <cstdio>

namespace qpe {

namespace {
template <typename T>
int order(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}
} // namespace

CRTFTextFormatState::CRTFTextFormatState()
{
    // Format starts with an empty face name, so the default font is filled in here and again in
    // clear.
    CopyFaceName(format_.faceName, L"Arial");
}

CRTFTextFormatState::CRTFTextFormatState(const CRTFTextFormatState& other) : format_(other.format_) {}

CRTFTextFormatState& CRTFTextFormatState::operator=(const CRTFTextFormatState& other)
{
    // Unlike the copy constructor, which starts with nothing attached, assignment leaves the
    // target's own writer, tables, document and open links in place.
    copyFormat(other);
    return *this;
}

WinError CRTFTextFormatState::attach(IRTFWriter* writer, CColorTable* colorTable, CRTFFontTable* fontTable,
                                     CRTFDocument* document)
{
    writer_ = writer;
    colorTable_ = colorTable;
    fontTable_ = fontTable;
    document_ = document;
    return WinError::ok;
}

void CRTFTextFormatState::clear()
{
    format_ = Format{};
    CopyFaceName(format_.faceName, L"Arial");
    hyperlinkUrl_.reset();
    segmentHyperlinkUrl_.reset();
    outsideLink_.reset();
    outsideSegmentLink_.reset();
    forceEmit_ = false;
    outputEnabled_ = true;
    attach(nullptr, nullptr, nullptr, nullptr);
}

// The document, the open links and the output switch are not taken over. A state that had no
// document before still has none, and its resets return noJob.
void CRTFTextFormatState::copyAll(const CRTFTextFormatState& other)
{
    copyFormat(other);
    writer_ = other.writer_;
    colorTable_ = other.colorTable_;
    fontTable_ = other.fontTable_;
}

WinError CRTFTextFormatState::emit(const char* word)
{
    // This test comes before the one for the writer, so with output off the setters work without a
    // writer and still record their values. When output is on again, a recorded value counts as
    // already in force and is not written by itself.
    if (!outputEnabled_)
        return WinError::ok;
    if (!writer_)
        return WinError::noJob;
    return writer_->writeControlWord(word);
}

WinError CRTFTextFormatState::setStyleBit(std::uint32_t bit, bool on, const char* onWord, const char* offWord)
{
    // The masked bit is turned into a bool before it is compared with on, since a bit such as
    // kStyleStrike has the value 8 and not 1.
    if (!changes(((format_.styleBits & bit) != 0) == on))
        return WinError::ok;
    if (const auto status = emit(on ? onWord : offWord); !succeeded(status))
        return status;
    // With bold set (1), switching italic on (2) gives 3; switching bold off again leaves 2.
    format_.styleBits = on ? (format_.styleBits | bit) : (format_.styleBits & ~bit);
    return WinError::ok;
}

WinError CRTFTextFormatState::setFont(const wchar_t* faceName, std::uint32_t family, std::uint32_t charset,
                                      std::uint32_t pitch)
{
    if (!faceName)
        return WinError::invalidParameter;
    // The name is first brought into the same fixed array that format_ uses, so that the
    // comparison, the font table and the stored value all work with the same form of it.
    std::array<wchar_t, kFaceNameChars> name{};
    CopyFaceName(name, faceName);
    if (CompareNoCase(name.data(), format_.faceName.data()) == 0 && family == format_.family &&
        charset == format_.charset && pitch == format_.pitch)
        return WinError::ok;
    if (!fontTable_)
        return WinError::noJob;
    std::size_t index = 0;
    // The lookup goes by name alone: a face already in the table keeps its number whatever family,
    // charset and pitch are asked for, and these matter only when the font is added. The table is
    // changed before the word is sent, so a new font is entered even while output is off.
    if (!fontTable_->findFont(name.data(), &index) &&
        !fontTable_->addFont(name.data(), charset, family, pitch, nullptr, &index))
        return WinError::notEnoughMemory;
    char word[32];
    std::snprintf(word, sizeof word, "\\f%llu", static_cast<unsigned long long>(index));
    if (const auto status = emit(word); !succeeded(status))
        return status;
    format_.faceName = name;
    format_.family = family;
    format_.charset = charset;
    format_.pitch = pitch;
    return WinError::ok;
}

WinError CRTFTextFormatState::setFontSize(float points)
{
    if (!changes(points == format_.fontSize))
        return WinError::ok;
    char word[32];
    // In half points with the fraction cut off, while format_ keeps the exact value. Going from 10
    // to 10.3 points therefore counts as a change and writes \fs20 once more.
    std::snprintf(word, sizeof word, "\\fs%d", static_cast<int>(2 * points));
    if (const auto status = emit(word); !succeeded(status))
        return status;
    format_.fontSize = points;
    return WinError::ok;
}

WinError CRTFTextFormatState::setCharSpacing(std::int32_t twips)
{
    if (!changes(twips == format_.charSpacing))
        return WinError::ok;
    // Expanded spacing in quarter points, and in twips for the readers that know it.
    char word[64];
    // Twenty twips make a point and four quarter points make a point: 30 twips are 1.5 points and
    // give \expnd6\expndtw30. The division has to be in floating point, as whole numbers would
    // turn the 6 into 4.
    std::snprintf(word, sizeof word, "\\expnd%ld\\expndtw%ld", static_cast<long>(twips / 20.0 * 4.0),
                  static_cast<long>(twips));
    if (const auto status = emit(word); !succeeded(status))
        return status;
    format_.charSpacing = twips;
    return WinError::ok;
}

bool CRTFTextFormatState::colorNumber(COLORREF color, std::uint32_t* number)
{
    // No colour needs no table, so this case also works when none is attached.
    if (color == kNoColor) {
        *number = 0;
        return true;
    }
    if (!colorTable_)
        return false;
    // RTF numbers start one above the index because 0 stands for no colour: the colour at index 0
    // is written as \cf1.
    const auto index = colorTable_->addColor(color);
    if (index == kNoIndex)
        return false;
    *number = index + 1;
    return true;
}

// Serves text and background colour alike; field picks the member of Format and word the control
// word that goes with it.
WinError CRTFTextFormatState::setColor(COLORREF Format::*field, const char* word, COLORREF color)
{
    if (!changes(format_.*field == color))
        return WinError::ok;
    std::uint32_t number = 0;
    // The colour enters the table before emit looks at the output switch, so the table also
    // collects colours set while output is off. A missing table and a table that takes no more
    // both end as notFound.
    if (!colorNumber(color, &number))
        return WinError::notFound;
    char text[32];
    std::snprintf(text, sizeof text, "%s%u", word, number);
    if (const auto status = emit(text); !succeeded(status))
        return status;
    format_.*field = color;
    return WinError::ok;
}

WinError CRTFTextFormatState::setTextColor(COLORREF color)
{
    return setColor(&Format::textColor, "\\cf", color);
}

WinError CRTFTextFormatState::setBackgroundColor(COLORREF color)
{
    return setColor(&Format::backgroundColor, "\\chcbpat", color);
}

WinError CRTFTextFormatState::resetColor(COLORREF Format::*field, const char* word)
{
    // A document is required although no value is read from it: the colour goes back to none and
    // not to the colour of the document's default format.
    if (!document_)
        return WinError::noJob;
    if (format_.*field == kNoColor)
        return WinError::ok;
    char text[32];
    std::snprintf(text, sizeof text, "%s0", word);
    if (const auto status = emit(text); !succeeded(status))
        return status;
    format_.*field = kNoColor;
    return WinError::ok;
}

WinError CRTFTextFormatState::resetTextColor()
{
    return resetColor(&Format::textColor, "\\cf");
}

WinError CRTFTextFormatState::resetBackgroundColor()
{
    return resetColor(&Format::backgroundColor, "\\chcbpat");
}

const CRTFTextFormatState* CRTFTextFormatState::defaultFormat() const
{
    return document_ ? &document_->getDefaultTextFormat() : nullptr;
}

WinError CRTFTextFormatState::resetStyle()
{
    // The document's default format is the target, reached through the setters, so a style that
    // already agrees with it costs no word.
    const auto* base = defaultFormat();
    if (!base)
        return WinError::noJob;
    return guardedWinNoMemoryPassedOn([&] {
        check(setBold(base->isBold()));
        check(setItalic(base->isItalic()));
        check(setUnderline(base->isUnderline()));
        check(setStrike(base->isStrike()));
    });
}

WinError CRTFTextFormatState::resetFont()
{
    const auto* base = defaultFormat();
    if (!base)
        return WinError::noJob;
    return guardedWinNoMemoryPassedOn([&] {
        // Only the face name and size come from the default format; family, charset and pitch go
        // to 0. If one of them was not 0 before, \f is written again even for the same face.
        check(setFont(base->getFaceName(), 0, 0, 0));
        check(setFontSize(base->getFontSize()));
    });
}

WinError CRTFTextFormatState::resetToDefault()
{
    return guardedWinNoMemoryPassedOn([&] {
        // Style and font come from the document's default format, but spacing goes to 0 and both
        // colours to none, whatever that format holds. resetStyle stands first and returns noJob
        // when there is no document.
        check(resetStyle());
        check(resetFont());
        check(resetCharSpacing());
        check(resetTextColor());
        check(resetBackgroundColor());
    });
}

WinError CRTFTextFormatState::apply(const CRTFTextFormatState& other)
{
    return guardedWinNoMemoryPassedOn([&] {
        check(setBold(other.isBold()));
        check(setItalic(other.isItalic()));
        check(setUnderline(other.isUnderline()));
        check(setStrike(other.isStrike()));
        // Charset and pitch become 0 instead of the other format's values, so compare may still
        // tell the two formats apart afterwards.
        check(setFont(other.getFaceName(), other.getFamily(), 0, 0));
        check(setFontSize(other.getFontSize()));
        check(setCharSpacing(other.getCharSpacing()));
        check(setTextColor(other.getTextColor()));
        check(setBackgroundColor(other.getBackgroundColor()));
    });
}

// Orders two formats by the first field that differs, and 0 means equal. Face names are compared
// without regard to case. The link look, open links and attachments play no part.
int CRTFTextFormatState::compare(const CRTFTextFormatState& other) const
{
    const Format& a = format_;
    const Format& b = other.format_;
    if (const int c = CompareNoCase(a.faceName.data(), b.faceName.data()); c != 0)
        return c;
    if (a.family != b.family)
        return order(a.family, b.family);
    if (a.charset != b.charset)
        return order(a.charset, b.charset);
    if (a.pitch != b.pitch)
        return order(a.pitch, b.pitch);
    if (a.fontSize != b.fontSize)
        return order(a.fontSize, b.fontSize);
    if (a.textColor != b.textColor)
        return order(a.textColor, b.textColor);
    if (a.backgroundColor != b.backgroundColor)
        return order(a.backgroundColor, b.backgroundColor);
    if (a.styleBits != b.styleBits)
        return order(a.styleBits, b.styleBits);
    return order(a.charSpacing, b.charSpacing);
}

namespace {

// A style bit with the words that switch it on and off. write and writeDiff both run through the
// table below, so a new style bit needs a row there as well as its setter.
struct StyleWord
{
    std::uint32_t bit;
    const char* on;
    const char* off;
};

// In the order a full format is written.
constexpr StyleWord kStyleWords[] = {
    {kStyleBold, "\\b", "\\b0"},
    {kStyleItalic, "\\i", "\\i0"},
    {kStyleStrike, "\\strike", "\\strike0"},
    {kStyleUnderline, "\\ul", "\\ul0"},
};

// The number of a colour already in the table: index + 1, or 0 for none or a colour the table lacks.
std::uint32_t tableNumber(const CColorTable& table, COLORREF color)
{
    if (color == kNoColor)
        return 0;
    // Looks up without adding, so writing a format leaves the colour table as it is. A colour must
    // have been entered earlier to come out as anything but 0.
    const auto index = table.findColor(color);
    return index == kNoIndex ? 0 : index + 1;
}

} // namespace

WinError CRTFTextFormatState::write(IRTFWriter* writer)
{
    if (!writer)
        return WinError::invalidParameter;
    for (const auto& word : kStyleWords) {
        // Bits that are off are written too, as in \b0, so the result does not depend on what was
        // in force before. Character spacing has no word here.
        if (const auto status = writer->writeControlWord(format_.styleBits & word.bit ? word.on : word.off);
            !succeeded(status))
            return status;
    }
    char text[48];
    std::size_t index = 0;
    // Without a font table, or with a face the table lacks, \f is left out and the rest of the
    // format still follows.
    if (fontTable_ && fontTable_->findFont(format_.faceName.data(), &index)) {
        std::snprintf(text, sizeof text, "\\f%llu", static_cast<unsigned long long>(index));
        if (const auto status = writer->writeControlWord(text); !succeeded(status))
            return status;
    }
    std::snprintf(text, sizeof text, "\\fs%d", static_cast<int>(2 * format_.fontSize));
    if (const auto status = writer->writeControlWord(text); !succeeded(status))
        return status;
    // Colour numbers mean nothing without a table, so the format ends here and counts as written.
    if (!colorTable_)
        return WinError::ok;
    std::snprintf(text, sizeof text, "\\cf%u", tableNumber(*colorTable_, format_.textColor));
    if (const auto status = writer->writeControlWord(text); !succeeded(status))
        return status;
    std::snprintf(text, sizeof text, "\\chcbpat%u", tableNumber(*colorTable_, format_.backgroundColor));
    return writer->writeControlWord(text);
}

WinError CRTFTextFormatState::writeDiff(const CRTFTextFormatState& other, IRTFWriter* writer)
{
    if (!writer)
        return WinError::invalidParameter;
    // The other format is taken as the one in force and this one as the goal. If this is bold at
    // 12 points and the other plain at 10, the words are \b and \fs24. Family, charset, pitch and
    // spacing are not looked at, so a difference in these alone writes nothing.
    const Format& theirs = other.format_;
    for (const auto& word : kStyleWords) {
        if ((format_.styleBits & word.bit) == (theirs.styleBits & word.bit))
            continue;
        if (const auto status = writer->writeControlWord(format_.styleBits & word.bit ? word.on : word.off);
            !succeeded(status))
            return status;
    }
    char text[48];
    std::size_t index = 0;
    if (CompareNoCase(format_.faceName.data(), theirs.faceName.data()) != 0 && fontTable_ &&
        fontTable_->findFont(format_.faceName.data(), &index)) {
        // This format's own font table gives the number, whichever table the other format is
        // attached to.
        std::snprintf(text, sizeof text, "\\f%llu", static_cast<unsigned long long>(index));
        if (const auto status = writer->writeControlWord(text); !succeeded(status))
            return status;
    }
    // The exact sizes are compared, so 10 against 10.3 writes a word although both come out as
    // \fs20.
    if (format_.fontSize != theirs.fontSize) {
        std::snprintf(text, sizeof text, "\\fs%d", static_cast<int>(2 * format_.fontSize));
        if (const auto status = writer->writeControlWord(text); !succeeded(status))
            return status;
    }
    if (!colorTable_)
        return WinError::ok;
    // Going back to no colour is a difference too and writes \cf0, which ends the other format's
    // colour.
    if (format_.textColor != theirs.textColor) {
        std::snprintf(text, sizeof text, "\\cf%u", tableNumber(*colorTable_, format_.textColor));
        if (const auto status = writer->writeControlWord(text); !succeeded(status))
            return status;
    }
    if (format_.backgroundColor != theirs.backgroundColor) {
        std::snprintf(text, sizeof text, "\\chcbpat%u", tableNumber(*colorTable_, format_.backgroundColor));
        if (const auto status = writer->writeControlWord(text); !succeeded(status))
            return status;
    }
    return WinError::ok;
}

} // namespace qpe
