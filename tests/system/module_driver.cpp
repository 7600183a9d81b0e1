/*
 * Drives rtfexport.dll through one export job at a time: init the format, start the job, hand over
 * the pages, end the job, terminate the format. Both run overloads lead to the template runIn,
 * which takes its record types, function types and export-name suffix from WideForm or NarrowForm,
 * so the two widths share one call order. The first failing call decides the status in the
 * JobOutcome, while page and end statuses are kept separately. Loading and initialising happen in
 * the ExportModule constructor, so a module that exists is ready to run jobs.
 */
#include "module_driver.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <type_traits>

namespace qpe::test {
namespace {

constexpr std::uint32_t kHostVersion = 0x0900;

// The records and exports of one character width.
struct WideForm
{
    using InitInfo = QPEFormatInitInfo;
    using JobInfo = QPEJobInfo;
    using FileTypes = QPEFileTypeList;
    using InitExportFormat = PFN_QPEInitExportFormatW;
    using TermExportFormat = PFN_QPETermExportFormatW;
    using StartJob = PFN_QPEStartJobW;
    using EndJob = PFN_QPEEndJobW;
    using ProcessMemPage = PFN_QPEProcessMemPageW;
    using GetErrorText = PFN_QPEGetErrorTextW;
    static constexpr const char* suffix = "W";
    static std::wstring wide(const wchar_t* text) { return text ? text : L""; }
};

struct NarrowForm
{
    using InitInfo = QPEFormatInitInfoA;
    using JobInfo = QPEJobInfoA;
    using FileTypes = QPEFileTypeListA;
    using InitExportFormat = PFN_QPEInitExportFormat;
    using TermExportFormat = PFN_QPETermExportFormat;
    using StartJob = PFN_QPEStartJob;
    using EndJob = PFN_QPEEndJob;
    using ProcessMemPage = PFN_QPEProcessMemPage;
    using GetErrorText = PFN_QPEGetErrorText;
    static constexpr const char* suffix = "";
    // Each char becomes a wchar_t by itself, without a code page, so ASCII text is what comes
    // through unchanged.
    static std::wstring wide(const char* text) { return text ? std::wstring(text, text + std::strlen(text)) : L""; }
};

} // namespace

ExportModule& ExportModule::get()
{
    static ExportModule module(ForTheProgram{});
    return module;
}

ExportModule::ExportModule(ForTheProgram) : ExportModule()
{
    // The destructor returns early for this instance, so the module stays loaded, without a
    // QPETerminateW call, until the process ends.
    freed_ = false;
}

ExportModule::ExportModule() : module_(LoadLibraryW(L"rtfexport.dll"))
{
    if (!module_)
        throw std::runtime_error("rtfexport.dll cannot be loaded");
    const auto initialize = find<PFN_QPEInitializeW>("QPEInitializeW");
    if (!initialize || initialize(kHostVersion) != 0) {
        // A constructor that throws gets no destructor call, so the library has to be released
        // here.
        FreeLibrary(module_);
        throw std::runtime_error("rtfexport.dll cannot be initialised");
    }
}

ExportModule::~ExportModule()
{
    if (!freed_)
        return;
    // Must come before FreeLibrary, since the function lives in the module. A module without this
    // export is simply freed.
    if (const auto terminate = find<PFN_QPETerminateW>("QPETerminateW"))
        terminate();
    FreeLibrary(module_);
}

JobOutcome ExportModule::run(const Job& job) const
{
    CapturingJob output;
    return run(job, output);
}

JobOutcome ExportModule::run(const Job& job, CapturingJob& output) const
{
    return job.width == Width::wide ? runIn<WideForm>(job, output) : runIn<NarrowForm>(job, output);
}

template <typename Form>
JobOutcome ExportModule::runIn(const Job& job, CapturingJob& output) const
{
    // The first argument is a null pointer that only carries the function type. With "QPEStartJob"
    // the wide form looks up "QPEStartJobW" and the narrow form "QPEStartJob". All lookups precede
    // the first call, so a missing export throws before there is a handle to close.
    const auto named = [&]<typename F>(F, const char* name) {
        const auto function = find<F>((std::string(name) + Form::suffix).c_str());
        if (!function)
            throw std::runtime_error(std::string("rtfexport.dll lacks ") + name);
        return function;
    };
    const auto initFormat = named(typename Form::InitExportFormat{}, "QPEInitExportFormat");
    const auto termFormat = named(typename Form::TermExportFormat{}, "QPETermExportFormat");
    const auto startJob = named(typename Form::StartJob{}, "QPEStartJob");
    const auto endJob = named(typename Form::EndJob{}, "QPEEndJob");
    const auto processMemPage = named(typename Form::ProcessMemPage{}, "QPEProcessMemPage");
    const auto errorText = named(typename Form::GetErrorText{}, "QPEGetErrorText");

    JobOutcome outcome;
    // Keeps the first failure but reports every one to the caller. If a page answers 5 and ending
    // the job then answers 7, status stays 5 and failedCall stays "page", while endStatus holds 7.
    const auto failed = [&](std::uint32_t status, const char* call) {
        if (status != 0 && outcome.status == 0) {
            outcome.status = status;
            outcome.failedCall = call;
        }
        return status != 0;
    };

    typename Form::InitInfo init{};
    init.structSize = sizeof init;
    // The job is const, so this copy supplies the writable buffer; it stays alive until after the
    // term call.
    std::wstring title = job.title;
    if constexpr (std::is_same_v<typename Form::InitInfo, QPEFormatInitInfo>)
        init.documentTitle = title.empty() ? nullptr : title.data();
    QPEExportHandle handle = nullptr;
    typename Form::FileTypes* fileTypes = nullptr;
    // Without a successful init nothing is started or terminated, and endStatus keeps its initial
    // 1.
    if (failed(initFormat(nullptr, &init, job.format, nullptr, &handle, &fileTypes), "init"))
        return outcome;

    typename Form::JobInfo info{};
    const auto* wideInfo = output.info();
    // The capturing job offers a wide record; copying its context and callback lets a narrow job
    // write to the same capture.
    info.structSize = sizeof info;
    info.context = wideInfo->context;
    info.outputCallback = wideInfo->outputCallback;
    // A failed start skips the pages and the end call, but the format is still terminated below.
    if (!failed(startJob(handle, &info), "start")) {
        for (std::size_t i = 0; i < job.pages.size(); ++i) {
            const auto& page = job.pages[i];
            if (job.beforePage)
                job.beforePage(i);
            // Page numbers start at 1 and the flag marks the last page: three pages give 1 false,
            // 2 false, 3 true.
            const std::uint32_t status =
                processMemPage(handle, static_cast<std::uint32_t>(i + 1), i + 1 == job.pages.size(), page.data(),
                               static_cast<std::uint32_t>(page.size()));
            outcome.pageStatuses.push_back(status);
            // Asked for right after the failing page, before another call is made on the handle.
            // The first text that is not empty is kept.
            if (status != 0 && outcome.errorText.empty())
                outcome.errorText = Form::wide(errorText(handle));
            // failed stands first so that the status is recorded even when the job goes on.
            if (failed(status, "page") && !job.goOnAfterFailedPage)
                break;
        }
        // A host ends the job also after a failed page, so that the module can let go of what it holds.
        outcome.endStatus = endJob(handle);
        failed(outcome.endStatus, "end");
    }
    failed(termFormat(handle, 0), "term");
    outcome.bytes = output.bytes;
    return outcome;
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::vector<std::string>& EveryKindPages()
{
    // Both files are read on the first call and shared afterwards; if reading throws, the next
    // call tries again.
    static const std::vector<std::string> pages = {
        ReadWholeFile(std::filesystem::path(QPE_SYSTEM_FIXTURES) / "every_kind-1.epf"),
        ReadWholeFile(std::filesystem::path(QPE_SYSTEM_FIXTURES) / "every_kind-2.epf")};
    return pages;
}

} // namespace qpe::test
