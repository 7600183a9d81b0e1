#include "foundation/owners.h"
#include "foundation/syscalls.h"
#include "foundation/text.h"
#include "foundation/unused_text.h"
#include "test_seams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace qpe;

TEST(BoundedCopy, CopiesAtMostTheRoomAndAlwaysTerminates)
{
    struct Case
    {
        std::size_t dstChars;
        std::size_t maxCount;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {4, 4, L"abc"}, {1, 1, L""}, {10, 2, L"ab"}, {10, 10, L"abcdef"}, {7, 7, L"abcdef"},
    };
    for (const auto& c : cases) {
        wchar_t dst[12];
        std::fill(std::begin(dst), std::end(dst), L'#');
        EXPECT_EQ(SafeCopyNW(dst, c.dstChars, L"abcdef", c.maxCount), 0);
        EXPECT_STREQ(dst, c.expected) << c.dstChars << " " << c.maxCount;
        EXPECT_EQ(dst[c.dstChars], L'#') << "wrote past the buffer";

        char narrow[12];
        std::fill(std::begin(narrow), std::end(narrow), '#');
        EXPECT_EQ(SafeCopyNA(narrow, c.dstChars, "abcdef", c.maxCount), 0);
        EXPECT_EQ(std::string(narrow), std::string(c.expected, c.expected + std::wcslen(c.expected)));
    }
}

TEST(BoundedCopy, ZeroRoomWritesNothing)
{
    wchar_t dst[2] = {L'x', L'y'};
    SafeCopyW(dst, 0, L"abc");
    EXPECT_EQ(dst[0], L'x');
    char narrow[2] = {'x', 'y'};
    SafeCopyA(narrow, 0, "abc");
    EXPECT_EQ(narrow[0], 'x');
}

