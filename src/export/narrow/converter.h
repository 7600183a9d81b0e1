#pragma once
// The object behind a narrow export handle. It finds the module's wide exports by name, gives them wide copies of
// the host's narrow records, turns their wide results back into narrow ones and keeps what it converted until the
// next call or its own end. While a nested job that the host started from inside one of its callbacks runs, the
// per-handle calls reach that job.

#include "export/narrow/blocks.h"
#include "export/narrow/conversion.h"
#include "export/narrow/system_records.h"
#include "foundation/status.h"

#include <cstdint>
#include <map>
#include <memory>
#include <qpe/exports.h>
#include <string>

namespace qpe {

// The host version that the bridge announces.
inline constexpr std::uint32_t kBridgeHostVersion = 0x0801;

struct WideEntryPoints
{
    PFN_QPEInitializeW initialize = nullptr;
    PFN_QPETerminateW terminate = nullptr;
    PFN_QPEGetVersionW getVersion = nullptr;
    PFN_QPEGetExportFormatsW getExportFormats = nullptr;
    PFN_QPEInitExportFormatW initExportFormat = nullptr;
    PFN_QPETermExportFormatW termExportFormat = nullptr;
    PFN_QPEEncodeFormatOptionsW encodeFormatOptions = nullptr;
    PFN_QPEDecodeFormatOptionsW decodeFormatOptions = nullptr;
    PFN_QPEFreeFormatOptionsW freeFormatOptions = nullptr;
    PFN_QPEStartJobW startJob = nullptr;
    PFN_QPEEndJobW endJob = nullptr;
    PFN_QPEProcessRecordW processRecord = nullptr;
    FARPROC processRecordEx = nullptr; // not exported by this module
    PFN_QPEPageNeededW pageNeeded = nullptr;
    PFN_QPEGetPageNW getPageN = nullptr;
    PFN_QPEGetNPageRangesW getNPageRanges = nullptr;
    PFN_QPEGetNthPageRangeW getNthPageRange = nullptr;
    PFN_QPEProcessPageW processPage = nullptr;
    PFN_QPEProcessMemPageW processMemPage = nullptr;
    PFN_QPEGetErrorTextW getErrorText = nullptr;
};

struct FileTypeListRelease
{
    void operator()(QPEFileTypeListA* list) const noexcept { FreeFileTypeListA(list); }
};

class a2wConverter
{
public:
    a2wConverter() = default;
    a2wConverter(const a2wConverter&) = delete;
    a2wConverter& operator=(const a2wConverter&) = delete;
    virtual ~a2wConverter();

    // Finds the wide exports and initialises the module once for this handle.
    Status loadEntryPoints(HMODULE module, std::uint32_t version);
    // The same, announcing a second version of its own.
    Status loadEntryPoints(HMODULE module, std::uint32_t version, std::uint32_t secondVersion);
    HMODULE module() const { return module_; }
    const WideEntryPoints& calls() const { return calls_; }

    std::uint32_t initExportFormat(HWND parentWindow, const QPEFormatInitInfoA* initInfo, std::uint32_t formatIndex,
                                   const void* formatOptions, QPEExportHandle* outHandle,
                                   QPEFileTypeListA** outFileTypes);
    std::uint32_t termExportFormat(std::uint32_t value);
    std::uint32_t startJob(const QPEJobInfoA* jobInfo);
    std::uint32_t endJob();
    std::uint32_t processRecord(std::uint16_t recordKind, std::uint32_t recordValue);
    std::uint16_t getPageN();
    std::uint32_t pageNeeded(std::uint32_t pageNumber, std::uint32_t* needed);
    std::uint16_t getNPageRanges();
    std::uint32_t getNthPageRange(std::uint16_t n, std::uint32_t* firstPage, std::uint32_t* lastPage);
    std::uint32_t processPage(std::uint32_t pageNumber, std::uint32_t isLastPage, const char* pageFile);
    std::uint32_t processMemPage(std::uint32_t pageNumber, std::uint32_t isLastPage, const void* pageData,
                                 std::uint32_t pageSize);
    // The wide error text as a narrow one, valid until the next call or the bridge's end.
    const char* errorText();
    std::uint32_t encodeFormatOptions(void** outOptions, std::uint16_t* outSize);
    std::uint32_t decodeFormatOptions(void** outOptions);

