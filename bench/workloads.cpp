/*
 * Builds the benchmark's pages as JSON text, appending to one string from a shared page opening
 * and small fragments for fields and colours. The content depends only on the page number and the
 * arguments, so a timed module run and its floor get identical pages. Each page function opens
 * objects and arrays in one step and closes them in a later one, so the pieces and their commas
 * must keep their order. Photographs are computed once, cached and embedded as base64.
 */
#include "workloads.h"

#include <windows.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qpe::bench {
namespace {

// The area inside the margins of the page that pageStart() declares: 720 + 10800 + 720 is its
// width of 12240, and 720 + 14400 + 720 its height of 15840. A change here has to be matched
// there.
constexpr std::int32_t kLeft = 720;
constexpr std::int32_t kTop = 720;
constexpr std::int32_t kWidth = 10800;
constexpr std::int32_t kHeight = 14400;

// One call may produce at most 511 characters: snprintf returns the full length even when it cuts
// the text, and that length sizes the string. Longer content, such as picture data, is therefore
// appended to the page directly.
std::string format(const char* pattern, auto... values)
{
    char text[512];
    const int length = std::snprintf(text, sizeof text, pattern, values...);
    return std::string(text, static_cast<std::size_t>(length));
}

// Leaves the page object and its areas array open; the caller has to close both.
std::string pageStart(std::uint32_t number)
{
    return format(R"({"size":[12240,15840],"margins":[720,720,720,720],"number":%u,"areas":[)", number);
}

std::string colour(std::uint32_t rgb)
{
    return format("\"#%06X\"", rgb & 0xFFFFFF);
}

// Text and extras go in as given, with no JSON escaping, so the text must hold no quotes or
// backslashes. Extras that aren't empty have to begin with their own comma, as they follow the
// text member directly.
std::string field(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const std::string& text,
                  const std::string& runExtras = {}, const char* align = "left")
{
    return format(R"({"kind":"field","rect":[%d,%d,%d,%d],"align":"%s","runs":[{"text":"%s"%s}]})", x, y, width, height,
                  align, text.c_str(), runExtras.c_str());
}

std::string base64(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift : {18, 12, 6, 0})
            text += digits[(v >> shift) & 63];
    }
    if (i < bytes.size()) {
        // One or two bytes are left over; the missing ones count as zero and their digits become
        // '='. The single byte 0x4D gives "TQ==", and the pair 0x4D 0x61 gives "TWE=".
        const std::uint32_t v = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0);
        text += digits[(v >> 18) & 63];
        text += digits[(v >> 12) & 63];
        text += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

// Smooth light, a few shapes and sensor noise: what a codec meets in a photograph.
std::vector<std::uint8_t> makePhoto(std::uint32_t seed)
{
    const std::uint32_t stride = (kPhotoWidth * 3 + 3) & ~3u;
    std::vector<std::uint8_t> dib(sizeof(BITMAPINFOHEADER) + stride * kPhotoHeight);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kPhotoWidth;
    header.biHeight = kPhotoHeight;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = stride * kPhotoHeight;
    header.biXPelsPerMeter = header.biYPelsPerMeter = 3780;
    std::memcpy(dib.data(), &header, sizeof header);
    // Unsigned arithmetic wraps by definition, so a seed gives the same grain on every run and the
    // photographs stay comparable between runs.
    std::uint32_t noise = seed * 2654435761u + 1;
    for (std::uint32_t y = 0; y < kPhotoHeight; ++y) {
        std::uint8_t* row = dib.data() + sizeof header + y * stride;
        for (std::uint32_t x = 0; x < kPhotoWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const double fx = x / double(kPhotoWidth), fy = y / double(kPhotoHeight);
            const double sky = 0.5 + 0.5 * std::sin(fx * 3.1 + seed) * std::cos(fy * 2.3);
            const double blob = std::exp(-((fx - 0.6) * (fx - 0.6) + (fy - 0.4) * (fy - 0.4)) * 18.0);
            // The top five bits give 0 to 31, so the grain runs from -16 to 15.
            const int grain = static_cast<int>(noise >> 27) - 16;
            // Clamps before narrowing, because a value past 255 would wrap round to a dark one.
            // The present weights stay inside the range: the strongest channel reaches 0.9, which
            // is 229 plus 15 of grain, or 244. The clamp matters once they are raised.
            const auto channel = [&](double v) {
                const int c = static_cast<int>(v * 255.0) + grain;
                return static_cast<std::uint8_t>(c < 0 ? 0 : c > 255 ? 255 : c);
            };
            row[x * 3 + 0] = channel(0.3 + 0.5 * sky);
            row[x * 3 + 1] = channel(0.2 + 0.4 * sky + 0.3 * blob);
            row[x * 3 + 2] = channel(0.1 + 0.2 * fy + 0.6 * blob);
        }
    }
    return dib;
}

