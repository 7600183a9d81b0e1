#include "foundation/files.h"
#include "foundation/unused_files.h"

#include "scratch.h"

#include <gtest/gtest.h>

#include <string>

using namespace qpe;
using qpe::testing::ScratchFolder;
using qpe::testing::ScratchRegistry;

TEST(Hyperlinks, CompletesWebAndMailAddresses)
{
    struct Case
    {
        const wchar_t* link;
        const wchar_t* result;
    };
    const Case cases[] = {
        {L"WWW.example.com", L"http://WWW.example.com"},
        {L"www.x", L"http://www.x"},
        {L"someone@example.com", L"mailto:someone@example.com"},
        {L"MAILTO:someone@example.com", L"MAILTO:someone@example.com"},
        {L"\\\\server\\users@home\\file", L"\\\\server\\users@home\\file"},
        {L"http://host/a@b", L"http://host/a@b"},
        {L"ftp://files.example.com", L"ftp://files.example.com"},
        {L"wwwexample.com", L"wwwexample.com"},
    };
    for (const auto& c : cases) {
        UniqueBstr link(SysAllocString(c.link));
        const BSTR value = link.get();
        WideArray result;
        ASSERT_EQ(NormalizeHyperlink(&value, result), WinError::ok);
        EXPECT_STREQ(result.get(), c.result);
    }

    WideArray untouched(DuplicateStringW(L"kept"));
    UniqueBstr empty(SysAllocString(L""));
    const BSTR emptyValue = empty.get();
    const BSTR nullValue = nullptr;
    EXPECT_EQ(NormalizeHyperlink(&emptyValue, untouched), WinError::ok);
    EXPECT_EQ(NormalizeHyperlink(&nullValue, untouched), WinError::ok);
    EXPECT_EQ(NormalizeHyperlink(nullptr, untouched), WinError::ok);
    EXPECT_STREQ(untouched.get(), L"kept");
}

TEST(Strings, TrimAndDuplicate)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* trimmed;
    };
    const Case cases[] = {
        {L"\t  abc ", L"abc"}, {L"   ", L""}, {L"", L""}, {L"a", L"a"}, {L" a b\t", L"a b"}, {L"x\t\t", L"x"},
    };
    for (const auto& c : cases) {
        WideArray text = DuplicateStringW(c.text);
        EXPECT_EQ(TrimBlanks(text.get()), text.get());
        EXPECT_STREQ(text.get(), c.trimmed) << c.text;
    }
    EXPECT_EQ(TrimBlanks(nullptr), nullptr);
    EXPECT_FALSE(DuplicateStringW(nullptr));
}

TEST(WholeFiles, WriteReplacesAndAppendNeedsAFile)
{
    ScratchFolder folder;
    const std::wstring path = folder.file(L"dump.bin");
    EXPECT_EQ(WriteWholeFile(path.c_str(), nullptr, 0), WinError::ok);
    EXPECT_EQ(qpe::testing::readFile(path), "");
    EXPECT_EQ(WriteWholeFile(path.c_str(), "abcdef", 6), WinError::ok);
    EXPECT_EQ(WriteWholeFile(path.c_str(), "xyz", 3), WinError::ok);
    EXPECT_EQ(qpe::testing::readFile(path), "xyz");
    EXPECT_EQ(AppendWholeFile(path.c_str(), "123", 3), WinError::ok);
    EXPECT_EQ(qpe::testing::readFile(path), "xyz123");

    const std::wstring missing = folder.file(L"missing.bin");
    EXPECT_EQ(AppendWholeFile(missing.c_str(), "1", 1), winErrorFrom(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(qpe::testing::exists(missing));
    EXPECT_EQ(WriteWholeFile(folder.file(L"no\\such\\file").c_str(), "1", 1), winErrorFrom(ERROR_PATH_NOT_FOUND));
}

TEST(RegistryValues, ReadAndWriteSingleValues)
{
    ScratchRegistry registry;
    constexpr wchar_t key[] = L"Software\\qpe\\values";
    ScratchRegistry::setString(HKEY_LOCAL_MACHINE, key, L"flag", L"TRUE");
    ScratchRegistry::setString(HKEY_LOCAL_MACHINE, key, L"count", L"12");
    ScratchRegistry::set(HKEY_LOCAL_MACHINE, key, L"blob", REG_BINARY, "ab", 2);

    BOOL flag = 7;
    EXPECT_EQ(RegReadBool(HKEY_LOCAL_MACHINE, key, L"flag", &flag), WinError::ok);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(RegReadBool(HKEY_LOCAL_MACHINE, key, L"absent", &flag), winErrorFrom(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(RegReadBool(HKEY_LOCAL_MACHINE, L"Software\\qpe\\nowhere", L"flag", &flag),
              winErrorFrom(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegReadBool(nullptr, key, L"flag", &flag), WinError::invalidParameter);
    EXPECT_EQ(RegReadBool(HKEY_LOCAL_MACHINE, key, nullptr, &flag), WinError::invalidParameter);

    DWORD number = 7;
    EXPECT_EQ(RegReadDWORD(HKEY_LOCAL_MACHINE, key, L"count", &number), WinError::ok);
    EXPECT_EQ(number, 12u);
    EXPECT_EQ(RegReadDWORD(HKEY_LOCAL_MACHINE, key, L"blob", &number), WinError::invalidParameter);
    EXPECT_EQ(RegReadDWORD(HKEY_LOCAL_MACHINE, L"", L"count", &number), WinError::invalidParameter);
    EXPECT_EQ(RegReadDWORD(HKEY_LOCAL_MACHINE, key, L"", &number), WinError::invalidParameter);

    EXPECT_EQ(RegWriteDWORD(HKEY_CURRENT_USER, L"Software\\qpe\\written", L"n", 99), WinError::ok);
    EXPECT_EQ(RegReadDWORD(HKEY_CURRENT_USER, L"Software\\qpe\\written", L"n", &number), WinError::ok);
    EXPECT_EQ(number, 99u);
    EXPECT_EQ(RegWriteDWORD(HKEY_CURRENT_USER, nullptr, L"n", 1), WinError::invalidParameter);
}
