#include "foundation/settings.h"

#include "foundation/files.h"
#include "foundation/syscalls.h"
#include "scratch.h"
#include "test_heap.h"
#include "test_seams.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace qpe;
using qpe::testing::ScratchFolder;
using qpe::testing::ScratchRegistry;

namespace {

class IniFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path_ = folder_.file(L"settings.ini");
        ini_.setFilePath(path_.c_str());
        ini_.setSection(L"Options");
    }
    void put(const wchar_t* name, const wchar_t* value)
    {
        ASSERT_TRUE(WritePrivateProfileStringW(L"Options", name, value, path_.c_str()));
    }

    ScratchFolder folder_;
    std::wstring path_;
    CWin32INIFile ini_;
};

constexpr wchar_t kKey[] = L"Software\\qpe\\settings";

} // namespace

TEST_F(IniFile, BooleanWords)
{
    struct Case
    {
        const wchar_t* text;
        BOOL value;
    };
    const Case cases[] = {
        {L"yes", 1}, {L"y", 1},     {L"True", 1}, {L"1", 1},   {L"-3", 1},         {L"no", 0},
        {L"0", 0},   {L"false", 0}, {L"abc", 0},  {L"YES", 1}, {L"0000000001", 0}, // only the first 8 characters are
                                                                                   // read
    };
    for (const auto& c : cases) {
        put(L"flag", c.text);
        BOOL value = 7;
        EXPECT_EQ(ini_.getBool(L"flag", &value), WinError::ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(IniFile, AbsentOrEmptyValuesAreNotFound)
{
    put(L"empty", L"");
    BOOL flag = 7;
    DWORD number = 7;
    WideArray text;
    for (const wchar_t* name : {L"empty", L"absent"}) {
        EXPECT_FALSE(ini_.valueExists(name));
        EXPECT_EQ(ini_.getBool(name, &flag), WinError::notFound);
        EXPECT_EQ(ini_.getDWORD(name, &number), WinError::notFound);
        EXPECT_EQ(ini_.getString(name, text), WinError::notFound);
    }
    EXPECT_EQ(flag, 7) << "the output is left untouched";
    EXPECT_EQ(number, 7u);
    EXPECT_FALSE(text);
}

TEST_F(IniFile, NumbersAndLongStrings)
{
    put(L"number", L"4294967295");
    put(L"small", L"42abc");
    DWORD number = 0;
    ASSERT_EQ(ini_.getDWORD(L"small", &number), WinError::ok);
    EXPECT_EQ(number, 42u);

    for (const std::size_t length : {254u, 255u, 256u, 600u, 1100u}) {
        const std::wstring value(length, L'v');
        put(L"long", value.c_str());
        WideArray text;
        ASSERT_EQ(ini_.getString(L"long", text), WinError::ok);
        EXPECT_EQ(std::wstring(text.get()), value) << length;
    }
}

TEST_F(IniFile, WritesAndOpens)
{
    EXPECT_EQ(ini_.setBool(L"on", 1), WinError::ok);
    EXPECT_EQ(ini_.setBool(L"two", 2), WinError::ok);
    EXPECT_EQ(ini_.setDWORD(L"big", 4000000000u), WinError::ok);
    EXPECT_EQ(ini_.setString(L"text", L"hello"), WinError::ok);
    wchar_t read[32];
    GetPrivateProfileStringW(L"Options", L"on", L"", read, 32, path_.c_str());
    EXPECT_STREQ(read, L"TRUE");
    GetPrivateProfileStringW(L"Options", L"two", L"", read, 32, path_.c_str());
    EXPECT_STREQ(read, L"FALSE");
    GetPrivateProfileStringW(L"Options", L"big", L"", read, 32, path_.c_str());
    EXPECT_STREQ(read, L"4000000000");

    CWin32INIFile unset;
    EXPECT_EQ(unset.open(), WinError::invalidParameter);

    // Opening creates a missing file and gives the stored path its drive letter.
    CWin32INIFile fresh;
    const std::wstring missing = folder_.file(L"new.ini");
    fresh.setFilePath(missing.c_str());
    EXPECT_EQ(fresh.open(), WinError::ok);
    EXPECT_TRUE(qpe::testing::exists(missing));
    EXPECT_EQ(std::wstring(fresh.filePath()), missing);

    CWin32INIFile nowhere;
    nowhere.setFilePath(L"Q:\\no\\such\\folder\\x.ini");
    EXPECT_NE(nowhere.open(), WinError::ok);
}

TEST(FileName, DeviceMustEndAtASeparator)
{
    const std::vector<detail::DriveDevice> drives = {
        {L"C:", L"\\Device\\HarddiskVolume1"},
        {L"D:", L"\\Device\\HarddiskVolume10"},
    };
    struct Case
    {
        const wchar_t* mapped;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"\\Device\\HarddiskVolume10\\data\\a.ini", L"D:\\data\\a.ini"},
        {L"\\Device\\HarddiskVolume1\\a.ini", L"C:\\a.ini"},
        {L"\\Device\\HarddiskVolume1", L""},
        {L"\\Device\\HarddiskVolume2\\a.ini", L""},
        {L"\\??\\E:\\x\\a.ini", L"E:\\x\\a.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::PathOnDrive(c.mapped, drives), c.path) << c.mapped;
}

TEST(FileName, OfAnOpenFile)
{
    ScratchFolder folder;
    const std::wstring path = folder.file(L"named.ini");
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    WriteFile(file.get(), "x", 1, &written, nullptr);
    wchar_t name[MAX_PATH];
    ASSERT_TRUE(FileNameFromHandle(file.get(), name, MAX_PATH));
    EXPECT_EQ(_wcsicmp(name, path.c_str()), 0) << name;
    EXPECT_FALSE(FileNameFromHandle(file.get(), name, MAX_PATH - 1));
    EXPECT_FALSE(FileNameFromHandle(INVALID_HANDLE_VALUE, name, MAX_PATH));
}

class RegistryLocation : public ::testing::Test
{
protected:
    ScratchRegistry registry_;
};

TEST_F(RegistryLocation, ReadsBeforeOpenAnswerNotOpen)
{
    ScratchRegistry::setDWORD(HKEY_LOCAL_MACHINE, kKey, L"n", 1);
    CWin32RegistryLocation location(HKEY_LOCAL_MACHINE, kKey, KEY_READ);
    BOOL flag;
    DWORD number;
    WideArray text;
    EXPECT_FALSE(location.isOpen());
    EXPECT_EQ(location.getBool(L"n", &flag), WinError::openFailed);
    EXPECT_EQ(location.getDWORD(L"n", &number), WinError::openFailed);
    EXPECT_EQ(location.getString(L"n", text), WinError::openFailed);
    EXPECT_FALSE(location.valueExists(L"n"));
    EXPECT_EQ(location.getBool(L"", &flag), WinError::invalidParameter) << "the name is checked first";

    ASSERT_EQ(location.open(), WinError::ok);
    EXPECT_TRUE(location.isOpen());
    EXPECT_EQ(location.open(), WinError::ok);
    EXPECT_TRUE(location.valueExists(L"n"));
    EXPECT_FALSE(location.valueExists(L"absent"));
    EXPECT_EQ(location.close(), WinError::ok);
    EXPECT_FALSE(location.isOpen());

    CWin32RegistryLocation missing(HKEY_LOCAL_MACHINE, L"Software\\qpe\\missing", KEY_READ);
    EXPECT_EQ(missing.open(), winErrorFrom(ERROR_FILE_NOT_FOUND));
    CWin32RegistryLocation writeOnly(HKEY_LOCAL_MACHINE, kKey, KEY_SET_VALUE);
    ASSERT_EQ(writeOnly.open(), WinError::ok);
    EXPECT_FALSE(writeOnly.valueExists(L"n")) << "the access does not allow queries";
}

TEST_F(RegistryLocation, ValuesByType)
{
    ScratchRegistry::setString(HKEY_LOCAL_MACHINE, kKey, L"yes", L"Yes");
    ScratchRegistry::setString(HKEY_LOCAL_MACHINE, kKey, L"one", L"1");
    ScratchRegistry::setString(HKEY_LOCAL_MACHINE, kKey, L"digits", L"1234");
    ScratchRegistry::setDWORD(HKEY_LOCAL_MACHINE, kKey, L"five", 5);
    ScratchRegistry::setDWORD(HKEY_LOCAL_MACHINE, kKey, L"answer", 42);
    ScratchRegistry::set(HKEY_LOCAL_MACHINE, kKey, L"binary", REG_BINARY, "\1\2", 2);
    // Stored without its terminator: the character after the four counted is no zero, so none is added.
    ScratchRegistry::set(HKEY_LOCAL_MACHINE, kKey, L"raw", REG_SZ, L"TRUEX", 8);

    CWin32RegistryLocation location(HKEY_LOCAL_MACHINE, kKey, KEY_READ);
    ASSERT_EQ(location.open(), WinError::ok);

    struct BoolCase
    {
        const wchar_t* name;
        WinError answer;
        BOOL value;
    };
    const BoolCase bools[] = {
        {L"yes", WinError::ok, 1},    {L"one", WinError::ok, 0}, {L"five", WinError::ok, 1},
        {L"binary", WinError::ok, 0}, {L"raw", WinError::ok, 1}, {L"absent", winErrorFrom(ERROR_FILE_NOT_FOUND), 0},
    };
    for (const auto& c : bools) {
        BOOL value = 7;
        EXPECT_EQ(location.getBool(c.name, &value), c.answer) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }

    DWORD number = 7;
    EXPECT_EQ(location.getDWORD(L"digits", &number), WinError::ok);
    EXPECT_EQ(number, 1234u);
    EXPECT_EQ(location.getDWORD(L"answer", &number), WinError::ok);
    EXPECT_EQ(number, 42u);
    EXPECT_EQ(location.getDWORD(L"binary", &number), WinError::invalidParameter);
    EXPECT_EQ(location.getDWORD(L"absent", &number), winErrorFrom(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(number, 0u);

    WideArray text;
    EXPECT_EQ(location.getString(L"answer", text), WinError::ok);
    EXPECT_STREQ(text.get(), L"42");
    EXPECT_EQ(location.getString(L"raw", text), WinError::ok);
    EXPECT_STREQ(text.get(), L"TRUE");
    EXPECT_EQ(location.getString(L"binary", text), WinError::invalidParameter);
    EXPECT_EQ(location.getString(L"absent", text), winErrorFrom(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(text);

    EXPECT_EQ(location.setDWORD(L"five", 6), WinError::ok);
    EXPECT_EQ(location.getDWORD(L"five", &number), WinError::ok);
    EXPECT_EQ(number, 5u) << "the registry location writes nothing";
}

TEST_F(RegistryLocation, ReadsThroughTheAnsiFunctionsOnWin9x)
{
    ScratchRegistry::setString(HKEY_LOCAL_MACHINE, kKey, L"name", L"Vantrel");
    SetPlatformForTesting(VER_PLATFORM_WIN32_WINDOWS, 4);
    CWin32RegistryLocation location(HKEY_LOCAL_MACHINE, kKey, KEY_READ);
    ASSERT_EQ(location.open(), WinError::ok);
    WideArray text;
    EXPECT_EQ(location.getString(L"name", text), WinError::ok);
    EXPECT_STREQ(text.get(), L"Vantrel");
    ResetPlatformForTesting();
}

// Every reader of a value, on texts stored without a terminator and on numbers, of every byte count from 0 to 9. The
// blocks the readers take end right before a no-access page, so a read past the value stops the test.
TEST_F(RegistryLocation, ValuesOfEveryByteCountAreReadWithinTheirBytes)
{
    // Nine characters of which the readers may take no more than the value's size holds.
    const wchar_t text[] = L"TRUEXYZWV";
    const DWORD number[3] = {5, 0x01010101, 0x01010101};
    struct Case
    {
        DWORD type;
        DWORD size;
        BOOL flag;                          // getBool and RegReadBool
        std::optional<DWORD> dword;         // getDWORD and RegReadDWORD; none: 87
        std::optional<std::wstring> string; // getString; none: 87
    };
    const Case cases[] = {
        {REG_SZ, 0, 0, 0, L""},     {REG_SZ, 1, 0, 0, L""},    {REG_SZ, 2, 0, 0, L"T"},    {REG_SZ, 3, 0, 0, L"T"},
        {REG_SZ, 5, 0, 0, L"TR"},   {REG_SZ, 7, 0, 0, L"TRU"}, {REG_SZ, 8, 1, 0, L"TRUE"}, {REG_SZ, 9, 1, 0, L"TRUE"},
        {REG_DWORD, 0, 0, {}, {}},  {REG_DWORD, 1, 0, {}, {}}, {REG_DWORD, 3, 0, {}, {}},  {REG_DWORD, 4, 1, 5, L"5"},
        {REG_DWORD, 5, 0, {}, {}},  {REG_DWORD, 8, 0, {}, {}}, {REG_DWORD, 9, 0, {}, {}},  {REG_BINARY, 1, 0, {}, {}},
        {REG_BINARY, 4, 0, {}, {}},
    };
    for (const auto& c : cases) {
        const void* data = c.type == REG_SZ ? static_cast<const void*>(text) : static_cast<const void*>(number);
        ScratchRegistry::set(HKEY_LOCAL_MACHINE, kKey, L"value", c.type, data, c.size);
        DWORD stored = 0;
        ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, kKey, L"value", RRF_RT_ANY, nullptr, nullptr, &stored),
                  ERROR_SUCCESS);
        ASSERT_EQ(stored, c.size) << "the registry completed the value";
        const std::wstring label = L"type " + std::to_wstring(c.type) + L", " + std::to_wstring(c.size) + L" bytes";

        CWin32RegistryLocation location(HKEY_LOCAL_MACHINE, kKey, KEY_READ);
        ASSERT_EQ(location.open(), WinError::ok);
        const qpe::test::GuardedBlocks guarded;
        BOOL flag = 7;
        EXPECT_EQ(location.getBool(L"value", &flag), WinError::ok) << label;
        EXPECT_EQ(flag, c.flag) << label;
        flag = 7;
        EXPECT_EQ(RegReadBool(HKEY_LOCAL_MACHINE, kKey, L"value", &flag), WinError::ok) << label;
        EXPECT_EQ(flag, c.flag) << label;

        const WinError dwordAnswer = c.dword ? WinError::ok : WinError::invalidParameter;
        DWORD value = 7;
        EXPECT_EQ(location.getDWORD(L"value", &value), dwordAnswer) << label;
        EXPECT_EQ(value, c.dword.value_or(0)) << label;
        value = 7;
        EXPECT_EQ(RegReadDWORD(HKEY_LOCAL_MACHINE, kKey, L"value", &value), dwordAnswer) << label;
        EXPECT_EQ(value, c.dword.value_or(0)) << label;

        WideArray read;
        EXPECT_EQ(location.getString(L"value", read), c.string ? WinError::ok : WinError::invalidParameter) << label;
        if (c.string) {
            ASSERT_TRUE(read) << label;
            EXPECT_EQ(std::wstring(read.get()), *c.string) << label;
        } else {
            EXPECT_FALSE(read) << label;
        }
    }

    // A large text without its terminator, ending with half a character, is read whole.
    std::wstring large(100000, L'v');
    large += L"w";
    ScratchRegistry::set(HKEY_LOCAL_MACHINE, kKey, L"large", REG_SZ, large.c_str(), 200001);
    CWin32RegistryLocation location(HKEY_LOCAL_MACHINE, kKey, KEY_READ);
    ASSERT_EQ(location.open(), WinError::ok);
    const qpe::test::GuardedBlocks guarded;
    WideArray read;
    ASSERT_EQ(location.getString(L"large", read), WinError::ok);
    EXPECT_EQ(std::wstring(read.get()), std::wstring(100000, L'v'));
}
