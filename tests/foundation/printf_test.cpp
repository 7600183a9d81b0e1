#include "foundation/printf.h"

#include <gtest/gtest.h>

using namespace qpe;

TEST(Printf, WideStringsFollowTheWindowsConventions)
{
    wchar_t buffer[64];
    // "%s" in a wide format takes a wide string, "%hs" a narrow one.
    EXPECT_EQ(WidePrintf(buffer, 64, L"%s|%hs|%ls", L"wide", "narrow", L"long"), 16);
    EXPECT_STREQ(buffer, L"wide|narrow|long");
    EXPECT_EQ(WidePrintf(buffer, 64, L"%x_%d_%lu_%02X", 0x1a2b3cu, 4242, 4294967295ul, 0xfu), 25);
    EXPECT_STREQ(buffer, L"1a2b3c_4242_4294967295_0F");
}

TEST(Printf, TextThatDoesNotFitAnswersMinusOne)
{
    struct Case
    {
        std::size_t count;
        int result;
        const wchar_t* text;
    };
    // "abcde" needs six places with its terminator.
    const Case cases[] = {{6, 5, L"abcde"}, {5, -1, L""}, {1, -1, L""}, {0, -1, nullptr}};
    for (const auto& c : cases) {
        wchar_t buffer[8] = L"#######";
        EXPECT_EQ(WidePrintf(buffer, c.count, L"%s", L"abcde"), c.result) << c.count;
        if (c.text) {
            EXPECT_STREQ(buffer, c.text);
        }
        EXPECT_EQ(buffer[6], L'#') << "wrote past the count";

        char narrow[8] = "#######";
        EXPECT_EQ(NarrowPrintf(narrow, c.count, "%s", "abcde"), c.result) << c.count;
        if (c.text) {
            EXPECT_EQ(narrow[0], c.count == 6 ? 'a' : '\0');
        }
        EXPECT_EQ(narrow[6], '#');
    }
}

TEST(Printf, FormatsIntoAGrowingString)
{
    EXPECT_EQ(WideFormat(L"Processed Page %i of %s", 3, L"12"), L"Processed Page 3 of 12");
    const std::wstring longText(5000, L'x');
    EXPECT_EQ(WideFormat(L"%s!", longText.c_str()), longText + L"!");
}
