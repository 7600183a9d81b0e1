// The line modeller: builds the line model of the page an exact modeller holds, and hands out its areas.

#include "components.h"
#include "line_model.h"

#include <algorithm>

namespace qpe::modellers {

void* LineModeller::find(REFIID iid)
{
    return is<ILineModeller>(iid) ? static_cast<ILineModeller*>(this) : nullptr;
}

// The settings and the level are kept; the grouping does not depend on them.
HRESULT LineModeller::configure(const uint32_t* settings, uint32_t* level)
{
    return modelCall([&] {
        if (!settings)
            return E_POINTER;
        std::copy_n(settings, settings_.size(), settings_.begin());
        level_ = level ? *level : 0;
        return S_OK;
    });
}

HRESULT LineModeller::buildLineModel(IExactModeller2* modeller, uint32_t mode, uint32_t* pageAreaFlags)
{
    return modelCall([&] {
        model_.reset();
        if (!modeller || !pageAreaFlags)
            return E_POINTER;
        model_ = modellers::buildLineModel(modeller, mode);
        const auto holdsLines = [](const std::optional<LineArea>& area) { return area && !area->lines.empty(); };
        uint32_t built = 0;
        if (holdsLines(model_->header))
            built |= QPE_PAGE_AREA_FLAG(QPE_AREA_HEADER);
        if (holdsLines(model_->footer))
            built |= QPE_PAGE_AREA_FLAG(QPE_AREA_FOOTER);
        if (holdsLines(model_->body))
            built |=
                QPE_PAGE_AREA_FLAGS_ALL & ~(QPE_PAGE_AREA_FLAG(QPE_AREA_HEADER) | QPE_PAGE_AREA_FLAG(QPE_AREA_FOOTER));
        *pageAreaFlags &= built;
        return S_OK;
    });
}

namespace {

// `pick` chooses the area of a built model; an area not built is handed out as null.
template <typename Pick>
HRESULT handOut(const LineModelPtr& model, Pick pick, ILineArea** out)
{
    if (!out)
        return E_POINTER;
    if (!model)
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    const std::optional<LineArea>& area = pick(*model);
    if (!area) {
        *out = nullptr;
        return S_OK;
    }
    return create<LineAreaView>(out, model, &*area);
}

} // namespace

HRESULT LineModeller::getBodyArea(ILineArea** area)
{
    return modelCall([&] {
        return handOut(
            model_, [](const LineModel& m) -> auto& { return m.body; }, area);
    });
}

HRESULT LineModeller::getArea(uint32_t kind, ILineArea** area)
{
    return modelCall([&] {
        if (kind != QPE_LINE_AREA_HEADER && kind != QPE_LINE_AREA_FOOTER)
            return E_INVALIDARG;
        return handOut(
            model_, [kind](const LineModel& m) -> auto& { return kind == QPE_LINE_AREA_HEADER ? m.header : m.footer; },
            area);
    });
}

} // namespace qpe::modellers
