// The narrow per-handle exports. The handle is the bridge object; each call reaches the wide export of the current
// job through it.

#include "export/boundary.h"
#include "export/format_table.h"
#include "export/module.h"
#include "export/narrow/converter.h"

#include <qpe/exports.h>

namespace {

qpe::a2wConverter& bridgeOf(QPEExportHandle handle)
{
    return *reinterpret_cast<qpe::a2wConverter*>(handle);
}

// A null narrow handle gets the wide export's answer to a null handle.
template <typename Function, typename Result, typename... Arguments>
Result answerWithoutHandle(const char* name, Result fallback, Arguments... arguments)
{
    const auto wide = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(qpe::moduleInstance(), name)));
    return wide ? wide(nullptr, arguments...) : fallback;
}

constexpr std::uint32_t kBadArgument = qpe::exportCode(qpe::Status::badArgument);
constexpr std::uint32_t kFailed = qpe::exportCode(qpe::Status::failed);

} // namespace

extern "C" {

uint32_t QPEInitExportFormat(HWND parentWindow, const QPEFormatInitInfoA* initInfo, uint32_t formatIndex,
                             const void* formatOptions, QPEExportHandle* outHandle, QPEFileTypeListA** outFileTypes)
{
    return qpe::exportStatus([&] {
        const std::uint32_t status = qpe::CreateNarrowHandle(qpe::moduleInstance(), parentWindow, initInfo, formatIndex,
                                                             formatOptions, outHandle, outFileTypes);
        if (status == 0)
            qpe::CopyExactCapabilitiesToNarrow();
        return status;
    });
}

uint32_t QPETermExportFormat(QPEExportHandle handle, uint32_t value)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPETermExportFormatW>("QPETermExportFormatW", 0u, value);
    return qpe::exportStatus([&] { return qpe::ReleaseNarrowHandle(handle, value); });
}

uint32_t QPEStartJob(QPEExportHandle handle, const QPEJobInfoA* jobInfo)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEStartJobW>("QPEStartJobW", kBadArgument, nullptr);
    return qpe::exportStatus([&] { return bridgeOf(handle).startJob(jobInfo); });
}

uint32_t QPEEndJob(QPEExportHandle handle)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEEndJobW>("QPEEndJobW", kBadArgument);
    return qpe::exportStatus([&] { return bridgeOf(handle).endJob(); });
}

uint32_t QPEProcessRecord(QPEExportHandle handle, uint16_t recordKind, uint32_t recordValue)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEProcessRecordW>("QPEProcessRecordW", kBadArgument, recordKind, recordValue);
    return qpe::exportStatus([&] { return bridgeOf(handle).processRecord(recordKind, recordValue); });
}

uint16_t QPEGetPageN(QPEExportHandle handle)
{
    constexpr auto kFailedPage = static_cast<uint16_t>(kFailed);
    if (!handle)
        return answerWithoutHandle<PFN_QPEGetPageNW>("QPEGetPageNW", static_cast<uint16_t>(kBadArgument));
    return qpe::guardedValue(kFailedPage, [&] { return bridgeOf(handle).getPageN(); });
}

uint32_t QPEPageNeeded(QPEExportHandle handle, uint32_t pageNumber, uint32_t* needed)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEPageNeededW>("QPEPageNeededW", kBadArgument, pageNumber, needed);
    return qpe::exportStatus([&] { return bridgeOf(handle).pageNeeded(pageNumber, needed); });
}

uint16_t QPEGetNPageRanges(QPEExportHandle handle)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEGetNPageRangesW>("QPEGetNPageRangesW", uint16_t{0});
    return qpe::guardedValue(uint16_t{0}, [&] { return bridgeOf(handle).getNPageRanges(); });
}

uint32_t QPEGetNthPageRange(QPEExportHandle handle, uint16_t n, uint32_t* firstPage, uint32_t* lastPage)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEGetNthPageRangeW>("QPEGetNthPageRangeW", kBadArgument, n, firstPage,
                                                            lastPage);
    return qpe::exportStatus([&] { return bridgeOf(handle).getNthPageRange(n, firstPage, lastPage); });
}

uint32_t QPEProcessPage(QPEExportHandle handle, uint32_t pageNumber, uint32_t isLastPage, const char* pageFile)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEProcessPageW>("QPEProcessPageW", kBadArgument, pageNumber, isLastPage,
                                                        static_cast<const wchar_t*>(nullptr));
    return qpe::exportStatus([&] { return bridgeOf(handle).processPage(pageNumber, isLastPage, pageFile); });
}

uint32_t QPEProcessMemPage(QPEExportHandle handle, uint32_t pageNumber, uint32_t isLastPage, const void* pageData,
                           uint32_t pageSize)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEProcessMemPageW>("QPEProcessMemPageW", kBadArgument, pageNumber, isLastPage,
                                                           pageData, pageSize);
    return qpe::exportStatus(
        [&] { return bridgeOf(handle).processMemPage(pageNumber, isLastPage, pageData, pageSize); });
}

const char* QPEGetErrorText(QPEExportHandle handle)
{
    if (!handle)
        return nullptr;
    return qpe::guardedValue<const char*>(nullptr, [&] { return bridgeOf(handle).errorText(); });
}

uint32_t QPEEncodeFormatOptions(QPEExportHandle handle, void** outOptions, uint16_t* outSize)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEEncodeFormatOptionsW>("QPEEncodeFormatOptionsW", kBadArgument, outOptions,
                                                                outSize);
    return qpe::exportStatus([&] { return bridgeOf(handle).encodeFormatOptions(outOptions, outSize); });
}

uint32_t QPEDecodeFormatOptions(QPEExportHandle handle, void** outOptions)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEDecodeFormatOptionsW>("QPEDecodeFormatOptionsW", kBadArgument, outOptions);
    return qpe::exportStatus([&] { return bridgeOf(handle).decodeFormatOptions(outOptions); });
}

} // extern "C"
