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

namespace {

bool tempFolder(wchar_t* folder)
{
    const DWORD n = percall::GetTempPathAW(MAX_PATH, folder);
    return n > 0 && n < MAX_PATH;
}

bool tempFolder(char* folder)
{
    const DWORD n = GetTempPathA(MAX_PATH, folder);
    return n > 0 && n < MAX_PATH;
}

bool createUniqueFile(const wchar_t* folder, wchar_t* name)
{
    return CreateUniqueTempFileW(folder, L"wqt", name, MAX_PATH);
}

bool createUniqueFile(const char* folder, char* name)
{
    return CreateUniqueTempFileA(folder, "wqt", name, MAX_PATH);
}

HANDLE openFile(const wchar_t* name, DWORD flags)
{
    return percall::CreateFileAW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, flags, nullptr);
}

HANDLE openFile(const char* name, DWORD flags)
{
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, flags, nullptr);
}

BOOL deleteFile(const wchar_t* name)
{
    return percall::DeleteFileAW(name);
}

BOOL deleteFile(const char* name)
{
    return DeleteFileA(name);
}

} // namespace

template <typename Char>
CTempFileStream<Char>::CTempFileStream(bool deleteOnClose, const Char* folder) : deleteOnClose_(deleteOnClose)
{
    if (folder)
        SafeCopy(folder_, MAX_PATH, folder);
}

template <typename Char>
CTempFileStream<Char>::~CTempFileStream()
{
    close();
}

template <typename Char>
bool CTempFileStream<Char>::ensureOpen()
{
    if (file_)
        return true;
    Char folder[MAX_PATH] = {};
    if (folder_[0])
        SafeCopy(folder, MAX_PATH, folder_);
    else if (!tempFolder(folder)) {
        error_ = Error::noTempName;
        return false;
    }
    if (!createUniqueFile(folder, name_)) {
        name_[0] = Char{};
        error_ = Error::noTempName;
        return false;
    }
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (deleteOnClose_ ? FILE_FLAG_DELETE_ON_CLOSE : 0);
    file_.reset(openFile(name_, flags));
    if (!file_) {
        deleteFile(name_);
        error_ = Error::notOpen;
        return false;
    }
    error_ = Error::none;
    return true;
}

template <typename Char>
bool CTempFileStream<Char>::transferSize(std::size_t size, std::size_t count, DWORD* bytes)
{
    if (size != 0 && count > MAXDWORD / size) {
        error_ = Error::tooLarge;
        return false;
    }
    *bytes = static_cast<DWORD>(size * count);
    return ensureOpen();
}

template <typename Char>
std::size_t CTempFileStream<Char>::write(const void* data, std::size_t size, std::size_t count)
{
    DWORD bytes = 0;
    if (!transferSize(size, count, &bytes) || bytes == 0)
        return 0;
    DWORD written = 0;
    if (!WriteFile(file_.get(), data, bytes, &written, nullptr))
        return 0;
    return written / size;
}

template <typename Char>
std::size_t CTempFileStream<Char>::read(void* data, std::size_t size, std::size_t count)
{
    DWORD bytes = 0;
    if (!transferSize(size, count, &bytes) || bytes == 0)
        return 0;
    DWORD read = 0;
    if (!ReadFile(file_.get(), data, bytes, &read, nullptr))
        return 0;
    return read / size;
}

template <typename Char>
bool CTempFileStream<Char>::seek(std::int64_t offset, DWORD origin)
{
    if (!ensureOpen())
        return false;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return SetFilePointerEx(file_.get(), distance, nullptr, origin) != FALSE;
}

template <typename Char>
std::int64_t CTempFileStream<Char>::tell()
{
    if (!ensureOpen())
        return -1;
    LARGE_INTEGER zero{}, position{};
    if (!SetFilePointerEx(file_.get(), zero, &position, FILE_CURRENT))
        return -1;
    return position.QuadPart;
}

template <typename Char>
bool CTempFileStream<Char>::flush()
{
    return ensureOpen() && FlushFileBuffers(file_.get()) != FALSE;
}

template <typename Char>
void CTempFileStream<Char>::close()
{
    file_.reset();
}

template <typename Char>
bool CTempFileStream<Char>::remove()
{
    close();
    if (!name_[0])
        return false;
    const bool removed = deleteFile(name_) != FALSE || deleteOnClose_;
    name_[0] = Char{};
    return removed;
}

template class CTempFileStream<wchar_t>;
template class CTempFileStream<char>;

} // namespace qpe
