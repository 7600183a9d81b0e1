// The narrow per-handle exports. The handle is the bridge object; each call reaches the wide export of the current
// job through it.

#include "export/boundary.h"
#include "export/format_table.h"
#include "export/module.h"
#include "export/narrow/converter.h"

#include <new>
#include <qpe/exports.h>

namespace {

qpe::a2wConverter* bridgeOf(QPEExportHandle handle)
{
    // The handle is the bridge's own address, as QPEInitExportFormat stored it, so nothing is
    // looked up or checked here. The exports answer a null handle before they reach this cast.
    return reinterpret_cast<qpe::a2wConverter*>(handle);
}

// A null narrow handle gets the wide export's answer to a null handle.
template <typename Function, typename Result, typename... Arguments>
Result answerWithoutHandle(const char* name, Result fallback, Arguments... arguments)
{
    // The lookup goes by name on each such call, because without a handle there is no bridge whose
    // table of entry points could serve. When the wide export is not found, the caller's fallback
    // is the answer.
    const auto wide = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(qpe::moduleInstance(), name)));
    return wide ? wide(nullptr, arguments...) : fallback;
}

constexpr std::uint32_t kBadArgument = qpe::exportCode(qpe::Status::badArgument);

// Runs body on the handle's bridge; what it throws becomes a status.
template <typename Body>
std::uint32_t onBridge(QPEExportHandle handle, Body&& body) noexcept
{
    return qpe::exportValue<std::uint32_t>(qpe::exportCode(qpe::Status::failed),
                                           [&] { return body(*bridgeOf(handle)); });
}

struct BridgeRelease
{
    void operator()(qpe::a2wConverter* bridge) const noexcept { delete bridge; }
};
using BridgeOwner = std::unique_ptr<qpe::a2wConverter, BridgeRelease>;

} // namespace

extern "C" {

uint32_t QPEInitExportFormat(HWND parentWindow, const QPEFormatInitInfoA* initInfo, uint32_t formatIndex,
                             const void* formatOptions, QPEExportHandle* outHandle, QPEFileTypeListA** outFileTypes)
{
    // A failed allocation arrives as null and leaves as outOfMemory. onBridge is not running yet
    // at this point, so a throwing new would let its exception out through a C export.
    BridgeOwner bridge(new (std::nothrow) qpe::a2wConverter());
    if (!bridge)
        return qpe::exportCode(qpe::Status::outOfMemory);
    // onBridge gets a borrowed pointer. The owner outside the lambda keeps the bridge until
    // release(), so an early return or an exception before that deletes it.
    return onBridge(reinterpret_cast<QPEExportHandle>(bridge.get()), [&](qpe::a2wConverter& converter) {
        if (const qpe::Status status = converter.loadEntryPoints(qpe::moduleInstance(), qpe::kBridgeHostVersion);
            !qpe::succeeded(status))
            return qpe::exportCode(status);
        // loadEntryPoints has initialised the module for this bridge, so a failure from here on
        // needs the matching terminate below. A failed load has already returned without one.
        const std::uint32_t status =
            converter.initExportFormat(parentWindow, initInfo, formatIndex, formatOptions, outHandle, outFileTypes);
        if (status != 0) {
            converter.calls().terminate();
            return status;
        }
        *outHandle = reinterpret_cast<QPEExportHandle>(bridge.release());
        qpe::CopyExactCapabilitiesToNarrow();
        // The lambda's return type is deduced from its returns, so they must agree: a plain 0
        // would be an int and clash with the std::uint32_t status above.
        return std::uint32_t{0};
    });
}

uint32_t QPETermExportFormat(QPEExportHandle handle, uint32_t value)
{
    // Ending a null handle falls back to 0 when the wide export is not found, where QPEStartJob
    // and QPEEndJob fall back to kBadArgument.
    if (!handle)
        return answerWithoutHandle<PFN_QPETermExportFormatW>("QPETermExportFormatW", 0u, value);
    // The export that exists to end a narrow handle: the bridge goes here, with all it converted.
    BridgeOwner bridge(bridgeOf(handle));
    // The owner outlives this call and deletes the bridge when the function returns, whatever the
    // status. The handle is dead afterwards even if the wide export reported a failure.
    return onBridge(handle, [&](qpe::a2wConverter& converter) { return converter.termExportFormat(value); });
}

uint32_t QPEStartJob(QPEExportHandle handle, const QPEJobInfoA* jobInfo)
{
    // The host's record is narrow and there is no bridge to convert it, so the wide export is
    // given a null record instead.
    if (!handle)
        return answerWithoutHandle<PFN_QPEStartJobW>("QPEStartJobW", kBadArgument, nullptr);
    return onBridge(handle, [&](qpe::a2wConverter& converter) { return converter.startJob(jobInfo); });
}

uint32_t QPEEndJob(QPEExportHandle handle)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEEndJobW>("QPEEndJobW", kBadArgument);
    return onBridge(handle, [](qpe::a2wConverter& converter) { return converter.endJob(); });
}

