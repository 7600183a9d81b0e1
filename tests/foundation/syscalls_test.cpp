#include "foundation/syscalls.h"

#include "dialog_driver.h"
#include "guarded_memory.h"
#include "import_patch.h"
#include "scratch.h"
#include "strings.h"
#include "test_seams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

using namespace qpe;
using qpe::test::DisplayAvailable;
using qpe::test::kNoDisplay;
using qpe::testing::ScratchFolder;
using qpe::testing::ScratchRegistry;

namespace {

// Runs a test once as on the Windows 9x family and once as on the NT family.
class Platforms : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (win9x())
            SetPlatformForTesting(VER_PLATFORM_WIN32_WINDOWS, 4);
    }
    void TearDown() override { ResetPlatformForTesting(); }
    bool win9x() const { return GetParam(); }
};

std::string platformName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Win9x" : "NT";
}

constexpr wchar_t kKey[] = L"Software\\qpe\\choosers";

} // namespace

INSTANTIATE_TEST_SUITE_P(Choosers, Platforms, ::testing::Bool(), platformName);

TEST_P(Platforms, PlatformChecksFollowTheVersionRecord)
{
    EXPECT_EQ(IsPlatformWin9x(), win9x());
    EXPECT_EQ(IsPlatformNT(), !win9x());
    EXPECT_EQ(detail::Win9xAtLoad(), win9x());
    EXPECT_FALSE(IsPlatformWin9xMajor5());
}

