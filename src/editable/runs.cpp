// Text elements run by run, with the element's and the runs' hyperlinks.

#include "editable/exporter.h"

#include "foundation/files.h"
#include "rtfdoc/encoder.h"

#include <qpe/ids.h>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

// Turns one line element into document output: a skipped element yields nothing, a picture goes to
// the picture handler, and the rest is written run by run. writeElement puts the element's
// hyperlink field around everything that writeTextRuns produces, and writeTextRuns can open
// further fields around single runs. Each run passes through the text processor, which sets the
// document's shared text format before it writes the characters. The line background has to be set
// on the processor beforehand, because the run's colour is chosen against it.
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
    // A link that cannot be normalised counts as no link, so its text is still written, just
    // without a field. The null test must stay ahead of the return, which builds a std::wstring
    // from the pointer.
    if (NormalizeHyperlink(&link, normalised) != WinError::ok || !normalised)
        return {};
    return normalised.get();
}

std::wstring runLink(IPageRun* run)
{
    // The link is read through IPageRun3, so a run that does not offer this interface is treated
    // as having none.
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
    // Only an exact match is inverted. White on no background gives ~0x00FFFFFF = 0xFF000000, and
    // the mask clears the top byte to leave black, 0x00000000; black on black becomes 0x00FFFFFF.
    if ((background == kNoColor && color == kWhite) || (background != kNoColor && color == background))
        return ~color & 0x00FFFFFF;
    return color;
}

WinError CTextElementProcessor::writeRun(IPageRun* run)
{
    // The pointer is stored without taking a reference, so the caller must hold the run while it
    // is written.
    run_ = run;
    return WriteTextRun();
}

WinError CTextElementProcessor::WriteTextRun()
{
    if (!run_)
        return WinError::invalidParameter;
    // Starts at 1 so that a failed query falls through to the text path; only a definite 0 writes
    // a tab, and it does so without touching the format.
    std::uint32_t hasText = 1;
    if (SUCCEEDED(run_->hasText(&hasText)) && hasText == 0)
        return document_.writeTab();
    UniqueBstr text;
    if (const HRESULT hr = run_->getText(text.put()); FAILED(hr))
        return FromHresult(hr);
    // Returning here keeps an empty run from changing the shared format state.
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
    return guardedWinNoMemoryPassedOn([&] {
        COLORREF color = kNoColor;
        // A property whose getter fails is skipped, not treated as an error, whereas a failing
        // setter ends the run.
        if (SUCCEEDED(run_->getColor(&color)))
            check(format.setTextColor(color == kNoColor ? kNoColor : VisibleTextColor(color, background_)));
        std::int32_t spacing = 0;
        if (SUCCEEDED(run_->getCharSpacing(&spacing)))
            check(format.setCharSpacing(spacing));
        ComPtr<IPageFont> font;
        if (FAILED(run_->getFont(&font)) || !font)
            return;
        UniqueBstr face;
        if (SUCCEEDED(font->getFaceName(face.put())) && face && SysStringLen(face.get()) > 0)
            check(format.setFont(face.get(), 0, 0, 0));
        std::uint32_t size = 0;
        // The size arrives in twentieths of a point: 240 gives 12.0, and the float division keeps
        // the half in 210, giving 10.5.
        if (SUCCEEDED(font->getSize(&size)))
            check(format.setFontSize(static_cast<float>(size) / 20.0f));
        std::uint32_t style = 0;
        if (FAILED(font->getStyle(&style)))
            return;
        bool bold = (style & QPE_FONT_BOLD) != 0;
        std::uint32_t weight = 0;
        // The weight is asked for only when the style has no bold bit. A weight of 700 counts as
        // bold and 600 does not; if the query fails, the run stays not bold.
        if (!bold && SUCCEEDED(font->getWeight(&weight)))
            bold = weight >= kBoldWeight;
        using Setter = WinError (CRTFTextFormatState::*)(bool);
        // Each style is set to on or off explicitly, so that italic or bold from the run before
        // does not carry over.
        const std::pair<Setter, bool> styles[] = {
            {&CRTFTextFormatState::setItalic, (style & QPE_FONT_ITALIC) != 0},
            {&CRTFTextFormatState::setBold, bold},
            {&CRTFTextFormatState::setUnderline, (style & QPE_FONT_UNDERLINE) != 0},
            {&CRTFTextFormatState::setStrike, (style & QPE_FONT_STRIKE) != 0}};
        for (const auto& [set, on] : styles)
            check((format.*set)(on));
    });
}

