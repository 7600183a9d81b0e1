#include "rtfdoc/encoder.h"
#include "rtfdoc/text_format.h"

#include <cstdio>

namespace qpe {

std::wstring HyperlinkInstruction(const wchar_t* url, bool slashes)
{
    std::wstring instruction = L"HYPERLINK \"";
    for (const wchar_t* c = url; *c; ++c) {
        if (*c == L'"')
            instruction += L"%22";
        else if (*c == L'\\' && slashes)
            instruction += L'/';
        else
            instruction += *c;
    }
    instruction += L'"';
    return instruction;
}

WinError CRTFTextFormatState::beginLink(LinkKind kind, const wchar_t* url)
{
    if (!url)
        return WinError::invalidParameter;
    const bool segment = kind == LinkKind::segment;
    auto& openUrl = segment ? segmentHyperlinkUrl_ : hyperlinkUrl_;
    if (openUrl && CompareNoCase(openUrl->c_str(), url) == 0)
        return WinError::alreadyExists;

    if (outputEnabled_) {
        if (!writer_)
            return WinError::noJob;
        const Format outside = format_;
        const std::wstring instruction = HyperlinkInstruction(url, segment);
        // The blank before the instruction is the one readers have always been given; it is no text of the link.
        WinError status = writer_->writeControlWord("{\\field{\\*\\fldinst{ ");
        if (succeeded(status)) {
            // A hyphen written as "\_" would break the link.
            ScopedHyphenMode plainHyphens(true);
            status = writer_->writeText(instruction.c_str(), instruction.size());
        }
        if (succeeded(status))
            status = writer_->writeControlWord("}}{\\fldrslt");
        // The link look goes straight to the writer: the result group shows it and the group's end takes it away.
        if (succeeded(status) && format_.underlineLinks)
            status = writer_->writeControlWord("\\ul");
        if (succeeded(status) && !segment && format_.linkColor != kNoColor) {
            std::uint32_t number = 0;
            if (!colorNumber(format_.linkColor, &number))
                return WinError::notFound;
            char word[32];
            std::snprintf(word, sizeof word, "\\cf%u", number);
            status = writer_->writeControlWord(word);
        }
        if (!succeeded(status))
            return status;
        (segment ? outsideSegmentLink_ : outsideLink_) = outside;
    }
    openUrl = url;
    if (segment)
        forceEmit_ = true;
    return WinError::ok;
}

WinError CRTFTextFormatState::endLink(LinkKind kind)
{
    const bool segment = kind == LinkKind::segment;
    auto& openUrl = segment ? segmentHyperlinkUrl_ : hyperlinkUrl_;
    auto& outside = segment ? outsideSegmentLink_ : outsideLink_;
    if (!openUrl)
        return WinError::invalidLevel;
    // The field's group is closed exactly when it was opened, whatever the output switch says now: a brace
    // more or less would spoil the whole document.
    WinError status = WinError::ok;
    if (outside)
        status = writer_ ? writer_->writeControlWord("}}\r\n") : WinError::noJob;
    openUrl.reset();
    if (segment)
        forceEmit_ = false;
    if (succeeded(status) && outside)
        format_ = *outside;
    outside.reset();
    return status;
}

WinError CRTFTextFormatState::beginHyperlinkField(const wchar_t* url)
{
    return beginLink(LinkKind::whole, url);
}

WinError CRTFTextFormatState::endHyperlinkField()
{
    return endLink(LinkKind::whole);
}

WinError CRTFTextFormatState::beginSegmentHyperlinkField(const wchar_t* url)
{
    return beginLink(LinkKind::segment, url);
}

WinError CRTFTextFormatState::endSegmentHyperlinkField()
{
    return endLink(LinkKind::segment);
}

} // namespace qpe