// With two photographs a page, four variants repeat every second page: page 1 shows variants 2 and
// 3, page 2 shows 0 and 1, and page 3 shows 2 and 3 again.
constexpr std::uint32_t kPhotoVariants = 4;

} // namespace

std::string listingPage(std::uint32_t number, std::uint32_t colours)
{
    constexpr std::uint32_t columns = 10, rows = kListingFields / columns;
    constexpr std::int32_t cellWidth = kWidth / columns, rowHeight = 400;
    std::string page = pageStart(number);
    page += format(R"({"kind":"header","rect":[%d,%d,%d,%d],"objects":[)", kLeft, kTop, kWidth, rowHeight);
    page += field(kLeft, kTop, kWidth / 2, 300, "Stock listing", R"(,"font":{"bold":true,"size":240})");
    page += "]},";
    page +=
        format(R"({"kind":"body","rect":[%d,%d,%d,%d],"objects":[)", kLeft, kTop + rowHeight, kWidth, rows * rowHeight);
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < columns; ++c) {
            // Counts fields over the whole report, with pages numbered from 1: page 2 starts at
            // index 300.
            const std::uint32_t index = (number - 1) * kListingFields + r * columns + c;
            std::string extras;
            // Zero colours skips the remainder, which would divide by zero. The multiplier is odd,
            // so indices below 2^24 keep distinct colours after the mask to 24 bits: with 3
            // colours the runs take #000000, #9E3779 and #3C6EF2 in turn.
            if (colours)
                extras = ",\"color\":" + colour((index % colours) * 0x9E3779u);
            if (c == 0)
                extras += R"(,"font":{"bold":true})";
            const std::string text = c == 0 ? format("Item %u", index) : format("%u.%02u", index % 977, c * 7);
            if (r + c)
                page += ',';
            page += field(kLeft + c * cellWidth, kTop + (r + 1) * rowHeight, cellWidth - 60, 260, text, extras,
                          c == 0 ? "left" : "right");
        }
    }
    page += "]}],\"drawings\":[";
    page +=
        format(R"({"kind":"line","rect":[%d,%d,%d,0],"stroke":{"width":15}}]})", kLeft, kTop + rowHeight - 40, kWidth);
    return page;
}

std::string gridPage(std::uint32_t number)
{
    constexpr std::uint32_t rows = 25, columns = 6;
    constexpr std::int32_t cellWidth = kWidth / columns, cellHeight = 400, gridTop = kTop + 2400;
    std::string page = pageStart(number);
    page += format(R"({"kind":"body","rect":[%d,%d,%d,%d],"objects":[)", kLeft, kTop, kWidth, kHeight);
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::int32_t x = kLeft + i * 2700;
        page += format(R"({"kind":"box","rect":[%d,%d,2500,1200],"fill":"#%06X","corner":[%d,%d],)"
                       R"("stroke":{"color":"#203040","width":20}},)",
                       x, kTop, 0xE0E8F0 - i * 0x101010, i % 2 ? 200 : 0, i % 2 ? 200 : 0);
        page += field(x + 100, kTop + 400, 2300, 300, format("Region %u", i + 1), R"(,"font":{"bold":true})", "center");
        page += ',';
    }
    // The grid is the last object in the body, so the comma left after each box's caption always
    // has something to follow it.
    page += format(R"({"kind":"grid","rect":[%d,%d,%d,%d],"rows":%u,"columns":%u,)", kLeft, gridTop, kWidth,
                   rows * cellHeight, rows, columns);
    page += R"("format":{"sides":[{"width":20},{"width":20},{"width":20},{"width":20}]},"cells":[)";
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c < columns; ++c) {
            const std::int32_t x = kLeft + c * cellWidth, y = gridTop + r * cellHeight;
            if (r + c)
                page += ',';
            page += format(R"({"row":%u,"column":%u,"rect":[%d,%d,%d,%d],"background":%s,"objects":[)", r, c, x, y,
                           cellWidth, cellHeight,
                           r == 0  ? "\"#C8D4E0\""
                           : r % 2 ? "\"#F4F6F8\""
                                   : "null");
            page += field(x + 60, y + 70, cellWidth - 120, 260,
                          r == 0 ? format("Quarter %u", c + 1) : format("%u,%03u.%02u", r * 37 % 91, c * 113, r),
                          r == 0 ? R"(,"font":{"bold":true})" : "", c == 0 ? "left" : "right");
            page += "]}";
        }
    page += "],\"lines\":[";
    // Draws only the inner lines, 24 across and 5 down; the outer edge comes from the grid's four
    // sides. The vertical lines can all start with a comma because a horizontal one always
    // precedes them.
    for (std::uint32_t r = 1; r < rows; ++r)
        page += format(R"(%s{"width":10,"color":"#808080","points":[%d,%d,%d,%d]})", r > 1 ? "," : "", kLeft,
                       gridTop + r * cellHeight, kLeft + kWidth, gridTop + r * cellHeight);
    for (std::uint32_t c = 1; c < columns; ++c)
        page += format(R"(,{"width":10,"color":"#808080","points":[%d,%d,%d,%d]})", kLeft + c * cellWidth, gridTop,
                       kLeft + c * cellWidth, gridTop + rows * cellHeight);
    page += "]}]}],\"drawings\":[";
    for (std::uint32_t i = 0; i < 6; ++i)
        page += format(R"(%s{"kind":"line","rect":[%d,%d,%d,0],"stroke":{"width":%u,"dash":"%s"}})", i ? "," : "",
                       kLeft, kTop + 1500 + i * 140, kWidth, 10 + i * 5, i % 2 ? "dash" : "solid");
    page += "]}";
    return page;
}

