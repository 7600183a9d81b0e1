#include "export/factories.h"

#include "exact/exporter.h"

namespace qpe {

namespace {

Status initializeExact(RTFBaseExporter& exporter, const void* formatOptions, DEVMODEW* devMode,
                       const QPEFormatInitInfo* /*initInfo*/)
{
    return exporter.initFormat(formatOptions, devMode);
}

constexpr FormatBinding kExact{CreateExactExporter, initializeExact, nullptr};

} // namespace

const FormatBinding* formatBinding(std::int32_t formatIndex)
{
    switch (formatIndex) {
    case 0:
        return &kExact;
    default:
        // The editable format has no exporter in this build yet.
        return nullptr;
    }
}

} // namespace qpe
