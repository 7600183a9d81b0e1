#pragma once
// One timed export through the module, and its floor over the same pages.

#include "export_module.h"

#include <cstdint>
#include <string>

namespace qpe::bench {

enum class Workload
{
    listing, // 300 fields a page
    grid,    // shapes and a grid
    photos,  // photographs as bitmaps
    colours, // the listing, its runs in `variant` distinct colours
    cells,   // pages of 10,000 cells, in grids of `variant` cells
};

struct Job
{
    host::Format format = host::Format::exact;
    Workload workload = Workload::listing;
    std::uint32_t pages = 1;
    std::uint32_t variant = 0;
};

struct Result
{
    double seconds = 0;
    std::uint64_t bytes = 0;     // of the document
    std::uint32_t tempFiles = 0; // the module's own, counted before the document is written
};

constexpr std::uint32_t kCellsPerPage = 10000;

std::string makePage(const Job& job, std::uint32_t number);
const char* workloadName(Workload workload);

// The time from the start of the job to its end; the pages are made outside it. `document` receives the output
// when given.
Result runModule(host::ExportModule& module, const Job& job, std::string* document = nullptr);

// The same pages loaded and read, and as many bytes moved through as many temporary files as `module` reports.
Result runFloor(const Job& job, const Result& module);

} // namespace qpe::bench
