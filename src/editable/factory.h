#pragma once
// What the export interface needs of the editable format: its factory and the two calls that follow it.

#include "export/base/exporter.h"

#include <cstdint>
#include <qpe/records.h>
#include <windows.h>

namespace qpe {

Status CreateEditableExporter(HMODULE module, HMODULE resourceModule, HWND parentWindow,
                              const QPEFormatInitInfo* initInfo, std::uint16_t interfaceVersion,
                              std::uint32_t hostVersion, RTFBaseExporter** out);
// initFormatEx of an exporter made by CreateEditableExporter.
Status InitEditableExporter(RTFBaseExporter& exporter, const void* formatOptions, DEVMODEW* devMode,
                            const QPEFormatInitInfo* initInfo);
void SetEditablePageHeightOptions(RTFBaseExporter& exporter, bool eliminateBlankLines, std::uint16_t errorFactor);

} // namespace qpe
