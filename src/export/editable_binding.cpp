#include "editable/exporter.h"
#include "export/factories.h"

namespace qpe {

namespace {

// The editable exporter also takes the option string and the dialog settings of the init record.
Status initializeEditable(RTFBaseExporter& exporter, const void* formatOptions, DEVMODEW* devMode,
                          const QPEFormatInitInfo* initInfo)
{
    return static_cast<RTFEditableExporter&>(exporter).initFormatEx(formatOptions, devMode, initInfo);
}

void setPageHeightOptions(RTFBaseExporter& exporter, bool eliminateBlankLines, std::uint16_t errorFactor)
{
    static_cast<RTFEditableExporter&>(exporter).setPageHeightOptions(eliminateBlankLines, errorFactor);
}

constexpr FormatBinding kEditable{CreateEditableExporter, initializeEditable, setPageHeightOptions};

} // namespace

const FormatBinding& EditableFormatBinding()
{
    return kEditable;
}

} // namespace qpe
