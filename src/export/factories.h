#pragma once
// What the export interface needs of each format beyond the common exporter operations. The module binds the two
// formats' exporters here; a format without a binding answers "not available".

#include "export/base/exporter.h"

namespace qpe {

struct FormatBinding
{
    ExporterFactory create;
    // Reads the options (options record, option string or dialog) right after creation.
    Status (*initialize)(RTFBaseExporter& exporter, const void* formatOptions, DEVMODEW* devMode,
                         const QPEFormatInitInfo* initInfo);
    // Reads the format's own registry settings once it is initialised; null for a format that has none.
    void (*readSettings)(RTFBaseExporter& exporter);
};

// Null for a format index without an exporter.
const FormatBinding* formatBinding(std::int32_t formatIndex);

// The module's two formats, each in a file of its own, since the two writers' headers do not meet.
const FormatBinding& ExactFormatBinding();
const FormatBinding& EditableFormatBinding();

} // namespace qpe
