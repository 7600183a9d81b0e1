// Every call that can fail is made to fail, one at a time, over a small job with every object kind: the module
// must report it or carry on soundly, write a whole document when it says it succeeded, and let go of everything.

#include "census.h"
#include "import_patch.h"
#include "module_driver.h"
#include "rtf_reader.h"
#include "testhooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

namespace qpe::test {
namespace {

struct JobKind
{
    std::int32_t format;
    Width width;
};

std::string Describe(const ::testing::TestParamInfo<JobKind>& info)
{
    return std::string(info.param.format == kExact ? "Exact" : "Editable") +
           (info.param.width == Width::wide ? "Wide" : "Narrow");
}

class FaultTest : public ::testing::TestWithParam<JobKind>
{
protected:
    static void SetUpTestSuite() { UsePrivateTemporaryFolder(); }

    void SetUp() override
    {
        ModellerTestHooks::get().reset();
        job_ = {GetParam().format, GetParam().width, EveryKindPages()};
        // The first job makes what lives as long as the process (COM's and the runtime's own state).
        const auto clean = ExportModule::get().run(job_);
        ASSERT_EQ(clean.status, 0u) << clean.failedCall;
        clean_ = ExportModule::get().run(job_).bytes;
        ASSERT_NO_THROW(ParseRtf(clean_));
        before_ = TakeCensus();
    }

    void TearDown() override { ModellerTestHooks::get().reset(); }

    // Runs the job once for each n with the n-th call failing, twice over: the first pass makes what the module
    // keeps for the life of the process on paths it had not taken before, so in the second a job that holds on to
    // a handle shows it. Model objects and temporary files must be gone after every job.
    void sweep(unsigned count, const std::string& what, const std::function<JobOutcome(unsigned)>& runFailing,
               const std::function<void(const JobOutcome&, const std::string&)>& check)
    {
        for (int pass = 0; pass < 2; ++pass) {
            for (unsigned n = 1; n <= count; ++n) {
                const auto before = TakeCensus();
                const auto outcome = runFailing(n);
                const auto after = TakeCensus();
                const auto where = what + " " + std::to_string(n) + " (status " + std::to_string(outcome.status) +
                                   (outcome.status ? " in " + outcome.failedCall : "") + ")";
                if (pass == 0)
                    check(outcome, where);
                EXPECT_EQ(after.modelObjects, before_.modelObjects) << where;
                EXPECT_EQ(after.temporaryFiles, before_.temporaryFiles) << where;
                if (pass == 1) {
                    EXPECT_EQ(after.handles, before.handles) << where;
                }
                if (HasFatalFailure())
                    return;
            }
        }
    }

    // A failure the module passes over must not cost a byte of the document.
    void expectWholeDocument(const JobOutcome& outcome, const std::string& where) const
    {
        if (outcome.status == 0) {
            EXPECT_TRUE(outcome.bytes == clean_) << where << ": a document that differs from the clean one";
        }
    }

