#pragma once
// The editable format's factory, for the export interface.

#include "export/base/exporter.h"

#include <cstdint>
#include <qpe/records.h>
#include <windows.h>

namespace qpe {

Status CreateEditableExporter(HMODULE module, HMODULE resourceModule, HWND parentWindow,
                              const QPEFormatInitInfo* initInfo, std::uint16_t interfaceVersion,
                              std::uint32_t hostVersion, RTFBaseExporter** out);

} // namespace qpe
