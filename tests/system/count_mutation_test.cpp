// Counts that the page model reports apart from what they count: grid rows and columns with few or no cells behind
// them, and counts of runs, paragraphs, lines, tab stops, grid lines and group members at the ends of their range.
// Nothing may be sized by such a count; every input ends with a status, and a document the module calls whole must
// be whole.
//
// QPE_MUTATION_INPUTS and QPE_MUTATION_SEED as for the other families. The long run:
// tests/system/long-mutation-run.sh build/checked 1000000 7 'CountMutationTest.*'

#include "page_mutations.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace qpe::test {
namespace {

// A reported count: near the number there is, or at the ends of the range.
std::string CountNear(Chooser& choose, std::uint32_t actual)
{
    static constexpr std::array<std::uint32_t, 8> kEnds{0, 1, 2, 255, 65535, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    if (choose.oneIn(2))
        return Number(choose.pick(kEnds));
    return Number(actual + choose.below(3) - (actual > 0 ? 1 : 0));
}

// A "counts" member for some of the names, or nothing.
std::string CountsOf(Chooser& choose, std::initializer_list<std::pair<const char*, std::uint32_t>> counted)
{
    std::string counts;
    for (const auto& [name, actual] : counted)
        if (choose.oneIn(2))
            counts += std::string(counts.empty() ? "" : ",") + "\"" + name + "\":" + CountNear(choose, actual);
    return counts.empty() || choose.oneIn(4) ? "" : R"(, "counts": {)" + counts + "}";
}

std::string RunsOf(Chooser& choose, std::uint32_t count)
{
    std::string runs;
    for (std::uint32_t i = 0; i < count; ++i)
        runs += std::string(i ? "," : "") + (choose.oneIn(4) ? R"({"text": "", "tab": true})" : R"("run")");
    return "[" + runs + "]";
}

std::string ParagraphOf(Chooser& choose)
{
    const auto lines = choose.below(3), runs = choose.below(3), tabs = choose.below(3);
    std::string paragraph = R"({"lines": [)";
    for (std::uint32_t l = 0; l < lines; ++l)
        paragraph += (l ? "," : "") + RunsOf(choose, runs);
    paragraph += R"(], "tabs": [)";
    for (std::uint32_t t = 0; t < tabs; ++t)
        paragraph += std::string(t ? "," : "") + R"({"position": )" + Number(720 * (t + 1)) + "}";
    return paragraph + "]" + CountsOf(choose, {{"lines", lines}, {"tabs", tabs}, {"runs", runs}}) + "}";
}

std::string GridOf(Chooser& choose, const std::string& rect)
{
    // Dimensions with no positions however large one of them is, small ones, and ones with few cells behind them.
    static constexpr std::array<std::uint32_t, 10> kDimensions{0,    0,     1,          2,          3,
                                                               1024, 65536, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    std::uint32_t rows = choose.pick(kDimensions), columns = choose.pick(kDimensions);
    // The stand-in refuses more positions than a page could hold; keep most grids loadable.
    if (std::uint64_t{rows} * columns > (1u << 20))
        (choose.oneIn(2) ? rows : columns) = choose.oneIn(2) ? 0 : 1 + choose.below(3);
    std::string cells;
    const auto cellCount = choose.below(5);
    for (std::uint32_t i = 0; i < cellCount; ++i)
        cells += std::string(i ? "," : "") + R"({"row": )" + Number(choose.below(4)) + R"(, "column": )" +
                 Number(choose.below(4)) + R"(, "rowSpan": )" + Number(1 + choose.below(2)) +
                 R"(, "rect": [720, 720, 1000, 300], "objects": [{"kind": "field", "rect": [720, 720, 1000, 300],)"
                 R"( "runs": ["cell"]}]})";
    const auto lines = choose.below(3);
    std::string strokes;
    for (std::uint32_t i = 0; i < lines; ++i)
        strokes += std::string(i ? "," : "") + R"({"points": [720, 720, 4000, 720]})";
    return R"({"kind": "grid", "rect": )" + rect + R"(, "rows": )" + Number(rows) + R"(, "columns": )" +
           Number(columns) + R"(, "cells": [)" + cells + R"(], "lines": [)" + strokes + "]" +
           CountsOf(choose, {{"lines", lines}}) + "}";
}

std::string CountedObject(Chooser& choose, int depth)
{
    const std::string rect = "[720, " + Number(720 + choose.below(12000)) + ", 4000, 600]";
    switch (choose.below(depth < 2 ? 5 : 4)) {
    case 0: {
        const auto runs = choose.below(4);
        return R"({"kind": "field", "rect": )" + rect + R"(, "runs": )" + RunsOf(choose, runs) +
               CountsOf(choose, {{"runs", runs}}) + "}";
    }
    case 1: {
        const auto paragraphs = choose.below(3);
        std::string list;
        for (std::uint32_t p = 0; p < paragraphs; ++p)
            list += (p ? "," : "") + ParagraphOf(choose);
        return R"({"kind": "text", "rect": )" + rect + R"(, "rotation": )" + (choose.oneIn(3) ? "90" : "0") +
               R"(, "paragraphs": [)" + list + "]" + CountsOf(choose, {{"paragraphs", paragraphs}}) + "}";
    }
    case 2:
        return R"({"kind": "run", "rect": )" + rect + R"(, "run": "single")" + "}";
    case 3:
        return GridOf(choose, rect);
    default: {
        const auto members = choose.below(3);
        std::string list;
        for (std::uint32_t m = 0; m < members; ++m)
            list += (m ? "," : "") + CountedObject(choose, depth + 1);
        return R"({"kind": "group", "rect": )" + rect + R"(, "objects": [)" + list + "]" +
               CountsOf(choose, {{"objects", members}}) + "}";
    }
    }
}

std::string CountPage(Chooser& choose)
{
    std::string objects;
    const auto count = 1 + choose.below(3);
    for (std::uint32_t i = 0; i < count; ++i)
        objects += (i ? "," : "") + CountedObject(choose, 0);
    return R"({"areas": [{"rect": [0, 0, 12240, 15840], "objects": [)" + objects + "]}]}";
}

TEST(CountMutationTest, CountsApartFromWhatTheyCount)
{
    RunPages(64, CountPage);
}

} // namespace
} // namespace qpe::test