WinError RTFEditableExporter::writeElement(ILineElement* element)
{
    if (!element)
        return WinError::invalidParameter;
    debug.dumpElementText(element);
    ComPtr<IPageObject> object;
    element->getObject(&object);
    // If the query fails this stays 0 and the element is written.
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
    return guardedWinNoMemoryPassedOn([&] {
        // Becomes true only after the field has begun without error, so a field that failed to
        // open is never closed.
        bool fieldOpen = false;
        if (!options.removeHyperlink) {
            if (const std::wstring link = ObjectHyperlink(object.Get()); !link.empty()) {
                // Hyphens of this and all later text stay plain, as a reader that follows the link shows them.
                useOriginalHyphen = true;
                check(noted(format.beginHyperlinkField(link.c_str())));
                fieldOpen = true;
            }
        }
        // The field is closed also when its runs failed; their failure comes first.
        const WinError written = writeTextRuns(element, runList != 0);
        const WinError ended = fieldOpen ? noted(format.endHyperlinkField()) : WinError::ok;
        check(written);
        check(ended);
    });
}

WinError RTFEditableExporter::writeTextRuns(ILineElement* element, bool runList)
{
    CRTFTextFormatState& format = document.getTextFormat();
    return guardedWinNoMemoryPassedOn([&] {
        // Runs listed directly on the element are all written, without a look at links of their
        // own, and one that cannot be fetched ends the element with an error. The line form below
        // leaves out trailing runs and honours run links.
        if (runList) {
            std::uint32_t count = 0;
            checkFromHresult(element->getRunCount(&count));
            for (std::uint32_t i = 0; i < count; ++i) {
                ComPtr<IPageRun> run;
                checkFromHresult(element->getRun(i, &run));
                check(noted(textProcessor.writeRun(run.Get())));
            }
            return;
        }
        ComPtr<ILineElementText> text;
        checkFromHresult(element->getText(&text));
        if (!text)
            return;
        std::uint32_t lines = 0;
        text->getLineCount(&lines);
        for (std::uint32_t l = 0; l < lines; ++l) {
            ComPtr<ILineElementTextLine> line;
            checkFromHresult(text->getLine(l, &line));
            if (!line)
                continue;
            std::uint32_t count = 0, trailing = 0;
            line->getRunCount(&count);
            line->getTrailingRunCount(&trailing);
            // Trailing runs are left out: 5 runs with 2 trailing write 3. The comparison guards
            // the unsigned subtraction, since 2 - 3 would wrap to 4294967295 instead of giving 0.
            const std::uint32_t written = trailing < count ? count - trailing : 0;
            for (std::uint32_t i = 0; i < written; ++i) {
                ComPtr<IPageRun> run;
                // Here an unreadable run is passed over and the rest of the line is still written.
                if (FAILED(line->getRun(i, &run)) || !run)
                    continue;
                bool runField = false;
                if (!options.removeHyperlink) {
                    if (const std::wstring link = runLink(run.Get()); !link.empty()) {
                        check(noted(format.beginSegmentHyperlinkField(link.c_str())));
                        runField = true;
                    }
                }
                const WinError e = noted(textProcessor.writeRun(run.Get()));
                // Closed before either result is checked, so a failed run does not leave its field
                // open; the run's own error is reported first.
                const WinError ended = runField ? noted(format.endSegmentHyperlinkField()) : WinError::ok;
                check(e);
                check(ended);
            }
        }
    });
}

} // namespace qpe