TEST(BoundedCopy, AppendThatDoesNotFitLeavesTheTextAlone)
{
    wchar_t dst[8] = L"C:\\a";
    EXPECT_EQ(SafeAppendW(dst, 8, L"\\bc"), 0);
    EXPECT_STREQ(dst, L"C:\\a\\bc");
    EXPECT_EQ(SafeAppendW(dst, 8, L"d"), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(dst, L"C:\\a\\bc");

    // A destination without terminator in its room is refused, not read beyond.
    wchar_t full[3] = {L'a', L'b', L'c'};
    EXPECT_EQ(SafeAppendW(full, 3, L""), ERROR_INSUFFICIENT_BUFFER);
}

TEST(Conversion, NewCopiesCountTheTerminator)
{
    WideArray wide;
    EXPECT_EQ(ConvertAnsiToWide("", wide), 1);
    ASSERT_TRUE(wide);
    EXPECT_STREQ(wide.get(), L"");

    EXPECT_EQ(ConvertAnsiToWide("abc", wide), 4);
    EXPECT_STREQ(wide.get(), L"abc");

    EXPECT_EQ(ConvertAnsiToWideN("abcdef", 3, wide), 3);
    EXPECT_STREQ(wide.get(), L"abc");

    NarrowArray narrow(new char[1]);
    EXPECT_EQ(ConvertWideToAnsi(nullptr, narrow), 0);
    EXPECT_FALSE(narrow);
    EXPECT_EQ(ConvertWideToAnsiN(L"xyz", 0, narrow), 0);
    EXPECT_EQ(ConvertWideToAnsiN(L"xyz", 2, narrow), 2);
    EXPECT_STREQ(narrow.get(), "xy");
    EXPECT_EQ(ConvertAnsiToWideN(nullptr, 3, wide), 0);
    EXPECT_FALSE(wide);
}

TEST(Conversion, IntoCallerBuffers)
{
    wchar_t wide[4];
    EXPECT_EQ(AnsiToWideBuffer("abc", wide, 4), 4);
    EXPECT_STREQ(wide, L"abc");
    EXPECT_EQ(AnsiToWideBuffer("abcd", wide, 4), 0) << "a text that does not fit is refused";
    EXPECT_STREQ(wide, L"");
    EXPECT_EQ(AnsiToWideBufferN("abcdef", 2, wide, 4), 2);
    EXPECT_STREQ(wide, L"ab");

    char narrow[4];
    EXPECT_EQ(ConvertText(false, L"xy", narrow, 4), 3);
    EXPECT_STREQ(narrow, "xy");
    SetLastError(0);
    EXPECT_EQ(WideToAnsiBufferN(nullptr, 3, narrow, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WideToAnsiBufferN(L"abcdef", 3, narrow, 4), 3);
    EXPECT_STREQ(narrow, "abc");
}

TEST(Conversion, CodePageFollowsThePlatform)
{
    SetPlatformForTesting(VER_PLATFORM_WIN32_WINDOWS, 5);
    EXPECT_EQ(ConversionCodePage(), static_cast<UINT>(CP_THREAD_ACP));
    SetPlatformForTesting(VER_PLATFORM_WIN32_WINDOWS, 4);
    EXPECT_EQ(ConversionCodePage(), static_cast<UINT>(CP_ACP));
    ResetPlatformForTesting();
    EXPECT_EQ(ConversionCodePage(), static_cast<UINT>(CP_ACP));
}

TEST(Paths, SplitAndJoin)
{
    wchar_t drive[3], folder[32], name[16], extension[8];
    ASSERT_EQ(SplitPathW(L"C:\\Temp\\sub/report.v1.rtf", drive, 3, folder, 32, name, 16, extension, 8), 0);
    EXPECT_STREQ(drive, L"C:");
    EXPECT_STREQ(folder, L"\\Temp\\sub/");
    EXPECT_STREQ(name, L"report.v1");
    EXPECT_STREQ(extension, L".rtf");

    EXPECT_EQ(SplitPathW(L"C:\\Temp\\report.rtf", drive, 3, folder, 4, name, 16, extension, 8),
              ERROR_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(name, L"") << "nothing of a path that does not fit is kept";

    wchar_t path[20];
    ASSERT_EQ(MakePathW(path, 20, L"D", L"\\out", L"doc", L"rtf"), 0);
    EXPECT_STREQ(path, L"D:\\out\\doc.rtf");
    EXPECT_EQ(MakePathW(path, 14, L"D", L"\\out", L"doc", L"rtf"), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(path, L"");
}

TEST(Strings, BstrCopyAndNullSafeHelpers)
{
    WideArray copy;
    EXPECT_EQ(CopyBstrW(nullptr, copy), 0);
    EXPECT_FALSE(copy);
    const UniqueBstr text(SysAllocString(L"hello"));
    EXPECT_EQ(CopyBstrW(text.get(), copy), 5);
    EXPECT_STREQ(copy.get(), L"hello");

    EXPECT_EQ(SafeLengthW(nullptr), 0u);
    EXPECT_EQ(SafeLengthA("abc"), 3u);
    EXPECT_EQ(SafeSysAllocString(nullptr), nullptr);
    EXPECT_STREQ(DuplicateStringNW(L"abcdef", 3).get(), L"abc");
    EXPECT_FALSE(DuplicateStringNW(nullptr, 3));
}

TEST(Strings, NarrowingAndWideningBytes)
{
    const unsigned char wide[] = {'a', 1, 'b', 2, 'c', 0};
    unsigned char narrow[3] = {};
    ASSERT_TRUE(NarrowBytes(wide, sizeof wide, narrow, sizeof narrow));
    EXPECT_EQ(std::memcmp(narrow, "abc", 3), 0);
    EXPECT_FALSE(NarrowBytes(wide, sizeof wide, narrow, 2));

    unsigned char widened[6] = {};
    ASSERT_TRUE(WidenBytes("xyz", 3, widened, sizeof widened));
    const unsigned char expected[] = {'x', 0, 'y', 0, 'z', 0};
    EXPECT_EQ(std::memcmp(widened, expected, 6), 0);
    EXPECT_FALSE(WidenBytes("xyz", 3, widened, 5));
}
