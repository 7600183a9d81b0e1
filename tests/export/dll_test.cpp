// The built module as a host meets it: loaded by name, its exports found by name.

#include "capture_job.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <qpe/exports.h>
#include <set>
#include <string>
#include <windows.h>

namespace {

// What the module exports: its own exports and those of the narrow bridge, and nothing else.
const std::set<std::string> kModuleExports = {"DllEntry",
                                              "QPEInitializeW",
                                              "QPEInitialize",
                                              "QPETerminateW",
                                              "QPETerminate",
                                              "QPEGetVersionW",
                                              "QPEGetVersion",
                                              "InitPerThread",
                                              "InitPerThreadW",
                                              "UninitPerThread",
                                              "UninitPerThreadW",
                                              "IsThreadSafe",
                                              "IsThreadSafeW",
                                              "QPEGetExportFormatsExW",
                                              "QPEGetExportFormatsW",
                                              "QPEGetExportFormatsEx",
                                              "QPEGetExportFormats",
                                              "QPEGetContentTypeW",
                                              "QPEGetContentType",
                                              "QPEInitExportFormatW",
                                              "QPETermExportFormatW",
                                              "QPEStartJobW",
                                              "QPEEndJobW",
                                              "QPEProcessRecordW",
                                              "QPEGetPageNW",
                                              "QPEPageNeededW",
                                              "QPEGetNPageRangesW",
                                              "QPEGetNthPageRangeW",
                                              "QPEProcessPageW",
                                              "QPEProcessMemPageW",
                                              "QPEGetErrorTextW",
                                              "QPEEncodeFormatOptionsW",
                                              "QPEDecodeFormatOptionsW",
                                              "QPEFreeFormatOptionsW",
                                              "QPEFreeFormatOptions",
                                              "QPEA2WFormatOptions",
                                              "QPEW2AFormatOptions",
                                              "QPSerializeOptions",
                                              "QPEOptionsToString",
                                              "QPEStringToOptions"};
// Narrow exports that the module may have but need not: the export test requires each name of
// kModuleExports, yet takes these only as permitted. A new export has to be entered in one of the
// two sets, or the test fails on its name.
const std::set<std::string> kBridgeExports = {
    "QPEInitExportFormat",    "QPETermExportFormat",   "QPEStartJob",       "QPEEndJob",
    "QPEProcessRecord",       "QPEGetPageN",           "QPEPageNeeded",     "QPEGetNPageRanges",
    "QPEGetNthPageRange",     "QPEProcessPage",        "QPEProcessMemPage", "QPEGetErrorText",
    "QPEEncodeFormatOptions", "QPEDecodeFormatOptions"};

// Reads the PE headers of a module as the loader has mapped it. In that layout a relative virtual
// address is simply an offset from the base; in a file read flat from disk the sections lie
// elsewhere and the same arithmetic would give wrong places. The object holds no reference to the
// module, so it must not be used after FreeLibrary.
class ModuleImage
{
public:
    // For a module loaded for execution, the HMODULE is the address at which the image begins, so
    // no lookup is needed.
    explicit ModuleImage(HMODULE module) : base_(reinterpret_cast<const BYTE*>(module)) {}

    // Collects the names in the export name table. A function exported by ordinal alone has no
    // entry there and does not show up. The names are copied into strings, so the set stays usable
    // after the module is unloaded.
    std::set<std::string> exportNames() const
    {
        std::set<std::string> names;
        const auto* exports = at<IMAGE_EXPORT_DIRECTORY>(directory(IMAGE_DIRECTORY_ENTRY_EXPORT).VirtualAddress);
        const auto* nameRvas = at<DWORD>(exports->AddressOfNames);
        for (DWORD i = 0; i < exports->NumberOfNames; ++i)
            names.insert(at<char>(nameRvas[i]));
        return names;
    }

