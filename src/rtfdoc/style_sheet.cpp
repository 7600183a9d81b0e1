/*
 * Builds the RTF style sheet and writes it as one group holding a smaller group for each style.
 * After init with a document the sheet starts with Normal as number 0, and added paragraph styles
 * take rising numbers behind it. findStyleByTabs lets a caller reuse a style that has the wanted
 * tab positions instead of adding another. The sheet owns its styles, so a style pointer it hands
 * out is good only until clear, init or the end of the sheet.
 */
#include "rtfdoc/style_sheet.h"

#include "rtfdoc/document.h"
#include "rtfdoc/font_table.h"

#include "foundation/guard.h"

#include <cstdio>

namespace qpe {

namespace {
// Must fit, with its terminator, in the 128-byte buffer of CRTFStyle::write; a longer text would
// be cut there without an error.
constexpr char kNormalWords[] = "\\nowidctlpar\\widctlpar\\ql\\li0\\ri0\\faauto\\itap0\\f0\\fs20\\snext0 \\sbasedon0";

template <typename T>
int order(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}
} // namespace

// Adds to the tab stops already present and does not replace them. With a tab at 720 in the style,
// setting 720 and 1440 leaves the old one at 720 as it was and adds 1440.
void CRTFStyle::setTabs(const TabStopArray& tabs)
{
    for (const auto& tab : tabs)
        addTab(tab);
}

void CRTFStyle::setName(const wchar_t* name)
{
    if (name)
        name_ = name;
    else
        name_.reset();
}

int CRTFStyle::compare(const CRTFStyle& other) const
{
    if (kind_ != other.kind_)
        return order(kind_, other.kind_);
    if (!name_ || !other.name_) {
        // A style without a name comes before any other of its kind, also another without a name.
        if (!name_)
            return -1;
        return 1;
    }
    if (const int c = CompareNoCase(name_->c_str(), other.name_->c_str()); c != 0)
        return c;
    if (custom_ != other.custom_)
        return custom_ ? -1 : 1;
    if (fontSize_ != other.fontSize_)
        return order(fontSize_, other.fontSize_);
    // Tab kinds do not count: a left and a right tab, both at 720, leave the two styles equal.
    int c = 0;
    CompareTabArrays(tabs_, other.tabs_, &c);
    return c;
}

WinError CRTFStyle::writeFormatting(IRTFWriter* writer) const
{
    return guardedWinNoMemoryPassedOn([&] {
        for (const auto& tab : tabs_) {
            // A tab stop at position 0 stays in the array but gets no word.
            if (tab.getPosition() != 0)
                check(WriteTabStop(tab, writer));
        }
        if (fontSize_ > 0) {
            char word[32];
            // RTF counts font sizes in half points, and the cast drops the rest: 10.5 points give
            // \fs21, 10.3 give \fs20.
            std::snprintf(word, sizeof word, "\\fs%d", static_cast<int>(2 * fontSize_));
            check(writer->writeControlWord(word));
        }
    });
}

WinError CRTFStyle::write(IRTFWriter* writer)
{
    if (!writer)
        return WinError::invalidParameter;
    // A style of another kind writes nothing, not even an opening brace that nothing would close.
    if (kind_ != RTFStyleKind::normal && kind_ != RTFStyleKind::character && kind_ != RTFStyleKind::paragraph)
        return WinError::ok;
    return guardedWinNoMemoryPassedOn([&] {
        check(writer->beginGroup());
        char words[128];
        const auto number = static_cast<unsigned long long>(number_);
        switch (kind_) {
        case RTFStyleKind::normal:
            std::snprintf(words, sizeof words, "%s", kNormalWords);
            break;
        case RTFStyleKind::character:
            std::snprintf(words, sizeof words, "\\*\\cs%llu\\nowidctlpar\\additive \\sbasedon0", number);
            break;
        case RTFStyleKind::paragraph:
            std::snprintf(words, sizeof words, "\\s%llu\\nowidctlpar \\sbasedon0", number);
            break;
        default:
            return;
        }
        check(writer->writeControlWord(words));
        // For Normal this puts a second size after the \fs20 of the fixed words, and the later one
        // counts: at 12 points the group ends up with \fs24.
        check(writeFormatting(writer));
        if (name_) {
            check(writer->writeText(name_->c_str()));
        } else if (kind_ == RTFStyleKind::normal) {
            check(writer->writeRaw("Normal"));
        } else {
            // A nameless style is called after its number, for example Style15.
            char name[32];
            std::snprintf(name, sizeof name, "Style%llu", number);
            check(writer->writeRaw(name));
        }
        check(writer->writeRaw(";}\r\n"));
    });
}

WinError CRTFStyleSheet::init(const CRTFDocument* document)
{
    // Clearing comes first even without a document, so a null document leaves an empty sheet, for
    // which write puts out nothing.
    clear();
    if (document) {
        auto normal = std::make_unique<CRTFStyle>(RTFStyleKind::normal, 0, false);
        // The fraction of the default size is lost here: 10.5 points make a Normal style of 10.
        normal->setSize(static_cast<int>(document->getDefaultTextFormat().getFontSize()));
        styles_.push_back(std::move(normal));
        nextStyleNumber_ = kFirstCustomNumber;
    }
    return WinError::ok;
}

void CRTFStyleSheet::clear()
{
    styles_.clear();
    nextStyleNumber_ = kFirstCustomNumber;
}

WinError CRTFStyleSheet::addParagraphStyle(const wchar_t* name, CRTFStyle** out)
{
    auto style = std::make_unique<CRTFStyle>(RTFStyleKind::paragraph, nextStyleNumber_, true);
    if (name)
        style->setName(name);
    ++nextStyleNumber_;
    // The pointer has to be taken before the move below empties style. It stays good as the vector
    // grows, since the vector moves only the owning pointers and not the styles.
    if (out)
        *out = style.get();
    styles_.push_back(std::move(style));
    return WinError::ok;
}

bool CRTFStyleSheet::findStyleByTabs(const TabStopArray& tabs, CRTFStyle** out) const
{
    // An empty set matches the first style without tabs, which is Normal as long as it was given
    // none.
    for (const auto& style : styles_) {
        int c = 0;
        CompareTabArrays(style->getTabs(), tabs, &c);
        if (c == 0) {
            if (out)
                *out = style.get();
            return true;
        }
    }
    return false;
}

bool CRTFStyleSheet::hasStyle(std::uint64_t number) const
{
    for (const auto& style : styles_) {
        if (style->getNumber() == number)
            return true;
    }
    return false;
}

WinError CRTFStyleSheet::write(IRTFWriter* writer)
{
    if (!writer)
        return WinError::invalidParameter;
    if (styles_.empty())
        return WinError::ok;
    return guardedWinNoMemoryPassedOn([&] {
        check(writer->writeControlWord("{\\stylesheet\r\n"));
        for (const auto& style : styles_)
            check(style->write(writer));
        check(writer->writeControlWord("}\r\n"));
    });
}

} // namespace qpe
