#include "export_module.h"

#include "diagnosis.h"
#include "host_error.h"
#include "page_source.h"
#include "text.h"

#include <qpe/exports.h>

#include <cstring>
#include <utility>

namespace qpe::host {
namespace {

// The version of the host interface that this host speaks.
constexpr std::uint32_t kHostVersion = 0x0900;
// The module's answer to what a format does not do.
constexpr std::uint32_t kNotSupported = 1;
// The module's default for both locales: the user's.
constexpr std::uint32_t kDefaultLocale = 0x0400;

// The types and texts of one character width.
struct WideForm
{
    using Char = wchar_t;
    using InitInfo = QPEFormatInitInfo;
    using JobInfo = QPEJobInfo;
    using DevMode = DEVMODEW;
    using FileTypes = QPEFileTypeList;
    static constexpr const char* suffix = "W";
    using Initialize = PFN_QPEInitializeW;
    using Terminate = PFN_QPETerminateW;
    using InitExportFormat = PFN_QPEInitExportFormatW;
    using TermExportFormat = PFN_QPETermExportFormatW;
    using StartJob = PFN_QPEStartJobW;
    using EndJob = PFN_QPEEndJobW;
    using PageNeeded = PFN_QPEPageNeededW;
    using GetNPageRanges = PFN_QPEGetNPageRangesW;
    using GetNthPageRange = PFN_QPEGetNthPageRangeW;
    using ProcessPage = PFN_QPEProcessPageW;
    using ProcessMemPage = PFN_QPEProcessMemPageW;
    using GetErrorText = PFN_QPEGetErrorTextW;

    static std::optional<std::wstring> text(const std::wstring& text) { return text; }
    static std::wstring wide(const wchar_t* text) { return text ? text : L""; }
};

struct NarrowForm
{
    using Char = char;
    using InitInfo = QPEFormatInitInfoA;
    using JobInfo = QPEJobInfoA;
    using DevMode = DEVMODEA;
    using FileTypes = QPEFileTypeListA;
    static constexpr const char* suffix = "";
    using Initialize = PFN_QPEInitialize;
    using Terminate = PFN_QPETerminate;
    using InitExportFormat = PFN_QPEInitExportFormat;
    using TermExportFormat = PFN_QPETermExportFormat;
    using StartJob = PFN_QPEStartJob;
    using EndJob = PFN_QPEEndJob;
    using PageNeeded = PFN_QPEPageNeeded;
    using GetNPageRanges = PFN_QPEGetNPageRanges;
    using GetNthPageRange = PFN_QPEGetNthPageRange;
    using ProcessPage = PFN_QPEProcessPage;
    using ProcessMemPage = PFN_QPEProcessMemPage;
    using GetErrorText = PFN_QPEGetErrorText;

    static std::optional<std::string> text(const std::wstring& text) { return toAnsi(text); }
    static std::wstring wide(const char* text) { return text ? fromAnsi(text) : L""; }
};

template <typename Form>
class FormatOf final : public ExportFormat
{
public:
    FormatOf(const ExportModule& module, const FormatRequest& request) : module_(module)
    {
        try {
            open(request);
        } catch (...) {
            release();
            throw;
        }
    }

    ~FormatOf() override { release(); }

    std::optional<PageRange> pageRange() override
    {
        if (calls_.getNPageRanges(handle_) == 0)
            return std::nullopt;
        std::uint32_t first = 0, last = 0;
        if (calls_.getNthPageRange(handle_, 0, &first, &last) != 0)
            return std::nullopt;
        return PageRange{first, last};
    }

    std::uint32_t startJob(void* context, QPEOutputCallback output, HDC deviceContext) override
    {
        job_ = {};
        job_.structSize = sizeof job_;
        job_.context = context;
        job_.deviceContext = deviceContext;
        job_.outputCallback = output;
        return calls_.startJob(handle_, &job_);
    }

    std::uint32_t pageNeeded(std::uint32_t page, std::uint32_t& needed) override
    {
        return calls_.pageNeeded(handle_, page, &needed);
    }