    // The wide handle and records of the current job: the nested one while it runs, else the outer one.
    QPEExportHandle wideHandle() const { return current().handle; }
    const QPEJobInfoA* hostJobInfo() const { return current().host; }
    const QPEJobInfoA* outerHostJobInfo() const { return outer_.host; }
    QPEJobInfo* wideJobInfo() const { return current().wide.get(); }
    const QPEFormatInitInfo* wideInitInfo() const { return reinterpret_cast<const QPEFormatInitInfo*>(init_.get()); }

    // A new wide job record for the host's, which the current slot keeps (or a copy of it, when it is short).
    std::unique_ptr<QPEJobInfo> buildWideJobInfo(const QPEJobInfoA* jobInfo);

    bool nested() const { return nested_ != 0; }
    void beginNested(QPEExportHandle wideHandle);
    void setNested(bool nested) { nested_ = nested ? 1 : 0; }

    // Keeps a converted result until the next one of its kind or the end of the bridge.
    void keepResult(RecordId id, std::byte* record);
    // A new wide copy of text, kept until the next one; null for null or when it does not convert.
    const wchar_t* cacheWideString(const char* text);

    // A text of at most 260 characters that the bridge keeps for the host.
    void setKeptText(const char* text);
    const char* keptText() const { return keptText_.empty() ? nullptr : keptText_.c_str(); }

private:
    struct JobSlot
    {
        // The host's record itself, so that what the host changes during the job is followed; a record shorter
        // than the bridge reads is read from a zero-filled copy of what it provided.
        const QPEJobInfoA* host = nullptr;
        std::unique_ptr<QPEJobInfoA> hostCopy;
        std::unique_ptr<QPEJobInfo> wide;
        QPEExportHandle handle = nullptr;
    };

    // The records of a job for the host's record, not yet in any slot.
    static JobSlot makeJob(a2wConverter* bridge, const QPEJobInfoA* jobInfo);

    const JobSlot& current() const { return nested_ ? nestedJob_ : outer_; }
    JobSlot& current() { return nested_ ? nestedJob_ : outer_; }

    HMODULE module_ = nullptr;
    std::uint32_t version_ = 0;
    // Announced nowhere: only the creation variant with a second version sets it apart, and nothing calls that.
    std::uint32_t secondVersion_ = 0;
    WideEntryPoints calls_;
    JobSlot outer_;
    JobSlot nestedJob_;
    RecordOwner init_{nullptr, RecordRelease{RecordId::FormatInitInfo}};
    std::map<RecordId, RecordOwner> results_;
    BlockOwner<wchar_t> cachedText_;
    std::uint32_t nested_ = 0;
    std::string keptText_;
    BlockOwner<char> errorText_;
    std::unique_ptr<QPEFileTypeListA, FileTypeListRelease> fileTypes_;
};

// A narrow handle over the wide exports of module: a new bridge that initialises the module once and the format
// through it. On failure no handle is made and the module's initialisation is given back.
std::uint32_t CreateNarrowHandle(HMODULE module, HWND parentWindow, const QPEFormatInitInfoA* initInfo,
                                 std::uint32_t formatIndex, const void* formatOptions, QPEExportHandle* outHandle,
                                 QPEFileTypeListA** outFileTypes);
// Ends the format and the bridge's initialisation of the module, and releases the bridge.
std::uint32_t ReleaseNarrowHandle(QPEExportHandle handle, std::uint32_t value);

// Fills the 32 callback entries of a wide job record: adapters that call the host's narrow callbacks through the
// bridge, and stubs.
void FillWideJobCallbacks(QPEJobInfo* wide, a2wConverter* bridge, HDC deviceContext);

} // namespace qpe