    Job job_;
    std::string clean_;
    Census before_;
};

TEST_P(FaultTest, EveryFailingModelCallIsReportedOrPassedOverSoundly)
{
    auto& hooks = ModellerTestHooks::get();
    hooks.failCall(0);
    ASSERT_EQ(ExportModule::get().run(job_).status, 0u);
    const auto calls = hooks.callCount();
    ASSERT_GT(calls, 50u);
    unsigned reported = 0;
    sweep(
        calls, "model call",
        [&](unsigned n) {
            hooks.failCall(n);
            auto outcome = ExportModule::get().run(job_);
            EXPECT_GE(hooks.callCount(), n) << "the job made fewer model calls than before";
            hooks.failCall(0);
            return outcome;
        },
        [&](const JobOutcome& outcome, const std::string& where) {
            reported += outcome.status != 0;
            // Some values of the model have defaults: a failure to read one gives a sound document, if another.
            if (outcome.status == 0) {
                EXPECT_NO_THROW(ParseRtf(outcome.bytes)) << where;
            }
        });
    EXPECT_GT(reported, 0u) << "of " << calls << " failing model calls";
}

TEST_P(FaultTest, EveryFailingHostWriteIsReported)
{
    CapturingJob counted;
    ASSERT_EQ(ExportModule::get().run(job_, counted).status, 0u);
    const auto writes = static_cast<unsigned>(counted.chunks.size());
    ASSERT_GT(writes, 0u);
    sweep(
        writes, "host write",
        [&](unsigned n) {
            CapturingJob output;
            output.failFromCall = n - 1;
            return ExportModule::get().run(job_, output);
        },
        [&](const JobOutcome& outcome, const std::string& where) { EXPECT_NE(outcome.status, 0u) << where; });
}

// A page with one word of its own in its body, on the paper given.
std::string OneWordPage(const std::string& word, const std::string& paper = "[12240, 15840]")
{
    return R"({"size": )" + paper + R"(, "areas": [{"kind": "body", "rect": [0, 0, 12240, 12240], "objects": [)" +
           R"({"kind": "field", "rect": [720, 1200, 4000, 300], "runs": [")" + word + R"("]}]}]})";
}

// Where a run stands and how it looks, in the document's own terms.
std::string Placement(const RtfDocument& doc, const RtfRun& run)
{
    return run.part + (run.field >= 0 ? " field" : "") + (run.shape >= 0 ? " shape" : "") + " " +
           ::testing::PrintToString(doc.fonts.at(run.chars.font).name) + " " + std::to_string(run.chars.fontSize) +
           (run.chars.bold ? " bold" : "") + (run.chars.italic ? " italic" : "") +
           (run.chars.underline ? " underline" : "") + " colour " + std::to_string(doc.colorRef(run.chars.color));
}

// The host goes on after a failed page: whichever model call of a page between two good ones fails, the document
// parses and holds both good pages as the clean job writes them.
TEST_P(FaultTest, AFailedPageLeavesThePagesAroundItWhole)
{
    auto& hooks = ModellerTestHooks::get();
    Job job{GetParam().format, GetParam().width, {OneWordPage("Before"), EveryKindPages()[0], OneWordPage("After")}};
    job.goOnAfterFailedPage = true;
    unsigned calls = 0;
    job.beforePage = [&](std::size_t page) {
        if (page == 1)
            hooks.failCall(0);
        else if (page == 2)
            calls = hooks.callCount();
    };
    const auto clean = ExportModule::get().run(job);
    ASSERT_EQ(clean.status, 0u) << clean.failedCall;
    const auto cleanDoc = ParseRtf(clean.bytes);
    ASSERT_GT(calls, 50u);
    std::map<std::wstring, std::string> wanted;
    for (const wchar_t* word : {L"Before", L"After"}) {
        const RtfRun* run = cleanDoc.runWith(word);
        ASSERT_NE(run, nullptr);
        wanted[word] = Placement(cleanDoc, *run);
    }

    unsigned failedPages = 0;
    sweep(
        calls, "model call of the middle page",
        [&](unsigned n) {
            job.beforePage = [&hooks, n](std::size_t page) {
                if (page == 1)
                    hooks.failCall(n);
                else if (page == 2)
                    hooks.failCall(0);
            };
            return ExportModule::get().run(job);
        },
        [&](const JobOutcome& outcome, const std::string& where) {
            ASSERT_EQ(outcome.pageStatuses.size(), 3u) << where;
            EXPECT_EQ(outcome.pageStatuses[0], 0u) << where;
            EXPECT_EQ(outcome.pageStatuses[2], 0u) << where;
            failedPages += outcome.pageStatuses[1] != 0;
            RtfDocument doc;
            ASSERT_NO_THROW(doc = ParseRtf(outcome.bytes)) << where;
            for (const auto& [word, placement] : wanted) {
                const RtfRun* run = doc.runWith(word);
                ASSERT_NE(run, nullptr) << where << ": " << testing::PrintToString(word);
                EXPECT_EQ(Placement(doc, *run), placement) << where;
            }
        });
    hooks.failCall(0);
    EXPECT_GT(failedPages, 0u) << "of " << calls << " failing model calls";
}

// The page-exact format takes the document's paper from the first page: when that page's set-up cannot be read,
// nothing of it is written and the next page counts as the first, with its paper and without a break before it.
TEST(FirstPage, AnUnreadableFirstPageLetsTheNextCountAsTheFirst)
{
    UsePrivateTemporaryFolder();
    auto& hooks = ModellerTestHooks::get();
    hooks.reset();
    constexpr std::uint32_t kUnreadable = 7;
    for (const Width width : {Width::wide, Width::narrow}) {
        SCOPED_TRACE(width == Width::wide ? "wide" : "narrow");
        Job job{kExact, width, {OneWordPage("Alpha"), OneWordPage("Bravo", "[15840, 12240]")}};
        job.goOnAfterFailedPage = true;
        unsigned calls = 0;
        job.beforePage = [&](std::size_t page) {
            if (page == 0)
                hooks.failCall(0);
            else
                calls = hooks.callCount();
        };
        ASSERT_EQ(ExportModule::get().run(job).status, 0u);
        ASSERT_GT(calls, 0u);
        unsigned unreadable = 0;
        for (unsigned n = 1; n <= calls; ++n) {
            job.beforePage = [&hooks, n](std::size_t page) { hooks.failCall(page == 0 ? n : 0); };
            const auto outcome = ExportModule::get().run(job);
            ASSERT_EQ(outcome.pageStatuses.size(), 2u) << n;
            if (outcome.pageStatuses[0] != kUnreadable)
                continue;
            ++unreadable;
            EXPECT_EQ(outcome.pageStatuses[1], 0u) << n;
            RtfDocument doc;
            ASSERT_NO_THROW(doc = ParseRtf(outcome.bytes)) << n;
            EXPECT_EQ(doc.runWith(L"Alpha"), nullptr) << n;
            EXPECT_NE(doc.runWith(L"Bravo"), nullptr) << n;
            const auto has = [&](const std::string& word) {
                return std::find(doc.words.begin(), doc.words.end(), word) != doc.words.end();
            };
            EXPECT_TRUE(has("paperw15840") && has("paperh12240")) << n;
            EXPECT_FALSE(has("page") || has("sect")) << n;
        }
        hooks.failCall(0);
        EXPECT_GT(unreadable, 0u) << "of " << calls << " failing model calls of the first page";
    }
}

// The module's writes of its temporary files, through every function it imports for them, each failing on the
// n-th call counted across all of them.
class FailingTemporaryWrites
{
public:
    explicit FailingTemporaryWrites(HMODULE module)
        : writeFile_(module, "kernel32.dll", "WriteFile", reinterpret_cast<void*>(&writeFile)),
          fwrite_(module, "msvcrt.dll", "fwrite", reinterpret_cast<void*>(&fwrite)),
          fputc_(module, "msvcrt.dll", "fputc", reinterpret_cast<void*>(&fputc)),
          fputs_(module, "msvcrt.dll", "fputs", reinterpret_cast<void*>(&fputs)),
          vfprintf_(module, "msvcrt.dll", "vfprintf", reinterpret_cast<void*>(&vfprintf)),
          fflush_(module, "msvcrt.dll", "fflush", reinterpret_cast<void*>(&fflush))
    {
        active = this;
    }
    ~FailingTemporaryWrites() { active = nullptr; }