    // Gathers the DLL names of both the ordinary and the delay-load import tables, since a delayed
    // dependency would not be noticed by loading the module. Names keep the spelling of the image;
    // the same spelling in both tables gives one entry.
    std::set<std::string> importedModules() const
    {
        std::set<std::string> names;
        for (const auto entry : {IMAGE_DIRECTORY_ENTRY_IMPORT, IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT}) {
            const auto& dir = directory(entry);
            // A module without such a table has address 0 here. Going on would make at(0) point to
            // the DOS header and read it as import descriptors.
            if (!dir.VirtualAddress)
                continue;
            if (entry == IMAGE_DIRECTORY_ENTRY_IMPORT) {
                // The table carries no count; a zeroed descriptor ends it, which is why the loop
                // tests the name's address. The delay-load table below ends the same way but has
                // descriptors of another layout.
                for (const auto* d = at<IMAGE_IMPORT_DESCRIPTOR>(dir.VirtualAddress); d->Name; ++d)
                    names.insert(at<char>(d->Name));
            } else {
                for (const auto* d = at<IMAGE_DELAYLOAD_DESCRIPTOR>(dir.VirtualAddress); d->DllNameRVA; ++d)
                    names.insert(at<char>(d->DllNameRVA));
            }
        }
        return names;
    }

private:
    // Turns a relative virtual address into a pointer: with a base of 0x180000000, address 0x1000
    // becomes 0x180001000. Nothing checks the range or the type, so T must be what the image
    // really holds there.
    template <typename T>
    const T* at(DWORD rva) const
    {
        return reinterpret_cast<const T*>(base_ + rva);
    }
    // Finds a data directory by way of the DOS header, whose e_lfanew gives the offset of the NT
    // headers. The 64-bit structure is named outright because the directories start at another
    // offset in a 32-bit optional header, so this fits 64-bit modules only.
    const IMAGE_DATA_DIRECTORY& directory(int entry) const
    {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base_);
        const auto* nt = at<IMAGE_NT_HEADERS64>(dos->e_lfanew);
        return nt->OptionalHeader.DataDirectory[entry];
    }
    const BYTE* base_;
};

// Loads the module once for the whole suite and shares the handle between the tests. What the
// module keeps, such as its cached format lists, therefore lasts from one test to the next, and a
// test that needs a fresh list must ask for a locale not used before.
class ModuleTest : public ::testing::Test
{
protected:
    // Logging is configured when the module is loaded, from the file that the environment names.
    static void SetUpTestSuite()
    {
        // Files left from an earlier run would let the later check for a non-empty log folder
        // succeed without any logging.
        std::filesystem::remove_all(logFolder());
        std::filesystem::create_directories(logFolder());
        const auto ini = logFolder().parent_path() / L"rtfexport-module-tests.ini";
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the module is loaded and reads it.
        std::ofstream(ini) << "[QPLogger]\nisEnabled=1\nlogFolder=" << logFolder().string() << "\\\n";
        // Has to come before LoadLibraryW, because the variable is looked at during loading; set
        // afterwards, it would leave the logging test with an empty folder.
        SetEnvironmentVariableW(L"RTF_LOG_INI", ini.c_str());
        // A failure is not reported here: the null handle stays, and SetUp then fails each test.
        module = LoadLibraryW(L"rtfexport.dll");
    }
    // Unloads the module before deleting the folder, since Windows may refuse to delete a log file
    // that is still open. The overloads with an error code keep a failed clean-up from throwing.
    static void TearDownTestSuite()
    {
        if (module)
            FreeLibrary(module);
        module = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(logFolder(), ignored);
        std::filesystem::remove(logFolder().parent_path() / L"rtfexport-module-tests.ini", ignored);
    }
    // Gives the same path on each call. The configuration file is placed beside this folder and
    // not in it, so that it cannot make the folder look non-empty to the logging test.
    static std::filesystem::path logFolder()
    {
        return std::filesystem::temp_directory_path() / L"rtfexport-module-tests-log";
    }
    // A fatal failure in SetUp keeps the test body from running, so the bodies use the handle
    // without checking it again.
    void SetUp() override { ASSERT_NE(module, nullptr); }

    // Looks up an export and gives null when the name is missing. The caller chooses the function
    // type and nothing compares it with the export, so type and name must be kept in step. The
    // step through void* avoids a compiler warning about casting between unrelated function types.
    template <typename Function>
    static Function find(const char* name)
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }

    static HMODULE module;
};

HMODULE ModuleTest::module = nullptr;

TEST_F(ModuleTest, ExportsItsFunctionsAndNothingElse)
{
    const auto names = ModuleImage(module).exportNames();
    for (const auto& name : kModuleExports)
        EXPECT_TRUE(names.count(name)) << name;
    for (const auto& name : names)
        EXPECT_TRUE(kModuleExports.count(name) || kBridgeExports.count(name)) << name;
}

