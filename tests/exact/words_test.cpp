// Control words put together from texts, letters and numbers.

#include "exact/words.h"

#include "exact_fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace qpe::test {
namespace {

// Each call has a formatter of its own, so no case sees the words of another. The cases are
// lambdas without captures, which convert to this plain function pointer.
std::string written(void (*write)(RTFPageFormatter&))
{
    ProbeFormatter out;
    EXPECT_EQ(out.initialize(), Status::ok);
    write(out);
    return out.body();
}

// The extremes show that signed and unsigned types keep their full range: UINT_MAX must not come
// out as -1. An std::uint8_t is a character type underneath, yet 7 is written as a digit, right
// after 65535, which gives "655357".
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

// The opening brace comes before the long name, so writing piece by piece would leave an unclosed
// group in the body.
TEST(ControlWords, TextLongerThanTheBufferIsNotWrittenInPart)
{
    const std::string name(600, 'n');
    ProbeFormatter out;
    ASSERT_EQ(out.initialize(), Status::ok);
    EXPECT_EQ(writeWords(out, "{", name, "}", 12), Status::badArgument);
    EXPECT_EQ(out.body(), "");
}

} // namespace
} // namespace qpe::test