    void failCall(unsigned n)
    {
        calls_ = 0;
        failAt_ = n;
    }
    unsigned calls() const { return calls_; }

private:
    // Writes to the console are not the temporary files'.
    bool failsNow(FILE* file) { return file != stdout && file != stderr && ++calls_ == failAt_; }
    bool failsNow(HANDLE file)
    {
        return file != GetStdHandle(STD_OUTPUT_HANDLE) && file != GetStdHandle(STD_ERROR_HANDLE) && ++calls_ == failAt_;
    }

    template <typename F>
    static F real(const ImportPatch& patch)
    {
        return reinterpret_cast<F>(patch.original());
    }

    static BOOL WINAPI writeFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
    {
        if (active->failsNow(file)) {
            SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
        return real<decltype(&writeFile)>(active->writeFile_)(file, data, size, written, overlapped);
    }
    static size_t __cdecl fwrite(const void* data, size_t size, size_t count, FILE* file)
    {
        if (active->failsNow(file))
            return 0;
        return real<decltype(&fwrite)>(active->fwrite_)(data, size, count, file);
    }
    static int __cdecl fputc(int c, FILE* file)
    {
        if (active->failsNow(file))
            return EOF;
        return real<decltype(&fputc)>(active->fputc_)(c, file);
    }
    static int __cdecl fputs(const char* text, FILE* file)
    {
        if (active->failsNow(file))
            return EOF;
        return real<decltype(&fputs)>(active->fputs_)(text, file);
    }
    static int __cdecl vfprintf(FILE* file, const char* format, va_list arguments)
    {
        if (active->failsNow(file))
            return -1;
        return real<decltype(&vfprintf)>(active->vfprintf_)(file, format, arguments);
    }
    static int __cdecl fflush(FILE* file)
    {
        if (active->failsNow(file))
            return EOF;
        return real<decltype(&fflush)>(active->fflush_)(file);
    }

    static inline FailingTemporaryWrites* active = nullptr;
    ImportPatch writeFile_, fwrite_, fputc_, fputs_, vfprintf_, fflush_;
    unsigned calls_ = 0;
    unsigned failAt_ = 0;
};

TEST_P(FaultTest, EveryFailingTemporaryFileWriteIsReportedOrHarmless)
{
    FailingTemporaryWrites writes(ExportModule::get().handle());
    writes.failCall(0);
    ASSERT_EQ(ExportModule::get().run(job_).bytes, clean_);
    const auto calls = writes.calls();
    ASSERT_GT(calls, 0u);
    sweep(
        calls, "temporary-file write",
        [&](unsigned n) {
            writes.failCall(n);
            auto outcome = ExportModule::get().run(job_);
            EXPECT_GE(writes.calls(), n);
            writes.failCall(0);
            return outcome;
        },
        [&](const JobOutcome& outcome, const std::string& where) { expectWholeDocument(outcome, where); });
}

// The census would pass over what it cannot see: prove that it sees each kind of leftover.
TEST(CensusTest, SeesHandlesAndTemporaryFiles)
{
    const auto folder = UsePrivateTemporaryFolder();
    const auto before = TakeCensus();
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE file = CreateFileW((folder / L"left.wqt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    const auto during = TakeCensus();
    EXPECT_EQ(during.handles, before.handles + 2);
    EXPECT_EQ(during.temporaryFiles, before.temporaryFiles + 1);
    CloseHandle(file);
    DeleteFileW((folder / L"left.wqt").c_str());
    CloseHandle(event);
    EXPECT_EQ(TakeCensus(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryFormatAndWidth, FaultTest,
                         ::testing::Values(JobKind{kExact, Width::wide}, JobKind{kExact, Width::narrow},
                                           JobKind{kEditable, Width::wide}, JobKind{kEditable, Width::narrow}),
                         Describe);

} // namespace
} // namespace qpe::test
