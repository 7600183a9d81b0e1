// Text elements run by run, with the element's and the runs' hyperlinks.

#include "editable/exporter.h"

#include "foundation/files.h"
#include "rtfdoc/encoder.h"

#include <qpe/ids.h>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBoldWeight = 700;
// IPageObject::getHyperlinkType: a link whose hyphens are its own.
constexpr std::uint32_t kHyperlinkTypeOriginal = 1;

// The normalised link of a text, or an empty string.
std::wstring normalisedLink(BSTR link)
{
    if (!link || SysStringLen(link) == 0)
        return {};
    WideArray normalised;
    if (NormalizeHyperlink(&link, normalised) != WinError::ok || !normalised)
        return {};
    return normalised.get();
}

std::wstring runLink(IPageRun* run)
{
    ComPtr<IPageRun3> run3;
    if (FAILED(run->QueryInterface(IID_IPageRun3, reinterpret_cast<void**>(run3.GetAddressOf()))) || !run3)
        return {};
    UniqueBstr link;
    if (FAILED(run3->getHyperlink(link.put())))
        return {};
    return normalisedLink(link.get());
}

} // namespace

std::wstring ObjectHyperlink(IPageObject* object)
{
    if (!object)
        return {};
    UniqueBstr link;
    if (FAILED(object->getHyperlink(link.put())))
        return {};
    return normalisedLink(link.get());
}

COLORREF VisibleTextColor(COLORREF color, COLORREF background)
{
    if ((background == kNoColor && color == kWhite) || (background != kNoColor && color == background))
        return ~color & 0x00FFFFFF;
    return color;
}

WinError CTextElementProcessor::writeRun(IPageRun* run)
{
    run_ = run;
    return WriteTextRun();
}

WinError CTextElementProcessor::WriteTextRun()
{
    if (!run_)
        return WinError::invalidParameter;
    std::uint32_t hasText = 1;
    if (SUCCEEDED(run_->hasText(&hasText)) && hasText == 0)
        return document_.writeTab();
    UniqueBstr text;
    if (const HRESULT hr = run_->getText(text.put()); FAILED(hr))
        return FromHresult(hr);
    if (!text || SysStringLen(text.get()) == 0)
        return WinError::ok;
    // No element has a background of its own, so a run stands on its line's.
    background_ = lineBackground_;
    if (const WinError e = ApplyRunFormat(); e != WinError::ok)
        return e;
    return document_.writeText(text.get(), static_cast<std::size_t>(SysStringLen(text.get())));
}

WinError CTextElementProcessor::ApplyRunFormat()
{
    if (!run_)
        return WinError::invalidParameter;
    CRTFTextFormatState& format = document_.getTextFormat();
    COLORREF color = kNoColor;
    if (SUCCEEDED(run_->getColor(&color)))
        if (const WinError e = format.setTextColor(color == kNoColor ? kNoColor : VisibleTextColor(color, background_));
            e != WinError::ok)
            return e;
    std::int32_t spacing = 0;
    if (SUCCEEDED(run_->getCharSpacing(&spacing)))
        if (const WinError e = format.setCharSpacing(spacing); e != WinError::ok)
            return e;
    ComPtr<IPageFont> font;
    if (FAILED(run_->getFont(&font)) || !font)
        return WinError::ok;
    UniqueBstr face;
    if (SUCCEEDED(font->getFaceName(face.put())) && face && SysStringLen(face.get()) > 0)
        if (const WinError e = format.setFont(face.get(), 0, 0, 0); e != WinError::ok)
            return e;
    std::uint32_t size = 0;
    if (SUCCEEDED(font->getSize(&size)))
        if (const WinError e = format.setFontSize(static_cast<float>(size) / 20.0f); e != WinError::ok)
            return e;
    std::uint32_t style = 0;
    if (FAILED(font->getStyle(&style)))
        return WinError::ok;
    bool bold = (style & QPE_FONT_BOLD) != 0;
    std::uint32_t weight = 0;
    if (!bold && SUCCEEDED(font->getWeight(&weight)))
        bold = weight >= kBoldWeight;
    using Setter = WinError (CRTFTextFormatState::*)(bool);
    const std::pair<Setter, bool> styles[] = {{&CRTFTextFormatState::setItalic, (style & QPE_FONT_ITALIC) != 0},
                                              {&CRTFTextFormatState::setBold, bold},
                                              {&CRTFTextFormatState::setUnderline, (style & QPE_FONT_UNDERLINE) != 0},
                                              {&CRTFTextFormatState::setStrike, (style & QPE_FONT_STRIKE) != 0}};
    for (const auto& [set, on] : styles)
        if (const WinError e = (format.*set)(on); e != WinError::ok)
            return e;
    return WinError::ok;
}