TEST_P(Platforms, RegistryStringsReadBackWithTheirSizes)
{
    ScratchRegistry registry;
    ScratchRegistry::set(HKEY_CURRENT_USER, kKey, L"five", REG_SZ, L"abcd", 10);
    ScratchRegistry::setDWORD(HKEY_CURRENT_USER, kKey, L"number", 42);

    UniqueRegKey key;
    ASSERT_EQ(RegOpenKeyExAW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, key.put()), ERROR_SUCCESS);

    // On the 9x family the value is 5 ANSI bytes and reports twice that; on NT it is 10 bytes of UTF-16 anyway.
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExAW(key.get(), L"five", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 10u);
    wchar_t text[8] = {};
    size = 8;
    EXPECT_EQ(RegQueryValueExAW(key.get(), L"five", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 10u);
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExAW(key.get(), L"five", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, L"abcd");

    DWORD number = 0;
    size = sizeof number;
    ASSERT_EQ(RegQueryValueExAW(key.get(), L"number", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(number, 42u);

    const wchar_t written[] = L"\u00e9t\u00e9";
    ASSERT_EQ(RegSetValueExAW(key.get(), L"written", 0, REG_SZ, reinterpret_cast<const BYTE*>(written), sizeof written),
              ERROR_SUCCESS);
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExW(key.get(), L"written", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, written);
    EXPECT_EQ(RegDeleteValueAW(key.get(), L"written"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key.get(), L"written", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);

    UniqueRegKey created;
    EXPECT_EQ(RegCreateKeyExAW(key.get(), L"sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, created.put(), nullptr),
              ERROR_SUCCESS);
    SetLastError(0);
    EXPECT_EQ(RegCreateKeyExAW(key.get(), nullptr, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, created.put(), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_P(Platforms, UnterminatedRegistryStringIsNotReadBeyond)
{
    ScratchRegistry registry;
    // The character after the counted bytes is no zero, so the registry adds no terminator; the second value also
    // ends with half a character.
    ScratchRegistry::set(HKEY_CURRENT_USER, kKey, L"raw", REG_SZ, L"abcd", 6);
    ScratchRegistry::set(HKEY_CURRENT_USER, kKey, L"odd", REG_SZ, L"abcd", 5);
    UniqueRegKey key;
    ASSERT_EQ(RegOpenKeyExAW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, key.put()), ERROR_SUCCESS);
    struct Case
    {
        const wchar_t* name;
        DWORD stored;
        DWORD reported; // on the 9x family the ANSI text has no half character
        const wchar_t* text;
    };
    const Case cases[] = {{L"raw", 6, 6, L"abc"}, {L"odd", 5, win9x() ? 4u : 5u, L"ab"}};
    for (const auto& c : cases) {
        DWORD stored = 0;
        ASSERT_EQ(RegQueryValueExW(key.get(), c.name, nullptr, nullptr, nullptr, &stored), ERROR_SUCCESS);
        ASSERT_EQ(stored, c.stored) << "the registry completed the value";
        wchar_t text[8];
        std::fill(std::begin(text), std::end(text), L'#');
        DWORD size = sizeof text, type = 0;
        ASSERT_EQ(RegQueryValueExAW(key.get(), c.name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(size, c.reported) << c.name;
        EXPECT_EQ(std::wstring(text, std::wcslen(c.text)), c.text) << c.name;
        EXPECT_EQ(text[4], win9x() ? L'\0' : L'#') << c.name << ": written beyond the value";
    }
}

TEST_P(Platforms, FilesThroughTheChoosers)
{
    ScratchFolder folder;
    const std::wstring name = folder.file(L"chooser.txt");
    UniqueFile file(CreateFileAW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    file.reset();
    EXPECT_NE(GetFileAttributesAW(name.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(DeleteFileAW(name.c_str()));
    EXPECT_EQ(GetFileAttributesAW(name.c_str()), INVALID_FILE_ATTRIBUTES);

    SetLastError(0);
    EXPECT_EQ(GetFileAttributesAW(nullptr), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));

    wchar_t expected[MAX_PATH], temp[MAX_PATH];
    GetTempPathW(MAX_PATH, expected);
    EXPECT_EQ(GetTempPathAW(MAX_PATH, temp), std::wcslen(expected));
    EXPECT_STREQ(temp, expected);
    EXPECT_EQ(GetTempPathAW(0, temp), 0u);
    EXPECT_EQ(GetTempPathAW(MAX_PATH, nullptr), 0u);
    EXPECT_EQ(percall::GetTempPathAW(MAX_PATH, temp), std::wcslen(expected));
    EXPECT_STREQ(temp, expected);

    wchar_t made[MAX_PATH];
    ASSERT_NE(GetTempFileNameAW(folder.path().c_str(), L"qpe", 0, made, MAX_PATH), 0u);
    EXPECT_EQ(std::wstring(made).rfind(folder.path() + L"qpe", 0), 0u);
    EXPECT_TRUE(qpe::testing::exists(made));
    ASSERT_NE(percall::GetTempFileNameAW(folder.path().c_str(), L"pc", 0, made), 0u);
    EXPECT_TRUE(qpe::testing::exists(made));
    EXPECT_TRUE(percall::DeleteFileAW(made));

    // A name that does not fit is refused, and the file made for it is gone.
    wchar_t small[8];
    EXPECT_EQ(GetTempFileNameAW(folder.path().c_str(), L"cut", 0, small, 8), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    WIN32_FIND_DATAW found;
    EXPECT_FALSE(UniqueFindFile(FindFirstFileW((folder.path() + L"cut*").c_str(), &found)));

    FILE* stream = percall::OpenFileAW(folder.file(L"stream.txt").c_str(), L"wb");
    ASSERT_NE(stream, nullptr);
    std::fputs("x", stream);
    std::fclose(stream);
    EXPECT_EQ(qpe::testing::readFile(folder.file(L"stream.txt")), "x");
}

TEST_P(Platforms, FontsAndTextMetrics)
{
    LOGFONTW font{};
    font.lfHeight = -20;
    font.lfWeight = FW_BOLD;
    std::wcscpy(font.lfFaceName, L"Arial");
    UniqueFont made(percall::CreateFontIndirectAW(&font));
    ASSERT_TRUE(made);
    LOGFONTW back{};
    ASSERT_TRUE(GetObjectW(made.get(), sizeof back, &back));
    EXPECT_STREQ(back.lfFaceName, L"Arial");
    EXPECT_EQ(back.lfHeight, -20);
    EXPECT_EQ(back.lfWeight, FW_BOLD);

    UniqueDC dc(CreateCompatibleDC(nullptr));
    SelectObjectGuard selected(dc.get(), made.get());
    TEXTMETRICW metrics{}, expected{};
    ASSERT_TRUE(percall::GetTextMetricsAW(dc.get(), &metrics));
    ASSERT_TRUE(GetTextMetricsW(dc.get(), &expected));
    EXPECT_EQ(metrics.tmHeight, expected.tmHeight);
    EXPECT_EQ(metrics.tmAscent, expected.tmAscent);
    EXPECT_EQ(metrics.tmAveCharWidth, expected.tmAveCharWidth);
    EXPECT_EQ(metrics.tmWeight, expected.tmWeight);
    EXPECT_EQ(metrics.tmBreakChar, expected.tmBreakChar);

    UniqueFont second(percall::CreateFontAW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
    EXPECT_TRUE(second);

    UniqueMetaFile metafile(CloseMetaFile(percall::CreateMetaFileAW(nullptr)));
    EXPECT_TRUE(metafile);
}

TEST(Choosers, Win9xFaceNameMustFitAnAnsiFont)
{
    SetPlatformForTesting(VER_PLATFORM_WIN32_WINDOWS, 4);
    LOGFONTW font{};
    font.lfHeight = -12;
    std::wmemset(font.lfFaceName, L'x', LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = L'\0';
    EXPECT_TRUE(UniqueFont(percall::CreateFontIndirectAW(&font)));
    // Without a terminator the face is longer than any face a font can have, and is not read beyond its field.
    font.lfFaceName[LF_FACESIZE - 1] = L'x';
    EXPECT_FALSE(UniqueFont(percall::CreateFontIndirectAW(&font)));
    ResetPlatformForTesting();
}

TEST_P(Platforms, TextMessagesToControls)
{
    ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
    UniqueWindow edit(CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(edit);
    EXPECT_EQ(SendMessageAW(edit.get(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"caf\u00e9")), TRUE);
    wchar_t text[16];
    EXPECT_EQ(SendMessageAW(edit.get(), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_STREQ(text, L"caf\u00e9");
    EXPECT_EQ(SendMessageAW(edit.get(), WM_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), 0);
    // Exactly as much room as the text and its terminator need.
    wchar_t exact[5];
    EXPECT_EQ(SendMessageAW(edit.get(), WM_GETTEXT, 5, reinterpret_cast<LPARAM>(exact)), 4);
    EXPECT_STREQ(exact, L"caf\u00e9");

    UniqueWindow list(
        CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(list);
    EXPECT_EQ(SendMessageAW(list.get(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"first")), 0);
    EXPECT_EQ(SendMessageAW(list.get(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"second")), 1);
    EXPECT_EQ(SendMessageAW(list.get(), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 6);
    EXPECT_STREQ(text, L"second");

    UniqueWindow combo(CreateWindowExW(0, L"COMBOBOX", L"", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 100, 100, nullptr,
                                       nullptr, nullptr, nullptr));
    ASSERT_TRUE(combo);
    SendMessageAW(combo.get(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"alpha"));
    SendMessageAW(combo.get(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"beta"));
    EXPECT_EQ(
        SendMessageAW(combo.get(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"beta")), 1);
}

TEST(Choosers, WindowsNTFollowsTheOSVariableExactly)
{
    struct Case
    {
        const char* value; // null: unset
        bool windowsNT;
    };
    const Case cases[] = {{"Windows_NT", true}, {"windows_nt", false}, {nullptr, false}, {"Windows_NT ", false}};
    char saved[64] = {};
    const bool hadValue = GetEnvironmentVariableA("OS", saved, sizeof saved) > 0;
    for (const auto& c : cases) {
        SetEnvironmentVariableA("OS", c.value);
        ResetPlatformForTesting();
        EXPECT_EQ(IsWindowsNT(), c.windowsNT) << (c.value ? c.value : "unset");
        // Remembered for the life of the module.
        SetEnvironmentVariableA("OS", c.windowsNT ? "other" : "Windows_NT");
        EXPECT_EQ(IsWindowsNT(), c.windowsNT);
    }
    SetEnvironmentVariableA("OS", hadValue ? saved : nullptr);
    ResetPlatformForTesting();
}

TEST_P(Platforms, StringsModulesAndProfile)
{
    const HINSTANCE self = GetModuleHandleW(nullptr);
    wchar_t text[32];
    EXPECT_EQ(LoadStringAW(self, IDS_TEST_SHORT, text, 32), 10);
    EXPECT_STREQ(text, L"Page range");
    EXPECT_EQ(LoadStringAW(self, IDS_TEST_SHORT, nullptr, 32), 0);
    EXPECT_EQ(LoadStringAW(self, IDS_TEST_SHORT, text, 0), 0);
    EXPECT_EQ(percall::LoadStringAW(self, IDS_TEST_SHORT, text, 5), 4);
    EXPECT_STREQ(text, L"Page");

    wchar_t expected[MAX_PATH], name[MAX_PATH];
    GetModuleFileNameW(nullptr, expected, MAX_PATH);
    EXPECT_EQ(GetModuleFileNameAW(nullptr, name, MAX_PATH), std::wcslen(expected));
    EXPECT_STREQ(name, expected);
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameAW(nullptr, name, 8), 0u) << "a cut name would name another file";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_STREQ(name, L"");

    GetProfileStringW(L"windows", L"qpe-missing", L"fallback", expected, MAX_PATH);
    EXPECT_EQ(GetProfileStringAW(L"windows", L"qpe-missing", L"fallback", name, MAX_PATH), 8u);
    EXPECT_STREQ(name, expected);

    const UniqueModule library(LoadLibraryAW(L"version.dll"));
    EXPECT_TRUE(library);
}

TEST_P(Platforms, InformationContextWithADeviceMode)
{
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    UniqueDC context(percall::CreateICAW(L"DISPLAY", nullptr, nullptr, &mode));
    ASSERT_TRUE(context);
    EXPECT_EQ(GetDeviceCaps(context.get(), HORZRES), static_cast<int>(mode.dmPelsWidth));
    EXPECT_TRUE(UniqueDC(percall::CreateICAW(L"DISPLAY", nullptr, nullptr, nullptr)));
}

namespace {

// What the narrow CreateICA was handed: the device mode's declared size, its form name and the driver's bytes behind.
struct NarrowDeviceMode
{
    WORD size = 0;
    std::string formName;
    std::string driverBytes;
};
NarrowDeviceMode seenDeviceMode;

HDC WINAPI recordingCreateICA(LPCSTR, LPCSTR, LPCSTR, const DEVMODEA* mode)
{
    seenDeviceMode = {};
    if (mode) {
        const auto* bytes = reinterpret_cast<const char*>(mode);
        const std::size_t formBytes = mode->dmSize - offsetof(DEVMODEA, dmFormName);
        seenDeviceMode.size = mode->dmSize;
        seenDeviceMode.formName.assign(
            reinterpret_cast<const char*>(mode->dmFormName),
            strnlen(reinterpret_cast<const char*>(mode->dmFormName), std::min<std::size_t>(formBytes, CCHFORMNAME)));
        seenDeviceMode.driverBytes.assign(bytes + mode->dmSize, mode->dmDriverExtra);
    }
    return nullptr;
}

} // namespace

TEST(Choosers, Win9xDeviceModeDeclaresTheNarrowBytesItHolds)
{
    SetPlatformForTesting(VER_PLATFORM_WIN32_WINDOWS, 4);
    const qpe::test::ImportPatch patch(GetModuleHandleW(nullptr), "gdi32.dll", "CreateICA",
                                       reinterpret_cast<void*>(&recordingCreateICA));
    // Each narrow name takes half the bytes of its wide form; a size that ends inside the form name covers only the
    // characters it holds whole, and one that ends before it covers only the fields it reaches.
    const struct
    {
        WORD wideSize;
        WORD narrowSize;
        const char* formName;
    } cases[] = {
        {sizeof(DEVMODEW), sizeof(DEVMODEA), "Letter Extra Transverse Wide Pa"},
        {offsetof(DEVMODEW, dmLogPixels), offsetof(DEVMODEA, dmLogPixels), "Letter Extra Transverse Wide Pa"},
        {offsetof(DEVMODEW, dmFormName) + 33, offsetof(DEVMODEA, dmFormName) + 16, "Letter Extra Tra"},
        {offsetof(DEVMODEW, dmFormName), offsetof(DEVMODEA, dmFormName), ""},
        {offsetof(DEVMODEW, dmFields) + 8, offsetof(DEVMODEA, dmFields) + 8, ""},
        {offsetof(DEVMODEW, dmFields), offsetof(DEVMODEA, dmFields), ""},
    };
    constexpr char kDriverBytes[] = "driver";
    for (const auto& c : cases) {
        DEVMODEW wide{};
        wcscpy(wide.dmDeviceName, L"Printer");
        wcsncpy(wide.dmFormName, L"Letter Extra Transverse Wide Paper", CCHFORMNAME);
        wide.dmSize = c.wideSize;
        wide.dmDriverExtra = sizeof kDriverBytes;
        // The wide mode as a host hands it: its declared bytes, then the driver's, then a page the process may not
        // touch.
        std::string block(reinterpret_cast<const char*>(&wide), c.wideSize);
        block.append(kDriverBytes, sizeof kDriverBytes);
        block.resize((block.size() + 3) / 4 * 4, '\0'); // the record's alignment
        const qpe::test::GuardedCopy host(block.data(), block.size());
        percall::CreateICAW(L"DISPLAY", nullptr, nullptr, reinterpret_cast<const DEVMODEW*>(host.data()));
        EXPECT_EQ(seenDeviceMode.size, c.narrowSize) << c.wideSize;
        EXPECT_EQ(seenDeviceMode.formName, c.formName) << c.wideSize;
        EXPECT_EQ(seenDeviceMode.driverBytes, std::string(kDriverBytes, sizeof kDriverBytes)) << c.wideSize;
    }
    ResetPlatformForTesting();
}

namespace {

// The registry values that the narrow RegSetValueExA was handed: type and bytes.
std::string seenRegistryBytes;
decltype(&RegSetValueExA) runtimeRegSetValueExA = nullptr;

LSTATUS WINAPI recordingRegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    seenRegistryBytes.assign(reinterpret_cast<const char*>(data), size);
    return runtimeRegSetValueExA(key, name, reserved, type, data, size);
}

} // namespace

TEST(Choosers, Win9xRegistryTextIsHandedOnWithItsConvertedLength)
{
    // Windows 9x of version 5 converts in the thread's code page; Japanese takes two bytes for each of these
    // characters, so that half the wide size is not the narrow one.
    const LCID locale = GetThreadLocale();
    ASSERT_TRUE(IsValidCodePage(932));
    ASSERT_TRUE(SetThreadLocale(MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT)));
    SetPlatformForTesting(VER_PLATFORM_WIN32_WINDOWS, 5);
    {
        const qpe::test::ImportPatch patch(GetModuleHandleW(nullptr), "advapi32.dll", "RegSetValueExA",
                                           reinterpret_cast<void*>(&recordingRegSetValueExA));
        runtimeRegSetValueExA = reinterpret_cast<decltype(&RegSetValueExA)>(patch.original());
        ScratchRegistry registry;
        ScratchRegistry::setDWORD(HKEY_CURRENT_USER, kKey, L"number", 1);
        UniqueRegKey key;
        ASSERT_EQ(RegOpenKeyExAW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, key.put()), ERROR_SUCCESS);
        const wchar_t text[] = L"\u65E5\u672C"; // "Japan"
        EXPECT_EQ(RegSetValueExAW(key.get(), L"country", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
                  ERROR_SUCCESS);
        EXPECT_EQ(seenRegistryBytes, std::string("\x93\xFA\x96\x7B", 5));
    }
    ResetPlatformForTesting();
    SetThreadLocale(locale);
}
