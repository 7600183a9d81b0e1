#include "export/base/options.h"
#include "foundation/guard.h"
#include "foundation/options.h"

#include <cstring>

namespace qpe {

namespace {
constexpr wchar_t kExportPageBreaks[] = L"ExportPageBreaks";
constexpr wchar_t kRemoveHyperlink[] = L"RemoveHyperlink";
} // namespace

Status EditableOptionsToText(const QPERTFEditableOptions& options, char* buffer, std::uint32_t bufferSize,
                             std::uint32_t* length)
{
    return guardedNoMemoryOutOfMemory([&] {
        COptionsMap map;
        map.setBool(kExportPageBreaks, options.exportPageBreaks != 0);
        map.setBool(kRemoveHyperlink, options.removeHyperlink != 0);
        std::size_t size = 0;
        if (!map.writeText(reinterpret_cast<std::uint8_t*>(buffer), buffer ? bufferSize : 0, &size))
            fail(Status::badArgument);
        if (length)
            *length = static_cast<std::uint32_t>(size);
    });
}

Status EditableOptionsFromText(const char* text, QPERTFEditableOptions& options)
{
    return guardedNoMemoryOutOfMemory([&] {
        options = DefaultRTFEditableOptions();
        COptionsMap map;
        if (!map.parseText(text, std::strlen(text) + 1))
            fail(Status::outOfMemory);
        bool value = false;
        if (map.getBool(kExportPageBreaks, &value))
            options.exportPageBreaks = value ? 1 : 0;
        if (map.getBool(kRemoveHyperlink, &value))
            options.removeHyperlink = value ? 1 : 0;
    });
}

} // namespace qpe
