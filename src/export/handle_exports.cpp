// The per-handle exports: each passes the call to one operation of the handle's exporter.

#include "export/base/exporter.h"
#include "export/boundary.h"

#include <qpe/exports.h>

namespace {

// This reverses the cast with which QPEInitExportFormatW made the handle. Only null can be told
// apart from a valid handle, so a handle must not be used after QPETermExportFormatW has deleted
// its exporter.
qpe::RTFBaseExporter* exporterOf(QPEExportHandle handle)
{
    return reinterpret_cast<qpe::RTFBaseExporter*>(handle);
}

constexpr std::uint32_t kBadArgument = qpe::exportCode(qpe::Status::badArgument);

// Runs operation on the handle's exporter; a null handle answers 5.
template <typename Operation>
std::uint32_t forward(QPEExportHandle handle, Operation&& operation) noexcept
{
    qpe::RTFBaseExporter* exporter = exporterOf(handle);
    if (!exporter)
        return kBadArgument;
    // forward is noexcept, so an exception that got past exportStatus would end the process.
    return qpe::exportStatus([&] { return operation(*exporter); });
}

} // namespace

extern "C" {

uint32_t QPEStartJobW(QPEExportHandle handle, const QPEJobInfo* jobInfo)
{
    return forward(handle, [&](qpe::RTFBaseExporter& exporter) {
        const qpe::Status status = exporter.startJob(jobInfo);
        // The flag is set only after a successful start. After a failed first start QPEEndJobW
        // therefore answers badArgument and does not reach endJob.
        if (qpe::succeeded(status))
            exporter.setJobStarted(true);
        return status;
    });
}

uint32_t QPEEndJobW(QPEExportHandle handle)
{
    return forward(handle, [](qpe::RTFBaseExporter& exporter) {
        if (!exporter.isJobStarted())
            return qpe::Status::badArgument;
        // The flag is cleared before endJob runs, so a job whose end fails or throws is not ended
        // twice: a second call stops at the check above.
        exporter.setJobStarted(false);
        return exporter.endJob();
    });
}

uint32_t QPEProcessRecordW(QPEExportHandle handle, uint16_t recordKind, uint32_t recordValue)
{
    return forward(handle,
                   [&](qpe::RTFBaseExporter& exporter) { return exporter.processRecord(recordKind, recordValue); });
}

uint16_t QPEGetPageNW(QPEExportHandle handle)
{
    qpe::RTFBaseExporter* exporter = exporterOf(handle);
    // The status code travels in the same 16 bits as a page number, so a null handle answers 5
    // here as well.
    if (!exporter)
        return static_cast<uint16_t>(kBadArgument);
    return qpe::guardedValue(static_cast<uint16_t>(qpe::Status::failed), [&] { return exporter->getPageN(); });
}

uint32_t QPEPageNeededW(QPEExportHandle handle, uint32_t pageNumber, uint32_t* needed)
{
    return forward(handle, [&](qpe::RTFBaseExporter& exporter) { return exporter.pageNeeded(pageNumber, needed); });
}

uint16_t QPEGetNPageRangesW(QPEExportHandle handle)
{
    qpe::RTFBaseExporter* exporter = exporterOf(handle);
    // A null handle counts as having no ranges, and 0 is also the fallback given to the guard
    // below, so a loop over the ranges simply does not run.
    if (!exporter)
        return 0;
    return qpe::guardedValue<uint16_t>(0, [&] { return exporter->getNPageRanges(); });
}

uint32_t QPEGetNthPageRangeW(QPEExportHandle handle, uint16_t n, uint32_t* firstPage, uint32_t* lastPage)
{
    return forward(handle, [&](qpe::RTFBaseExporter& exporter) {
        // Only one range is ever kept.
        if (n != 0 || !firstPage || !lastPage)
            return qpe::Status::badArgument;
        // n can only be 0 here, and both output pointers are known to be set.
        return exporter.getNthPageRange(n, firstPage, lastPage);
    });
}

uint32_t QPEProcessPageW(QPEExportHandle handle, uint32_t pageNumber, uint32_t isLastPage, const wchar_t* pageFile)
{
    return forward(
        handle, [&](qpe::RTFBaseExporter& exporter) { return exporter.processPage(pageNumber, isLastPage, pageFile); });
}

uint32_t QPEProcessMemPageW(QPEExportHandle handle, uint32_t pageNumber, uint32_t isLastPage, const void* pageData,
                            uint32_t pageSize)
{
    // Size and data go to the exporter as the host gave them; this layer does not look into the
    // page.
    return forward(handle, [&](qpe::RTFBaseExporter& exporter) {
        return exporter.processMemPage(pageNumber, isLastPage, pageData, pageSize);
    });
}

const wchar_t* QPEGetErrorTextW(QPEExportHandle handle)
{
    qpe::RTFBaseExporter* exporter = exporterOf(handle);
    if (!exporter)
        return nullptr;
    // Null stands for a missing handle and is also the guard's fallback, so callers must be ready
    // for it.
    return qpe::guardedValue<const wchar_t*>(nullptr, [&] { return exporter->getErrorText(); });
}

uint32_t QPEEncodeFormatOptionsW(QPEExportHandle handle, void** outOptions, uint16_t* outSize)
{
    return forward(handle, [&](qpe::RTFBaseExporter& exporter) {
        // Both pointers are checked before the exporter is called, so a bad call produces no
        // options record that nobody could receive.
        if (!outOptions || !outSize)
            return qpe::Status::badArgument;
        return exporter.encodeFormatOptions(outOptions, outSize);
    });
}

uint32_t QPEDecodeFormatOptionsW(QPEExportHandle handle, void** outOptions)
{
    return forward(handle, [&](qpe::RTFBaseExporter& exporter) {
        if (!outOptions)
            return qpe::Status::badArgument;
        return exporter.decodeFormatOptions(outOptions);
    });
}

} // extern "C"
