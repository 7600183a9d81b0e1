/*
 * The setters compare the wanted value with the one held, write a control word only on a
 * difference and store the value once the write has succeeded, so the held state follows the
 * output; tab stops are stored before they are written. Line spacing in force is kept apart from
 * the other values, because exact and multiple spacing replace each other. While apply and reset
 * go through the setters, copying, restoring, clearing and reinitializing change the held state
 * silently. Setters work only when attached and before the paragraph has content.
 */
#include "rtfdoc/paragraph_format.h"

#include "rtfdoc/document.h"

#include "foundation/guard.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

namespace qpe {

namespace {

// Under \slmult1 a line spacing of 240 is single spacing.
constexpr int kSingleLineSpacing = 240;

// The words of a paragraph are put together without the runtime's formatter: a listing writes some on every line.
char* putWord(char* text, std::size_t size, const char* word)
{
    // A word that is too long is cut to leave room for the terminator. The size must be at least
    // 1, because size - 1 would wrap at 0.
    const std::size_t length = std::min(std::strlen(word), size - 1);
    char* end = std::copy(word, word + length, text);
    *end = '\0';
    return end;
}

template <typename Number>
void putNumberedWord(char* text, std::size_t size, const char* word, Number value)
{
    char* end = putWord(text, size, word);
    // to_chars writes no terminator, so its range stops one short of the end and the NUL is added
    // below.
    const auto written = std::to_chars(end, text + size - 1, value);
    if (written.ec == std::errc{})
        *written.ptr = '\0';
}

void formatWord(char* text, std::size_t size, const char* word, std::int32_t value)
{
    putNumberedWord(text, size, word, value);
}

void formatWord(char* text, std::size_t size, const char* word, std::uint64_t value)
{
    putNumberedWord(text, size, word, value);
}

// The word already tells on from off. Without this overload a bool would be promoted to the 32-bit
// one and give "\rtlpar1".
void formatWord(char* text, std::size_t size, const char* word, bool)
{
    putWord(text, size, word);
}

// A tab stop closer than this to the one before it is moved on.
constexpr std::int64_t kNearestTabDistance = 29;
constexpr std::int64_t kMovedTabDistance = 30;
constexpr std::int64_t kLargestTabPosition = INT32_MAX;

} // namespace

WinError CRTFParagraphFormatState::attach(IRTFWriter* writer, CColorTable* colorTable, CRTFDocument* document)
{
    // The pointers are borrowed and have to outlive their use here. A null one makes canWrite
    // false, so the setters refuse.
    writer_ = writer;
    colorTable_ = colorTable;
    document_ = document;
    return WinError::ok;
}

bool CRTFParagraphFormatState::canWrite() const
{
    return writer_ && colorTable_ && document_ && !document_->isContentWritten();
}

// Does not test the writer, so callers have to pass canWrite first.
WinError CRTFParagraphFormatState::emit(const char* word)
{
    return writer_->writeControlWord(word);
}

// The member pointer selects the field to compare and store. With 0 held, setLeftIndent(720)
// writes "\li720"; a second such call writes nothing.
template <typename T>
WinError CRTFParagraphFormatState::setValue(T Values::*field, T value, const char* word)
{
    if (!canWrite())
        return WinError::invalidLevel;
    if (values_.*field == value)
        return WinError::ok;
    char text[48];
    formatWord(text, sizeof text, word, value);
    if (const auto status = emit(text); !succeeded(status))
        return status;
    // Stored only after the write, so after a failure the same call tries again.
    values_.*field = value;
    return WinError::ok;
}

WinError CRTFParagraphFormatState::setBackgroundColor(COLORREF color)
{
    if (!canWrite())
        return WinError::invalidLevel;
    if (values_.backgroundColor == color)
        return WinError::ok;
    // Number 0 means no background, so table indexes are shifted by one: index 0 gives "\cbpat1".
    std::uint32_t number = 0;
    if (color != kNoColor) {
        const auto index = colorTable_->addColor(color);
        if (index == kNoIndex)
            return WinError::notFound;
        number = index + 1;
    }
    char text[32];
    std::snprintf(text, sizeof text, "\\cbpat%u", number);
    if (const auto status = emit(text); !succeeded(status))
        return status;
    values_.backgroundColor = color;
    return WinError::ok;
}

WinError CRTFParagraphFormatState::setTabs(const TabStopArray& tabs)
{
    if (!canWrite())
        return WinError::invalidLevel;
    // An empty array leaves the held tab stops as they are; it does not remove them.
    if (tabs.empty())
        return WinError::ok;
    values_.tabs = tabs;
    NormalizeTabStops(values_.tabs);
    // Signed, so that a tab moved past the next one moves that one on as well and the order holds.
    std::int64_t previous = -1;
    for (auto it = values_.tabs.begin(); it != values_.tabs.end(); ++it) {
        auto& tab = *it;
        // A tab at 0 stays in the array but is not written and does not count as the previous one.
        if (tab.getPosition() == 0)
            continue;
        auto position = static_cast<std::int64_t>(tab.getPosition());
        // Tabs at 100, 110 and 120 become 100, 130 and 160: 110 is only 10 after 100, and 120 then
        // lies before 130. With previous at -1, a first tab at 10 moves to 29.
        if (position - previous < kNearestTabDistance) {
            position = previous + kMovedTabDistance;
            // Moved beyond the largest length that readers take, this tab and those after it have no place.
            if (position > kLargestTabPosition) {
                // The loop has to end here, because erase invalidates the iterator.
                values_.tabs.erase(it, values_.tabs.end());
                break;
            }
            tab.setPosition(static_cast<std::uint64_t>(position));
        }
        if (const auto status = WriteTabStop(tab, writer_); !succeeded(status))
            return status;
        previous = position;
    }
    return WinError::ok;
}

WinError CRTFParagraphFormatState::setStyle(CRTFStyle* style)
{
    if (!canWrite())
        return WinError::invalidLevel;
    if (!style) {
        if (!values_.style)
            return WinError::ok;
        if (const auto status = emit("\\s0"); !succeeded(status))
            return status;
        values_.style = nullptr;
        return WinError::ok;
    }
    // Styles without a name never compare equal, so such a style is written again each time.
    if (values_.style && values_.style->compare(*style) == 0)
        return WinError::ok;
    char text[32];
    std::snprintf(text, sizeof text, "\\s%llu", static_cast<unsigned long long>(style->getNumber()));
    if (const auto status = emit(text); !succeeded(status))
        return status;
    // In RTF "\s" only names the style, so its formatting has to be written out with the paragraph
    // as well.
    if (const auto status = style->writeFormatting(writer_); !succeeded(status))
        return status;
    // Only the pointer is kept, so the style has to outlive this state and its copies and
    // snapshots.
    values_.style = style;
    // The style's size word changed the character size that RTF has in force.
    if (style->getFontSize() > 0)
        document_->getTextFormat().noteFontSize(style->getFontSize());
    return WinError::ok;
}

WinError CRTFParagraphFormatState::setRightToLeft(bool on)
{
    return setValue(&Values::rightToLeft, on, on ? "\\rtlpar" : "\\ltrpar");
}

WinError CRTFParagraphFormatState::setFirstIndent(std::int32_t twips)
{
    return setValue(&Values::firstIndent, twips, "\\fi");
}

WinError CRTFParagraphFormatState::setLeftIndent(std::int32_t twips)
{
    return setValue(&Values::leftIndent, twips, "\\li");
}

WinError CRTFParagraphFormatState::setRightIndent(std::int32_t twips)
{
    return setValue(&Values::rightIndent, twips, "\\ri");
}

WinError CRTFParagraphFormatState::setSpaceBefore(std::uint64_t twips)
{
    return setValue(&Values::spaceBefore, twips, "\\sb");
}

WinError CRTFParagraphFormatState::setSpaceAfter(std::uint64_t twips)
{
    return setValue(&Values::spaceAfter, twips, "\\sa");
}

WinError CRTFParagraphFormatState::setExactLineSpacing(std::uint64_t twips)
{
    if (!canWrite())
        return WinError::invalidLevel;
    // The held distance counts only while exact spacing is in force; after a multiple, the same
    // distance has to be written again.
    if (exactSpacingActive_ && values_.exactLineSpacing == twips)
        return WinError::ok;
    char text[48];
    // In RTF a negative "\sl" means exact spacing. The value is unsigned, so the minus sign
    // belongs to the word: 240 gives "\sl-240".
    formatWord(text, sizeof text, "\\sl-", twips);
    if (const auto status = emit(text); !succeeded(status))
        return status;
    values_.exactLineSpacing = twips;
    exactSpacingActive_ = true;
    return WinError::ok;
}

WinError CRTFParagraphFormatState::setLineSpacingMultiple(float multiple)
{
    if (multiple <= 0)
        return WinError::invalidParameter;
    if (!canWrite())
        return WinError::invalidLevel;
    if (!exactSpacingActive_ && lineSpacingMultiple_ == multiple)
        return WinError::ok;
    char text[48];
    // The fraction is cut off: 1.5 gives "\sl360\slmult1".
    std::snprintf(text, sizeof text, "\\sl%d\\slmult1", static_cast<int>(kSingleLineSpacing * multiple));
    if (const auto status = emit(text); !succeeded(status))
        return status;
    lineSpacingMultiple_ = multiple;
    exactSpacingActive_ = false;
    return WinError::ok;
}

WinError CRTFParagraphFormatState::addTab(std::uint64_t position, TabStopKind kind)
{
    if (!canWrite())
        return WinError::invalidLevel;
    const TabStop tab(position, kind);
    // A refused insertion is no failure and writes nothing.
    if (!InsertTabStop(values_.tabs, tab))
        return WinError::ok;
    if (const auto status = WriteTabStop(tab, writer_); !succeeded(status)) {
        // Takes the tab out again, so that the array does not hold a stop whose write failed.
        values_.tabs.erase(std::find(values_.tabs.begin(), values_.tabs.end(), tab));
        return status;
    }
    return WinError::ok;
}

WinError CRTFParagraphFormatState::reset()
{
    const Values defaults;
    return guardedWinNoMemoryPassedOn([&] {
        // Writes words only for values that differ from their defaults. Tab stops are not undone
        // here, since setTabs ignores an empty array; "\pard" and reinitialize drop them.
        check(setBackgroundColor(defaults.backgroundColor));
        check(setStyle(nullptr));
        check(setRightToLeft(false));
        check(setFirstIndent(0));
        check(setLeftIndent(0));
        check(setRightIndent(0));
        check(setSpaceBefore(0));
        check(setSpaceAfter(0));
        // Has to be set explicitly, because reinitialize leaves the line spacing as it was.
        check(setLineSpacingMultiple(1.0f));
        if (!canWrite())
            fail(WinError::invalidLevel);
        check(emit("\\pard"));
        // Comes after "\pard" is written, so that the held values are dropped only when the output
        // has dropped them too.
        reinitialize();
    });
}

void CRTFParagraphFormatState::reinitialize()
{
    // All but the line spacing last written: after an exactly spaced paragraph a multiple is written again.
    values_ = Values{};
}

void CRTFParagraphFormatState::clear()
{
    values_ = Values{};
    lineSpacingMultiple_ = 1.0f;
    exactSpacingActive_ = false;
}

void CRTFParagraphFormatState::copyFormat(const CRTFParagraphFormatState& other)
{
    // Leaves the attachments and the line spacing in force alone, so the next spacing call still
    // compares with what this state last wrote.
    values_ = other.values_;
    NormalizeTabStops(values_.tabs);
}

void CRTFParagraphFormatState::copyAll(const CRTFParagraphFormatState& other)
{
    // Adds the attachments to the format, but the line spacing in force is still not taken over.
    copyFormat(other);
    writer_ = other.writer_;
    colorTable_ = other.colorTable_;
    document_ = other.document_;
}

WinError CRTFParagraphFormatState::apply(const CRTFParagraphFormatState& other)
{
    const Values& v = other.values_;
    // A line spacing multiple is not carried over, since it is not among the values.
    return guardedWinNoMemoryPassedOn([&] {
        check(setBackgroundColor(v.backgroundColor));
        if (!v.tabs.empty())
            check(setTabs(v.tabs));
        // Goes before the indents and spacing, so that their words, where written, follow the
        // style's own formatting.
        check(setStyle(v.style));
        check(setRightToLeft(v.rightToLeft));
        check(setFirstIndent(v.firstIndent));
        check(setLeftIndent(v.leftIndent));
        check(setRightIndent(v.rightIndent));
        check(setSpaceAfter(v.spaceAfter));
        check(setSpaceBefore(v.spaceBefore));
        // 0 is no exact spacing: "\sl-0" would take away a multiple in force.
        if (v.exactLineSpacing)
            check(setExactLineSpacing(v.exactLineSpacing));
    });
}

// The first difference decides. Attachments and the line spacing in force take no part, so states
// that differ only in a multiple compare equal.
int CRTFParagraphFormatState::compare(const CRTFParagraphFormatState& other) const
{
    const auto order = [](auto a, auto b) { return a < b ? -1 : a > b ? 1 : 0; };
    const Values& a = values_;
    const Values& b = other.values_;
    if (a.backgroundColor != b.backgroundColor)
        return order(a.backgroundColor, b.backgroundColor);
    int c = 0;
    CompareTabArrays(a.tabs, b.tabs, &c);
    if (c != 0)
        return c;
    // The same pointer skips the style comparison, so a style without a name still equals itself.
    // No style sorts before a style, and two styles that compare equal let the later values
    // decide.
    if (a.style != b.style) {
        if (!a.style || !b.style)
            return a.style ? 1 : -1;
        if (const int s = a.style->compare(*b.style); s != 0)
            return s;
    }
    if (a.rightToLeft != b.rightToLeft)
        return order(a.rightToLeft, b.rightToLeft);
    if (a.firstIndent != b.firstIndent)
        return order(a.firstIndent, b.firstIndent);
    if (a.leftIndent != b.leftIndent)
        return order(a.leftIndent, b.leftIndent);
    if (a.rightIndent != b.rightIndent)
        return order(a.rightIndent, b.rightIndent);
    if (a.spaceBefore != b.spaceBefore)
        return order(a.spaceBefore, b.spaceBefore);
    if (a.spaceAfter != b.spaceAfter)
        return order(a.spaceAfter, b.spaceAfter);
    return order(a.exactLineSpacing, b.exactLineSpacing);
}

CRTFParagraphFormatState::Snapshot CRTFParagraphFormatState::snapshot() const
{
    // The tab stops are copied along, so later changes do not reach the snapshot. The attachments
    // are left out.
    return Snapshot{values_, lineSpacingMultiple_, exactSpacingActive_};
}

void CRTFParagraphFormatState::restore(const Snapshot& saved)
{
    // Later setters compare with these values, so they have to match what RTF has in force after
    // the group.
    values_ = saved.values;
    lineSpacingMultiple_ = saved.lineSpacingMultiple;
    exactSpacingActive_ = saved.exactSpacingActive;
}

} // namespace qpe
