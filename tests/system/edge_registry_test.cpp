// The registry values of every setting the module reads, of every type and of byte counts from nothing to large,
// read while each block the module allocates ends right before a no-access page.
//
// QPE_MUTATION_INPUTS and QPE_MUTATION_SEED as for the other families. The long run:
// tests/system/long-mutation-run.sh build/checked 1000000 8 'EdgeMutationTest.RegistryValues'

#include "guarded_allocations.h"
#include "page_mutations.h"
#include "rtf_reader.h"
#include "scratch_registry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace qpe::test {
namespace {

// Every value the module reads from the registry: where it lives, and texts of the kind it expects, of which the
// test stores a prefix of every length.
struct Setting
{
    bool machineOnly;
    const wchar_t* key;
    const wchar_t* name;
    std::array<const wchar_t*, 3> texts;
};

constexpr wchar_t kExactKey[] = L"Software\\Halvex Corvalis\\Suite ZR 4.0\\Vantrel Reports\\Export\\RTF";
constexpr wchar_t kEditableKey[] = L"Software\\Halvex Corvalis\\Suite ZR 4.0\\Vantrel Reports\\Export\\RTFEditable";
constexpr wchar_t kEditableDebugKey[] =
    L"Software\\Halvex Corvalis\\Suite ZR 4.0\\Vantrel Reports\\Export\\RTFEditable\\Debug";

// Paths are relative, inside the scratch folder that is the program's current folder while these inputs run.
const std::array<Setting, 10> kSettings{{
    {false, kExactKey, L"ReduceFontSizeBy", {L"1e10", L"2.5", L"-1"}},
    {false, kExactKey, L"UseOriginalHyphen", {L"1", L"0", L"yes"}},
    {true, kExactKey, L"DoNotBalanceSBCSAndDBCS", {L"1", L"0", L"4294967295"}},
    {false, kEditableKey, L"EliminateBlankLinesToFitPage", {L"TRUE", L"yes", L"1"}},
    {false, kEditableKey, L"PageHeightErrorFactor", {L"5", L"4294967295", L"99999999999"}},
    {true, kEditableKey, L"DoNotBalanceSBCSAndDBCS", {L"1", L"0", L"-1"}},
    {true, kEditableDebugKey, L"DumpEPFs", {L"TRUE", L"yes", L"1"}},
    {true, kEditableDebugKey, L"EPFDumpPath", {L"dumps", L"dumps\\deeper\\", L"."}},
    {true, kEditableDebugKey, L"CPI", {L"17", L"65535", L"4294967295"}},
    {true, kEditableDebugKey, L"RawTextFileName", {L"raw.txt", L"  raw.txt  ", L"r"}},
}};

// The registry types, and byte counts from nothing to nine and a few large ones.
constexpr std::array<DWORD, 9> kTypes{
    REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_DWORD_BIG_ENDIAN, REG_LINK, REG_MULTI_SZ, REG_QWORD};
constexpr std::array<DWORD, 16> kByteCounts{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 255, 256, 257, 4095, 4097, 65537};

// Stores a value of exactly `size` bytes: the source goes on behind them with characters that are not zero, so that
// the registry cannot take a terminator from there.
void StoreValue(HKEY root, const Setting& setting, DWORD type, DWORD size, const std::wstring& text, Chooser& choose)
{
    std::string bytes(size + 16, 'X');
    const auto* textBytes = reinterpret_cast<const char*>(text.c_str());
    const std::size_t textSize = text.size() * sizeof(wchar_t);
    for (std::size_t i = 0; i < size; ++i) {
        if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ || choose.oneIn(2))
            bytes[i] = i < textSize ? textBytes[i] : textBytes[i % std::max<std::size_t>(textSize, 1)];
        else
            bytes[i] = static_cast<char>(choose.below(256));
    }
    UniqueRegKey key;
    ASSERT_EQ(RegCreateKeyExW(root, setting.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.get(), setting.name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()), size),
              ERROR_SUCCESS);
    DWORD stored = 0;
    ASSERT_EQ(RegQueryValueExW(key.get(), setting.name, nullptr, nullptr, nullptr, &stored), ERROR_SUCCESS);
    ASSERT_EQ(stored, size) << "the registry changed the size of a value";
}