WinError RTFEditableExporter::writeElement(ILineElement* element)
{
    if (!element)
        return WinError::invalidParameter;
    debug.dumpElementText(element);
    ComPtr<IPageObject> object;
    element->getObject(&object);
    std::uint32_t skipped = 0;
    if (SUCCEEDED(element->isSkipped(&skipped)) && skipped)
        return WinError::ok;
    std::uint32_t picture = 0;
    if (const HRESULT hr = element->isPicture(&picture); FAILED(hr))
        return FromHresult(hr);
    if (picture) {
        ComPtr<IPagePicture> pagePicture;
        if (const HRESULT hr = element->getPicture(&pagePicture); FAILED(hr))
            return FromHresult(hr);
        if (options.removeHyperlink)
            pictureHandler.setNoHyperlink(true);
        std::uint32_t linkType = 0;
        if (object)
            object->getHyperlinkType(&linkType);
        useOriginalHyphen = linkType == kHyperlinkTypeOriginal;
        return noted(pictureHandler.writePicture(pagePicture.Get(), element));
    }
    std::uint32_t runList = 0;
    if (const HRESULT hr = element->hasRunList(&runList); FAILED(hr))
        return FromHresult(hr);

    CRTFTextFormatState& format = document.getTextFormat();
    bool fieldOpen = false;
    if (!options.removeHyperlink) {
        if (const std::wstring link = ObjectHyperlink(object.Get()); !link.empty()) {
            // Hyphens of this and all later text stay plain, as a reader that follows the link shows them.
            useOriginalHyphen = true;
            if (const WinError e = noted(format.beginHyperlinkField(link.c_str())); e != WinError::ok)
                return e;
            fieldOpen = true;
        }
    }
    const WinError written = writeTextRuns(element, runList != 0);
    if (fieldOpen)
        if (const WinError e = noted(format.endHyperlinkField()); e != WinError::ok && written == WinError::ok)
            return e;
    return written;
}

WinError RTFEditableExporter::writeTextRuns(ILineElement* element, bool runList)
{
    CRTFTextFormatState& format = document.getTextFormat();
    if (runList) {
        std::uint32_t count = 0;
        if (const HRESULT hr = element->getRunCount(&count); FAILED(hr))
            return FromHresult(hr);
        for (std::uint32_t i = 0; i < count; ++i) {
            ComPtr<IPageRun> run;
            if (const HRESULT hr = element->getRun(i, &run); FAILED(hr))
                return FromHresult(hr);
            if (const WinError e = noted(textProcessor.writeRun(run.Get())); e != WinError::ok)
                return e;
        }
        return WinError::ok;
    }
    ComPtr<ILineElementText> text;
    if (const HRESULT hr = element->getText(&text); FAILED(hr))
        return FromHresult(hr);
    if (!text)
        return WinError::ok;
    std::uint32_t lines = 0;
    text->getLineCount(&lines);
    for (std::uint32_t l = 0; l < lines; ++l) {
        ComPtr<ILineElementTextLine> line;
        if (const HRESULT hr = text->getLine(l, &line); FAILED(hr))
            return FromHresult(hr);
        if (!line)
            continue;
        std::uint32_t count = 0, trailing = 0;
        line->getRunCount(&count);
        line->getTrailingRunCount(&trailing);
        const std::uint32_t written = trailing < count ? count - trailing : 0;
        for (std::uint32_t i = 0; i < written; ++i) {
            ComPtr<IPageRun> run;
            if (FAILED(line->getRun(i, &run)) || !run)
                continue;
            bool runField = false;
            if (!options.removeHyperlink) {
                if (const std::wstring link = runLink(run.Get()); !link.empty()) {
                    if (const WinError e = noted(format.beginSegmentHyperlinkField(link.c_str())); e != WinError::ok)
                        return e;
                    runField = true;
                }
            }
            const WinError e = noted(textProcessor.writeRun(run.Get()));
            if (runField)
                if (const WinError ended = noted(format.endSegmentHyperlinkField());
                    ended != WinError::ok && e == WinError::ok)
                    return ended;
            if (e != WinError::ok)
                return e;
        }
    }
    return WinError::ok;
}

} // namespace qpe
