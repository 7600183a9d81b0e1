#pragma once
// The built rtfexport.dll as a host drives it: loaded by name, its exports found by name, one job at a time per
// handle, every page handed over in memory.
//
//   auto& module = qpe::test::ExportModule::get();
//   const auto outcome = module.run({.format = kExact, .width = Width::narrow, .pages = pages});
//   if (outcome.status == 0) ParseRtf(outcome.bytes);

#include "capture_job.h"

#include <qpe/exports.h>

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qpe::test {

constexpr std::int32_t kExact = 0;
constexpr std::int32_t kEditable = 1;

enum class Width
{
    wide,
    narrow
};

struct Job
{
    std::int32_t format = kExact;
    Width width = Width::wide;
    std::vector<std::string> pages;
    // A host that goes on with the next page after a failed one; otherwise it ends the job there.
    bool goOnAfterFailedPage = false;
    // Called just before each page is handed over, with the page's index from 0.
    std::function<void(std::size_t)> beforePage;
    // The document's title, handed over by wide jobs only.
    std::wstring title;
};

// Where a job stopped and with which status; status 0 means every call succeeded.
struct JobOutcome
{
    std::uint32_t status = 0;
    std::string failedCall;
    std::string bytes;
    std::wstring errorText;
    // What each page handed over answered, in order.
    std::vector<std::uint32_t> pageStatuses;
    // What ending the job answered; 0 means the document was written whole. Not 0 also when the job did not start.
    std::uint32_t endStatus = 1;
};

class ExportModule
{
public:
    // Loads the module and initialises it once for the life of the test program.
    static ExportModule& get();
    // Loads and initialises the module for the life of this value, which terminates and frees it again, as a host
    // that loads the module for each export does.
    ExportModule();
    ~ExportModule();
    ExportModule(const ExportModule&) = delete;
    ExportModule& operator=(const ExportModule&) = delete;

    HMODULE handle() const { return module_; }
    JobOutcome run(const Job& job) const;
    // Runs a job whose write callback is the given capturing job's.
    JobOutcome run(const Job& job, CapturingJob& output) const;

    template <typename Function>
    Function find(const char* name) const
    {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    struct ForTheProgram
    {};
    explicit ExportModule(ForTheProgram);
    template <typename Form>
    JobOutcome runIn(const Job& job, CapturingJob& output) const;

    HMODULE module_ = nullptr;
    bool freed_ = true;
};

std::string ReadWholeFile(const std::filesystem::path& path);
// The pages of the small job with every object kind that the system tests share.
const std::vector<std::string>& EveryKindPages();

} // namespace qpe::test
