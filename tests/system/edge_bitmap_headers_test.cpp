// Packed bitmaps whose header fields, the ones GDI reads itself, hold values at the ends of their ranges.
//
// QPE_MUTATION_INPUTS and QPE_MUTATION_SEED as for the other families. The long run:
// tests/system/long-mutation-run.sh build/checked 1000000 8 'EdgeMutationTest.BitmapHeaderFields'

#include "page_mutations.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qpe::test {
namespace {

// A well-formed packed bitmap of a depth and a compression that fit, then one or two of the header fields that GDI
// reads itself set to values at the ends of their ranges.
std::string HeaderPage(Chooser& choose)
{
    static constexpr std::array<std::uint16_t, 6> kDepths{1, 4, 8, 16, 24, 32};
    static constexpr std::array<std::uint32_t, 5> kHeaderSizes{40, 52, 56, 108, 124};
    const std::uint16_t depth = choose.pick(kDepths);
    const std::uint32_t headerSize = choose.pick(kHeaderSizes);
    const std::int32_t width = 1 + static_cast<std::int32_t>(choose.below(12));
    const std::int32_t height = (1 + static_cast<std::int32_t>(choose.below(12))) * (choose.oneIn(4) ? -1 : 1);
    const bool bitFields = (depth == 16 || depth == 32) && choose.oneIn(2);
    const std::uint32_t compression = bitFields ? (choose.oneIn(3) ? 6 : 3) : 0;
    const std::uint32_t fullTable = depth <= 8 ? 1u << depth : 0;
    const std::uint32_t colorsUsed = depth <= 8 && choose.oneIn(2) ? 1 + choose.below(fullTable) : 0;
    const std::uint32_t tableEntries = colorsUsed ? colorsUsed : fullTable;
    const std::uint32_t rowBytes = ((static_cast<std::uint32_t>(width) * depth + 31) / 32) * 4;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(std::abs(height));
    // Masks behind a 40-byte header (three, or four with alpha), else inside the longer header at 40.
    const std::uint32_t masksBehind = bitFields && headerSize == 40 ? (compression == 6 ? 16 : 12) : 0;

    std::string bytes(headerSize + masksBehind + tableEntries * 4 + imageBytes, '\0');
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        if (at + 4 <= bytes.size())
            std::memcpy(bytes.data() + at, &value, 4);
    };
    const auto put16 = [&](std::size_t at, std::uint16_t value) {
        if (at + 2 <= bytes.size())
            std::memcpy(bytes.data() + at, &value, 2);
    };
    put32(0, headerSize);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    put16(12, 1);
    put16(14, depth);
    put32(16, compression);
    put32(20, choose.oneIn(3) ? 0 : imageBytes);
    put32(32, colorsUsed);
    const std::array<std::uint32_t, 4> masks =
        depth == 16 ? std::array<std::uint32_t, 4>{0xF800, 0x07E0, 0x001F, 0}
                    : std::array<std::uint32_t, 4>{0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};
    if (bitFields)
        for (int m = 0; m < 4; ++m)
            put32(40 + 4 * m, masks[m]);
    for (std::size_t at = headerSize + masksBehind; at < bytes.size(); ++at)
        bytes[at] = static_cast<char>(choose.below(256));

    // The fields GDI reads itself, and values at the ends of each one's range.
    struct FieldEdges
    {
        std::size_t at;
        std::uint8_t width;
        std::array<std::uint32_t, 10> values;
    };
    const std::array<FieldEdges, 9> kFields{{
        {0, 4, {0, 12, 16, 39, 41, 64, 108, 125, 0x7FFFFFFF, 0xFFFFFFFF}},
        {14, 2, {0, 1, 2, 4, 8, 15, 16, 24, 32, 0xFFFF}},
        {16, 4, {0, 1, 2, 3, 4, 5, 6, 11, 0x7FFFFFFF, 0xFFFFFFFF}},
        {20, 4, {0, 1, imageBytes - 1, imageBytes, imageBytes + 1, 0x7FFFFFF0, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 4}},
        {32, 4, {0, 1, 2, 16, 255, 256, 257, 0x40000000, 0x7FFFFFFF, 0xFFFFFFFF}},
        {40, 4, {0, 1, 0xFFFFFFFF, 0x80000000, 0x00FF00FF, 0xFF, 0xF800, 0x7FFF, 0x0F0F0F0F, 0xFFFF0000}},
        {44, 4, {0, 1, 0xFFFFFFFF, 0x80000000, 0x00FF00FF, 0xFF, 0xF800, 0x7FFF, 0x0F0F0F0F, 0xFFFF0000}},
        {48, 4, {0, 1, 0xFFFFFFFF, 0x80000000, 0x00FF00FF, 0xFF, 0xF800, 0x7FFF, 0x0F0F0F0F, 0xFFFF0000}},
        {4, 4, {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x10000, 8, 7, 9, 0xFFFF}},
    }};
    const auto edits = choose.below(3); // none, one or two fields
    for (std::uint32_t e = 0; e < edits; ++e) {
        const auto& field = kFields[choose.below(static_cast<std::uint32_t>(kFields.size()))];
        const auto value = field.values[choose.below(10)];
        if (field.width == 2)
            put16(field.at, static_cast<std::uint16_t>(value));
        else
            put32(field.at, value);
    }
    if (choose.oneIn(6))
        bytes.resize(choose.below(static_cast<std::uint32_t>(bytes.size())));

    // Inside the text area, across its left or right margin, or wholly outside it.
    static constexpr std::array<std::int32_t, 5> kLefts{1440, 360, 11000, -2000, 13000};
    const std::int32_t left = choose.pick(kLefts);
    return R"({"areas":[{"kind":"body","rect":[0,0,12240,15840],"objects":[)"
           R"({"kind":"field","rect":[720,720,4000,300],"runs":["Header"]},)"
           R"({"kind":"picture","rect":[)" +
           Number(left) + ",1440," + Number(360 + choose.below(2000)) + "," + Number(360 + choose.below(2000)) +
           R"(],"type":"dib","data":")" + Base64(bytes) + R"("}]}]})";
}

TEST(EdgeMutationTest, BitmapHeaderFields)
{
    RunPages(240, HeaderPage);
}

} // namespace
} // namespace qpe::test
