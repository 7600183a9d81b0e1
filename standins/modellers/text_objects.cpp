// Text objects, fields and single-run objects, and their paragraphs, lines, runs and fonts.

#include "objects.h"

#include "foundation/owners.h"

namespace qpe::modellers {

HRESULT PageObject::getParagraphCount(uint32_t* count)
{
    return modelCall([&] { return put(count, reportedCount(object_->counts.paragraphs, object_->paragraphs.size())); });
}

HRESULT PageObject::getParagraph(uint32_t index, IPageParagraph** paragraph)
{
    return modelCall([&] {
        if (index >= object_->paragraphs.size())
            return E_INVALIDARG;
        return create<ParagraphObject>(paragraph, page_, &object_->paragraphs[index]);
    });
}

HRESULT PageObject::getAlignment(uint32_t* horizontal, uint32_t* vertical)
{
    return modelCall([&] { return put(horizontal, object_->align, vertical, object_->valign); });
}

HRESULT PageObject::getRun(uint32_t index, IPageRun** run)
{
    return modelCall([&] {
        if (index >= object_->runs.size())
            return E_INVALIDARG;
        return create<RunObject>(run, page_, &object_->runs[index]);
    });
}

HRESULT PageObject::getValue(VARIANT* value)
{
    return modelCall([&] {
        if (!value)
            return E_POINTER;
        std::wstring text;
        for (const Run& run : object_->runs)
            text += run.tab ? std::wstring(1, L'\t') : run.text;
        UniqueBstr bstr;
        if (const HRESULT hr = putText(bstr.put(), text); FAILED(hr))
            return hr;
        VariantInit(value);
        value->vt = VT_BSTR;
        value->bstrVal = bstr.release();
        return S_OK;
    });
}

HRESULT PageObject::getRunCount(uint32_t* count)
{
    return modelCall([&] { return put(count, reportedCount(object_->counts.runs, object_->runs.size())); });
}

HRESULT PageObject::getRun(IPageRun** run)
{
    return modelCall([&] {
        if (!run)
            return E_POINTER;
        if (!object_->hasRun) {
            *run = nullptr;
            return S_OK;
        }
        return create<RunObject>(run, page_, &object_->runs.front());
    });
}

void* ParagraphObject::find(REFIID iid)
{
    if (is<IPageParagraph>(iid))
        return static_cast<IPageParagraph*>(this);
    if (is<IPageParagraph2>(iid))
        return static_cast<IPageParagraph2*>(this);
    return nullptr;
}

HRESULT ParagraphObject::getAlignment(uint32_t* horizontal, uint32_t* vertical)
{
    return modelCall([&] { return put(horizontal, paragraph_->align, vertical, paragraph_->valign); });
}

HRESULT ParagraphObject::getTabCount(uint32_t* count)
{
    return modelCall([&] { return put(count, reportedCount(paragraph_->counts.tabs, paragraph_->tabs.size())); });
}

HRESULT ParagraphObject::getLineCount(uint32_t* count)
{
    return modelCall([&] { return put(count, reportedCount(paragraph_->counts.lines, paragraph_->lines.size())); });
}

HRESULT ParagraphObject::getLine(uint32_t index, IPageTextLine** line)
{
    return modelCall([&] {
        if (index >= paragraph_->lines.size())
            return E_INVALIDARG;
        return create<TextLineObject>(line, page_, &paragraph_->lines[index], paragraph_->counts.runs);
    });
}

HRESULT ParagraphObject::getFirstLineIndent(int32_t* indent)
{
    return modelCall([&] { return put(indent, paragraph_->firstIndent); });
}

HRESULT ParagraphObject::getLeftIndent(int32_t* indent)
{
    return modelCall([&] { return put(indent, paragraph_->leftIndent); });
}

HRESULT ParagraphObject::getRightIndent(int32_t* indent)
{
    return modelCall([&] { return put(indent, paragraph_->rightIndent); });
}

HRESULT ParagraphObject::getTab(uint32_t index, uint32_t* kind, int32_t* position)
{
    return modelCall([&] {
        if (index >= paragraph_->tabs.size())
            return E_INVALIDARG;
        const Tab& tab = paragraph_->tabs[index];
        return put(kind, tab.kind, position, tab.position);
    });
}

HRESULT ParagraphObject::getReadingOrder(uint32_t* order)
{
    return modelCall(
        [&] { return put(order, paragraph_->rightToLeft ? QPE_READING_RIGHT_TO_LEFT : QPE_READING_LEFT_TO_RIGHT); });
}

HRESULT ParagraphObject::getLineSpacingRule(uint32_t* rule)
{
    return modelCall([&] { return put(rule, paragraph_->spacingRule); });
}

HRESULT ParagraphObject::getLineSpacing(uint32_t* value)
{
    return modelCall([&] { return put(value, paragraph_->spacingValue); });
}

void* TextLineObject::find(REFIID iid)
{
    return is<IPageTextLine>(iid) ? static_cast<IPageTextLine*>(this) : nullptr;
}

HRESULT TextLineObject::getRunCount(uint32_t* count)
{
    return modelCall([&] { return put(count, reportedCount(reportedRuns_, runs_->size())); });
}

HRESULT TextLineObject::getRun(uint32_t index, IPageRun** run)
{
    return modelCall([&] {
        if (index >= runs_->size())
            return E_INVALIDARG;
        return create<RunObject>(run, page_, &(*runs_)[index]);
    });
}

void* RunObject::find(REFIID iid)
{
    if (is<IPageRun>(iid))
        return static_cast<IPageRun*>(this);
    if (is<IPageRun2>(iid))
        return static_cast<IPageRun2*>(this);
    if (is<IPageRun3>(iid))
        return static_cast<IPageRun3*>(this);
    return nullptr;
}

HRESULT RunObject::getText(BSTR* text)
{
    return modelCall([&] { return putText(text, run_->text); });
}

HRESULT RunObject::getCharSpacing(int32_t* spacing)
{
    return modelCall([&] { return put(spacing, run_->spacing); });
}

HRESULT RunObject::isTab(uint32_t* tab)
{
    return modelCall([&] { return put(tab, run_->tab ? 1 : 0); });
}

HRESULT RunObject::getColor(COLORREF* color)
{
    return modelCall([&] { return put(color, run_->color); });
}

HRESULT RunObject::getFont(IPageFont** font)
{
    return modelCall([&] { return create<FontObject>(font, page_, &run_->font); });
}

HRESULT RunObject::hasText(uint32_t* text)
{
    return modelCall([&] { return put(text, run_->tab ? 0 : 1); });
}

HRESULT RunObject::getReadingOrder(uint32_t* order)
{
    return modelCall(
        [&] { return put(order, run_->rightToLeft ? QPE_READING_RIGHT_TO_LEFT : QPE_READING_LEFT_TO_RIGHT); });
}

HRESULT RunObject::getHyperlink(BSTR* url)
{
    return modelCall([&] { return putText(url, run_->hyperlink); });
}

void* FontObject::find(REFIID iid)
{
    return is<IPageFont>(iid) ? static_cast<IPageFont*>(this) : nullptr;
}

HRESULT FontObject::getCharSet(uint32_t* charSet)
{
    return modelCall([&] { return put(charSet, font_->charSet); });
}

HRESULT FontObject::getFaceName(BSTR* face)
{
    return modelCall([&] { return putText(face, font_->face); });
}

HRESULT FontObject::getPitchAndFamily(uint32_t* pitchAndFamily)
{
    return modelCall([&] { return put(pitchAndFamily, font_->pitchAndFamily); });
}

HRESULT FontObject::getSize(uint32_t* size)
{
    return modelCall([&] { return put(size, font_->size); });
}

HRESULT FontObject::getStyle(uint32_t* style)
{
    return modelCall([&] { return put(style, font_->style); });
}

HRESULT FontObject::getWeight(uint32_t* weight)
{
    return modelCall([&] { return put(weight, font_->weight); });
}

} // namespace qpe::modellers
