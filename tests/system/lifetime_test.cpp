// A server may load the module for each export and free it afterwards: the module and both outside components are
// loaded, used and freed again and again in one process, which must keep its TLS slots and its memory.

#include "census.h"
#include "footprint.h"
#include "module_driver.h"

#include "foundation/owners.h"

#include <qpe/linemodel.h>
#include <qpe/pagemodel.h>
#include <qpe/probe.h>
#include <qpe/resmgr.h>

#include <gtest/gtest.h>

#include <wrl/client.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qpe::test {
namespace {

using Microsoft::WRL::ComPtr;

constexpr int kCycles = 2000;

const std::vector<std::string>& InvoicePages()
{
    // The invoice has a JPEG logo, which the page-exact writer has the exact modeller render.
    static const std::vector<std::string> pages = {
        ReadWholeFile(std::filesystem::path(QPE_SAMPLES_DIR) / "invoice" / "page-1.epf")};
    return pages;
}

template <typename Function>
Function Export(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TEST(ModuleLifetime, ModuleLoadedInitialisedUsedAndFreedAgainAndAgain)
{
    ExpectFootprintHolds("rtfexport.dll", CyclesToRun(kCycles), [] {
        {
            const ExportModule module;
            for (const auto format : {kExact, kEditable}) {
                const auto outcome = module.run({.format = format, .pages = InvoicePages()});
                ASSERT_EQ(outcome.status, 0u) << outcome.failedCall;
                ASSERT_FALSE(outcome.bytes.empty());
            }
        }
        // Really gone, not kept in memory.
        ASSERT_EQ(GetModuleHandleW(L"rtfexport.dll"), nullptr);
    });
}

// Freeing the module shuts its loggers down, also those of handles that the host never terminated.
TEST(ModuleLifetime, FreeingTheModuleClosesTheLogsItStillHolds)
{
    const auto logs = UsePrivateTemporaryFolder() / L"logs";
    std::filesystem::create_directories(logs);
    const auto ini = logs.parent_path() / L"rtf_log.ini";
    std::ofstream(ini) << "[QPLogger]\r\nisEnabled=1\r\nlogFolder=" << logs.string() << "\\\r\n";
    SetEnvironmentVariableW(L"RTF_LOG_INI", ini.c_str());
    {
        const UniqueModule module(LoadLibraryW(L"rtfexport.dll"));
        SetEnvironmentVariableW(L"RTF_LOG_INI", nullptr);
        ASSERT_TRUE(module);
        const auto initialize = Export<PFN_QPEInitializeW>(module.get(), "QPEInitializeW");
        const auto initFormat = Export<PFN_QPEInitExportFormatW>(module.get(), "QPEInitExportFormatW");
        ASSERT_TRUE(initialize && initFormat);
        ASSERT_EQ(initialize(0x0900), 0u);
        QPEFormatInitInfo info{};
        info.structSize = sizeof info;
        QPERTFEditableOptions options{};
        options.version = 1;
        QPEExportHandle handle = nullptr;
        QPEFileTypeList* fileTypes = nullptr;
        ASSERT_EQ(initFormat(nullptr, &info, kEditable, &options, &handle, &fileTypes), 0u);
    }
    ASSERT_EQ(GetModuleHandleW(L"rtfexport.dll"), nullptr);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(logs))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string log = ReadWholeFile(files.front());
    EXPECT_EQ(log.rfind("Started logger at ", 0), 0u) << log;
    EXPECT_NE(log.find("\r\nClosing logger at "), std::string::npos) << log;
}

template <typename Interface>
ComPtr<Interface> Create(HMODULE server, REFCLSID id)
{
    using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    ComPtr<IClassFactory> factory;
    ComPtr<Interface> object;
    const auto getClassObject = Export<GetClassObject>(server, "DllGetClassObject");
    EXPECT_NE(getClassObject, nullptr);
    if (getClassObject && SUCCEEDED(getClassObject(id, IID_PPV_ARGS(&factory)))) {
        EXPECT_HRESULT_SUCCEEDED(factory->CreateInstance(nullptr, IID_PPV_ARGS(&object)));
    }
    return object;
}

TEST(ModuleLifetime, ModellersLoadedUsedAndFreedAgainAndAgain)
{
    using CanUnloadNow = HRESULT(WINAPI*)();
    ExpectFootprintHolds("pagemodellers.dll", CyclesToRun(kCycles), [] {
        const UniqueModule server(LoadLibraryW(L"pagemodellers.dll"));
        ASSERT_TRUE(server);
        {
            const auto exact = Create<IExactModeller2>(server.get(), CLSID_ExactModeller);
            const auto line = Create<ILineModeller>(server.get(), CLSID_LineModeller);
            const auto probe = Create<ICapabilityProbe>(server.get(), CLSID_CapabilityProbe);
            ASSERT_TRUE(exact && line && probe);
            const std::string& page = InvoicePages().front();
            auto size = static_cast<std::int32_t>(page.size());
            ASSERT_HRESULT_SUCCEEDED(exact->loadPageFromMemory(page.data(), &size));
            std::uint32_t areas = QPE_PAGE_AREA_FLAGS_ALL;
            ASSERT_HRESULT_SUCCEEDED(line->buildLineModel(exact.Get(), QPE_BUILD_ALL, &areas));
            // The invoice's logo, the first object of its header, rendered as a bitmap.
            ComPtr<IPageContents> contents;
            ComPtr<IPageArea> header;
            ComPtr<IPageObject> logo;
            ComPtr<IPagePicture> picture;
            ASSERT_HRESULT_SUCCEEDED(exact->getPageContents(&contents));
            ASSERT_HRESULT_SUCCEEDED(contents->getArea(0, &header));
            ASSERT_HRESULT_SUCCEEDED(header->getObject(0, &logo));
            ASSERT_HRESULT_SUCCEEDED(logo.As(&picture));
            SAFEARRAY* bitmap = nullptr;
            ASSERT_HRESULT_SUCCEEDED(picture->getData(QPE_PICTURE_DIB, &bitmap));
            const UniqueSafeArray bitmapOwner(bitmap);
            ASSERT_TRUE(bitmapOwner);
        }
        const auto canUnloadNow = Export<CanUnloadNow>(server.get(), "DllCanUnloadNow");
        ASSERT_NE(canUnloadNow, nullptr);
        ASSERT_EQ(canUnloadNow(), S_OK);
    });
}

TEST(ModuleLifetime, LocaleLibraryLoadedUsedAndFreedAgainAndAgain)
{
    using InitSession = decltype(&RMInitResMgrSession);
    using LoadString = decltype(&RMLoadString);
    using TermSession = decltype(&RMTermResMgrSession);
    // The module's strings, read from its file without running its code.
    const UniqueModule strings(LoadLibraryExW(L"rtfexport.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(strings);
    ExpectFootprintHolds("qzlocale-1-0.dll", CyclesToRun(kCycles), [&] {
        const UniqueModule library(LoadLibraryW(L"qzlocale-1-0.dll"));
        ASSERT_TRUE(library);
        const auto init = Export<InitSession>(library.get(), "RMInitResMgrSession");
        const auto load = Export<LoadString>(library.get(), "RMLoadString");
        const auto term = Export<TermSession>(library.get(), "RMTermResMgrSession");
        ASSERT_TRUE(init && load && term);
        const RMSession session = init(strings.get(), nullptr, nullptr, 1);
        ASSERT_NE(session, nullptr);
        wchar_t name[256] = {};
        // String 2 is the name of the page-exact format.
        EXPECT_GT(load(session, 0x400, 2, name, 256), 0);
        term(session);
    });
}

} // namespace
} // namespace qpe::test