// Fails when the module comes to depend on a DLL that is neither in the Windows system directory
// nor the one exception, for example a library that merely lies beside the test program.
TEST_F(ModuleTest, ImportsOnlyWindowsAndTheResourceManager)
{
    wchar_t system[MAX_PATH];
    ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
    for (const auto& name : ModuleImage(module).importedModules()) {
        // Import names can be spelled in any case, so the comparison uses a lower-case copy. The
        // original name serves for the file lookup, where Windows ignores case. The lambda takes
        // unsigned char because tolower is undefined for negative values.
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "qzlocale-1-0.dll")
            continue;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(system) / name)) << name;
    }
}

TEST_F(ModuleTest, ServesTheFormatNamesFromItsOwnResources)
{
    const auto initialize = find<PFN_QPEInitializeW>("QPEInitializeW");
    const auto terminate = find<PFN_QPETerminateW>("QPETerminateW");
    const auto formats = find<PFN_QPEGetExportFormatsExW>("QPEGetExportFormatsExW");
    const auto narrowFormats = find<PFN_QPEGetExportFormatsEx>("QPEGetExportFormatsEx");
    const auto version = find<PFN_QPEGetVersion>("QPEGetVersion");
    ASSERT_TRUE(initialize && terminate && formats && narrowFormats && version);
    // Asked before initialize on purpose or not, the version does not depend on an open session.
    EXPECT_EQ(version(), 0x0800);
    // This program has no string table: the names can only come from the module's.
    ASSERT_EQ(initialize(0x0900), 0u);
    const QPEExportFormatList* list = formats(1033);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->formats[1]->name, L"Rich Text Format (RTF)");
    EXPECT_STREQ(list->formats[0]->name, L"Microsoft Word - Editable(RTF)");
    // The narrow list has the same order as the wide one: the editable format at 0, the page-exact
    // format at 1.
    EXPECT_STREQ(narrowFormats(1033)->formats[1]->name, "Rich Text Format (RTF)");
    EXPECT_EQ(terminate(), 0u);
}

