#pragma once
// The pages the benchmark feeds to the module, generated as JSON text one at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qpe::bench {

// A report listing: 30 rows of 10 fields. Each field's run takes the next of `colours` distinct colours, counted
// over the whole report, so that a run of pages holds exactly that many (0: every run black).
std::string listingPage(std::uint32_t number, std::uint32_t colours = 0);

// Shapes and a grid of 25 rows by 6 columns with backgrounds, a field in every cell and its grid lines.
std::string gridPage(std::uint32_t number);

// A page filled with `cellsPerPage` cells, each with a background and a number: square grids of `cellsPerGrid`
// cells each, laid out side by side.
std::string cellsPage(std::uint32_t number, std::uint32_t cellsPerGrid, std::uint32_t cellsPerPage);

// Two photographs as packed 24-bit bitmaps, with a caption each.
std::string photoPage(std::uint32_t number);

// The pixels of the photographs on a page, as the packed bitmap the page holds.
const std::vector<std::uint8_t>& photoBitmap(std::uint32_t number, std::uint32_t which);

constexpr std::uint32_t kListingFields = 300;
constexpr std::uint32_t kPhotosPerPage = 2;
constexpr std::uint32_t kPhotoWidth = 640;
constexpr std::uint32_t kPhotoHeight = 480;

} // namespace qpe::bench
