#include "rtfdoc/document.h"

#include "foundation/guard.h"

#include <cwchar>

namespace qpe {

namespace {
// The break stands in a paragraph of an exact 40-twip line; the new page starts with plain 10-point text.
constexpr char kPageBreakText[] = "\\pard\\plain\\sl-40\\page\\par\\pard\\plain\\fs20\r\n";
constexpr char kSectionStartText[] = "\\pard\\plain\\fs20\r\n";
constexpr char kHeaderStart[] = "\r\n{\\header\r\n";
constexpr char kFooterStart[] = "\r\n{\\footer\r\n";
constexpr char kPlainText[] = "\\plain\\fs20";
constexpr char kGroupEnd[] = "}\r\n";
} // namespace

void CRTFDocument::followPlain()
{
    currentTextFormat_.setOutputEnabled(false);
    currentTextFormat_.resetToDefault();
    currentTextFormat_.setFontSize(defaultTextFormat_.getFontSize());
    currentTextFormat_.setOutputEnabled(true);
}

WinError CRTFDocument::writePageBreakText()
{
    return writeMarkup(kPageBreakText);
}

WinError CRTFDocument::pageBreak()
{
    return guardedWinNoMemoryPassedOn([&] {
        check(closeHeaderFooter());
        check(writePageBreakText());
        followPlain();
        paragraphFormat_.reinitialize();
        contentWritten_ = false;
        ++pageCount_;
    });
}

WinError CRTFDocument::newSection(const CRTFPageSetupInfo& setup)
{
    return guardedWinNoMemoryPassedOn([&] {
        check(closeHeaderFooter());
        if (setup.isEqual(sectionPageSetup_)) {
            check(writePageBreakText());
        } else {
            sectionPageSetup_.copyFrom(setup);
            check(writeMarkup("\\sect"));
            check(sectionPageSetup_.write(body()));
            check(writeMarkup(kSectionStartText));
        }
        check(currentTextFormat_.resetToDefault());
        followPlain();
        paragraphFormat_.reinitialize();
        contentWritten_ = false;
        ++pageCount_;
        headerWritten_ = footerWritten_ = false;
    });
}

WinError CRTFDocument::beginGroupOf(bool& open, bool& written, std::optional<GroupState>& outside, const char* markup)
{
    if (open || written)
        return WinError::alreadyExists;
    if (const auto status = pushTextFormat(); !succeeded(status))
        return status;
    // The group inherits the format in force; only a default format is spelled out.
    const bool plain = currentTextFormat_.compare(defaultTextFormat_) == 0;
    const auto status = guardedWinNoMemoryPassedOn([&] {
        check(writeMarkup(markup));
        if (plain)
            check(writeMarkup(kPlainText));
    });
    if (!succeeded(status)) {
        textFormatStack_.pop_back();
        return status;
    }
    outside = GroupState{paragraphFormat_.snapshot(), contentWritten_};
    contentWritten_ = false;
    open = true;
    return WinError::ok;
}

WinError CRTFDocument::endGroupOf(bool& open, bool& written, std::optional<GroupState>& outside)
{
    if (!open)
        return WinError::invalidLevel;
    return guardedWinNoMemoryPassedOn([&] {
        check(writeParagraphMark());
        check(writeMarkup(kGroupEnd));
        // The group's end gave the paragraph back the format it had before the group.
        if (outside) {
            paragraphFormat_.restore(outside->paragraph);
            contentWritten_ = outside->contentWritten;
            outside.reset();
        }
        check(popTextFormat());
        open = false;
        written = true;
    });
}

WinError CRTFDocument::beginHeader()
{
    return beginGroupOf(headerOpen_, headerWritten_, outsideHeader_, kHeaderStart);
}

WinError CRTFDocument::endHeader()
{
    return endGroupOf(headerOpen_, headerWritten_, outsideHeader_);
}

WinError CRTFDocument::beginFooter()
{
    return beginGroupOf(footerOpen_, footerWritten_, outsideFooter_, kFooterStart);
}

WinError CRTFDocument::endFooter()
{
    return endGroupOf(footerOpen_, footerWritten_, outsideFooter_);
}

WinError CRTFDocument::closeHeaderFooter()
{
    if (headerOpen_) {
        if (const auto status = endHeader(); !succeeded(status))
            return status;
    }
    if (footerOpen_)
        return endFooter();
    return WinError::ok;
}

WinError CRTFDocument::pushTextFormat()
{
    return guardedWinNoMemoryOutOfMemory([&] { textFormatStack_.push_back(currentTextFormat_); });
}

WinError CRTFDocument::popTextFormat()
{
    if (textFormatStack_.empty())
        return WinError::notFound;
    const CRTFTextFormatState saved = textFormatStack_.back();
    textFormatStack_.pop_back();
    return currentTextFormat_.apply(saved);
}

WinError CRTFDocument::newParagraph()
{
    if (const auto status = writeMarkup("\\par\\pard"); !succeeded(status))
        return status;
    paragraphFormat_.reinitialize();
    contentWritten_ = false;
    return WinError::ok;
}

WinError CRTFDocument::writeParagraphMark()
{
    if (const auto status = writeMarkup("\\par"); !succeeded(status))
        return status;
    contentWritten_ = false;
    return WinError::ok;
}

WinError CRTFDocument::endParagraph()
{
    return writeParagraphMark();
}

WinError CRTFDocument::writeLineBreak()
{
    if (const auto status = writeMarkup("\\line\r\n"); !succeeded(status))
        return status;
    contentWritten_ = true;
    return WinError::ok;
}

WinError CRTFDocument::writeText(const wchar_t* text, std::size_t length, bool spaceAsNbsp)
{
    const auto status = body()->writeText(text, length, spaceAsNbsp);
    contentWritten_ = succeeded(status);
    return status;
}

WinError CRTFDocument::writeText(const wchar_t* text)
{
    return writeText(text, text ? std::wcslen(text) : 0, false);
}

WinError CRTFDocument::writeText(const wchar_t* text, bool spaceAsNbsp)
{
    return writeText(text, text ? std::wcslen(text) : 0, spaceAsNbsp);
}

WinError CRTFDocument::writeText(const wchar_t* text, std::size_t length)
{
    return writeText(text, length, false);
}

WinError CRTFDocument::writeTab()
{
    return body()->writeTab();
}

WinError CRTFDocument::writePlainTab()
{
    if (const auto status = pushTextFormat(); !succeeded(status))
        return status;
    const auto status = guardedWinNoMemoryPassedOn([&] {
        check(currentTextFormat_.setUnderline(false));
        check(currentTextFormat_.setStrike(false));
        check(currentTextFormat_.setBackgroundColor(kNoColor));
        check(writeTab());
    });
    if (!succeeded(status)) {
        textFormatStack_.pop_back();
        return status;
    }
    return popTextFormat();
}

} // namespace qpe
