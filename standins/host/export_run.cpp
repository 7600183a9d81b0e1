#include "export_run.h"

#include "diagnosis.h"
#include "export_module.h"
#include "host_error.h"
#include "interruption.h"
#include "page_source.h"
#include "pending_output.h"

#include "foundation/owners.h"

#include <optional>

namespace qpe::host {
namespace {

// What the module's write callback reaches.
struct OutputSink
{
    PendingOutput& output;
    Progress& progress;
};

std::uint32_t writeOutput(void* context, std::uint32_t, std::uint16_t length, std::uint16_t* written, const void* data)
{
    auto& sink = *static_cast<OutputSink*>(context);
    if (written)
        *written = 0;
    // Once the user has asked to stop, the module's writes are refused, so that it ends the job at once.
    if (!written || (length && !data) || interrupted() || !sink.output.write(data, length))
        return 1;
    *written = length;
    sink.progress.bytesWritten(sink.output.bytesWritten());
    return 0;
}

std::wstring failure(ExportFormat& format, std::uint32_t status, std::initializer_list<std::wstring> causes = {})
{
    return failureText(status, format.errorText(), causes);
}

// A short write of the module is most often a temporary folder that it cannot write.
std::wstring shortWriteCause(std::uint32_t status)
{
    return status == kShortWrite ? temporaryFolderProblem() : std::wstring();
}

class Job
{
public:
    Job(ExportFormat& format, Progress& progress, const std::wstring& output)
        : format_(format), progress_(progress), output_(output)
    {}

    // Every page is handed over one behind, so that the last one needed is known to be the last.
    void run(PageSource& pages)
    {
        const auto range = format_.pageRange();
        std::optional<Page> pending;
        std::uint32_t read = 0;
        while (auto page = pages.next()) {
            stopWhenInterrupted();
            ++read;
            progress_.pageRead(page->number, sent_);
            if (range && range->last && page->number > range->last)
                break;
            std::uint32_t needed = 1;
            if (const auto status = format_.pageNeeded(page->number, needed))
                throw HostError(L"the module cannot tell whether the page is wanted: " + failure(format_, status),
                                page->where());
            if (!needed)
                continue;
            if (pending)
                send(*pending, false);
            pending = std::move(page);
        }
        if (!pending)
            throw HostError(read ? L"no page of the inputs lies in the page range" : L"the inputs hold no pages");
        stopWhenInterrupted();
        send(*pending, true);
    }

    void stopWhenInterrupted() const
    {
        if (interrupted())
            throw Interrupted(L"interrupted; left as it was", output_);
    }

private:
    void send(const Page& page, bool last)
    {
        clearComError();
        const auto status = page.file.empty() ? format_.processMemory(page.number, last, page.bytes)
                                              : format_.processFile(page.number, last, page.file);
        if (status)
            throw HostError(L"the module refused the page: " + failure(format_, status, {shortWriteCause(status)}),
                            page.where());
        ++sent_;
    }

    ExportFormat& format_;
    Progress& progress_;
    const std::wstring& output_;
    std::uint32_t sent_ = 0;
};

} // namespace

void runExport(const HostOptions& options, const std::wstring& modulePath, Progress& progress)
{
    PageSource pages(options.inputs);
    if (const auto input = pages.fileSameAs(options.output))
        throw HostError(L"the document would replace the input " + *input + L"; give -o another file", options.output);
    PendingOutput output(options.output);
    ExportModule module(modulePath);
    const auto format = module.open(formatRequest(options), options.narrow);

    // The module measures text on this; a memory DC matches the screen and needs no printer.
    const UniqueDC measuring(CreateCompatibleDC(nullptr));
    if (!measuring)
        throw HostError(L"no device context to measure text on: " + systemMessage(GetLastError()));
    OutputSink sink{output, progress};
    clearComError();
    if (const auto status = format->startJob(&sink, writeOutput, measuring.get()))
        throw HostError(
            L"the job could not be started: " +
            failure(*format, status, {modellerRegistrationProblem(options.format), temporaryFolderProblem()}));

    Job job(*format, progress, options.output);
    try {
        job.run(pages);
    } catch (const Interrupted&) {
        // Ending the job has the module remove what it made; the document it would write is refused.
        format->endJob();
        throw;
    }

    clearComError();
    if (const auto status = format->endJob()) {
        job.stopWhenInterrupted();
        std::wstring what =
            L"the document could not be written: " + failure(*format, status, {shortWriteCause(status)});
        if (const std::wstring reason = output.failureText(); !reason.empty())
            what += L" (" + reason + L")";
        throw HostError(what, options.output);
    }
    output.commit();
}

std::wstring defaultModulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return L"rtfexport.dll";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + L"rtfexport.dll";
}

} // namespace qpe::host
