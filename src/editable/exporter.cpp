// The editable exporter: construction, its small operations and its error state.

#include "editable/exporter.h"

#include "export/base/options.h"

#include <cstring>
#include <new>

namespace qpe {

// Creates the exporter and answers the host's small requests from the one options record it holds.
// The constructor fills that record with defaults, SetRTFEditableOptions replaces it, and the
// page-range and encode/decode calls read it. Results go through recordStatus, which stores the
// code in errorState and hands it back, so each such call replaces the error left by the one
// before. Memory for option copies comes from the C heap and passes to the caller.
EditableErrorState::EditableErrorState()
{
    errorMessage.reserve(capacity);
}

// Clearing the text keeps an old message from standing beside a new code. The code is returned so
// that recordStatus can store and pass it on in one expression.
std::uint32_t EditableErrorState::set(std::uint32_t code)
{
    errorCode = code;
    errorMessage.clear();
    return code;
}

// On success the caller receives the new object through out; when its storage cannot be allocated,
// out is set to null.
Status CreateEditableExporter(HMODULE module, HMODULE resourceModule, HWND parentWindow,
                              const QPEFormatInitInfo* initInfo, std::uint16_t interfaceVersion,
                              std::uint32_t hostVersion, RTFBaseExporter** out)
{
    if (!out)
        return Status::badArgument;
    *out = new (std::nothrow)
        RTFEditableExporter(module, resourceModule, parentWindow, initInfo, interfaceVersion, hostVersion);
    return *out ? Status::ok : Status::outOfMemory;
}

// Without a separate resource module, dialogs and strings come from the module itself. The text
// processor and picture handler are given document, so it must stay declared before them in the
// class: members are built in declaration order.
RTFEditableExporter::RTFEditableExporter(HMODULE module, HMODULE resourceModule, HWND parentWindow,
                                         const QPEFormatInitInfo* initInfo, std::uint16_t interfaceVersion,
                                         std::uint32_t hostVersion)
    : RTFBaseExporter(interfaceVersion, hostVersion, initInfo), moduleHandle(module),
      resourceModule(resourceModule ? resourceModule : module), parentWindow(parentWindow),
      options(DefaultRTFEditableOptions()), textProcessor(document), pictureHandler(document)
{}

RTFEditableExporter::~RTFEditableExporter()
{
    // Gives back the modellers and then COM if a job still holds them; parts already released are
    // simply empty here.
    job.release();
    debug.closeDebugOutputs();
}

void RTFEditableExporter::setPageHeightOptions(bool eliminate, std::uint16_t errorFactor)
{
    eliminateBlankLines = eliminate;
    pageHeightErrorFactor = errorFactor;
}

void RTFEditableExporter::SetRTFEditableOptions(const QPERTFEditableOptions* record)
{
    // Copies the full size of the structure, so the record must be at least that long. Null keeps
    // the present options.
    if (record)
        std::memcpy(&options, record, sizeof options);
}

void RTFEditableExporter::termFormat()
{
    pictureHandler.terminate();
}

Status RTFEditableExporter::processRecord(std::uint16_t, std::uint32_t)
{
    return recordStatus(Status::notSupported);
}

Status RTFEditableExporter::processPage(std::uint32_t, std::uint32_t, const wchar_t*)
{
    // Pages come only from memory.
    return recordStatus(Status::notSupported);
}

// Both ends of the range belong to it: with 3 to 7, pages 3 and 7 are needed and 8 is not. A
// reversed range such as 7 to 3 matches no page.
Status RTFEditableExporter::pageNeeded(std::uint32_t pageNumber, std::uint32_t* needed)
{
    if (!needed)
        return recordStatus(Status::notSupported);
    *needed =
        options.exportPageRange == 0 || (options.firstPageNo <= pageNumber && pageNumber <= options.lastPageNo) ? 1 : 0;
    return recordStatus(Status::ok);
}

std::uint16_t RTFEditableExporter::getNPageRanges()
{
    // The return value is a count and cannot carry a status, so success is recorded separately.
    setError(0);
    return options.exportPageRange ? 1 : 0;
}

// The index is ignored because there is at most one range. The numbers are given even when
// exportPageRange is 0, so getNPageRanges decides whether they apply.
Status RTFEditableExporter::getNthPageRange(std::uint16_t, std::uint32_t* firstPage, std::uint32_t* lastPage)
{
    if (!firstPage || !lastPage)
        return recordStatus(Status::badArgument);
    *firstPage = options.firstPageNo;
    *lastPage = options.lastPageNo;
    return recordStatus(Status::ok);
}

const wchar_t* RTFEditableExporter::getErrorText()
{
    // Points into the exporter's own string, so it holds only until the next recorded status or
    // the exporter's end.
    return errorState.text();
}

namespace {

Status newOptionsCopy(const QPERTFEditableOptions& options, void** out)
{
    // Allocated with calloc, so the receiver must release it with free. On failure out is left
    // unwritten.
    auto* copy = static_cast<QPERTFEditableOptions*>(std::calloc(1, sizeof(QPERTFEditableOptions)));
    if (!copy)
        return Status::outOfMemory;
    std::memcpy(copy, &options, sizeof options);
    *out = copy;
    return Status::ok;
}

} // namespace

Status RTFEditableExporter::encodeFormatOptions(void** outOptions, std::uint16_t* outSize)
{
    if (!outOptions || !outSize)
        return recordStatus(Status::badArgument);
    const Status s = newOptionsCopy(options, outOptions);
    // The size is written only along with a valid copy.
    if (s == Status::ok)
        *outSize = sizeof(QPERTFEditableOptions);
    return recordStatus(s);
}

// Takes no encoded input: it hands out a copy of the options held now, just as encodeFormatOptions
// does, but without the size.
Status RTFEditableExporter::decodeFormatOptions(void** outOptions)
{
    if (!outOptions)
        return recordStatus(Status::badArgument);
    return recordStatus(newOptionsCopy(options, outOptions));
}

} // namespace qpe
