// The narrow exports of the built module, loaded by name with the stand-in modellers registered: both formats give
// the same document through them as through the wide exports.

#include "capture_job.h"
#include "import_patch.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <qpe/exports.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The narrow host's job record, keeping what the write callback receives.
struct NarrowCapture
{
    NarrowCapture()
    {
        info.structSize = sizeof info;
        info.context = this;
        info.outputCallback = [](void* context, std::uint32_t, std::uint16_t length, std::uint16_t* written,
                                 const void* data) -> std::uint32_t {
            static_cast<NarrowCapture*>(context)->bytes.append(static_cast<const char*>(data), length);
            *written = length;
            return 0;
        };
    }
    QPEJobInfoA info{};
    std::string bytes;
};

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// While it lives, the module's n-th call of malloc (counted from 1) finds no memory.
class FailingMalloc
{
public:
    FailingMalloc(HMODULE module, int failAt)
        : patch_(module, "msvcrt.dll", "malloc", reinterpret_cast<void*>(&failingMalloc))
    {
        runtimeMalloc = reinterpret_cast<void* (*)(std::size_t)>(patch_.original());
        countdown = failAt;
    }
    ~FailingMalloc() { countdown = 0; }
    FailingMalloc(const FailingMalloc&) = delete;
    FailingMalloc& operator=(const FailingMalloc&) = delete;

private:
    static void* __cdecl failingMalloc(std::size_t size)
    {
        if (countdown > 0 && --countdown == 0)
            return nullptr;
        return runtimeMalloc(size);
    }

    static inline void* (*runtimeMalloc)(std::size_t) = nullptr;
    static inline int countdown = 0;
    qpe::test::ImportPatch patch_;
};

class NarrowModuleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { module = LoadLibraryW(L"rtfexport.dll"); }
    void SetUp() override
    {
        ASSERT_NE(module, nullptr);
        ASSERT_EQ(find<PFN_QPEInitializeW>("QPEInitializeW")(0x0900), 0u);
    }
    void TearDown() override { find<PFN_QPETerminateW>("QPETerminateW")(); }

    template <typename Function>
    static Function find(const char* name)
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }

    // A narrow page-exact handle made with an options record, so that no dialog is shown.
    static void initPageExact(QPEExportHandle& handle)
    {
        QPEFormatInitInfoA info{};
        info.structSize = sizeof info;
        const QPERTFOptions options{1};
        QPEFileTypeListA* fileTypes = nullptr;
        ASSERT_EQ(
            find<PFN_QPEInitExportFormat>("QPEInitExportFormat")(nullptr, &info, 0, &options, &handle, &fileTypes), 0u);
    }
    static std::filesystem::path pages() { return std::filesystem::path(QPE_SAMPLES_DIR) / L"listing"; }
    static std::vector<std::filesystem::path> pageFiles()
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(pages()))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    // The document of every page through the wide exports.
    std::string exportWide(std::uint32_t format, const wchar_t* title)
    {
        QPEFormatInitInfo info{};
        info.structSize = sizeof info;
        info.documentTitle = const_cast<wchar_t*>(title);
        DEVMODEW devMode{};
        devMode.dmSize = sizeof devMode;
        devMode.dmFields = DM_ORIENTATION;
        devMode.dmOrientation = DMORIENT_LANDSCAPE;
        info.devMode = &devMode;
        QPEExportHandle handle = nullptr;
        QPEFileTypeList* fileTypes = nullptr;
        EXPECT_EQ(find<PFN_QPEInitExportFormatW>("QPEInitExportFormatW")(nullptr, &info, format, nullptr, &handle,
                                                                         &fileTypes),
                  0u);
        qpe::test::CapturingJob job;
        EXPECT_EQ(find<PFN_QPEStartJobW>("QPEStartJobW")(handle, job.info()), 0u);
        const auto files = pageFiles();
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string page = readFile(files[i]);
            EXPECT_EQ(find<PFN_QPEProcessMemPageW>("QPEProcessMemPageW")(handle, i + 1, i + 1 == files.size(),
                                                                         page.data(), page.size()),
                      0u);
        }
        EXPECT_EQ(find<PFN_QPEEndJobW>("QPEEndJobW")(handle), 0u);
        EXPECT_EQ(find<PFN_QPETermExportFormatW>("QPETermExportFormatW")(handle, 0), 0u);
        return job.bytes;
    }

    // The same through the narrow exports; the page-exact format takes every other page as a file.
    std::string exportNarrow(std::uint32_t format, const char* title)
    {
        QPEFormatInitInfoA info{};
        info.structSize = sizeof info;
        info.documentTitle = const_cast<char*>(title);
        DEVMODEA devMode{};
        devMode.dmSize = sizeof devMode;
        devMode.dmFields = DM_ORIENTATION;
        devMode.dmOrientation = DMORIENT_LANDSCAPE;
        info.devMode = &devMode;
        QPEExportHandle handle = nullptr;
        QPEFileTypeListA* fileTypes = nullptr;
        EXPECT_EQ(
            find<PFN_QPEInitExportFormat>("QPEInitExportFormat")(nullptr, &info, format, nullptr, &handle, &fileTypes),
            0u);
        EXPECT_NE(fileTypes, nullptr);
        if (fileTypes && fileTypes->count == 1) {
            EXPECT_STREQ(fileTypes->fileTypes[0]->filterPattern, "*.rtf");
        }
        EXPECT_EQ(find<PFN_QPEStartJob>("QPEStartJob")(handle, nullptr), 5u);
        NarrowCapture job;
        EXPECT_EQ(find<PFN_QPEStartJob>("QPEStartJob")(handle, &job.info), 0u);
        const auto files = pageFiles();
        for (std::size_t i = 0; i < files.size(); ++i) {
            const bool last = i + 1 == files.size();
            if (format == 0 && i % 2 == 0) {
                const std::string path = files[i].string();
                EXPECT_EQ(find<PFN_QPEProcessPage>("QPEProcessPage")(handle, i + 1, last, path.c_str()), 0u);
            } else {
                const std::string page = readFile(files[i]);
                EXPECT_EQ(
                    find<PFN_QPEProcessMemPage>("QPEProcessMemPage")(handle, i + 1, last, page.data(), page.size()),
                    0u);
            }
        }
        EXPECT_EQ(find<PFN_QPEEndJob>("QPEEndJob")(handle), 0u);
        EXPECT_EQ(find<PFN_QPETermExportFormat>("QPETermExportFormat")(handle, 0), 0u);
        return job.bytes;
    }

    static HMODULE module;
};

