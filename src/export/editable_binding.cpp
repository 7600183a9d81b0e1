#include "editable/exporter.h"
#include "editable/settings.h"
#include "export/factories.h"

namespace qpe {

namespace {

// The editable exporter also takes the option string and the dialog settings of the init record.
Status initializeEditable(RTFBaseExporter& exporter, const void* formatOptions, DEVMODEW* devMode,
                          const QPEFormatInitInfo* initInfo)
{
    return static_cast<RTFEditableExporter&>(exporter).initFormatEx(formatOptions, devMode, initInfo);
}

void readSettings(RTFBaseExporter& exporter)
{
    ReadPageHeightSettings(static_cast<RTFEditableExporter&>(exporter));
}

constexpr FormatBinding kEditable{CreateEditableExporter, initializeEditable, readSettings};

} // namespace

const FormatBinding& EditableFormatBinding()
{
    return kEditable;
}

} // namespace qpe
