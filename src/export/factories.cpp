#include "export/factories.h"

#include "editable/factory.h"
#include "exact/exporter.h"

namespace qpe {

namespace {

Status initializeExact(RTFBaseExporter& exporter, const void* formatOptions, DEVMODEW* devMode,
                       const QPEFormatInitInfo* /*initInfo*/)
{
    return exporter.initFormat(formatOptions, devMode);
}

constexpr FormatBinding kExact{CreateExactExporter, initializeExact, nullptr};
constexpr FormatBinding kEditable{CreateEditableExporter, InitEditableExporter, SetEditablePageHeightOptions};

} // namespace

const FormatBinding* formatBinding(std::int32_t formatIndex)
{
    switch (formatIndex) {
    case 0:
        return &kExact;
    case 1:
        return &kEditable;
    default:
        return nullptr;
    }
}

} // namespace qpe
