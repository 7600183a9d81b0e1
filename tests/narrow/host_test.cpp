// The stand-in host's narrow mode goes through the narrow exports and makes the document of its wide mode.

#include "foundation/owners.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <windows.h>

namespace {

std::filesystem::path programFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

// Runs the host beside this program on the sample and gives the document, empty when it failed.
std::string runHost(const std::wstring& options, const std::filesystem::path& output)
{
    std::wstring command = L"\"" + (programFolder() / L"rtfhost.exe").wstring() + L"\" " + options + L" -o \"" +
                           output.wstring() + L"\" \"" + std::wstring(QPE_SAMPLES_DIR) + L"/listing\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return {};
    const qpe::UniqueHandle processHandle(process.hProcess), thread(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    if (exitCode != 0)
        return {};
    std::string document;
    {
        std::ifstream file(output, std::ios::binary);
        document.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(output);
    return document;
}

TEST(NarrowHost, MakesTheSameDocumentAsTheWideHost)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (const std::wstring format : {L"exact", L"editable"}) {
        const std::wstring options = L"--format " + format + L" --title \"Kunden\u00FCbersicht\" --landscape";
        const std::string wide = runHost(options, folder / (L"narrow-host-wide-" + format + L".rtf"));
        const std::string narrow = runHost(options + L" --narrow", folder / (L"narrow-host-" + format + L".rtf"));
        ASSERT_FALSE(wide.empty());
        EXPECT_EQ(narrow, wide);
    }
}

} // namespace
