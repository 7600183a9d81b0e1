#pragma once
// The exporter of the editable format. Every page is grouped into lines by the line modeller; each line becomes one
// paragraph whose elements stand at tab stops, the page header and footer become the section's header and footer
// groups, and the whole document is written to the host when the job ends.

#include "editable/factory.h"
#include "editable/pictures.h"
#include "editable/runs.h"
#include "export/base/exporter.h"
#include "foundation/guard.h"
#include "foundation/owners.h"
#include "rtfdoc/document.h"

#include <qpe/linemodel.h>
#include <qpe/pagemodel.h>
#include <qpe/records.h>

#include <wrl/client.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <windows.h>

namespace qpe {

// What an area's lines may take of the page (0: no limit) and what they took.
struct AreaStats
{
    std::int32_t availableHeight = 0;
    std::int32_t totalHeight = 0;
};

struct LineWriteInfo
{
    std::int32_t remainingHeight = 0; // at most 0: no limit
    std::uint32_t height = 0;
    bool counted = false; // the line was written and its height counts
};

// Which part of the page is being written.
enum class AreaCode : std::uint32_t
{
    none = 0,
    headerFooter = 2,
    body = 3,
};

// What the pages of the current job have written so far and where the page being written stands. A new job starts
// from a fresh one.
struct EditablePageState
{
    std::uint32_t pagesProcessed = 0;
    CRTFPageSetupInfo currentPageSetup;
    // Twips of the header and footer groups written last.
    std::uint32_t headerHeight = 0;
    std::uint32_t footerHeight = 0;
    // Twips of blank lines held back for the next line: those lower than blankThreshold together.
    std::int32_t blankHeight = 0;
    static constexpr std::int32_t blankThreshold = 100;
    // The next line writes no paragraph mark of its own.
    bool suppressParagraphMark = true;
    // The areas planned for the page being written, in their order, and the one being written.
    std::array<AreaCode, 20> areaCodes{};
    std::size_t areaCount = 0;
    AreaCode currentAreaCode = AreaCode::none;
    std::uint32_t pageAreaFlags = 0;
    bool headerFooterSeen = false;
    // A short write lost bytes of the body.
    bool bodyLost = false;
};

// What a job holds from its start to its end. Destroyed in reverse order: the components before COM.
struct EditableJobParts
{
    std::optional<ComInit> com;
    std::wstring tempDirectory;
    Microsoft::WRL::ComPtr<ILineModeller> lineModeller;
    Microsoft::WRL::ComPtr<IExactModeller2> exactModeller;

    // The components, then the job's one COM initialisation.
    void release()
    {
        lineModeller.Reset();
        exactModeller.Reset();
        com.reset();
    }
};

// The debug outputs (dumps.cpp), switched on from the registry at each job start.
class EditableDebugOutputs
{
public:
    // Reads the switches at a job start; without the debug key nothing changes.
    void readDebugSettings();
    // Closes the raw-text file and forgets the line and the dump path; the characters per inch stay.
    void closeDebugOutputs();
    std::uint32_t getCharsPerInch() const { return charsPerInch; }

    void dumpEpfPage(const void* data, std::uint32_t size, std::uint32_t pageNumber) const;
    void beginRawTextPage();
    void endRawTextPage(std::uint32_t pageNumber);
    void flushRawTextLine();
    void dumpElementText(ILineElement* element);

private:
    void placeRawText(const wchar_t* text, std::int32_t x);
    void formatRawTextSeparator(const wchar_t* text, std::uint32_t number);
    bool ensureRawTextLine(std::size_t characters);
    std::size_t rawTextLineChars() const { return std::size_t{charsPerInch} * 9 + 3; }
    void writeRawText(const std::wstring& text);

    // Kept from job to job.
    std::uint32_t charsPerInch = 20;
    std::wstring rawTextLine;
    UniqueStdFile rawTextFile;
    bool dumpEpfs = false;
    std::wstring epfDumpPath;
};

// The error code of the last operation and the message that goes with it. No path of the exporter sets a message,
// so the text stays empty; taking one from a resource string or a given text is in unused_messages.cpp.
class EditableErrorState
{
public:
    EditableErrorState();
    std::uint32_t set(std::uint32_t code);
    void setMessage(const wchar_t* text);
    void setMessageFromResource(HMODULE module, UINT id);
    const wchar_t* text() const { return errorMessage.c_str(); }
    std::uint32_t code() const { return errorCode; }

private:
    std::uint32_t errorCode = 0;
    std::wstring errorMessage;
    std::size_t capacity = 256;
};

class RTFEditableExporter : public RTFBaseExporter
{
public:
    RTFEditableExporter(HMODULE module, HMODULE resourceModule, HWND parentWindow, const QPEFormatInitInfo* initInfo,
                        std::uint16_t interfaceVersion, std::uint32_t hostVersion);
    ~RTFEditableExporter() override;