TEST_F(ModuleTest, ThePageExactFormatRunsJobsThroughItsHandle)
{
    const auto initialize = find<PFN_QPEInitializeW>("QPEInitializeW");
    const auto terminate = find<PFN_QPETerminateW>("QPETerminateW");
    const auto formats = find<PFN_QPEGetExportFormatsExW>("QPEGetExportFormatsExW");
    const auto narrowFormats = find<PFN_QPEGetExportFormatsEx>("QPEGetExportFormatsEx");
    const auto initFormat = find<PFN_QPEInitExportFormatW>("QPEInitExportFormatW");
    const auto termFormat = find<PFN_QPETermExportFormatW>("QPETermExportFormatW");
    const auto startJob = find<PFN_QPEStartJobW>("QPEStartJobW");
    const auto endJob = find<PFN_QPEEndJobW>("QPEEndJobW");
    const auto processPage = find<PFN_QPEProcessPageW>("QPEProcessPageW");
    const auto processMemPage = find<PFN_QPEProcessMemPageW>("QPEProcessMemPageW");
    ASSERT_EQ(initialize(0x0900), 0u);

    QPEFormatInitInfo info{};
    info.structSize = sizeof(info);
    const QPERTFOptions options{1};
    QPEExportHandle handle = nullptr;
    QPEFileTypeList* fileTypes = nullptr;
    // The third argument is the format index, which runs opposite to the list positions: index 0
    // is the page-exact format, found at formats[1].
    ASSERT_EQ(initFormat(nullptr, &info, 0, &options, &handle, &fileTypes), 0u);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(fileTypes, nullptr);
    ASSERT_EQ(fileTypes->count, 1);
    EXPECT_STREQ(fileTypes->fileTypes[0]->dialogTitle, L"Choose export file");
    // The capability probe is registered with the modellers: lists made from now on show it, the narrow one not
    // before a narrow initialisation.
    EXPECT_EQ(formats(5121)->formats[1]->capabilityFlags, 0x0168);
    // The wide value is 0x0148 with the bit 0x0020 added, the narrow one is still the base. No
    // other test here asks for locale 5121, so neither list can be one cached earlier.
    EXPECT_EQ(narrowFormats(5121)->formats[1]->capabilityFlags, 0x0148);

    // Ending a job before one was started is answered with 5 and leaves the handle usable, as the
    // job that follows shows.
    EXPECT_EQ(endJob(handle), 5u);
    const std::wstring pagePath = std::wstring(QPE_SAMPLES_DIR) + L"/invoice/page-1.epf";
    qpe::test::CapturingJob fromFile;
    ASSERT_EQ(startJob(handle, fromFile.info()), 0u);
    ASSERT_EQ(processPage(handle, 1, 1, pagePath.c_str()), 0u);
    ASSERT_EQ(endJob(handle), 0u);
    // With position 0, rfind can match only at the very start, so this is a "starts with" test
    // that does not search the whole document.
    EXPECT_EQ(fromFile.bytes.rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(fromFile.bytes.back(), '}');

    // A second job on the same handle, with the page in memory, makes the same document.
    std::ifstream file(std::filesystem::path(pagePath), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An ifstream that cannot open its file does not throw; it would just give an empty page. This
    // stops the test there.
    ASSERT_FALSE(page.empty());
    qpe::test::CapturingJob fromMemory;
    ASSERT_EQ(startJob(handle, fromMemory.info()), 0u);
    ASSERT_EQ(processMemPage(handle, 1, 1, page.data(), static_cast<std::uint32_t>(page.size())), 0u);
    ASSERT_EQ(endJob(handle), 0u);
    // Equality byte for byte also means that nothing carries over from the first job and nothing
    // in the output varies from run to run, such as a time.
    EXPECT_EQ(fromMemory.bytes, fromFile.bytes);

    EXPECT_EQ(termFormat(handle, 0), 0u);
    EXPECT_EQ(terminate(), 0u);
}

TEST_F(ModuleTest, TheEditableFormatRunsJobsAndLogsWhereTheEnvironmentSays)
{
    const auto initialize = find<PFN_QPEInitializeW>("QPEInitializeW");
    const auto terminate = find<PFN_QPETerminateW>("QPETerminateW");
    const auto initFormat = find<PFN_QPEInitExportFormatW>("QPEInitExportFormatW");
    const auto termFormat = find<PFN_QPETermExportFormatW>("QPETermExportFormatW");
    const auto startJob = find<PFN_QPEStartJobW>("QPEStartJobW");
    const auto endJob = find<PFN_QPEEndJobW>("QPEEndJobW");
    const auto processPage = find<PFN_QPEProcessPageW>("QPEProcessPageW");
    const auto processMemPage = find<PFN_QPEProcessMemPageW>("QPEProcessMemPageW");
    const auto getPageN = find<PFN_QPEGetPageNW>("QPEGetPageNW");
    ASSERT_EQ(initialize(0x0900), 0u);

    QPEFormatInitInfo info{};
    info.structSize = sizeof(info);
    QPERTFEditableOptions options{};
    options.version = 1;
    QPEExportHandle handle = nullptr;
    QPEFileTypeList* fileTypes = nullptr;
    ASSERT_EQ(initFormat(nullptr, &info, 1, &options, &handle, &fileTypes), 0u);
    EXPECT_EQ(getPageN(handle), 1);
    // The configuration named by the environment switched logging on when the module was loaded.
    EXPECT_FALSE(std::filesystem::is_empty(logFolder()));

    std::ifstream file(std::filesystem::path(std::wstring(QPE_SAMPLES_DIR) + L"/invoice/page-1.epf"), std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string documents[2];
    // Both jobs run on one handle, so comparing the two documents shows whether the first job
    // leaves anything behind in the exporter.
    for (auto& document : documents) {
        qpe::test::CapturingJob job;
        ASSERT_EQ(startJob(handle, job.info()), 0u);
        // This format takes its pages only from memory.
        EXPECT_EQ(processPage(handle, 1, 1, L"page.epf"), 1u);
        // The refused call above does not spoil the job: the same page number is still accepted
        // from memory and the job ends normally.
        ASSERT_EQ(processMemPage(handle, 1, 1, page.data(), static_cast<std::uint32_t>(page.size())), 0u);
        ASSERT_EQ(endJob(handle), 0u);
        // Kept outside the loop because the capturing job is destroyed at the end of each round.
        document = job.bytes;
    }
    EXPECT_EQ(documents[0].rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(documents[1], documents[0]);
    EXPECT_EQ(termFormat(handle, 0), 0u);
    EXPECT_EQ(terminate(), 0u);
}

} // namespace