HMODULE NarrowModuleTest::module = nullptr;

TEST_F(NarrowModuleTest, BothFormatsGiveTheSameBytesThroughTheNarrowExports)
{
    for (const std::uint32_t format : {0u, 1u}) {
        const std::string wide = exportWide(format, L"Bestands\u00FCbersicht");
        const std::string narrow = exportNarrow(format, "Bestands\xFC"
                                                        "bersicht");
        ASSERT_EQ(wide.rfind("{\\rtf1", 0), 0u) << format;
        EXPECT_NE(wide.find("\\landscape"), std::string::npos) << format;
        EXPECT_EQ(narrow, wide) << format;
    }
}

TEST_F(NarrowModuleTest, ANullHandleIsAnsweredAsTheWideExportsAnswerIt)
{
    EXPECT_EQ(find<PFN_QPEStartJob>("QPEStartJob")(nullptr, nullptr), 5u);
    EXPECT_EQ(find<PFN_QPEEndJob>("QPEEndJob")(nullptr), find<PFN_QPEEndJobW>("QPEEndJobW")(nullptr));
    EXPECT_EQ(find<PFN_QPEGetNPageRanges>("QPEGetNPageRanges")(nullptr), 0);
    EXPECT_EQ(find<PFN_QPEGetErrorText>("QPEGetErrorText")(nullptr), nullptr);
    EXPECT_EQ(find<PFN_QPETermExportFormat>("QPETermExportFormat")(nullptr, 0), 0u);
}

TEST_F(NarrowModuleTest, TheNarrowFormatListTakesTheCapabilitiesOfAnInitialisedFormat)
{
    QPEExportHandle handle = nullptr;
    ASSERT_NO_FATAL_FAILURE(initPageExact(handle));
    const auto wideList = find<PFN_QPEGetExportFormatsExW>("QPEGetExportFormatsExW")(1031);
    const auto narrowList = find<PFN_QPEGetExportFormatsEx>("QPEGetExportFormatsEx")(1031);
    EXPECT_EQ(narrowList->formats[1]->capabilityFlags, wideList->formats[1]->capabilityFlags);
    EXPECT_EQ(find<PFN_QPETermExportFormat>("QPETermExportFormat")(handle, 0), 0u);
}

TEST_F(NarrowModuleTest, MemoryThatTheBridgeCannotHaveIsOutOfMemoryAsInTheWideExports)
{
    QPEExportHandle handle = nullptr;
    ASSERT_NO_FATAL_FAILURE(initPageExact(handle));
    NarrowCapture job;
    // The wide job record is the bridge's first block in a start, and the page file's wide name its first in a page.
    {
        const FailingMalloc failing(module, 1);
        EXPECT_EQ(find<PFN_QPEStartJob>("QPEStartJob")(handle, &job.info), 2u);
    }
    {
        const FailingMalloc failing(module, 1);
        EXPECT_EQ(find<PFN_QPEProcessPage>("QPEProcessPage")(handle, 1, 1, "page.epf"), 2u);
    }
    EXPECT_EQ(find<PFN_QPETermExportFormat>("QPETermExportFormat")(handle, 0), 0u);
}

} // namespace