std::string cellsPage(std::uint32_t number, std::uint32_t cellsPerGrid, std::uint32_t cellsPerPage)
{
    // To hold exactly the cells asked for, cellsPerGrid and cellsPerPage / cellsPerGrid must both
    // be perfect squares, and cellsPerGrid must lie between 1 and cellsPerPage, or a divisor
    // becomes zero. For 10,000 cells in grids of 100, side and gridsAcross are both 10, so 100
    // cells lie across the page, each 108 wide and 144 high.
    const auto side = static_cast<std::uint32_t>(std::lround(std::sqrt(double(cellsPerGrid))));
    const auto gridsAcross = static_cast<std::uint32_t>(std::lround(std::sqrt(double(cellsPerPage / cellsPerGrid))));
    const std::uint32_t cellsAcross = side * gridsAcross;
    const std::int32_t cellWidth = kWidth / cellsAcross, cellHeight = kHeight / cellsAcross;
    std::string page = pageStart(number);
    page += format(R"({"kind":"body","rect":[%d,%d,%d,%d],"objects":[)", kLeft, kTop, kWidth, kHeight);
    for (std::uint32_t g = 0; g < gridsAcross * gridsAcross; ++g) {
        const std::int32_t gridX = kLeft + (g % gridsAcross) * side * cellWidth;
        const std::int32_t gridY = kTop + (g / gridsAcross) * side * cellHeight;
        page += format(R"(%s{"kind":"grid","rect":[%d,%d,%d,%d],"rows":%u,"columns":%u,"cells":[)", g ? "," : "", gridX,
                       gridY, side * cellWidth, side * cellHeight, side, side);
        for (std::uint32_t r = 0; r < side; ++r)
            for (std::uint32_t c = 0; c < side; ++c) {
                const std::int32_t x = gridX + c * cellWidth, y = gridY + r * cellHeight;
                page += format(R"(%s{"row":%u,"column":%u,"rect":[%d,%d,%d,%d],"background":"#%06X","objects":[)",
                               r + c ? "," : "", r, c, x, y, cellWidth, cellHeight, (r + c) % 2 ? 0xF0F0F0 : 0xDDE4EE);
                page += field(x + 10, y + 10, cellWidth - 20, cellHeight - 20, format("%u", (r * side + c) % 100),
                              R"(,"font":{"size":100})", "right");
                page += "]}";
            }
        page += "]}";
    }
    page += "]}]}";
    return page;
}

// Makes a variant on its first use and returns a reference into a static cache, valid for the rest
// of the program. An empty vector marks a variant not made yet, since a finished one holds at
// least its header.
const std::vector<std::uint8_t>& photoBitmap(std::uint32_t number, std::uint32_t which)
{
    static std::array<std::vector<std::uint8_t>, kPhotoVariants> photos;
    auto& photo = photos[(number * kPhotosPerPage + which) % kPhotoVariants];
    if (photo.empty())
        photo = makePhoto((number * kPhotosPerPage + which) % kPhotoVariants);
    return photo;
}

std::string photoPage(std::uint32_t number)
{
    std::string page = pageStart(number);
    page += format(R"({"kind":"body","rect":[%d,%d,%d,%d],"objects":[)", kLeft, kTop, kWidth, kHeight);
    for (std::uint32_t i = 0; i < kPhotosPerPage; ++i) {
        // Each photograph has 6600 units: 6000 for the picture, a gap of 100, then a caption of
        // 300. The two start at 720 and 7320, and the second caption ends at 13720, above the
        // lower margin at 15120.
        const std::int32_t y = kTop + i * 6600;
        page += format(R"(%s{"kind":"picture","type":"dib","rect":[%d,%d,8640,6000],"data":")", i ? "," : "", kLeft, y);
        page += base64(photoBitmap(number, i));
        page += "\"},";
        page += field(kLeft, y + 6100, 8640, 300, format("Photograph %u of page %u", i + 1, number));
    }
    page += "]}]}";
    return page;
}

} // namespace qpe::bench
