#include "foundation/tempfile.h"

#include "foundation/printf.h"
#include "foundation/syscalls.h"
#include "foundation/text.h"

#include <atomic>
#include <chrono>
#include <random>

namespace qpe {

std::atomic<detail::SleepFunction> detail::tempFileSleep{&::Sleep};

namespace {

constexpr int kAttempts = 256;
// The first failures retry at once; later ones pause, to spread out creators that keep colliding.
constexpr int kFailuresWithoutPause = 10;

// The module's own generator, one per thread and seeded once, so that the host's rand() state is left alone and
// calls within one clock tick do not walk the same names. Its state is one word, small enough for every thread.
std::uint32_t nextRandom()
{
    thread_local std::minstd_rand generator = [] {
        std::random_device device;
        const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::seed_seq seed{device(), static_cast<unsigned>(now), static_cast<unsigned>(now >> 32),
                           static_cast<unsigned>(GetCurrentThreadId()), static_cast<unsigned>(GetCurrentProcessId())};
        return std::minstd_rand(seed);
    }();
    return static_cast<std::uint32_t>(generator());
}

void pauseAfter(int failures)
{
    if (failures > kFailuresWithoutPause)
        detail::tempFileSleep.load()(50 + nextRandom() % 200);
}

int processId()
{
    return static_cast<int>(GetCurrentProcessId());
}

unsigned threadId()
{
    return static_cast<unsigned>(GetCurrentThreadId());
}

// Tries names until create succeeds for one; create answers whether the name was free and is now taken.
template <typename MakeName, typename Create>
bool createUnique(MakeName makeName, Create create)
{
    std::uint32_t random = nextRandom();
    for (int failures = 1; failures <= kAttempts; ++failures) {
        if (!makeName(random))
            return false;
        if (create())
            return true;
        random = nextRandom();
        pauseAfter(failures);
    }
    return false;
}

// CREATE_NEW alone refuses a name that a file or a folder holds already; a separate look-up first would only cost
// a second search of the folder, which under Wine grows with the number of files in it.
bool createNewFileA(const char* name, DWORD share, UniqueFile& file)
{
    file.reset(
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

bool createNewFileW(const wchar_t* name)
{
    UniqueFile file(percall::CreateFileAW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

bool createUniqueFileA(const char* folder, const char* prefix, char* name, std::size_t nameSize, DWORD share,
                       UniqueFile& file)
{
    if (!folder || !prefix || !name)
        return false;
    return createUnique(
        [&](std::uint32_t random) {
            return NarrowPrintf(name, nameSize, "%s%s%x_%d_%x.wqt", folder, prefix, random, processId(), threadId()) >=
                   0;
        },
        [&] { return createNewFileA(name, share, file); });
}

} // namespace

std::wstring TemporaryFolder()
{
    wchar_t folder[MAX_PATH] = {};
    const DWORD n = percall::GetTempPathAW(MAX_PATH, folder);
    return n > 0 && n < MAX_PATH ? std::wstring(folder) : std::wstring();
}

bool CreateUniqueTempFileA(const char* folder, const char* prefix, char* name, std::size_t nameSize)
{
    UniqueFile file;
    return createUniqueFileA(folder, prefix, name, nameSize, FILE_SHARE_READ, file);
}

bool CreateUniqueTempFileOpenA(const char* folder, const char* prefix, char* name, std::size_t nameSize,
                               UniqueFile& file)
{
    return createUniqueFileA(folder, prefix, name, nameSize, 0, file);
}

bool CreateUniqueTempFileW(const wchar_t* folder, const wchar_t* prefix, wchar_t* name, std::size_t nameChars)
{
    if (!folder || !prefix || !name)
        return false;
    return createUnique(
        [&](std::uint32_t random) {
            return WidePrintf(name, nameChars, L"%s%s%x_%d_%x.wqt", folder, prefix, random, processId(), threadId()) >=
                   0;
        },
        [&] { return createNewFileW(name); });
}

bool CreateUniqueTempDirectory(const wchar_t* folder, const wchar_t* prefix, wchar_t* name, std::size_t nameChars)
{
    if (!folder || !prefix || !name)
        return false;
    return createUnique(
        [&](std::uint32_t random) {
            return WidePrintf(name, nameChars, L"%s%s%x_%d_%x", folder, prefix, random, processId(), threadId()) >= 0;
        },
        [&] { return CreateDirectoryW(name, nullptr) != FALSE; });
}

} // namespace qpe
