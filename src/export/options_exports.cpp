// Options records and options text without a handle.

#include "export/base/options.h"
#include "export/boundary.h"

#include <cstring>
#include <qpe/exports.h>

namespace {

using qpe::Status;

Status freeFormatOptions(std::int32_t formatIndex, void* options)
{
    if (!options)
        return Status::ok;
    switch (static_cast<qpe::FormatIndex>(formatIndex)) {
    case qpe::FormatIndex::exact:
        qpe::FreeRTFOptions(options);
        return Status::ok;
    case qpe::FormatIndex::editable:
        qpe::FreeRTFEditableOptions(options);
        return Status::ok;
    default:
        return Status::badArgument;
    }
}

Status a2wFormatOptions(const void* narrowOptions, void** outOptions)
{
    if (!narrowOptions || !outOptions) {
        if (outOptions)
            *outOptions = nullptr;
        return Status::ok;
    }
    // The export takes no format index: records of either format come out as the same bytes.
    qpe::OptionsBlock copy = qpe::CopyRTFOptionsA2W(narrowOptions);
    if (!copy)
        return Status::outOfMemory;
    *outOptions = copy.release();
    return Status::ok;
}

Status serializeOptions(const void* options, void** outCopy, std::uint16_t* outSize, std::uint32_t* outFlag)
{
    if (!outCopy || !outSize || !outFlag)
        return Status::badArgument;
    *outCopy = nullptr;
    *outSize = 0;
    *outFlag = 1;
    if (!options)
        return Status::ok;
    // Both formats follow the same rule.
    qpe::OptionsBlock copy = qpe::CopyRTFOptions(options);
    if (!copy)
        return Status::outOfMemory;
    *outCopy = copy.release();
    *outSize = qpe::kOptionsRecordSize;
    return Status::ok;
}

Status optionsToString(std::uint32_t formatIndex, const QPERTFEditableOptions* options, char* buffer,
                       std::uint32_t bufferSize, std::uint32_t* outLength)
{
    if (formatIndex != static_cast<std::uint32_t>(qpe::FormatIndex::editable))
        return Status::notSupported;
    if (!options || !outLength)
        return Status::badArgument;
    QPERTFEditableOptions copy;
    std::memcpy(&copy, options, sizeof(copy));
    return qpe::EditableOptionsToText(copy, buffer, bufferSize, outLength);
}

Status stringToOptions(std::uint32_t formatIndex, const char* text, void** outOptions)
{
    if (!text || !*text || !outOptions)
        return Status::badArgument;
    if (formatIndex != static_cast<std::uint32_t>(qpe::FormatIndex::editable))
        return Status::notSupported;
    *outOptions = nullptr;
    qpe::OptionsBlock block = qpe::NewOptionsBlock();
    if (!block)
        return Status::outOfMemory;
    auto* options = reinterpret_cast<QPERTFEditableOptions*>(block.get());
    *outOptions = block.release();
    // A text that cannot be read leaves the defaults in the record, which the host frees like any other.
    return qpe::EditableOptionsFromText(text, *options);
}

} // namespace

extern "C" {

uint32_t QPEFreeFormatOptionsW(int32_t formatIndex, void* options)
{
    return qpe::exportStatus([&] { return freeFormatOptions(formatIndex, options); });
}

uint32_t QPEFreeFormatOptions(int32_t formatIndex, void* options)
{
    return QPEFreeFormatOptionsW(formatIndex, options);
}

uint32_t QPEA2WFormatOptions(const void* narrowOptions, void** outOptions)
{
    return qpe::exportStatus([&] { return a2wFormatOptions(narrowOptions, outOptions); });
}

uint32_t QPEW2AFormatOptions(void* /*wideOptions*/, void* /*outOptions*/)
{
    return qpe::exportCode(Status::notSupported);
}

uint32_t QPSerializeOptions(uint16_t /*formatIndex*/, const void* options, uint32_t /*unused*/, void** outCopy,
                            uint16_t* outSize, uint32_t* outFlag)
{
    return qpe::exportStatus([&] { return serializeOptions(options, outCopy, outSize, outFlag); });
}

uint32_t QPEOptionsToString(uint32_t formatIndex, const QPERTFEditableOptions* options, char* buffer,
                            uint32_t bufferSize, uint32_t* outLength)
{
    return qpe::exportStatus([&] { return optionsToString(formatIndex, options, buffer, bufferSize, outLength); });
}

uint32_t QPEStringToOptions(uint32_t formatIndex, const char* text, void** outOptions)
{
    return qpe::exportStatus([&] { return stringToOptions(formatIndex, text, outOptions); });
}

} // extern "C"