    Status initFormat(const void* formatOptions, DEVMODEW* devMode) override;
    void termFormat() override;
    Status startJob(const QPEJobInfo* jobInfo) override;
    Status endJob() override;
    Status processRecord(std::uint16_t recordKind, std::uint32_t recordValue) override;
    Status pageNeeded(std::uint32_t pageNumber, std::uint32_t* needed) override;
    std::uint16_t getNPageRanges() override;
    Status getNthPageRange(std::uint16_t n, std::uint32_t* firstPage, std::uint32_t* lastPage) override;
    Status processPage(std::uint32_t pageNumber, std::uint32_t isLastPage, const wchar_t* pageFile) override;
    Status processMemPage(std::uint32_t pageNumber, std::uint32_t isLastPage, const void* pageData,
                          std::uint32_t pageSize) override;
    const wchar_t* getErrorText() override;
    Status encodeFormatOptions(void** outOptions, std::uint16_t* outSize) override;
    Status decodeFormatOptions(void** outOptions) override;
    virtual Status initFormatEx(const void* formatOptions, DEVMODEW* devMode, const QPEFormatInitInfo* initInfo);
    virtual void parseOptionString(const char* text);

    void setPageHeightOptions(bool eliminateBlankLines, std::uint16_t errorFactor);
    void SetRTFEditableOptions(const QPERTFEditableOptions* record);
    const QPERTFEditableOptions& getOptions() const { return options; }
    bool getEliminateBlankLines() const { return eliminateBlankLines; }
    std::uint16_t getPageHeightErrorFactor() const { return pageHeightErrorFactor; }
    std::uint32_t getPagesProcessed() const { return page.pagesProcessed; }
    std::uint32_t getCharsPerInch() const { return debug.getCharsPerInch(); }
    CRTFDocument& getDocument() { return document; }
    CPictureHandler& getPictureHandler() { return pictureHandler; }

    // Lines to paragraphs.
    WinError writeArea(ILineArea* area, AreaStats* stats);
    WinError writeLine(ILine* line, LineWriteInfo* info);
    WinError writeBlankLine(ILine* line, LineWriteInfo* info);
    WinError beginLineParagraph(ILine* line, bool* paragraphStarted, std::uint32_t* lineHeight);
    WinError collectTabStops(ILine* line, TabStopArray& tabs);
    static TabStopKind tabKindOf(std::uint32_t alignment);
    WinError writeElement(ILineElement* element);

private:
    std::uint32_t setError(std::uint32_t code) { return errorState.set(code); }
    Status recordStatus(Status s) { return statusFrom(static_cast<std::int32_t>(setError(toInt(s)))); }
    Status runOptionsDialog(bool disablePageRange);
    Status setUpPictureHandler();

    // The job.
    Status failJobStart(const wchar_t* logLine, Status status = Status::failed);
    void resetPageState();

    // Pages.
    WinError readPageSetup(CRTFPageSetupInfo& setup);
    WinError startPage();
    WinError writeAreas();
    WinError writeHeaderFooter();
    WinError writeHeaderOrFooter(std::uint32_t kind, std::uint32_t& height);
    WinError writeBody();
    // Notes a document result; a short write means that bytes of the body are lost.
    WinError noted(WinError e);

    // Text elements.
    WinError writeTextRuns(ILineElement* element, bool runList);

    // The module itself; its dialogs and strings are taken from resourceModule.
    HMODULE moduleHandle;
    HMODULE resourceModule;
    HWND parentWindow;
    QPERTFEditableOptions options{};
    bool eliminateBlankLines = false;
    std::uint16_t pageHeightErrorFactor = 300;
    CRTFDocument document;
    CTextElementProcessor textProcessor;
    CPictureHandler pictureHandler;
    EditablePageState page;
    EditableErrorState errorState;
    EditableJobParts job;
    EditableDebugOutputs debug;
};

// ---- Options records and the options dialog -------------------------------------------------------------------
// A new zeroed 24-byte record with the first RTFEditableOptionsSize bytes of record; 5 when that is 0.
Status CopyRTFEditableOptionsA2W(const void* record, void** out);
Status CopyRTFEditableOptionsW2A(const void* record, void** out);
Status SerializeRTFEditableOptions(const void* record, std::uint32_t flags, void** out, std::uint16_t* size,
                                   std::uint32_t* flag);

struct EditableOptionsDialogContext
{
    QPERTFEditableOptions* options = nullptr;
    std::uint32_t disablePageRange = 0;
};

// 0 when the dialog ends with OK, 1223 otherwise.
WinError RunEditableOptionsDialog(HMODULE resourceModule, HWND parent, EditableOptionsDialogContext* context);
INT_PTR CALLBACK EditableOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
bool TransferEditableOptions(HWND dialog, QPERTFEditableOptions* options, bool fromControls);
void ShowOptionsError(HWND dialog, UINT stringId);

WinError WriteRTFEditableOptionsToIni(const wchar_t* iniPath, const QPERTFEditableOptions* options);
WinError ReadRTFEditableOptionsFromIni(const wchar_t* iniPath, QPERTFEditableOptions* options);

// The low 16 bits of a failed call's HRESULT, as the editable writer passes such failures on.
inline WinError FromHresult(HRESULT hr)
{
    return winErrorFrom(static_cast<std::uint32_t>(hr) & 0xFFFF);
}

// Throws a failed call's result as FromHresult gives it.
inline void checkFromHresult(HRESULT hr)
{
    if (FAILED(hr))
        fail(FromHresult(hr));
}

} // namespace qpe
