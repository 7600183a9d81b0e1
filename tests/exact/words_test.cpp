// Formatted control words: the plain conversions printed by hand give the runtime's own text, and everything else
// still reaches the runtime's formatter.

#include "exact/words.h"

#include "exact_fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace qpe::test {
namespace {

std::string written(void (*write)(RTFPageFormatter&))
{
    ProbeFormatter out;
    EXPECT_EQ(out.initialize(), Status::ok);
    write(out);
    return out.body();
}

TEST(ControlWords, PartsAreWrittenInOrderAsDecimalsAndLetters)
{
    const struct
    {
        void (*write)(RTFPageFormatter&);
        const char* expected;
    } cases[] = {
        {[](RTFPageFormatter& o) { writeWords(o, "\\posx", -240, "\\posy", INT_MIN); }, "\\posx-240\\posy-2147483648"},
        {[](RTFPageFormatter& o) { writeWords(o, "\\brdrcf", UINT_MAX, " "); }, "\\brdrcf4294967295 "},
        {[](RTFPageFormatter& o) { writeWords(o, "{\\sv ", LLONG_MIN, "}", ULLONG_MAX); },
         "{\\sv -9223372036854775808}18446744073709551615"},
        // A character is a letter, and a small number is still a number.
        {[](RTFPageFormatter& o) { writeWords(o, "\\q", 'c', std::uint16_t{65535}, std::uint8_t{7}); }, "\\qc655357"},
        {[](RTFPageFormatter& o) { writeShapeProperty(o, "lineWidth", -635); }, "{\\sp{\\sn lineWidth}{\\sv -635}}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(c.write), c.expected);
}

TEST(ControlWords, TextLongerThanTheBufferIsNotWrittenInPart)
{
    const std::string name(600, 'n');
    ProbeFormatter out;
    ASSERT_EQ(out.initialize(), Status::ok);
    EXPECT_EQ(writeWords(out, "{", name, "}", 12), Status::badArgument);
    EXPECT_EQ(out.body(), "");
}

TEST(FormattedWords, PlainConversionsGiveThePrintedText)
{
    const struct
    {
        void (*write)(RTFPageFormatter&);
        const char* expected;
    } cases[] = {
        {[](RTFPageFormatter& o) { writeFormatted(o, "\\posx%d\\posy%d", -240, INT_MIN); },
         "\\posx-240\\posy-2147483648"},
        {[](RTFPageFormatter& o) { writeFormatted(o, "\\brdrcf%u ", UINT_MAX); }, "\\brdrcf4294967295 "},
        {[](RTFPageFormatter& o) { writeFormatted(o, "{\\sv %lld}", static_cast<long long>(LLONG_MIN)); },
         "{\\sv -9223372036854775808}"},
        {[](RTFPageFormatter& o) { writeFormatted(o, "%llu%lu%ld%i", ULLONG_MAX, 7ul, -7l, 0); },
         "184467440737095516157-70"},
        {[](RTFPageFormatter& o) { writeFormatted(o, "{\\sn %s}%%", "fillColor"); }, "{\\sn fillColor}%"},
        {[](RTFPageFormatter& o) { writeShapeProperty(o, "lineWidth", -635); }, "{\\sp{\\sn lineWidth}{\\sv -635}}"},
        // Left to the runtime: a width and a hexadecimal number.
        {[](RTFPageFormatter& o) { writeFormatted(o, "[%5d|%x]", 42, 255u); }, "[   42|ff]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(c.write), c.expected);
}

TEST(FormattedWords, TextLongerThanTheSmallBufferIsWrittenWhole)
{
    const std::string name(300, 'n');
    ProbeFormatter out;
    ASSERT_EQ(out.initialize(), Status::ok);
    ASSERT_EQ(writeFormatted(out, "{%s}%d", name.c_str(), 12), Status::ok);
    EXPECT_EQ(out.body(), "{" + name + "}12");
}

} // namespace
} // namespace qpe::test
