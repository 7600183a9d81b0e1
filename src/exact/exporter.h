#pragma once
// The exporter of the page-exact format: it decides which pages are wanted, owns the exact modeller and the page
// formatter, hands every page to the one and then the other, and lets the formatter assemble the document at the
// end of the job.

#include "exact/formatter.h"
#include "export/base/exporter.h"
#include "foundation/owners.h"

#include <qpe/pagemodel.h>
#include <qpe/records.h>

#include <wrl/client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <windows.h>

namespace qpe {

class CRTFExporter : public RTFBaseExporter
{
public:
    CRTFExporter(HMODULE module, HMODULE resourceModule, HWND parentWindow, const QPEFormatInitInfo* initInfo,
                 std::uint16_t interfaceVersion, std::uint32_t hostVersion);
    ~CRTFExporter() override;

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

    virtual Status notAvailable();
    virtual void setAllPages(bool allPages);
    virtual void setPageRange(std::uint32_t firstPage, std::uint32_t lastPage);
    virtual bool isAllPages() const;
    virtual Status getPageRange(std::uint32_t* firstPage, std::uint32_t* lastPage);

    HMODULE getResourceModule() const { return resourceModule; }
    HWND getParentWindow() const { return parentWindow; }
    const QPERTFOptions& getOptions() const { return options; }
    RTFPageFormatter* getFormatter() const { return formatter.get(); }
    std::uint32_t getExporterPageWidth() const { return exporterPageWidth; }
    std::uint32_t getExporterPageHeight() const { return exporterPageHeight; }

private:
    friend Status SetupFirstPage(CRTFExporter& exporter);

    // A formatter set up for this exporter, as a fresh handle would have it.
    Status makeFormatter();
    Status formatLoadedPage();

    // Destroyed in reverse order: the modeller first, then the formatter, then COM.
    std::optional<ComInit> com;
    std::unique_ptr<RTFPageFormatter> formatter;
    std::uint32_t exporterPageHeight = 0xFFFFFFFF;
    std::uint32_t exporterPageWidth = 0xFFFFFFFF;
    QPERTFOptions options{};
    Microsoft::WRL::ComPtr<IExactModeller> exactModeller;
    HMODULE resourceModule;
    HMODULE module;
    HWND parentWindow;
    const QPEJobInfo* jobInfo = nullptr;
    bool firstPagePending = true;
    bool pageRangeHonoured = false;
    bool hasExactModeller2 = false;
    std::uint32_t localeA = 0x400;
    std::uint32_t localeB = 0x400;
    // Every job after the first starts from a fresh formatter.
    bool formatterUsed = false;
};

Status CreateExactExporter(HMODULE module, HMODULE resourceModule, HWND parentWindow, const QPEFormatInitInfo* initInfo,
                           std::uint16_t interfaceVersion, std::uint32_t hostVersion, RTFBaseExporter** out);

QPERTFOptions DefaultRTFOptions();
// Takes the page range of an options record into the exporter; no record changes nothing. A version above 1 is
// lowered to 1 in the record itself.
Status ApplyRTFOptions(CRTFExporter& exporter, const void* record);
// Fixes the document's paper size and margins from the page the modeller has loaded.
Status SetupFirstPage(CRTFExporter& exporter);
// Shows dialog 45; 6 when the user cancels.
Status RunPageRangeDialog(CRTFExporter& exporter);
INT_PTR CALLBACK PageRangeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// A device mode's paper as width and height in twips; false when it gives none.
bool PageSizeFromDevMode(const DEVMODEW* devMode, std::uint32_t* width, std::uint32_t* height);

} // namespace qpe
