#include "foundation/owners.h"
#include "foundation/strutil.h"
#include "foundation/unused_bytes.h"
#include "foundation/unused_dates.h"
#include "foundation/unused_reslib.h"
#include "foundation/unused_strutil.h"
#include "strings.h"
#include "test_heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace qpe;

TEST(Dates, JulianDayNumbersOnBothCalendars)
{
    struct Case
    {
        CalendarDate date;
        long julianDay;
    };
    // Day numbers of well-known dates: the epoch of the count, the last Julian and first Gregorian days, and 2000.
    const Case cases[] = {
        {{-4712, 1, 1}, 0},      {{1582, 10, 4}, 2299160}, {{1582, 10, 15}, 2299161}, {{2000, 1, 1}, 2451545},
        {{1970, 1, 1}, 2440588}, {{2024, 2, 29}, 2460370}, {{1, 1, 1}, 1721424},      {{-1, 12, 31}, 1721057},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateToJulianDay(c.date), c.julianDay) << c.date.year << "-" << c.date.month << "-" << c.date.day;
        const CalendarDate back = JulianDayToDate(c.julianDay);
        EXPECT_EQ(back.year, c.date.year) << c.julianDay;
        EXPECT_EQ(back.month, c.date.month) << c.julianDay;
        EXPECT_EQ(back.day, c.date.day) << c.julianDay;
    }
    EXPECT_EQ(DateToJulianDay({1582, 10, 10}), -1) << "dropped by the calendar reform";
    EXPECT_EQ(DateToJulianDay({2023, 2, 29}), -1);
    EXPECT_EQ(DateToJulianDay({1500, 2, 29}), 2268992) << "a Julian leap year";
    EXPECT_EQ(DateToJulianDay({-4714, 1, 1}), -1);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

TEST(Dates, TimesOfDay)
{
    EXPECT_EQ(TimeToSeconds(23, 59, 59), 86399);
    EXPECT_EQ(TimeToSeconds(24, 0, 0), -1);
    EXPECT_EQ(TimeToSeconds(1, 60, 0), -1);
    int h, m, s;
    SecondsToTime(3723, &h, &m, &s);
    EXPECT_EQ(h * 10000 + m * 100 + s, 10203);

    SYSTEMTIME earlier{}, later{};
    earlier.wHour = 10;
    earlier.wMinute = 59;
    earlier.wSecond = 58;
    earlier.wMilliseconds = 900;
    later.wHour = 12;
    later.wMinute = 0;
    later.wSecond = 0;
    later.wMilliseconds = 100;
    const TimeDifference d = DifferenceOfTimes(earlier, later);
    EXPECT_EQ(d.hours, 1);
    EXPECT_EQ(d.minutes, 0);
    EXPECT_EQ(d.seconds, 1);
    EXPECT_EQ(d.milliseconds, 200);
}

TEST(Bytes, SearchReplaceAndGaps)
{
    CBytesBuffer block(16);
    ASSERT_TRUE(block.append("abcXabcYabc", 11));
    EXPECT_EQ(block.capacity(), 16u);
    EXPECT_EQ(block.find("abc", 3), 0u);
    EXPECT_EQ(block.find("abc", 3, 1), 4u);
    EXPECT_EQ(block.find("zz", 2), CBytesBuffer::kNotFound);

    const CBytesBuffer longer = block.replaced("abc", 3, "12345", 5, true);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(longer.data()), longer.size()), "12345X12345Y12345");
    const CBytesBuffer first = block.replaced("abc", 3, "", 0, false);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data()), first.size()), "XabcYabc");

    EXPECT_EQ(block.replaceInPlace("abc", "xyz", 3, false), 1u);
    EXPECT_EQ(block.replaceInPlace("abc", "xyz", 3, true), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()), block.size()), "xyzXxyzYxyz");

    ASSERT_TRUE(block.insertGap(6));
    EXPECT_EQ(block.size(), 17u);
    EXPECT_EQ(block.capacity(), 32u);
    EXPECT_EQ(std::memcmp(block.data(), "\0\0\0\0\0\0xyzX", 10), 0);
}

