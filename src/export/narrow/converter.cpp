/*
 * Lets a host that speaks narrow records drive an export module that has only wide entry points.
 * CreateNarrowHandle makes a bridge, loads and initializes the module, opens the format and gives
 * the host the bridge itself as its handle; ReleaseNarrowHandle closes the format and deletes the
 * bridge. In between, the calls go on with the wide handle, converting only what holds text or
 * callbacks. Converted data stays in members of the bridge, so the pointers handed out live no
 * longer than the bridge.
 */
#include "export/narrow/converter.h"

#include "export/base/options.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qpe {

namespace {

constexpr std::size_t kKeptTextLimit = 260;
// Job records are read in whole pointers: a callback that the host's size covers only in part is absent.
constexpr std::size_t kJobInfoWord = sizeof(void*);
// The smallest structSize that covers the callback whole: with 8-byte pointers, a field at offset
// 264 needs at least 272.
constexpr std::size_t kJobInfoWithText = offsetof(QPEJobInfoA, callback264) + sizeof(void*);
constexpr std::size_t kJobInfoWithRows = offsetof(QPEJobInfoA, callback272) + sizeof(void*);

template <typename Function>
void find(HMODULE module, const char* name, Function& slot)
{
    // A name the module does not export leaves null in the slot. The slot's type has to match the
    // export's real signature, as the cast checks nothing.
    slot = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::uint32_t code(Status status)
{
    return static_cast<std::uint32_t>(toInt(status));
}

} // namespace

a2wConverter::~a2wConverter() = default;

Status a2wConverter::loadEntryPoints(HMODULE module, std::uint32_t version)
{
    return loadEntryPoints(module, version, version);
}

Status a2wConverter::loadEntryPoints(HMODULE module, std::uint32_t version, std::uint32_t secondVersion)
{
    // Comes before any text is converted for this handle, so that its texts use the code page
    // chosen now.
    chooseNarrowCodePage();
    if (!module)
        return Status::notAvailable;
    module_ = module;
    version_ = version;
    secondVersion_ = secondVersion;
    WideEntryPoints& c = calls_;
    find(module, "QPEInitializeW", c.initialize);
    find(module, "QPETerminateW", c.terminate);
    find(module, "QPEGetVersionW", c.getVersion);
    find(module, "QPEGetExportFormatsW", c.getExportFormats);
    find(module, "QPEInitExportFormatW", c.initExportFormat);
    find(module, "QPETermExportFormatW", c.termExportFormat);
    find(module, "QPEEncodeFormatOptionsW", c.encodeFormatOptions);
    find(module, "QPEDecodeFormatOptionsW", c.decodeFormatOptions);
    find(module, "QPEFreeFormatOptionsW", c.freeFormatOptions);
    find(module, "QPEStartJobW", c.startJob);
    find(module, "QPEEndJobW", c.endJob);
    find(module, "QPEProcessRecordW", c.processRecord);
    find(module, "QPEProcessRecordExW", c.processRecordEx);
    find(module, "QPEPageNeededW", c.pageNeeded);
    find(module, "QPEGetPageNW", c.getPageN);
    find(module, "QPEGetNPageRangesW", c.getNPageRanges);
    find(module, "QPEGetNthPageRangeW", c.getNthPageRange);
    find(module, "QPEProcessPageW", c.processPage);
    find(module, "QPEProcessMemPageW", c.processMemPage);
    find(module, "QPEGetErrorTextW", c.getErrorText);
    // Without one of these the load ends before initialize has run, so no terminate call is due.
    const bool complete = c.initialize && c.terminate && c.getVersion && c.getExportFormats && c.initExportFormat &&
                          c.termExportFormat && c.encodeFormatOptions && c.decodeFormatOptions && c.freeFormatOptions &&
                          c.startJob && c.endJob && c.getErrorText;
    if (!complete)
        return Status::notAvailable;
    // Only the first version goes to the module; the second is just stored here.
    return statusFrom(static_cast<std::int32_t>(c.initialize(version_)));
}

std::uint32_t a2wConverter::initExportFormat(HWND parentWindow, const QPEFormatInitInfoA* initInfo,
                                             std::uint32_t formatIndex, const void* formatOptions,
                                             QPEExportHandle* outHandle, QPEFileTypeListA** outFileTypes)
{
    // A record that is null or cannot be converted reaches the wide export as null, which answers 5.
    init_.reset(convertRecord(RecordId::FormatInitInfo, initInfo));
    QPEFileTypeList* wideFileTypes = nullptr;
    const std::uint32_t status = calls_.initExportFormat(
        parentWindow, wideInitInfo(), static_cast<std::int32_t>(formatIndex), formatOptions, outHandle, &wideFileTypes);
    // After a failure outer_ gets no handle and the host's file type pointer is left as it was.
    if (status != 0)
        return status;
    // The narrow list belongs to the bridge and the host merely borrows it: another call that gets
    // this far replaces it, and the end of the bridge frees it.
    fileTypes_.reset(W2AFileTypeList(this, wideFileTypes));
    if (fileTypes_ && outFileTypes)
        *outFileTypes = fileTypes_.get();
    // At this point outHandle holds the wide handle. It is saved here because CreateNarrowHandle
    // then overwrites it with the bridge.
    outer_.handle = *outHandle;
    return 0;
}

std::uint32_t a2wConverter::termExportFormat(std::uint32_t value)
{
    const std::uint32_t status = calls_.termExportFormat(outer_.handle, value);
    // A format that does not close keeps its handle, and the module is not terminated.
    if (status != 0)
        return status;
    outer_.handle = nullptr;
    return calls_.terminate();
}

a2wConverter::JobSlot a2wConverter::makeJob(a2wConverter* bridge, const QPEJobInfoA* jobInfo)
{
    JobSlot job;
    job.host = jobInfo;
    // A short record is completed with zeroes, so that code reading job.host can rely on the full
    // size. With 8-byte pointers a structSize of 268 copies 264 bytes, and a callback starting
    // there stays null.
    if (jobInfo->structSize < sizeof(QPEJobInfoA)) {
        job.hostCopy = std::make_unique<QPEJobInfoA>();
        const std::size_t provided = jobInfo->structSize;
        std::memcpy(job.hostCopy.get(), jobInfo, provided - provided % kJobInfoWord);
        // Points into the heap block that hostCopy owns, so it stays right when the slot is moved
        // or swapped. A record of full size is not copied, and the host must keep it for as long
        // as the slot refers to it.
        job.host = job.hostCopy.get();
    }
    job.wide = std::make_unique<QPEJobInfo>();
    FillWideJobCallbacks(job.wide.get(), bridge, job.host->deviceContext);
    // The wide callbacks were all filled in above; those the host's size does not cover are taken
    // out again, so that the exporter sees them as absent too. The test uses the host's own size
    // word.
    if (jobInfo->structSize < kJobInfoWithText)
        job.wide->callback264 = nullptr;
    if (jobInfo->structSize < kJobInfoWithRows)
        job.wide->callback272 = nullptr;
    return job;
}

std::unique_ptr<QPEJobInfo> a2wConverter::buildWideJobInfo(const QPEJobInfoA* jobInfo)
{
    // Splits the new job: the host's side goes into the current slot, where it replaces the
    // earlier one at once, and the wide record goes to the caller. The slot's handle and its own
    // wide record stay as they are.
    JobSlot job = makeJob(this, jobInfo);
    JobSlot& slot = current();
    slot.host = job.host;
    slot.hostCopy = std::move(job.hostCopy);
    return std::move(job.wide);
}

// The size word is checked before it is read, which is why the two tests must keep their order. A
// record longer than QPEJobInfoA is checked only up to the size known here.
std::uint32_t a2wConverter::startJob(const QPEJobInfoA* jobInfo)
{
    // A record the process may not read as far as its size word says is no job record.
    if (!IsAccessibleRecord(jobInfo, sizeof jobInfo->structSize, false) ||
        !IsAccessibleRecord(jobInfo, std::min<std::uint32_t>(jobInfo->structSize, sizeof(QPEJobInfoA)), false))
        return code(Status::badArgument);
    JobSlot& slot = current();
    JobSlot job = makeJob(this, jobInfo);
    // The handle belongs to the slot, not to the job, and has to be carried over or the swap would
    // lose it.
    job.handle = slot.handle;
    // The exporter keeps the records of an earlier job in this slot until the new job has started: they go only
    // then, and a job that does not start leaves them in place.
    std::swap(slot, job);
    const std::uint32_t status = calls_.startJob(slot.handle, slot.wide.get());
    // Puts the earlier job back. Either way the local job now holds the records that are no longer
    // wanted, and they are freed on return.
    if (status != 0)
        std::swap(slot, job);
    return status;
}

std::uint32_t a2wConverter::endJob()
{
    // The handle is fetched before nested_ is cleared, so that the call ends the job in progress.
    // The flag is cleared even when the call fails.
    const std::uint32_t status = calls_.endJob(wideHandle());
    nested_ = 0;
    return status;
}

std::uint32_t a2wConverter::processPage(std::uint32_t pageNumber, std::uint32_t isLastPage, const char* pageFile)
{
    // The wide path lives only for the length of this call; a name that is null or does not
    // convert goes on as null.
    BlockOwner<wchar_t> path(A2WStringAlloc(pageFile));
    return calls_.processPage(wideHandle(), pageNumber, isLastPage, path.get());
}

std::uint32_t a2wConverter::processRecord(std::uint16_t recordKind, std::uint32_t recordValue)
{
    return calls_.processRecord(wideHandle(), recordKind, recordValue);
}

std::uint16_t a2wConverter::getPageN()
{
    return calls_.getPageN(wideHandle());
}

std::uint32_t a2wConverter::pageNeeded(std::uint32_t pageNumber, std::uint32_t* needed)
{
    return calls_.pageNeeded(wideHandle(), pageNumber, needed);
}

std::uint16_t a2wConverter::getNPageRanges()
{
    return calls_.getNPageRanges(wideHandle());
}

std::uint32_t a2wConverter::getNthPageRange(std::uint16_t n, std::uint32_t* firstPage, std::uint32_t* lastPage)
{
    return calls_.getNthPageRange(wideHandle(), n, firstPage, lastPage);
}

std::uint32_t a2wConverter::processMemPage(std::uint32_t pageNumber, std::uint32_t isLastPage, const void* pageData,
                                           std::uint32_t pageSize)
{
    return calls_.processMemPage(wideHandle(), pageNumber, isLastPage, pageData, pageSize);
}

std::uint32_t a2wConverter::encodeFormatOptions(void** outOptions, std::uint16_t* outSize)
{
    // The encoded options pass through unconverted, here and in decodeFormatOptions.
    return calls_.encodeFormatOptions(wideHandle(), outOptions, outSize);
}

std::uint32_t a2wConverter::decodeFormatOptions(void** outOptions)
{
    return calls_.decodeFormatOptions(wideHandle(), outOptions);
}

const char* a2wConverter::errorText()
{
    // The narrow text is kept in the bridge: the pointer holds until the next call of errorText,
    // and it is null when there is no text or it does not convert.
    errorText_.reset(W2AStringAlloc(calls_.getErrorText(wideHandle())));
    return errorText_.get();
}

void a2wConverter::beginNested(QPEExportHandle wideHandle)
{
    // nested_ stays set until endJob clears it.
    nested_ = 1;
    nestedJob_.handle = wideHandle;
}

void a2wConverter::keepResult(RecordId id, std::byte* record)
{
    // One record is kept per kind: a new result frees the earlier one, and with it any pointer the
    // host still has into it. The id must be the kind the record was made as, because the release
    // walks that layout.
    results_.insert_or_assign(id, RecordOwner(record, RecordRelease{id}));
}

const wchar_t* a2wConverter::cacheWideString(const char* text)
{
    // There is a single slot, so a second call makes the pointer from the first one invalid.
    cachedText_.reset(A2WStringAlloc(text));
    return cachedText_.get();
}

void a2wConverter::setKeptText(const char* text)
{
    // A text of 300 characters is cut to 260, and strnlen looks no further than that. A null text
    // becomes an empty one.
    keptText_.assign(text ? text : "", text ? strnlen(text, kKeptTextLimit) : 0);
}

namespace {

struct BridgeRelease
{
    void operator()(a2wConverter* bridge) const noexcept { delete bridge; }
};
using BridgeOwner = std::unique_ptr<a2wConverter, BridgeRelease>;

} // namespace

std::uint32_t CreateNarrowHandle(HMODULE module, HWND parentWindow, const QPEFormatInitInfoA* initInfo,
                                 std::uint32_t formatIndex, const void* formatOptions, QPEExportHandle* outHandle,
                                 QPEFileTypeListA** outFileTypes)
{
    BridgeOwner bridge(new (std::nothrow) a2wConverter());
    if (!bridge)
        return code(Status::outOfMemory);
    // Returns without terminate, because the module either was not initialized or refused to be.
    if (const Status status = bridge->loadEntryPoints(module, kBridgeHostVersion); !succeeded(status))
        return code(status);
    const std::uint32_t status =
        bridge->initExportFormat(parentWindow, initInfo, formatIndex, formatOptions, outHandle, outFileTypes);
    // Here initialize has succeeded, so it must be paired with terminate before the bridge goes.
    // On success, by contrast, the owner lets go and the host's handle keeps the bridge alive.
    if (status != 0) {
        bridge->calls().terminate();
        return status;
    }
    *outHandle = reinterpret_cast<QPEExportHandle>(bridge.release());
    return 0;
}

std::uint32_t ReleaseNarrowHandle(QPEExportHandle handle, std::uint32_t value)
{
    // The one place where a narrow handle ends: the bridge goes here, with all it converted.
    const BridgeOwner bridge(reinterpret_cast<a2wConverter*>(handle));
    // The result is taken first and the bridge deleted after it, whatever the status, so the
    // handle must not be used again even when this call reports a failure.
    return bridge->termExportFormat(value);
}

} // namespace qpe
