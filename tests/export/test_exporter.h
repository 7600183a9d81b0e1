#pragma once
// An exporter that records what reaches it, bound to both format indexes in place of the real exporters, so that the
// export interface can be tested on its own.

#include "export/base/exporter.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qpe::testing {

struct TestFormatControl
{
    bool available[2] = {true, true};
    Status createStatus = Status::ok;
    Status initializeStatus = Status::ok;
    // What every other operation answers; when set, raise runs first, and what it throws leaves the operation.
    Status answer = Status::ok;
    std::function<void()> raise;
    int live = 0;
    int termFormatCalls = 0;

    // Of the latest exporter made.
    std::int32_t formatIndex = -1;
    HMODULE module = nullptr;
    std::uint16_t interfaceVersion = 0;
    std::uint32_t hostVersion = 0;
    const void* formatOptions = nullptr;
    DEVMODEW* devMode = nullptr;
    const QPEFormatInitInfo* initInfo = nullptr;
    bool prompt = false;
    int settingsReads = 0;
    std::string lastCall;
};

TestFormatControl& control();
// Back to every format available, all answers 0 and nothing recorded.
void resetControl();

class TestExporter : public RTFBaseExporter
{
public:
    TestExporter(std::int32_t formatIndex, const QPEFormatInitInfo* initInfo, std::uint16_t interfaceVersion,
                 std::uint32_t hostVersion);
    ~TestExporter() override;

    Status initFormat(const void* formatOptions, DEVMODEW* devMode) override;
    void termFormat() override;
    Status startJob(const QPEJobInfo* jobInfo) override;
    Status endJob() override;
    Status processRecord(std::uint16_t recordKind, std::uint32_t recordValue) override;
    std::uint16_t getPageN() override;
    Status pageNeeded(std::uint32_t pageNumber, std::uint32_t* needed) override;
    std::uint16_t getNPageRanges() override;
    Status getNthPageRange(std::uint16_t n, std::uint32_t* firstPage, std::uint32_t* lastPage) override;
    Status processPage(std::uint32_t pageNumber, std::uint32_t isLastPage, const wchar_t* pageFile) override;
    Status processMemPage(std::uint32_t pageNumber, std::uint32_t isLastPage, const void* pageData,
                          std::uint32_t pageSize) override;
    const wchar_t* getErrorText() override;
    Status encodeFormatOptions(void** outOptions, std::uint16_t* outSize) override;
    Status decodeFormatOptions(void** outOptions) override;

private:
    Status record(std::string call);
};

} // namespace qpe::testing