    std::uint32_t processFile(std::uint32_t page, bool last, const std::wstring& path) override
    {
        // A format that takes no page files, and a path that the narrow form cannot spell, get the page's bytes.
        if (const auto spelt = Form::text(path); spelt && !filesRefused_) {
            const std::uint32_t status = calls_.processPage(handle_, page, last, spelt->c_str());
            if (status != kNotSupported)
                return status;
            filesRefused_ = true;
        }
        return processMemory(page, last, readWholeFile(path));
    }

    std::uint32_t processMemory(std::uint32_t page, bool last, const std::string& bytes) override
    {
        return calls_.processMemPage(handle_, page, last, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    std::uint32_t endJob() override { return calls_.endJob(handle_); }

    std::wstring errorText() override { return Form::wide(calls_.getErrorText(handle_)); }

private:
    void open(const FormatRequest& request)
    {
        resolve();
        check(calls_.initialize(kHostVersion), L"the module could not be initialised");
        initialised_ = true;
        describe(request);
        typename Form::FileTypes* fileTypes = nullptr;
        const std::uint32_t status =
            calls_.initExportFormat(nullptr, &init_, static_cast<std::int32_t>(request.format),
                                    request.options ? &*request.options : nullptr, &handle_, &fileTypes);
        if (status == 6)
            throw HostError(L"the options dialog was cancelled");
        if (status != 0)
            throw HostError(std::wstring(L"the ") + (request.format == Format::exact ? L"exact" : L"editable") +
                            L" format could not be initialised: " +
                            failureText(status, {}, {modellerRegistrationProblem(request.format)}));
        if (!handle_)
            throw HostError(L"the format gave no handle");
    }

    void release() noexcept
    {
        if (handle_)
            calls_.termExportFormat(std::exchange(handle_, nullptr), 0);
        if (initialised_)
            calls_.terminate();
        initialised_ = false;
    }

    template <typename Function>
    void find(Function& function, const char* name)
    {
        const std::string full = std::string(name) + Form::suffix;
        const FARPROC found = GetProcAddress(module_.handle(), full.c_str());
        if (!found)
            throw HostError(L"has no function " + fromAnsi(full.c_str()), module_.path());
        function = reinterpret_cast<Function>(reinterpret_cast<void*>(found));
    }

    void resolve()
    {
        find(calls_.initialize, "QPEInitialize");
        find(calls_.terminate, "QPETerminate");
        find(calls_.initExportFormat, "QPEInitExportFormat");
        find(calls_.termExportFormat, "QPETermExportFormat");
        find(calls_.startJob, "QPEStartJob");
        find(calls_.endJob, "QPEEndJob");
        find(calls_.pageNeeded, "QPEPageNeeded");
        find(calls_.getNPageRanges, "QPEGetNPageRanges");
        find(calls_.getNthPageRange, "QPEGetNthPageRange");
        find(calls_.processPage, "QPEProcessPage");
        find(calls_.processMemPage, "QPEProcessMemPage");
        find(calls_.getErrorText, "QPEGetErrorText");
    }

    // The records stay with this object: the format keeps pointers to them until it is released.
    void describe(const FormatRequest& request)
    {
        init_.structSize = sizeof init_;
        if (request.title) {
            title_ = Form::text(*request.title);
            if (!title_)
                throw HostError(L"the title cannot be written in the system's code page");
            init_.documentTitle = title_->data();
        }
        if (request.landscape) {
            devMode_.dmSize = sizeof devMode_;
            devMode_.dmFields = DM_ORIENTATION;
            devMode_.dmOrientation = DMORIENT_LANDSCAPE;
            init_.devMode = &devMode_;
        }
        init_.honourPageRange = 1;
        init_.promptForOptions = request.prompt ? 1 : 0;
        init_.localeId = kDefaultLocale;
        init_.secondLocaleId = kDefaultLocale;
    }

    void check(std::uint32_t status, const std::wstring& what)
    {
        if (status != 0)
            throw HostError(what + L": " + statusText(status));
    }

    struct Calls
    {
        typename Form::Initialize initialize;
        typename Form::Terminate terminate;
        typename Form::InitExportFormat initExportFormat;
        typename Form::TermExportFormat termExportFormat;
        typename Form::StartJob startJob;
        typename Form::EndJob endJob;
        typename Form::PageNeeded pageNeeded;
        typename Form::GetNPageRanges getNPageRanges;
        typename Form::GetNthPageRange getNthPageRange;
        typename Form::ProcessPage processPage;
        typename Form::ProcessMemPage processMemPage;
        typename Form::GetErrorText getErrorText;
    };

    const ExportModule& module_;
    Calls calls_{};
    bool initialised_ = false;
    typename Form::InitInfo init_{};
    typename Form::DevMode devMode_{};
    std::optional<std::basic_string<typename Form::Char>> title_;
    typename Form::JobInfo job_{};
    QPEExportHandle handle_ = nullptr;
    bool filesRefused_ = false;
};

} // namespace

FormatRequest formatRequest(const HostOptions& options)
{
    FormatRequest request;
    request.format = options.format;
    request.title = options.title;
    request.landscape = options.landscape;
    request.prompt = options.prompt;
    const bool anyOption = options.pages || options.pageBreaks || options.removeHyperlinks;
    if (options.prompt && !anyOption)
        return request;
    QPEFormatOptions record{};
    if (options.format == Format::exact) {
        QPERTFOptions exact{};
        exact.version = 1;
        exact.exportPageRange = options.pages ? 1 : 0;
        exact.firstPageNo = options.pages ? options.pages->first : 0;
        exact.lastPageNo = options.pages ? options.pages->last : 0;
        std::memcpy(&record, &exact, sizeof record);
    } else {
        QPERTFEditableOptions editable{};
        editable.version = 1;
        editable.exportPageRange = options.pages ? 1 : 0;
        editable.firstPageNo = options.pages ? options.pages->first : 0;
        editable.lastPageNo = options.pages ? options.pages->last : 0;
        editable.exportPageBreaks = options.pageBreaks ? 1 : 0;
        editable.removeHyperlink = options.removeHyperlinks ? 1 : 0;
        std::memcpy(&record, &editable, sizeof record);
    }
    request.options = record;
    return request;
}

ExportModule::ExportModule(std::wstring path) : path_(std::move(path))
{
    // Its own libraries are found beside it.
    module_.reset(LoadLibraryExW(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (module_)
        return;
    const DWORD error = GetLastError();
    if (GetFileAttributesW(path_.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw HostError(L"cannot be loaded: there is no such file", path_);
    const std::wstring missing = missingImportOf(path_);
    throw HostError(L"cannot be loaded: " + (missing.empty() ? systemMessage(error) : missing), path_);
}

std::unique_ptr<ExportFormat> ExportModule::open(const FormatRequest& request, bool narrow)
{
    if (narrow)
        return std::make_unique<FormatOf<NarrowForm>>(*this, request);
    return std::make_unique<FormatOf<WideForm>>(*this, request);
}

std::wstring statusText(std::uint32_t status)
{
    static const struct
    {
        std::uint32_t status;
        const wchar_t* name;
    } names[] = {
        {1, L"not supported"}, {2, L"out of memory"}, {3, L"short write"},   {4, L"seek error"},
        {5, L"bad argument"},  {6, L"cancelled"},     {7, L"not available"}, {0xFFFFFFFF, L"general failure"},
    };
    std::wstring text = L"status " + std::to_wstring(static_cast<std::int32_t>(status));
    for (const auto& name : names)
        if (name.status == status)
            return text + L" (" + name.name + L")";
    return text;
}

std::wstring failureText(std::uint32_t status, const std::wstring& formatMessage,
                         std::initializer_list<std::wstring> causes)
{
    std::wstring text = statusText(status);
    if (!formatMessage.empty())
        text += L": " + formatMessage;
    for (const auto& cause : causes)
        if (!cause.empty())
            text += L"; " + cause;
    if (const std::wstring component = takeComError(); !component.empty())
        text += L"; " + component;
    return text;
}

} // namespace qpe::host
