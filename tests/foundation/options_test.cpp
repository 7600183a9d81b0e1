#include "foundation/options.h"

#include "guarded_memory.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include <string>
#include <vector>

using namespace qpe;

namespace {

std::string written(const COptionsMap& map, const wchar_t* comment = nullptr)
{
    std::size_t size = 0;
    EXPECT_TRUE(map.measureText(&size, comment));
    std::vector<std::uint8_t> buffer(size, 0xCC);
    std::size_t placed = 0;
    EXPECT_TRUE(map.writeText(buffer.data(), buffer.size(), &placed, comment));
    EXPECT_EQ(placed, size);
    return std::string(buffer.begin(), buffer.end());
}

bool parse(COptionsMap& map, const std::string& text)
{
    return map.parseText(text.c_str(), text.size() + 1);
}

} // namespace

TEST(OptionsText, WritesTheEntriesInOrdinalOrder)
{
    COptionsMap map;
    map.setBool(L"RemoveHyperlink", false);
    map.setBool(L"ExportPageBreaks", true);
    const std::string text = written(map);
    EXPECT_EQ(text.size(), 45u);
    EXPECT_EQ(text, std::string("ExportPageBreaks=true\nRemoveHyperlink=false\n\0", 45));

    COptionsMap order;
    order.setString(L"alpha", L"1");
    order.setString(L"Zeta", L"2");
    order.setString(L"Ze", L"3");
    order.setString(L"\u00e9", L"4");
    EXPECT_EQ(written(order), std::string("Ze=3\nZeta=2\nalpha=1\n\\u00e9=4\n\0", 30));
}

TEST(OptionsText, EmptyMapAndComment)
{
    COptionsMap map;
    EXPECT_EQ(written(map), std::string(1, '\0'));
    EXPECT_EQ(written(map, L"My options"), std::string("#My\\ options\n\0", 14));
}

TEST(OptionsText, EscapesEveryCharacterClass)
{
    COptionsMap map;
    map.setString(L"k", L"\t\n\r !\"#':=\\a~\x7f\x01\u20ac\U0001F600");
    EXPECT_EQ(written(map),
              std::string("k=\\t\\n\\r\\ \\!\\\"\\#\\'\\:\\=\\\\a~\\u007f\\u0001\\u20ac\\ud83d\\ude00\n\0", 58));
}

TEST(OptionsText, ABufferTooSmallFailsWithTheBytesPlaced)
{
    COptionsMap map;
    map.setBool(L"ExportPageBreaks", true);
    std::size_t size = 0;
    ASSERT_TRUE(map.measureText(&size));
    std::vector<std::uint8_t> buffer(size);
    std::size_t placed = 0;
    EXPECT_FALSE(map.writeText(buffer.data(), size - 1, &placed));
    EXPECT_EQ(placed, size - 2) << "the last line end needs room for the NUL behind it";
    EXPECT_FALSE(map.writeText(buffer.data(), 5, &placed));
    EXPECT_EQ(placed, 0u);
    EXPECT_FALSE(map.writeText(buffer.data(), 17, &placed));
    EXPECT_EQ(placed, 16u) << "the name fits, the separator does not";
}

TEST(OptionsText, ReadsBackWhatItWrites)
{
    const wchar_t* values[] = {
        L"C:\\Temp",
        L"C:\\users",
        L"\\u0041",
        L"a=b c",
        L"\\\\server\\share",
        L"trailing\\",
        L"\u00e9t\u00e9",
        L" lead and tail ",
        L"\x0b\x0c\x1f",
        L"#not a comment",
        L"line\nbreak\r\n\ttab",
        L"",
        L"\U0001F600",
    };
    COptionsMap map;
    for (const wchar_t* value : values)
        map.setString(value[0] ? value : L"empty", value);
    map.setString(L" \x0b", L"blank name");
    const std::string text = written(map);

    COptionsMap read;
    ASSERT_TRUE(read.parseText(text.data(), text.size()));
    EXPECT_EQ(read.getCount(), map.getCount());
    for (const wchar_t* value : values) {
        const wchar_t* got = read.getString(value[0] ? value : L"empty");
        ASSERT_NE(got, nullptr) << std::wstring(value).size();
        EXPECT_STREQ(got, value);
    }
    EXPECT_STREQ(read.getString(L" \x0b"), L"blank name");
}