TEST(Bytes, PixelsAndUnits)
{
    std::uint8_t pixels[] = {1, 2, 3, 0xFF, 4, 5, 6, 0xFF, 7, 8, 9, 0xFF};
    EXPECT_EQ(PackPixels32To24(pixels, 3), 9u);
    const std::uint8_t packed[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(std::memcmp(pixels, packed, 9), 0);

    const std::uint32_t wide[] = {0x41, 0x1F600, 0xFFFF};
    std::uint16_t units[3];
    ASSERT_TRUE(WidenUnits(wide, 3, 4, units));
    EXPECT_EQ(units[0], 0x41);
    EXPECT_EQ(units[1], 0xF600);
    EXPECT_EQ(units[2], 0xFFFF);
    std::uint8_t narrow[3];
    ASSERT_TRUE(NarrowUnits(units, 3, 1, narrow));
    EXPECT_EQ(narrow[0], 0x41);
    EXPECT_EQ(narrow[1], 0x00);
    EXPECT_FALSE(WidenUnits(wide, 3, 3, units));
}

TEST(Strings, PathPiecesAndReplacements)
{
    const wchar_t* path = L"C:\\reports\\june.final.rtf";
    EXPECT_EQ(PathFolder(path), L"C:\\reports\\");
    EXPECT_EQ(PathFileName(path), L"june.final.rtf");
    EXPECT_EQ(PathName(path), L"june.final");
    EXPECT_EQ(PathExtension(path), L".rtf");
    EXPECT_EQ(PathDrive(path), L"C:");
    EXPECT_EQ(PathFileName(L"C:x.rtf"), L"x.rtf");
    EXPECT_EQ(PathExtension(L"C:\\a.b\\name"), L"");

    EXPECT_EQ(AppendPathElement(L"C:\\reports", L"x.rtf"), L"C:\\reports\\x.rtf");
    EXPECT_EQ(AppendPathElement(L"/srv/out/", L"/x.rtf"), L"/srv/out/x.rtf");
    EXPECT_EQ(AppendPathElement(L"/srv/out", L"x.rtf"), L"/srv/out/x.rtf");

    std::wstring text = L"a-b-c";
    ReplaceChar(text, L'-', L'+');
    EXPECT_EQ(text, L"a+b+c");
    ReplaceText(text, L"+", L"++");
    EXPECT_EQ(text, L"a++b++c");

    EXPECT_EQ(TwipsToPixels(1440, 96), 96);
    EXPECT_EQ(TwipsToPixels(15, 96), 1);
    EXPECT_EQ(PixelsToTwips(96, 96), 1440);

    UniqueBstr a(SysAllocString(L"ab")), b(SysAllocString(L"abc"));
    EXPECT_LT(CompareBstr(a.get(), b.get()), 0);
    EXPECT_EQ(CompareBstr(nullptr, nullptr), 0);
    EXPECT_GT(CompareBstr(a.get(), nullptr), 0);

    const std::wstring emoji = L"ab\U0001F600cd";
    EXPECT_EQ(WideToAnsiInPieces(emoji.c_str(), emoji.size(), 3), WideToAnsiInPieces(emoji.c_str(), emoji.size(), 99));
    EXPECT_EQ(WideToAnsiInPieces(L"abcdef", 6, 4), "abcdef");
}

TEST(Strings, UniqueTemporaryNames)
{
    const std::wstring file = UniqueTempFileName(L"u");
    ASSERT_FALSE(file.empty());
    EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(file.c_str());
    const std::wstring folder = UniqueTempFolderName(L"u");
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    RemoveDirectoryW(folder.c_str());
}

// Each allocation of making a name fails in turn: either a name is handed back or nothing stays behind.
TEST(Strings, UniqueTemporaryNamesWithoutMemoryLeaveNothingBehind)
{
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring pattern = std::wstring(folder) + L"qpeu*";
    const auto left = [&] {
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return false;
        FindClose(search);
        return true;
    };
    for (const auto make : {UniqueTempFileName, UniqueTempFolderName}) {
        for (std::int64_t failAt = 1; failAt < 8; ++failAt) {
            std::wstring name;
            {
                const test::FailingAllocation failing(failAt);
                try {
                    name = make(L"qpeu");
                } catch (const std::bad_alloc&) {
                }
            }
            EXPECT_EQ(left(), !name.empty()) << "allocation " << failAt;
            RemoveDirectoryW(name.c_str());
            DeleteFileW(name.c_str());
        }
    }
}

TEST(ResourceLibraries, LanguageCodesAndMissingLibraries)
{
    struct Case
    {
        LANGID language;
        const wchar_t* code;
    };
    const Case cases[] = {
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), L"de"},
        {MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), L"jp"},
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), L"chs"},
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), L"cht"},
        {MAKELANGID(LANG_SWEDISH, SUBLANG_DEFAULT), L"sv"},
        {MAKELANGID(LANG_GREEK, SUBLANG_DEFAULT), L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageCodeOfLangId(c.language), c.code) << c.language;

    EXPECT_EQ(LoadResourceLibrary(nullptr, L"qpe-missing", L"enu"), nullptr);
    EXPECT_EQ(LoadLanguageLibrary(nullptr, L"qpe-missing", MAKELANGID(LANG_FRENCH, SUBLANG_DEFAULT)), nullptr);
    // A library without the version export is not taken for a resource library.
    EXPECT_EQ(LoadResourceLibrary(GetModuleHandleW(L"kernel32.dll"), L"kernel", L"32"), nullptr);
}

TEST(Strings, ResourceStringOfAnyLength)
{
    const std::wstring text = LoadResourceString(GetModuleHandleW(nullptr), IDS_TEST_LONG);
    EXPECT_EQ(text, std::wstring(300, L'L'));
    EXPECT_EQ(LoadResourceString(GetModuleHandleW(nullptr), 9999), L"");
}
