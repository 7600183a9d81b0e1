// The benchmark: each figure of the module beside its floor, measured in the same run.
//
//   rtfbench [--quick] [--format exact|editable] [--part speed|registries|scale|memory]   the table
//   rtfbench --write FOLDER                        every workload's document, a few pages each, for comparison
//   rtfbench --module|--floor FORMAT WORKLOAD PAGES [VARIANT]   one side alone, for a profiler

#include "measure.h"

#include "export_run.h"
#include "host_error.h"
#include "testhooks.h"
#include "workloads.h"

#include <objbase.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace qpe::bench {
namespace {

// These words appear in the table and also in the file names that writeDocuments() makes, so
// changing them renames the documents used for comparison.
const char* formatName(host::Format format)
{
    return format == host::Format::exact ? "exact" : "editable";
}

// The defaults describe the full run; --quick in run() replaces the page counts and repeats but
// leaves the targets as they are. Small and large values come in pairs because scale() and
// memory() judge one against the other.
struct Settings
{
    std::vector<host::Format> formats{host::Format::exact, host::Format::editable};
    std::uint32_t speedPages = 500;
    std::uint32_t photoPages = 20;
    std::uint32_t scaleSmall = 1000, scaleLarge = 10000;
    std::uint32_t memorySmall = 100, memoryLarge = 10000;
    std::uint32_t colourPages = 100;
    std::uint32_t cellPages = 10;
    int repeats = 5;
    int largeRepeats = 2; // of the runs at the largest page count
    std::wstring part;    // empty: all
};

// The two results are chosen separately and may come from different rounds. With module times of
// 2.0, 1.8 and 1.9 and floor times of 1.5, 1.6 and 1.4, the ratio is 1.8 / 1.4, about 1.29.
struct Pair
{
    Result module, floor;
    double ratio() const { return module.seconds / floor.seconds; }
};

// The best of a few runs of each, taken in turns, so that both meet the same state of the machine.
Pair measure(host::ExportModule& module, const Job& job, int repeats)
{
    Pair best;
    for (int i = 0; i < repeats; ++i) {
        // The module has to run first in each round, because the floor is given its result to know
        // how many bytes and files to reproduce.
        const Result m = runModule(module, job);
        const Result f = runFloor(job, m);
        // The first round is taken without comparing, since best holds no measured time yet. At
        // least one repeat is therefore needed for a meaningful pair.
        if (i == 0 || m.seconds < best.module.seconds)
            best.module = m;
        if (i == 0 || f.seconds < best.floor.seconds)
            best.floor = f;
    }
    return best;
}

// Counts the missed targets over all formats and parts; run() turns it into the exit code.
int failures = 0;

// Prints one line of the table and judges it. The verdict rests on measured and limit alone;
// target is just the text shown for the limit, so the two must be changed together.
void row(const char* what, const char* format, const char* figure, double value, const char* floorName,
         double floorValue, const char* measure, double measured, const char* target, double limit)
{
    // A figure without a limit is shown for information.
    const bool informative = limit < 0;
    // A value equal to the limit meets it. The comparison uses the full value and not the printed
    // one: 1.5004 against 1.5 is shown as 1.500 and still counts as missed.
    const bool ok = informative || measured <= limit;
    failures += !ok;
    std::printf("%-36s %-8s %-10s %10.4f  %-16s %10.4f  %-12s %7.3f  %-10s %s\n", what, format, figure, value,
                floorName, floorValue, measure, measured, target,
                informative ? ""
                : ok        ? "met"
                            : "MISSED");
    // A full run takes long, and output to a file or pipe is buffered, so flushing shows each
    // figure as soon as it is known.
    std::fflush(stdout);
}

void header()
{
    // The column widths repeat those in row(); a change to one format string needs the same change
    // in the other.
    std::printf("%-36s %-8s %-10s %10s  %-16s %10s  %-12s %7s  %-10s %s\n", "what", "format", "figure", "value",
                "floor", "value", "measure", "", "target", "");
}

void speed(host::ExportModule& module, const Settings& s, host::Format format)
{
    for (Workload workload : {Workload::listing, Workload::grid}) {
        const Job job{format, workload, s.speedPages};
        const Pair p = measure(module, job, s.repeats);
        char what[64];
        std::snprintf(what, sizeof what, "%s, %u pages", workloadName(workload), job.pages);
        row(what, formatName(format), "seconds", p.module.seconds, "floor seconds", p.floor.seconds, "ratio", p.ratio(),
            "<= 1.5", 1.5);
    }
    const Job photos{format, Workload::photos, s.photoPages};
    const Pair p = measure(module, photos, s.repeats);
    char what[64];
    std::snprintf(what, sizeof what, "photos, %u pages", photos.pages);
    // Photos have a target in the editable format only. In the exact format the limit of -1 makes
    // the row informative, so it can never add to the failures.
    if (format == host::Format::editable)
        row(what, formatName(format), "seconds", p.module.seconds, "floor+codec s", p.floor.seconds, "ratio", p.ratio(),
            "<= 1.2", 1.2);
    else
        row(what, formatName(format), "seconds", p.module.seconds, "floor seconds", p.floor.seconds, "ratio", p.ratio(),
            "none", -1);
}

// Checks that the cost per page does not grow with the document. Each time is divided by the floor
// at the same page count, which cancels the growth both sides share. Ratios of 1.25 at the small
// count and 1.35 at the large one give a growth of 1.08, which meets 1.2; 1.60 would give 1.28 and
// miss it.
void scale(host::ExportModule& module, const Settings& s, host::Format format)
{
    const Pair small = measure(module, Job{format, Workload::listing, s.scaleSmall}, s.repeats);
    const Pair large = measure(module, Job{format, Workload::listing, s.scaleLarge}, s.largeRepeats);
    char what[64];
    std::snprintf(what, sizeof what, "listing, ratio %u vs %u pages", s.scaleLarge, s.scaleSmall);
    row(what, formatName(format), "ratio", large.ratio(), "ratio small", small.ratio(), "growth",
        large.ratio() / small.ratio(), "<= 1.2", 1.2);
    std::printf("%-36s %-8s module %.2f s, floor %.2f s at %u pages; module %.2f s, floor %.2f s at %u pages\n", "", "",
                small.module.seconds, small.floor.seconds, s.scaleSmall, large.module.seconds, large.floor.seconds,
                s.scaleLarge);
}

// Peak memory of a whole process that exports the listing, in megabytes.
double peakMegabytes(host::Format format, std::uint32_t pages)
{
    // The peak counter of a process never falls, so runs made earlier in this process would hide
    // the one of interest. The program therefore starts itself again for each measurement and
    // reads the figure from a small report file.
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    const std::wstring report = std::wstring(folder) + L"rtfbench-peak.txt";
    // The order of the arguments must match the --peak branch in run(), which expects exactly
    // four. The quotes keep paths with spaces in one piece. The string is not const because
    // CreateProcessW may write into the command line it is given.
    std::wstring command = L"\"" + std::wstring(self) + L"\" --peak " +
                           (format == host::Format::exact ? L"exact " : L"editable ") + std::to_wstring(pages) +
                           L" \"" + report + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        throw std::runtime_error("the measuring process did not start");
    const UniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    // Stays at -1 when the report is absent or holds no number, which the test below treats as a
    // failure, as it does a nonzero exit code.
    double megabytes = -1;
    if (FILE* file = _wfopen(report.c_str(), L"r")) {
        if (std::fscanf(file, "%lf", &megabytes) != 1)
            megabytes = -1;
        std::fclose(file);
    }
    // Deleted before the result is judged, so the file is also removed when the function throws,
    // and the next measurement, which uses the same name, cannot pick up an old figure.
    DeleteFileW(report.c_str());
    if (code != 0 || megabytes < 0)
        throw std::runtime_error("the measuring process failed");
    return megabytes;
}

// Judges the difference and not the ratio, because the fixed memory of the process is in both
// figures and drops out. Peaks of 18.0 and 21.5 MB give 3.5 MB more, which meets the limit of 8.
// No module is passed in, since the child processes load their own.
void memory(const Settings& s, host::Format format)
{
    const double small = peakMegabytes(format, s.memorySmall);
    const double large = peakMegabytes(format, s.memoryLarge);
    char what[64];
    std::snprintf(what, sizeof what, "listing, peak at %u vs %u pages", s.memoryLarge, s.memorySmall);
    row(what, formatName(format), "MB", large, "MB small", small, "MB more", large - small, "<= 8", 8.0);
}

// Tests whether looking up a colour or a cell gets slower as their number grows. Both jobs of a
// pair have the same page count and differ only in the variant, 100 against 10000. Dividing by the
// runs or cells gives readable figures, such as 0.5 s over 250000 runs as 2 us, and cancels out in
// the judged ratio.
void registries(host::ExportModule& module, const Settings& s, host::Format format)
{
    const Job few{format, Workload::colours, s.colourPages, 100};
    const Job many{format, Workload::colours, s.colourPages, 10000};
    const double runs = double(s.colourPages) * kListingFields;
    const double fewPerRun = measure(module, few, s.repeats).module.seconds / runs * 1e6;
    const double manyPerRun = measure(module, many, s.repeats).module.seconds / runs * 1e6;
    row("run, 10,000 vs 100 colours", formatName(format), "us per run", manyPerRun, "with 100", fewPerRun, "times",
        manyPerRun / fewPerRun, "<= 1.5", 1.5);

    const Job small{format, Workload::cells, s.cellPages, 100};
    const Job large{format, Workload::cells, s.cellPages, 10000};
    const double cells = double(s.cellPages) * kCellsPerPage;
    const double smallPerCell = measure(module, small, s.repeats).module.seconds / cells * 1e6;
    const double largePerCell = measure(module, large, s.repeats).module.seconds / cells * 1e6;
    row("cell, grid of 10,000 vs 100", formatName(format), "us per cell", largePerCell, "with 100", smallPerCell,
        "times", largePerCell / smallPerCell, "<= 1.5", 1.5);
}

// The child of `peakMegabytes`: one export, then the process's peak of committed memory.
int peakChild(const std::wstring& format, std::uint32_t pages, const std::wstring& report)
{
    // Only the module runs here, without a floor, so that the peak belongs to the export alone. A
    // return of 1 below makes the waiting parent throw.
    host::ExportModule module(host::defaultModulePath());
    runModule(module, Job{format == L"exact" ? host::Format::exact : host::Format::editable, Workload::listing, pages});
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 1;
    FILE* file = _wfopen(report.c_str(), L"w");
    if (!file)
        return 1;
    // The counter is in bytes: 20971520 is written as 20.000. The parent reads this single number
    // back with fscanf.
    std::fprintf(file, "%.3f\n", double(counters.PeakPagefileUsage) / (1024.0 * 1024.0));
    std::fclose(file);
    return 0;
}

// A few pages of every workload in each format, written out so that two builds can be compared byte for byte.
int writeDocuments(const std::wstring& folder)
{
    host::ExportModule module(host::defaultModulePath());
    // The format in this table is only a placeholder, as the loop below sets it for each pass. The
    // fourth value is the variant, and it is part of the file name because the two cells entries
    // would otherwise overwrite each other.
    const Job jobs[] = {
        {host::Format::exact, Workload::listing, 3},      {host::Format::exact, Workload::grid, 3},
        {host::Format::exact, Workload::photos, 1},       {host::Format::exact, Workload::colours, 3, 700},
        {host::Format::exact, Workload::cells, 1, 10000}, {host::Format::exact, Workload::cells, 1, 100}};
    for (host::Format format : {host::Format::exact, host::Format::editable})
        for (Job job : jobs) {
            job.format = format;
            std::string document;
            runModule(module, job, &document);
            char name[96];
            std::snprintf(name, sizeof name, "\\%s-%s-%u.rtf", formatName(format), workloadName(job.workload),
                          job.variant);
            const std::wstring path = folder + std::wstring(name, name + std::strlen(name));
            // An existing document of the same name is replaced, but the folder must already
            // exist, since CreateFileW does not create directories.
            UniqueFile file(
                CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            DWORD written = 0;
            if (!file || !WriteFile(file.get(), document.data(), DWORD(document.size()), &written, nullptr))
                throw std::runtime_error("a document could not be written");
        }
    return 0;
}

// The module alone, or its floor alone, on one workload, with the number of model calls each made: for a
// profiler. The floor needs the module's byte and file counts, so it is preceded by one export.
int oneSide(const std::vector<std::wstring>& args)
{
    // The arguments are side, format, workload, pages and an optional variant, which becomes 0
    // when left out. The listing is a placeholder until the name has been looked up. A page count
    // that is not a number makes std::stoul throw, which wmain() reports with status 1.
    Job job{args[1] == L"editable" ? host::Format::editable : host::Format::exact, Workload::listing,
            static_cast<std::uint32_t>(std::stoul(args[3])),
            args.size() > 4 ? static_cast<std::uint32_t>(std::stoul(args[4])) : 0};
    const Workload all[] = {Workload::listing, Workload::grid, Workload::photos, Workload::colours, Workload::cells};
    const auto named = std::find_if(std::begin(all), std::end(all), [&](Workload w) {
        const char* name = workloadName(w);
        return args[2] == std::wstring(name, name + std::strlen(name));
    });
    if (named == std::end(all))
        throw std::runtime_error("no such workload");
    job.workload = *named;
    host::ExportModule module(host::defaultModulePath());
    const auto& hooks = test::ModellerTestHooks::get();
    hooks.reset();
    const bool floor = args[0] == L"--floor";
    Result result = runModule(module, job);
    if (floor) {
        // Clears the calls counted during the module's run, so that the number printed for the
        // floor covers the floor alone.
        hooks.reset();
        result = runFloor(job, result);
    }
    std::printf("%s of %s %s, %u pages: %.4f s, %llu bytes, %u temporary files, %u model calls\n",
                floor ? "floor" : "module", formatName(job.format), workloadName(job.workload), job.pages,
                result.seconds, static_cast<unsigned long long>(result.bytes), result.tempFiles, hooks.callCount());
    return 0;
}

int run(int argc, wchar_t** argv)
{
    std::vector<std::wstring> args(argv + 1, argv + argc);
    // The three special modes are recognised by their first word and their exact number of
    // arguments. With a wrong number they fall through to the option loop, which does not know
    // these words, prints the usage and returns 2.
    if (args.size() == 4 && args[0] == L"--peak")
        return peakChild(args[1], static_cast<std::uint32_t>(std::stoul(args[2])), args[3]);
    if (args.size() == 2 && args[0] == L"--write")
        return writeDocuments(args[1]);
    if ((args.size() == 4 || args.size() == 5) && (args[0] == L"--module" || args[0] == L"--floor"))
        return oneSide(args);
    Settings s;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == L"--quick") {
            s.speedPages = 20;
            s.photoPages = 2;
            s.scaleSmall = 10;
            s.scaleLarge = 100;
            s.memorySmall = 10;
            s.memoryLarge = 100;
            s.colourPages = 34;
            s.cellPages = 1;
            s.repeats = 1;
            s.largeRepeats = 1;
        } else if (args[i] == L"--part" && i + 1 < args.size()) {
            s.part = args[++i];
        } else if (args[i] == L"--format" && i + 1 < args.size()) {
            const std::wstring name = args[++i];
            s.formats = {name == L"editable" ? host::Format::editable : host::Format::exact};
        } else {
            std::fprintf(
                stderr, "usage: rtfbench [--quick] [--format exact|editable] [--part speed|registries|scale|memory]\n");
            return 2;
        }
    }
    // Created after the options are parsed, so a mistyped option returns before the module is
    // loaded.
    host::ExportModule module(host::defaultModulePath());
    header();
    for (host::Format format : s.formats) {
        // An empty part selects all four; otherwise the texts are compared, since s.part is a
        // std::wstring.
        const auto wanted = [&](const wchar_t* part) { return s.part.empty() || s.part == part; };
        if (wanted(L"speed"))
            speed(module, s, format);
        if (wanted(L"registries"))
            registries(module, s, format);
        if (wanted(L"scale"))
            scale(module, s, format);
        if (wanted(L"memory"))
            memory(s, format);
    }
    std::printf("%d figure(s) missed\n", failures);
    return failures ? 1 : 0;
}

} // namespace
} // namespace qpe::bench

int wmain(int argc, wchar_t** argv)
{
    // COM must be ready before run() loads the module and stay so until its objects are gone. All
    // of them live inside run(), so they are destroyed on return or during unwinding, before
    // CoUninitialize below.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 1;
    try {
        status = qpe::bench::run(argc, argv);
    } catch (const qpe::host::HostError& e) {
        std::fwprintf(stderr, L"rtfbench: %ls\n", e.line().c_str());
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rtfbench: %s\n", e.what());
        status = 1;
    }
    // A successful CoInitializeEx, S_FALSE included, has to be balanced by one CoUninitialize; a
    // failed one must not be.
    if (SUCCEEDED(com))
        CoUninitialize();
    return status;
}
