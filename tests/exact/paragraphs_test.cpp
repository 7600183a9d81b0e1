/*
 * Checks the words written for line spacing, alignment and tab stops by calling the writer's steps
 * directly, without a page. Each call's words are taken with body(), which hands over what was
 * written since it was last asked, so every comparison sees only its own words.
 */
#include "writer_fixture.h"

#include "exact/words.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace qpe::test {
namespace {

using ParagraphWords = WriterTest;

TEST_F(ParagraphWords, LineSpacingByRule)
{
    struct Case
    {
        std::uint32_t rule, value;
        std::string words;
    };
    // Under rule 0 the value is a multiple of single spacing with 16 fraction bits, written in
    // 240ths: 0x18000 is 1.5 lines, hence 360. Rule 1 passes the value through.
    const Case cases[] = {
        {0, 0x18000, "\\sl360\\slmult1"},
        {0, 0x10000, "\\sl240\\slmult1"},
        {0, 0x01234567, "\\sl4369\\slmult1"}, // the product 0x111111110 keeps its low 32 bits
        {1, 300, "\\sl300\\slmult0"},
        {0, 0, ""},
        {1, 0, ""},
        {2, 300, ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(out.writeLineSpacing(c.rule, c.value), Status::ok);
        EXPECT_EQ(out.body(), c.words) << c.rule << " " << c.value;
    }
}

TEST_F(ParagraphWords, AlignmentAndTabKindWords)
{
    struct Case
    {
        std::uint32_t horizontal, vertical;
        std::string words;
    };
    const Case cases[] = {
        {0, 0, "\\ql"},
        {1, 1, "\\qc\\vertalc"},
        {2, 2, "\\ql\\vertalt"},
        {3, 3, "\\qr\\vertalb"},
        {4, 4, "\\qj\\vertalj"},
        {5, 0, "\\ql"},
        {6, 5, ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(out.writeAlignment(c.horizontal, c.vertical), Status::ok);
        EXPECT_EQ(out.body(), c.words) << c.horizontal << " " << c.vertical;
    }
    // All seven kinds go into one body, and only three words come out, so the other four write
    // nothing.
    for (const std::uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u, 6u})
        ASSERT_EQ(out.writeTabKind(kind), Status::ok);
    EXPECT_EQ(out.body(), "\\tqc\\tqr\\tqdec");
}

TEST_F(ParagraphWords, DefaultTabsAreTheNextMultiplesOfHalfAnInchAndStopAtTheLargestLength)
{
    EXPECT_EQ(out.nextDefaultTab(0), 360);
    EXPECT_EQ(out.nextDefaultTab(359), 360);
    EXPECT_EQ(out.nextDefaultTab(360), 720);
    EXPECT_EQ(out.nextDefaultTab(92159), 92160); // the table's last entry
    EXPECT_EQ(out.nextDefaultTab(92160), 92520); // beyond the table
    EXPECT_EQ(out.nextDefaultTab(INT_MAX - 10), INT_MAX);
    EXPECT_EQ(out.nextDefaultTab(INT_MAX), INT_MAX);

    // Stops up to the largest width end there rather than wrapping around.
    ASSERT_EQ(writeDefaultTabs(out, INT_MAX - 1000, INT_MAX), Status::ok);
    // The next multiple, 2147483880, would exceed INT_MAX.
    EXPECT_EQ(out.body(), "\\tx2147482800\\tx2147483160\\tx2147483520");
}

} // namespace
} // namespace qpe::test
