#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qpe::test {
namespace {

using LineWriter = WriterTest;

std::string prop(const std::string& name, const std::string& value)
{
    return "{\\sp{\\sn " + name + "}{\\sv " + value + "}}";
}

// Lines and boxes write the single solid defaults, and dash and dot with other values than frame outlines.
TEST_F(LineWriter, OutlinePropertiesOfLinesAndBoxes)
{
    const COLORREF red = RGB(255, 0, 0);
    struct Case
    {
        Twips width;
        COLORREF color;
        std::uint32_t style;
        std::string words;
    };
    const Case cases[] = {
        {1, red, 0x10001,
         prop("fLine", "1") + prop("lineColor", "255") + prop("lineWidth", "635") + prop("lineDashing", "0") +
             prop("lineStyle", "0")},
        {2, red, 0x30002,
         prop("fLine", "1") + prop("lineColor", "255") + prop("lineWidth", "1270") + prop("lineDashing", "1") +
             prop("lineStyle", "1")},
        {3, red, 0x20003,
         prop("fLine", "1") + prop("lineColor", "255") + prop("lineWidth", "1905") + prop("lineDashing", "6") +
             prop("lineStyle", "4")},
        {3, red, 0x00005, prop("fLine", "1") + prop("lineColor", "255") + prop("lineWidth", "1905")},
        {15, kNoColor, 0x10001, prop("fLine", "0")},
        {15, red, 0x10000, prop("fLine", "0")},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(out.writeLineShapeProperties(c.width, c.color, c.style), Status::ok);
        EXPECT_EQ(out.body(), c.words) << std::hex << c.style;
    }
}

} // namespace
} // namespace qpe::test