void ClearSettings()
{
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
        for (const auto& setting : kSettings) {
            UniqueRegKey key;
            if (RegOpenKeyExW(root, setting.key, 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
                RegDeleteValueW(key.get(), setting.name);
        }
}

TEST(EdgeMutationTest, RegistryValues)
{
    const auto inputs = EnvironmentNumber("QPE_MUTATION_INPUTS", 120);
    const bool show = EnvironmentNumber("QPE_MUTATION_SHOW", 0) != 0;
    const auto firstSeed = EnvironmentNumber("QPE_MUTATION_SEED", 1);
    const auto exports = Exports::find();
    auto& allocations = GuardedAllocations::of(ExportModule::get().handle());
    qpe::testing::ScratchRegistry registry;
    // The debugging outputs write where their settings say: into a scratch folder.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const auto scratch =
        std::filesystem::path(temp) / (L"qpe-settings-mutations-" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(scratch / L"dumps" / L"deeper");
    wchar_t previousFolder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previousFolder);
    SetCurrentDirectoryW(scratch.c_str());
    static const std::string kPage =
        R"({"areas":[{"objects":[{"kind":"field","rect":[720,720,4000,300],"runs":["Settings"]},)"
        R"({"kind":"text","rect":[720,1200,4000,600],"paragraphs":[{"lines":[["A line of text"]]}]}]}]})";
    Watchdog watchdog;
    for (std::uint64_t i = 0; i < inputs && !HasFailure(); ++i) {
        const auto seed = firstSeed + i;
        watchdog.progress = seed;
        SCOPED_TRACE("seed " + std::to_string(seed));
        Chooser choose(seed);
        ClearSettings();
        const auto values = 1 + choose.below(3);
        for (std::uint32_t v = 0; v < values; ++v) {
            const auto& setting = kSettings[choose.below(static_cast<std::uint32_t>(kSettings.size()))];
            const HKEY root = setting.machineOnly || choose.oneIn(2) ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
            const auto type = choose.pick(kTypes);
            const auto size = choose.pick(kByteCounts);
            const auto* text = setting.texts[choose.below(3)];
            if (show)
                std::printf("seed %llu: %ls\\%ls under %s, type %lu, %lu bytes from \"%ls\"\n",
                            static_cast<unsigned long long>(seed), setting.key, setting.name,
                            root == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU", type, size, text);
            StoreValue(root, setting, type, size, text, choose);
        }
        const std::int32_t format = choose.oneIn(2) ? kExact : kEditable;
        QPEFormatInitInfo init{};
        init.structSize = sizeof init;
        QPEExportHandle handle = nullptr;
        QPEFileTypeList* fileTypes = nullptr;
        CapturingJob output;
        allocations.on = true;
        auto status = exports.initFormat(nullptr, &init, format, &kAllPages, &handle, &fileTypes);
        if (status == 0)
            status = exports.startJob(handle, output.info());
        allocations.on = false;
        if (status == 0) {
            const GuardedCopy page(kPage.data(), kPage.size());
            status = exports.processMemPage(handle, 1, 1, page.data(), static_cast<std::uint32_t>(kPage.size()));
            const auto ended = exports.endJob(handle);
            if (status == 0 && ended == 0) {
                EXPECT_NO_THROW(ParseRtf(output.bytes));
            }
        }
        if (handle)
            exports.termFormat(handle, 0);
        if (inputs >= 10000 && (i + 1) % 10000 == 0)
            std::printf("%llu inputs\n", static_cast<unsigned long long>(i + 1));
    }
    ClearSettings();
    SetCurrentDirectoryW(previousFolder);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

} // namespace
} // namespace qpe::test