TEST(OptionsText, EscapedBackslashNeverBeginsAUnicodeEscape)
{
    COptionsMap map;
    ASSERT_TRUE(parse(map, "path=C\\:\\\\users\\\\u00e9\nchar=\\u00e9\\u00E9\\U00E9\n"));
    EXPECT_STREQ(map.getString(L"path"), L"C:\\users\\u00e9");
    EXPECT_STREQ(map.getString(L"char"), L"\u00e9\u00e9\u00e9");
}

TEST(OptionsText, BlanksContinuationsAndLineEnds)
{
    COptionsMap map;
    ASSERT_TRUE(parse(map, "  # note\n\n   ExportPageBreaks = true\r\nRemoveHyperlink:false"));
    EXPECT_EQ(map.getCount(), 2u);
    EXPECT_STREQ(map.getString(L"ExportPageBreaks "), L" true");
    EXPECT_STREQ(map.getString(L"RemoveHyperlink"), L"false");

    COptionsMap continued;
    ASSERT_TRUE(parse(continued, "key=abc\\\n      def\nother=x\\\r\n  y\n"));
    EXPECT_STREQ(continued.getString(L"key"), L"abcdef");
    EXPECT_STREQ(continued.getString(L"other"), L"xy");
}

TEST(OptionsText, LinesWithoutSeparator)
{
    struct Case
    {
        const char* text;
        bool result;
    };
    const Case cases[] = {
        {"a=1\njunk\nb=2\n", false}, {"a=1\njunk", true},    {"a=1\njunk\n", false},
        {"a=1\n\n\n", true},         {"a=1\n\\=x\n", false},
    };
    for (const auto& c : cases) {
        COptionsMap map;
        EXPECT_EQ(parse(map, c.text), c.result) << c.text;
        EXPECT_STREQ(map.getString(L"a"), L"1") << "an entry read before a failure stays";
    }
}

TEST(OptionsText, CutUnicodeEscapeFailsAndTheLengthIsHonoured)
{
    COptionsMap map;
    EXPECT_FALSE(parse(map, "a=\\u00e"));

    // The given length ends the text even without a NUL; nothing behind it is read.
    const char text[] = {'a', '=', '1', '\n', 'b', '=', '2'};
    COptionsMap bounded;
    EXPECT_TRUE(bounded.parseText(text, 5));
    EXPECT_STREQ(bounded.getString(L"a"), L"1");
    EXPECT_FALSE(bounded.contains(L"b"));
    COptionsMap cut;
    EXPECT_FALSE(cut.parseText("a=\\u00e9", 6)) << "the escape runs past the length";

    COptionsMap untilNul;
    EXPECT_TRUE(untilNul.parseText("x=\\u0041\n", COptionsMap::kUntilNul));
    EXPECT_STREQ(untilNul.getString(L"x"), L"A");
}

TEST(OptionsMap, TypedValues)
{
    COptionsMap map;
    map.setString(L"upper", L"TRUE");
    map.setInt(L"int", -42);
    map.setLong(L"long", 2147483647L);
    map.setString(L"null", nullptr);
    map.setString(L"int", L"17x");

    bool flag = true;
    EXPECT_TRUE(map.getBool(L"upper", &flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(map.getBool(L"absent", &flag));
    int number = 0;
    EXPECT_TRUE(map.getInt(L"int", &number));
    EXPECT_EQ(number, 17);
    long big = 0;
    EXPECT_TRUE(map.getLong(L"long", &big));
    EXPECT_EQ(big, 2147483647L);
    EXPECT_STREQ(map.getString(L"null"), L"");
    EXPECT_EQ(map.getString(L"absent"), nullptr);
    EXPECT_FALSE(map.contains(L"absent"));
    EXPECT_TRUE(map.contains(L"null"));
}

TEST(OptionsText, ReadsNothingPastTheGivenLength)
{
    // The text ends right before a page that may not be read.
    struct Case
    {
        const char* text;
        bool result;
    };
    const Case cases[] = {{"a=1\nb=2", true}, {"a=1\nb=\\", true}, {"a=1\nb=\\u00", false}, {"a=1\n  ", true}};
    for (const auto& c : cases) {
        const qpe::test::GuardedCopy text(c.text, std::strlen(c.text));
        COptionsMap map;
        EXPECT_EQ(map.parseText(reinterpret_cast<const char*>(text.data()), text.size()), c.result) << c.text;
        EXPECT_STREQ(map.getString(L"a"), L"1");
    }
}