uint32_t QPEProcessRecord(QPEExportHandle handle, uint16_t recordKind, uint32_t recordValue)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEProcessRecordW>("QPEProcessRecordW", kBadArgument, recordKind, recordValue);
    // The arguments hold neither text nor records, so the call goes straight to the wide export.
    // wideHandle() is asked for at each call because a nested job changes its answer.
    return onBridge(handle, [&](qpe::a2wConverter& converter) {
        return converter.calls().processRecord(converter.wideHandle(), recordKind, recordValue);
    });
}

uint16_t QPEGetPageN(QPEExportHandle handle)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEGetPageNW>("QPEGetPageNW", static_cast<uint16_t>(kBadArgument));
    // onBridge deals in 32-bit results, so the 16-bit one is widened for it and cut back here.
    // After an exception the host receives the low 16 bits of the failed code.
    return static_cast<uint16_t>(onBridge(handle, [](qpe::a2wConverter& converter) {
        return std::uint32_t{converter.calls().getPageN(converter.wideHandle())};
    }));
}

uint32_t QPEPageNeeded(QPEExportHandle handle, uint32_t pageNumber, uint32_t* needed)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEPageNeededW>("QPEPageNeededW", kBadArgument, pageNumber, needed);
    return onBridge(handle, [&](qpe::a2wConverter& converter) {
        return converter.calls().pageNeeded(converter.wideHandle(), pageNumber, needed);
    });
}

uint16_t QPEGetNPageRanges(QPEExportHandle handle)
{
    // The fallback is zero ranges, unlike QPEGetPageN, which falls back to an error code cut to 16
    // bits.
    if (!handle)
        return answerWithoutHandle<PFN_QPEGetNPageRangesW>("QPEGetNPageRangesW", uint16_t{0});
    return static_cast<uint16_t>(onBridge(handle, [](qpe::a2wConverter& converter) {
        return std::uint32_t{converter.calls().getNPageRanges(converter.wideHandle())};
    }));
}

uint32_t QPEGetNthPageRange(QPEExportHandle handle, uint16_t n, uint32_t* firstPage, uint32_t* lastPage)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEGetNthPageRangeW>("QPEGetNthPageRangeW", kBadArgument, n, firstPage,
                                                            lastPage);
    return onBridge(handle, [&](qpe::a2wConverter& converter) {
        return converter.calls().getNthPageRange(converter.wideHandle(), n, firstPage, lastPage);
    });
}

uint32_t QPEProcessPage(QPEExportHandle handle, uint32_t pageNumber, uint32_t isLastPage, const char* pageFile)
{
    // Without a bridge the narrow file name cannot be converted, so a null wide name takes its
    // place.
    if (!handle)
        return answerWithoutHandle<PFN_QPEProcessPageW>("QPEProcessPageW", kBadArgument, pageNumber, isLastPage,
                                                        static_cast<const wchar_t*>(nullptr));
    // Unlike QPEProcessMemPage, this goes through the converter's own method, because pageFile is
    // narrow text that the wide export cannot read.
    return onBridge(
        handle, [&](qpe::a2wConverter& converter) { return converter.processPage(pageNumber, isLastPage, pageFile); });
}

uint32_t QPEProcessMemPage(QPEExportHandle handle, uint32_t pageNumber, uint32_t isLastPage, const void* pageData,
                           uint32_t pageSize)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEProcessMemPageW>("QPEProcessMemPageW", kBadArgument, pageNumber, isLastPage,
                                                           pageData, pageSize);
    // The page is a block of bytes with its size, not text, so it passes through unconverted.
    return onBridge(handle, [&](qpe::a2wConverter& converter) {
        return converter.calls().processMemPage(converter.wideHandle(), pageNumber, isLastPage, pageData, pageSize);
    });
}

const char* QPEGetErrorText(QPEExportHandle handle)
{
    // The narrow text needs a bridge to keep it, so a null handle gets null and no wide export is
    // asked.
    if (!handle)
        return nullptr;
    return qpe::exportValue<const char*>(nullptr, [&] { return bridgeOf(handle)->errorText(); });
}

uint32_t QPEEncodeFormatOptions(QPEExportHandle handle, void** outOptions, uint16_t* outSize)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEEncodeFormatOptionsW>("QPEEncodeFormatOptionsW", kBadArgument, outOptions,
                                                                outSize);
    // The options are an untyped block: what the wide export writes to outOptions and outSize
    // reaches the host as it is.
    return onBridge(handle, [&](qpe::a2wConverter& converter) {
        return converter.calls().encodeFormatOptions(converter.wideHandle(), outOptions, outSize);
    });
}

uint32_t QPEDecodeFormatOptions(QPEExportHandle handle, void** outOptions)
{
    if (!handle)
        return answerWithoutHandle<PFN_QPEDecodeFormatOptionsW>("QPEDecodeFormatOptionsW", kBadArgument, outOptions);
    return onBridge(handle, [&](qpe::a2wConverter& converter) {
        return converter.calls().decodeFormatOptions(converter.wideHandle(), outOptions);
    });
}

} // extern "C"
