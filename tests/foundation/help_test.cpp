#include "foundation/help.h"

#include "scratch.h"

#include <gtest/gtest.h>

#include <string>

using namespace qpe;
using qpe::testing::ScratchRegistry;

namespace {

// A global atom announced for the length of a test.
class AnnouncedLanguage
{
public:
    explicit AnnouncedLanguage(const wchar_t* name) : atom_(GlobalAddAtomW(name)) {}
    AnnouncedLanguage(const AnnouncedLanguage&) = delete;
    AnnouncedLanguage& operator=(const AnnouncedLanguage&) = delete;
    ~AnnouncedLanguage() { GlobalDeleteAtom(atom_); }

private:
    ATOM atom_;
};

} // namespace

TEST(Help, LanguageFromTheAnnouncedAtoms)
{
    wchar_t code[8];
    EXPECT_EQ(FindLanguageAtom(), 0);
    EXPECT_FALSE(LanguageCodeFromAtoms(code, 8, 0));
    EXPECT_FALSE(LanguageCodeFromAtoms(code, 8, 8)) << "not a language of the table";
    ASSERT_TRUE(LanguageCodeFromAtoms(code, 8, 17));
    EXPECT_STREQ(code, L"jp");
    {
        AnnouncedLanguage italian(L"MBWLCID16");
        AnnouncedLanguage french(L"MBWLCID12");
        EXPECT_EQ(FindLanguageAtom(), 12) << "the first row of the table wins";
        ASSERT_TRUE(GetUiLanguageCode(code, 8));
        EXPECT_STREQ(code, L"fr");
    }
    EXPECT_EQ(FindLanguageAtom(), 0);
}

TEST(Help, HelpFileOfTheLanguageFoundByItsFirstTwoLetters)
{
    ScratchRegistry registry;
    ScratchRegistry::setString(HKEY_LOCAL_MACHINE, kHelpKey, L"BaseName", L"vreports");
    ScratchRegistry::setString(HKEY_LOCAL_MACHINE, kHelpKey, L"EN", L"C:\\help\\en\\");
    ScratchRegistry::setString(HKEY_LOCAL_MACHINE, kHelpKey, L"DE", L"C:\\help\\de\\");
    ScratchRegistry::setString(HKEY_LOCAL_MACHINE, kHelpKey, L"fr", L"C:\\help\\fr\\");

    wchar_t saved[64] = {};
    GetProfileStringW(L"intl", L"sLanguage", L"", saved, 64);
    ASSERT_TRUE(WriteProfileStringW(L"intl", L"sLanguage", L"ENU"));
    wchar_t path[MAX_PATH];
    EXPECT_TRUE(GetHelpFilePath(path, MAX_PATH));
    EXPECT_STREQ(path, L"C:\\help\\en\\vreports.chm");
    EXPECT_FALSE(GetHelpFilePath(path, 23)) << "a path that does not fit is not cut";

    ASSERT_TRUE(WriteProfileStringW(L"intl", L"sLanguage", L"ITA"));
    EXPECT_FALSE(GetHelpFilePath(path, MAX_PATH)) << "no folder for the language";
    EXPECT_FALSE(ShowHelpTopic(nullptr, 1));
    {
        AnnouncedLanguage french(L"MBWLCID12");
        EXPECT_TRUE(GetHelpFilePath(path, MAX_PATH));
        EXPECT_STREQ(path, L"C:\\help\\fr\\vreports.chm");
    }
    WriteProfileStringW(L"intl", L"sLanguage", saved[0] ? saved : nullptr);
}

TEST(Help, ControlIsLoadedByItsFullPath)
{
    const std::wstring path = HelpControlPath();
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), L":\\");
    EXPECT_EQ(_wcsicmp(path.substr(path.size() - 11).c_str(), L"\\hhctrl.ocx"), 0) << path.c_str();
}
