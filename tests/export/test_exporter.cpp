#include "test_exporter.h"

#include "export/factories.h"

#include <utility>

namespace qpe::testing {

TestFormatControl& control()
{
    // Created on the first call and shared by the tests, the factories and the exporters, so
    // settings persist until they are reset.
    static TestFormatControl instance;
    return instance;
}

void resetControl()
{
    // Exporters that outlive a reset still lower the count when destroyed. With one alive,
    // clearing the count to 0 would end at -1, whereas keeping the 1 ends at 0.
    const int live = control().live;
    control() = TestFormatControl{};
    control().live = live;
}

TestExporter::TestExporter(std::int32_t formatIndex, const QPEFormatInitInfo* initInfo, std::uint16_t interfaceVersion,
                           std::uint32_t hostVersion)
    : RTFBaseExporter(interfaceVersion, hostVersion, initInfo)
{
    ++control().live;
    control().formatIndex = formatIndex;
}

TestExporter::~TestExporter()
{
    --control().live;
}

Status TestExporter::record(std::string call)
{
    // Stored before raise runs, so a call that ends in an exception is still on record. In that
    // case the answer below is not returned.
    control().lastCall = std::move(call);
    if (control().raise)
        control().raise();
    return control().answer;
}

Status TestExporter::initFormat(const void* formatOptions, DEVMODEW* devMode)
{
    control().formatOptions = formatOptions;
    control().devMode = devMode;
    control().prompt = getPromptForOptions();
    // Initialisation has its own status and bypasses record, so it can fail separately from the
    // other operations and leaves lastCall alone.
    return control().initializeStatus;
}

void TestExporter::termFormat()
{
    ++control().termFormatCalls;
}

Status TestExporter::startJob(const QPEJobInfo* jobInfo)
{
    // A null job is recorded as "startJob 0", so a test can tell that null was passed on.
    return record("startJob " + std::to_string(jobInfo ? jobInfo->structSize : 0));
}

Status TestExporter::endJob()
{
    return record("endJob");
}

Status TestExporter::processRecord(std::uint16_t recordKind, std::uint32_t recordValue)
{
    return record("processRecord " + std::to_string(recordKind) + " " + std::to_string(recordValue));
}

std::uint16_t TestExporter::getPageN()
{
    // The result is a page number, so the status is dropped here. An exception from raise still
    // gets out.
    record("getPageN");
    return 42;
}

Status TestExporter::pageNeeded(std::uint32_t pageNumber, std::uint32_t* needed)
{
    // Written before the call is recorded, so the caller sees 1 even when the answer is a failure.
    if (needed)
        *needed = 1;
    return record("pageNeeded " + std::to_string(pageNumber));
}

std::uint16_t TestExporter::getNPageRanges()
{
    record("getNPageRanges");
    return 1;
}

Status TestExporter::getNthPageRange(std::uint16_t n, std::uint32_t* firstPage, std::uint32_t* lastPage)
{
    *firstPage = 3;
    *lastPage = 8;
    return record("getNthPageRange " + std::to_string(n));
}

Status TestExporter::processPage(std::uint32_t pageNumber, std::uint32_t isLastPage, const wchar_t* pageFile)
{
    // Only the first character of the name is kept, as a number: page 7, last flag 1 and a name
    // starting with 'a' give "processPage 7 1 97". A null name gives 0.
    return record("processPage " + std::to_string(pageNumber) + " " + std::to_string(isLastPage) + " " +
                  std::to_string(pageFile ? pageFile[0] : 0));
}

Status TestExporter::processMemPage(std::uint32_t pageNumber, std::uint32_t isLastPage, const void* pageData,
                                    std::uint32_t pageSize)
{
    // Records the first byte of the data, not the whole page. It is read whenever the pointer is
    // not null, whatever the size says, so a test must supply at least one byte.
    return record("processMemPage " + std::to_string(pageNumber) + " " + std::to_string(isLastPage) + " " +
                  std::to_string(pageData ? *static_cast<const unsigned char*>(pageData) : 0) + " " +
                  std::to_string(pageSize));
}

const wchar_t* TestExporter::getErrorText()
{
    record("getErrorText");
    return L"test error";
}

Status TestExporter::encodeFormatOptions(void** outOptions, std::uint16_t* outSize)
{
    *outOptions = nullptr;
    *outSize = 24;
    // The size of 24 beside a null block shows that both outputs are handed through, with nothing
    // to free.
    return record("encodeFormatOptions");
}

Status TestExporter::decodeFormatOptions(void** outOptions)
{
    *outOptions = nullptr;
    return record("decodeFormatOptions");
}

} // namespace qpe::testing

// The module's bindings, for this test program.
namespace qpe {

namespace {

Status createTestExporter(std::int32_t formatIndex, HMODULE module, const QPEFormatInitInfo* initInfo,
                          std::uint16_t interfaceVersion, std::uint32_t hostVersion, RTFBaseExporter** out)
{
    // The arguments are noted before the status is checked, so they can be inspected after a
    // refused creation too. In that case no exporter is made and the output stays as it was.
    // Otherwise the caller receives a new object that it has to destroy.
    auto& control = testing::control();
    control.module = module;
    control.interfaceVersion = interfaceVersion;
    control.hostVersion = hostVersion;
    control.initInfo = initInfo;
    if (!succeeded(control.createStatus))
        return control.createStatus;
    *out = new testing::TestExporter(formatIndex, initInfo, interfaceVersion, hostVersion);
    return Status::ok;
}

// Each factory fixes its own format index, which lets a test see which binding was chosen. The
// second module and the window are not recorded.
Status createExact(HMODULE module, HMODULE, HWND, const QPEFormatInitInfo* initInfo, std::uint16_t interfaceVersion,
                   std::uint32_t hostVersion, RTFBaseExporter** out)
{
    return createTestExporter(0, module, initInfo, interfaceVersion, hostVersion, out);
}

Status createEditable(HMODULE module, HMODULE, HWND, const QPEFormatInitInfo* initInfo, std::uint16_t interfaceVersion,
                      std::uint32_t hostVersion, RTFBaseExporter** out)
{
    return createTestExporter(1, module, initInfo, interfaceVersion, hostVersion, out);
}

Status initialize(RTFBaseExporter& exporter, const void* formatOptions, DEVMODEW* devMode, const QPEFormatInitInfo*)
{
    return exporter.initFormat(formatOptions, devMode);
}

void readSettings(RTFBaseExporter&)
{
    ++testing::control().settingsReads;
}

// Both formats can read settings here, so that the tests see which one the module lets read them.
constexpr FormatBinding kBindings[2] = {{createExact, initialize, readSettings},
                                        {createEditable, initialize, readSettings}};

} // namespace

const FormatBinding* formatBinding(std::int32_t formatIndex)
{
    // The range tests must come first because they guard the array access. A format switched off
    // in the control looks the same to the caller as an index out of range.
    if (formatIndex < 0 || formatIndex > 1 || !testing::control().available[formatIndex])
        return nullptr;
    return &kBindings[formatIndex];
}

} // namespace qpe
