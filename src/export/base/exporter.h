#pragma once
// The exporter behind an export handle. Each format derives its exporter from this class; the export interface
// creates it through the format's factory and forwards every per-handle call to one of its virtual operations.

#include "export/base/file_types.h"
#include "foundation/logger.h"
#include "foundation/status.h"

#include <cstdint>
#include <memory>
#include <qpe/records.h>
#include <windows.h>

namespace qpe {

class RTFBaseExporter
{
public:
    RTFBaseExporter(const RTFBaseExporter&) = delete;
    RTFBaseExporter& operator=(const RTFBaseExporter&) = delete;
    virtual ~RTFBaseExporter();

    virtual void setLogger(LoggerPtr logger);
    virtual CQPLogger* getLogger() const;
    virtual void setJobInfo(const QPEJobInfo* jobInfo);
    virtual const QPEJobInfo* getJobInfo() const;

    virtual Status initFormat(const void* formatOptions, DEVMODEW* devMode) = 0;
    virtual void termFormat() = 0;
    virtual Status startJob(const QPEJobInfo* jobInfo) = 0;
    virtual Status endJob() = 0;
    virtual Status processRecord(std::uint16_t recordKind, std::uint32_t recordValue) = 0;
    virtual std::uint16_t getPageN();
    virtual Status pageNeeded(std::uint32_t pageNumber, std::uint32_t* needed) = 0;
    virtual std::uint16_t getNPageRanges() = 0;
    virtual Status getNthPageRange(std::uint16_t n, std::uint32_t* firstPage, std::uint32_t* lastPage) = 0;
    virtual Status processPage(std::uint32_t pageNumber, std::uint32_t isLastPage, const wchar_t* pageFile) = 0;
    virtual Status processMemPage(std::uint32_t pageNumber, std::uint32_t isLastPage, const void* pageData,
                                  std::uint32_t pageSize) = 0;
    // Owned by the exporter (or null), valid until the next call on the same handle.
    virtual const wchar_t* getErrorText() = 0;
    // Both hand out 24-byte options records; which of them the host frees is the format's rule.
    virtual Status encodeFormatOptions(void** outOptions, std::uint16_t* outSize) = 0;
    virtual Status decodeFormatOptions(void** outOptions) = 0;

    void setPromptForOptions(bool prompt) { promptForOptions_ = prompt; }
    bool getPromptForOptions() const { return promptForOptions_; }
    // Replaces (and frees) the list held before. Always 0.
    Status setFileTypeList(std::unique_ptr<FileTypeList> list);
    const FileTypeList* getFileTypeList() const { return fileTypes_.get(); }

    std::uint16_t getInterfaceVersion() const { return interfaceVersion_; }
    std::uint32_t getHostVersion() const { return hostVersion_; }
    const QPEFormatInitInfo* getInitInfo() const { return initInfo_; }

    // Kept by the export interface: a job counts as started from a successful startJob to its endJob.
    void setJobStarted(bool started) { jobStarted_ = started; }
    bool isJobStarted() const { return jobStarted_; }

protected:
    RTFBaseExporter(std::uint16_t interfaceVersion, std::uint32_t hostVersion, const QPEFormatInitInfo* initInfo);

private:
    LoggerPtr logger_;
    const QPEJobInfo* jobInfo_ = nullptr;
    bool promptForOptions_ = false;
    bool jobStarted_ = false;
    std::uint16_t interfaceVersion_;
    std::uint32_t hostVersion_;
    const QPEFormatInitInfo* initInfo_;
    std::unique_ptr<FileTypeList> fileTypes_;
};

// The interface version that both factories hand to the outside components.
inline constexpr std::uint16_t kComponentInterfaceVersion = 0x0900;

// The factories of the two formats. Each answers 0 with *out set to a new exporter, or 2 when none could be made.
using ExporterFactory = Status (*)(HMODULE module, HMODULE resourceModule, HWND parentWindow,
                                   const QPEFormatInitInfo* initInfo, std::uint16_t interfaceVersion,
                                   std::uint32_t hostVersion, RTFBaseExporter** out);

} // namespace qpe
