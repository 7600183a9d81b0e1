// Page coordinates and sizes at the ends of their ranges: paper, margins, areas, every kind of object inside
// containers a few deep, strokes, shadows, indents, tab stops and line spacing.
//
// QPE_MUTATION_INPUTS and QPE_MUTATION_SEED as for the other families. The long run:
// tests/system/long-mutation-run.sh build/checked 1000000 8 'EdgeMutationTest.PageCoordinatesAndSizes'

#include "page_mutations.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>

namespace qpe::test {
namespace {

// Positions and lengths in twips at the ends of their range and a few between.
constexpr std::array<std::int64_t, 24> kEdgeTwips{INT_MIN, INT_MIN + 1, -2147483000, -61200000,  -2000000,    -65536,
                                                  -32768,  -720,        -1,          0,          1,           2,
                                                  720,     12240,       32767,       32768,      65535,       65536,
                                                  2000000, 61200000,    1 << 30,     2147483000, INT_MAX - 1, INT_MAX};

// Mostly an ordinary position on a letter page, else an edge.
std::int64_t Twips(Chooser& choose, std::uint32_t edgeOneIn = 2)
{
    return choose.oneIn(edgeOneIn) ? choose.pick(kEdgeTwips) : choose.between(0, 15840);
}

std::string RectOf(Chooser& choose, std::uint32_t edgeOneIn = 2)
{
    return "[" + Number(Twips(choose, edgeOneIn)) + "," + Number(Twips(choose, edgeOneIn)) + "," +
           Number(Twips(choose, edgeOneIn)) + "," + Number(Twips(choose, edgeOneIn)) + "]";
}

// An 8 x 8 24-bit bitmap, for pictures whose place rather than whose bytes is at stake.
std::string SmallBitmap()
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 8;
    header.biHeight = 8;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = 8 * 24;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    for (int i = 0; i < 8 * 24; ++i)
        bytes += static_cast<char>(i * 37);
    return bytes;
}

std::string StrokeOf(Chooser& choose)
{
    std::string stroke = "{\"width\":" + Number(choose.oneIn(2) ? choose.pick(kEdgeTwips) : 15);
    if (choose.oneIn(2))
        stroke += ",\"pitch\":" + Number(choose.pick(kEdgeTwips));
    if (choose.oneIn(3))
        stroke += R"(,"dash":")" + std::string(choose.oneIn(2) ? "dash" : "dot") + "\"";
    if (choose.oneIn(2))
        stroke += ",\"points\":" + RectOf(choose);
    return stroke + "}";
}

std::string ObjectOf(Chooser& choose, int depth);

std::string ObjectsOf(Chooser& choose, int depth)
{
    std::string objects = "[";
    const auto count = 1 + choose.below(3);
    for (std::uint32_t i = 0; i < count; ++i)
        objects += (i ? "," : "") + ObjectOf(choose, depth + 1);
    return objects + "]";
}

std::string ParagraphOf(Chooser& choose)
{
    std::string paragraph = R"({"lines":[["Edge ",{"text":"","tab":true},"tab"],["second"]])";
    for (const char* indent : {"firstIndent", "leftIndent", "rightIndent"})
        if (choose.oneIn(2))
            paragraph += ",\"" + std::string(indent) + "\":" + Number(choose.pick(kEdgeTwips));
    if (choose.oneIn(2)) {
        paragraph += ",\"tabs\":[";
        const auto tabs = 1 + choose.below(3);
        static constexpr std::array<const char*, 4> kAligns{"left", "center", "right", "decimal"};
        for (std::uint32_t t = 0; t < tabs; ++t)
            paragraph += std::string(t ? "," : "") + "{\"position\":" + Number(Twips(choose)) + R"(,"align":")" +
                         choose.pick(kAligns) + "\"}";
        paragraph += "]";
    }
    if (choose.oneIn(3))
        paragraph += R"(,"lineSpacing":{"rule":)" + Number(choose.below(4)) +
                     ",\"value\":" + Number(choose.pick(kEdgeTwips) & 0x7FFFFFFF) + "}";
    return paragraph + "}";
}

