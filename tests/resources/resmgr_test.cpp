/*
 * Checks the string loading sessions of the resource manager against a test module whose strings
 * exist in differing sets of languages. SessionTest opens a session before each test and ends it
 * afterwards; its load helper also checks the returned length against the text. The tests cover
 * the choice of language, cutting to the buffer, narrow text and the module a session reports. The
 * Sessions tests manage their own handles, to compare sessions open side by side and to use
 * handles that are no longer, or never were, valid.
 */
#include <qpe/resmgr.h>

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace {

// Loaded on the first call and kept for the rest of the process, so that all sessions share one
// handle. It is null if the DLL is not found, which SetUp reports.
HMODULE testModule()
{
    static const HMODULE module = LoadLibraryW(L"resource_test_module.dll");
    return module;
}

class SessionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(testModule(), nullptr);
        session_ = RMInitResMgrSession(testModule(), nullptr, nullptr, 1);
        ASSERT_NE(session_, nullptr);
    }
    // Runs even when SetUp failed; the handle is then still null, which RMTermResMgrSession
    // accepts.
    void TearDown() override { RMTermResMgrSession(session_); }

    // The capacity counts the terminator, while the returned length does not.
    std::wstring load(LANGID language, UINT id, uint32_t capacity = 1024)
    {
        // Filled with a visible character, so that a missing terminator gives a text of the full
        // capacity, which does not match the returned length.
        std::wstring buffer(capacity, L'#');
        const int copied = RMLoadString(session_, language, id, buffer.data(), capacity);
        const std::wstring text = buffer.c_str();
        EXPECT_EQ(static_cast<std::size_t>(copied), text.size());
        return text;
    }

    RMSession session_ = nullptr;
};

constexpr LANGID kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

TEST_F(SessionTest, ChoosesTheNearestLanguageForEachString)
{
    // String resources are stored in blocks of 16 ids, each block per language. Ids 17, 20 and 30
    // share the block from 16 to 31, so a German block can exist and still lack one string: the
    // fallback goes string by string, not block by block.
    const struct
    {
        LANGID language;
        UINT id;
        const wchar_t* text;
    } cases[] = {
        {kEnglishUs, 2, L"module two"},
        {kGerman, 2, L"Modul zwei"},
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_SWISS), 17, L"siebzehn"}, // another country, same language
        {kGerman, 20, L"only English"},                                   // German lacks it: English
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), 2, L"module two"}, // no British English
        {MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), 17, L"seventeen"},   // no Japanese at all
        {kGerman, 30, L"neutral"},                                        // same block, neutral only
        {kEnglishUs, 40, L"quarante"},                                    // the only language there is
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), 1, L""},           // empty slot of a block
        {kEnglishUs, 500, L""},                                           // no such block
    };
    for (const auto& c : cases)
        EXPECT_EQ(load(c.language, c.id), c.text) << std::hex << c.language << " " << std::dec << c.id;
}

TEST_F(SessionTest, DefaultLanguagesStandForTheUsersAndTheSystemsLanguage)
{
    // Compared with the result for the explicit language, since the text itself depends on the
    // machine's settings.
    EXPECT_EQ(load(LANG_USER_DEFAULT, 2), load(GetUserDefaultLangID(), 2));
    EXPECT_EQ(load(LANG_NEUTRAL, 2), load(GetUserDefaultLangID(), 2));
    EXPECT_EQ(load(LANG_SYSTEM_DEFAULT, 2), load(GetSystemDefaultLangID(), 2));
}

TEST_F(SessionTest, CutsALongTextAtACharacterBoundary)
{
    // Room for 4 characters is 3 of "seventeen" and the terminator.
    EXPECT_EQ(load(kEnglishUs, 17, 4), L"sev");
    EXPECT_EQ(load(kEnglishUs, 21, 5), L"ab\xD834\xDD1E");
    // Three characters would fit, but the third is the first half of the pair, so only two are
    // copied. A capacity of 1 holds just the terminator.
    EXPECT_EQ(load(kEnglishUs, 21, 4), L"ab"); // the surrogate pair is not split
    EXPECT_EQ(load(kEnglishUs, 21, 1), L"");
}

