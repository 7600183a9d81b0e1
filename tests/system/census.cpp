#include "census.h"

#include "testhooks.h"

#include <windows.h>
#include <winternl.h>

#include <string>
#include <vector>

namespace qpe::test {
namespace {

// The test's own temporary folder, removed with what is left in it when the program ends.
struct PrivateFolder
{
    std::filesystem::path path;
    ~PrivateFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};
PrivateFolder temporaryFolder;

// GetProcessHandleCount answers 0 under Wine; the system's table of handles is filled in.
constexpr auto kSystemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);

struct HandleEntry
{
    ULONG processId;
    UCHAR objectType;
    UCHAR flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
};

struct HandleTable
{
    ULONG count;
    HandleEntry entries[1];
};

unsigned long countOwnHandles()
{
    using Query = NTSTATUS(NTAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    std::vector<unsigned char> buffer(1 << 20);
    ULONG needed = 0;
    while (query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed) ==
           static_cast<NTSTATUS>(0xC0000004L)) // the buffer is too small
        buffer.resize(buffer.size() * 2);
    const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
    const ULONG self = GetCurrentProcessId();
    unsigned long own = 0;
    for (ULONG i = 0; i < table->count; ++i)
        own += table->entries[i].processId == self;
    return own;
}

} // namespace

void PrintTo(const Census& census, std::ostream* out)
{
    *out << "{model objects " << census.modelObjects << ", handles " << census.handles << ", temporary files "
         << census.temporaryFiles << "}";
}

std::filesystem::path UsePrivateTemporaryFolder()
{
    // A later call empties the same folder, rather than making one inside it.
    if (temporaryFolder.path.empty()) {
        wchar_t base[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, base);
        temporaryFolder.path = std::filesystem::path(base) / (L"qpe-system-" + std::to_wstring(GetCurrentProcessId()));
    }
    std::filesystem::remove_all(temporaryFolder.path);
    std::filesystem::create_directories(temporaryFolder.path);
    // The temporary folder is named with its final separator, as GetTempPath gives it.
    const std::wstring named = temporaryFolder.path.wstring() + L"\\";
    SetEnvironmentVariableW(L"TMP", named.c_str());
    SetEnvironmentVariableW(L"TEMP", named.c_str());
    return temporaryFolder.path;
}

Census TakeCensus()
{
    Census census;
    census.modelObjects = ModellerTestHooks::get().liveObjects();
    census.handles = countOwnHandles();
    if (!temporaryFolder.path.empty())
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temporaryFolder.path))
            ++census.temporaryFiles;
    return census;
}

} // namespace qpe::test