std::string ObjectOf(Chooser& choose, int depth)
{
    static constexpr std::array<const char*, 9> kKinds{"field", "text", "run",   "picture", "line",
                                                       "box",   "grid", "group", "subpage"};
    // Containers inside containers only a few deep, so that the page stays small.
    const char* kind = kKinds[choose.below(depth < 3 ? 9 : 6)];
    std::string object = "{\"kind\":\"" + std::string(kind) + "\",\"rect\":" + RectOf(choose);
    if (choose.oneIn(4)) {
        object += R"(,"format":{"sides":[)" + StrokeOf(choose) + ",null," + StrokeOf(choose) + ",null]";
        if (choose.oneIn(2))
            object += R"(,"shadow":{"offset":[)" + Number(Twips(choose)) + "," + Number(Twips(choose)) + "]}";
        object += "}";
    }
    const std::string k = kind;
    if (k == "field" || k == "run") {
        std::string run = R"({"text":"Edge value","font":{"size":)" +
                          Number(choose.oneIn(3) ? choose.pick(kEdgeTwips) & 0x7FFFFFFF : 200) + "}}";
        object += k == "field" ? ",\"runs\":[" + run + "]" : ",\"run\":" + run;
    } else if (k == "text") {
        object += ",\"paragraphs\":[" + ParagraphOf(choose) + "," + ParagraphOf(choose) + "]";
    } else if (k == "picture") {
        static const std::string kData = Base64(SmallBitmap());
        object += R"(,"type":"dib","data":")" + kData + "\"";
        if (choose.oneIn(2))
            object += ",\"naturalSize\":[" + Number(Twips(choose)) + "," + Number(Twips(choose)) + "]";
    } else if (k == "line") {
        object += ",\"stroke\":" + StrokeOf(choose);
    } else if (k == "box") {
        object += ",\"stroke\":" + StrokeOf(choose) + ",\"corner\":[" + Number(Twips(choose)) + "," +
                  Number(Twips(choose)) + "]";
    } else if (k == "grid") {
        const auto rows = 1 + choose.below(3), columns = 1 + choose.below(3);
        object += ",\"rows\":" + Number(rows) + ",\"columns\":" + Number(columns) + ",\"cells\":[";
        for (std::uint32_t r = 0; r < rows; ++r)
            for (std::uint32_t c = 0; c < columns; ++c)
                object += std::string(r || c ? "," : "") + "{\"row\":" + Number(r) + ",\"column\":" + Number(c) +
                          ",\"rect\":" + RectOf(choose) + R"(,"objects":[{"kind":"field","rect":)" + RectOf(choose, 4) +
                          R"(,"runs":["cell"]}]})";
        object += "],\"lines\":[" + StrokeOf(choose) + "," + StrokeOf(choose) + "]";
    } else if (k == "group") {
        object += ",\"objects\":" + ObjectsOf(choose, depth);
    } else {
        object +=
            R"(,"areas":[{"kind":"body","rect":)" + RectOf(choose) + ",\"objects\":" + ObjectsOf(choose, depth) + "}]";
    }
    return object + "}";
}

std::string CoordinatePage(Chooser& choose)
{
    // Paper at the ends of its range now and then; else letter.
    static constexpr std::array<std::int64_t, 4> kPaper{1, 200, INT_MAX, 12240};
    std::string page = "{";
    if (choose.oneIn(3))
        page += "\"size\":[" + Number(choose.pick(kPaper)) + "," + Number(choose.pick(kPaper)) + "],";
    if (choose.oneIn(4))
        page += "\"margins\":" + RectOf(choose) + ",";
    static constexpr std::array<const char*, 3> kAreas{"header", "body", "footer"};
    page += R"("areas":[{"kind":")" + std::string(choose.pick(kAreas)) + "\",\"rect\":" + RectOf(choose, 3) +
            ",\"objects\":" + ObjectsOf(choose, 0) + "}]";
    if (choose.oneIn(3))
        page += R"(,"drawings":[{"kind":"line","rect":)" + RectOf(choose) + ",\"stroke\":" + StrokeOf(choose) + "}]";
    return page + "}";
}

TEST(EdgeMutationTest, PageCoordinatesAndSizes)
{
    RunPages(48, CoordinatePage);
}

} // namespace
} // namespace qpe::test