TEST_F(SessionTest, NarrowTextIsInTheAnsiCodePage)
{
    char whole[16] = {};
    // The expected bytes are worked out at run time, as the code page differs between machines.
    // The length of -1 makes the call convert the terminator too.
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, L"Gr\x00FC\x00DF", -1, whole, sizeof whole, nullptr, nullptr), 0);
    char buffer[1024];
    EXPECT_EQ(RMLoadStringA(session_, kEnglishUs, 22, buffer, sizeof buffer), static_cast<int>(strlen(whole)));
    EXPECT_STREQ(buffer, whole);

    EXPECT_EQ(RMLoadStringA(session_, kGerman, 17, buffer, 5), 4);
    EXPECT_STREQ(buffer, "sieb");
    // A string that is not found gives length 0 and still writes an empty text to the buffer.
    EXPECT_EQ(RMLoadStringA(session_, kGerman, 99, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(SessionTest, NoBufferOrNoRoomLoadsNothing)
{
    EXPECT_EQ(RMLoadString(session_, kEnglishUs, 2, nullptr, 1024), 0);
    wchar_t one = L'#';
    EXPECT_EQ(RMLoadString(session_, kEnglishUs, 2, &one, 0), 0);
    // With a capacity of 0 not even a terminator may be written.
    EXPECT_EQ(one, L'#');
}

TEST_F(SessionTest, TheResourceModuleIsTheSessionsModuleInEveryLanguage)
{
    EXPECT_EQ(RMGetResDLLInstance(session_, kEnglishUs), testModule());
    EXPECT_EQ(RMGetResDLLInstance(session_, kGerman), testModule());
    EXPECT_EQ(RMGetResDLLInstance(session_, LANG_USER_DEFAULT), testModule());
}

TEST(Sessions, EachAnswersFromTheModuleThatOpenedIt)
{
    // The test program contains the module's own resources, so the same id 2 has a different text
    // here than in the test module.
    const RMSession own = RMInitResMgrSession(GetModuleHandleW(nullptr), nullptr, nullptr, 1);
    const RMSession other = RMInitResMgrSession(testModule(), nullptr, nullptr, 1);
    // A null module stands for the running program itself.
    const RMSession process = RMInitResMgrSession(nullptr, nullptr, nullptr, 1);
    wchar_t text[64];
    ASSERT_GT(RMLoadString(own, kEnglishUs, 2, text, 64), 0);
    EXPECT_STREQ(text, L"Rich Text Format (RTF)");
    ASSERT_GT(RMLoadString(other, kEnglishUs, 2, text, 64), 0);
    EXPECT_STREQ(text, L"module two");
    EXPECT_EQ(RMGetResDLLInstance(process, kEnglishUs), GetModuleHandleW(nullptr));
    for (const RMSession session : {own, other, process})
        RMTermResMgrSession(session);
}

TEST(Sessions, AnEndedOrUnknownSessionAnswersNothing)
{
    const RMSession session = RMInitResMgrSession(testModule(), nullptr, nullptr, 1);
    RMTermResMgrSession(session);
    // Its address is a non-null pointer that no session was ever opened under.
    int notASession = 0;
    for (const RMSession stale :
         {session, static_cast<RMSession>(nullptr), reinterpret_cast<RMSession>(&notASession)}) {
        // Starts non-empty, so that the check below proves the call wrote a terminator although it
        // found no session.
        wchar_t text[16] = L"x";
        char narrow[16] = "x";
        EXPECT_EQ(RMLoadString(stale, kEnglishUs, 2, text, 16), 0);
        EXPECT_STREQ(text, L"");
        EXPECT_EQ(RMLoadStringA(stale, kEnglishUs, 2, narrow, 16), 0);
        EXPECT_EQ(RMGetResDLLInstance(stale, kEnglishUs), nullptr);
        RMTermResMgrSession(stale); // ending it again does no harm
    }
}

} // namespace
