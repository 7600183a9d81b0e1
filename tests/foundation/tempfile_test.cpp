#include "foundation/tempfile.h"
#include "foundation/unused_tempfile.h"

#include "foundation/syscalls.h"

#include "scratch.h"
#include "test_seams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

using namespace qpe;
using qpe::testing::ScratchFolder;

namespace {

int pauses = 0;
void countPause(DWORD milliseconds)
{
    EXPECT_GE(milliseconds, 50u);
    EXPECT_LT(milliseconds, 250u);
    ++pauses;
}

class TempFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pauses = 0;
        previous_ = detail::SetTempFileSleep(&countPause);
    }
    void TearDown() override { detail::SetTempFileSleep(previous_); }

    ScratchFolder folder_;

private:
    detail::SleepFunction previous_ = nullptr;
};

// The part of a name behind folder and prefix: lower-case hexadecimal random number without leading zeros, "_", the
// process id in decimal, "_", the thread id in lower-case hexadecimal, ".wqt".
template <typename Char>
bool isNameTail(const std::basic_string<Char>& tail)
{
    std::basic_ostringstream<Char> ids;
    ids << Char('_') << std::dec << GetCurrentProcessId() << Char('_') << std::hex << GetCurrentThreadId() << Char('.')
        << Char('w') << Char('q') << Char('t');
    const std::basic_string<Char> suffix = ids.str();
    if (tail.size() <= suffix.size() || tail.compare(tail.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::basic_string<Char> random = tail.substr(0, tail.size() - suffix.size());
    if (random.size() > 8 || (random.size() > 1 && random[0] == Char('0')))
        return false;
    for (const Char c : random) {
        if (!((c >= Char('0') && c <= Char('9')) || (c >= Char('a') && c <= Char('f'))))
            return false;
    }
    return true;
}

} // namespace

TEST_F(TempFiles, WideNameHasTheFormAndTheFileIsEmpty)
{
    wchar_t name[MAX_PATH];
    ASSERT_TRUE(CreateUniqueTempFileW(folder_.path().c_str(), L"rtfe", name, MAX_PATH));
    const std::wstring made(name);
    const std::wstring start = folder_.path() + L"rtfe";
    ASSERT_EQ(made.compare(0, start.size(), start), 0) << made.c_str();
    EXPECT_TRUE(isNameTail(made.substr(start.size())));
    EXPECT_EQ(qpe::testing::readFile(made), "");
    EXPECT_EQ(pauses, 0);
}

TEST_F(TempFiles, Win9xCreatesThroughTheAnsiFunctions)
{
    SetPlatformForTesting(VER_PLATFORM_WIN32_WINDOWS, 4);
    wchar_t name[MAX_PATH];
    const bool made = CreateUniqueTempFileW(folder_.path().c_str(), L"rtfe", name, MAX_PATH);
    ResetPlatformForTesting();
    ASSERT_TRUE(made);
    EXPECT_TRUE(qpe::testing::exists(name));
    EXPECT_TRUE(isNameTail(std::wstring(name).substr(folder_.path().size() + 4)));
}

TEST_F(TempFiles, TemporaryFolderIsTheSystemsOnEitherPlatform)
{
    wchar_t system[MAX_PATH + 1] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, system), 0u);
    EXPECT_EQ(TemporaryFolder(), system);
    SetPlatformForTesting(VER_PLATFORM_WIN32_WINDOWS, 4);
    const std::wstring narrow = TemporaryFolder();
    ResetPlatformForTesting();
    EXPECT_EQ(narrow, system);
}

TEST_F(TempFiles, NarrowPrefixWithPercentSignStandsLiterally)
{
    char folder[MAX_PATH];
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, folder_.path().c_str(), -1, folder, MAX_PATH, nullptr, nullptr), 0);
    char name[513];
    ASSERT_TRUE(CreateUniqueTempFileA(folder, "%rtf", name, sizeof name));
    const std::string made(name);
    const std::string start = std::string(folder) + "%rtf";
    ASSERT_EQ(made.compare(0, start.size(), start), 0) << made;
    EXPECT_TRUE(isNameTail(made.substr(start.size())));
    EXPECT_NE(GetFileAttributesA(name), INVALID_FILE_ATTRIBUTES);
}

// The form that keeps the file open: same name, the file made new and empty, writable through the handle given, and
// opened by nobody else while it is held.
TEST_F(TempFiles, NarrowFileKeptOpenIsTheNewFileAndSharedWithNobody)
{
    char folder[MAX_PATH];
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, folder_.path().c_str(), -1, folder, MAX_PATH, nullptr, nullptr), 0);
    char name[513];
    UniqueFile file;
    ASSERT_TRUE(CreateUniqueTempFileOpenA(folder, "%rtf", name, sizeof name, file));
    ASSERT_TRUE(file);
    const std::string made(name);
    const std::string start = std::string(folder) + "%rtf";
    ASSERT_EQ(made.compare(0, start.size(), start), 0) << made;
    EXPECT_TRUE(isNameTail(made.substr(start.size())));
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file.get(), &size));
    EXPECT_EQ(size.QuadPart, 0);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file.get(), "{}", 2, &written, nullptr));
    EXPECT_EQ(written, 2u);
    const UniqueFile other(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(other);
    file.reset();
    EXPECT_TRUE(DeleteFileA(name));
}

TEST_F(TempFiles, ManyFilesInOneTickNeitherCollideNorTouchTheHostsGenerator)
{
    std::srand(1234);
    const int expected = std::rand();
    std::srand(1234);

    std::set<std::wstring> names;
    for (int i = 0; i < 300; ++i) {
        wchar_t name[MAX_PATH];
        ASSERT_TRUE(CreateUniqueTempFileW(folder_.path().c_str(), L"rtfe", name, MAX_PATH));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 300u);
    EXPECT_EQ(pauses, 0) << "no attempt should have collided";
    EXPECT_EQ(std::rand(), expected) << "the host's rand() state was changed";
}

TEST_F(TempFiles, FolderThatCannotBeWrittenTakesEveryAttemptThenFails)
{
    const std::wstring missing = folder_.path() + L"missing\\";
    wchar_t name[MAX_PATH];
    EXPECT_FALSE(CreateUniqueTempFileW(missing.c_str(), L"rtfe", name, MAX_PATH));
    EXPECT_EQ(pauses, 246) << "one pause after each of the failures 11 to 256";

    pauses = 0;
    EXPECT_FALSE(CreateUniqueTempFileA("Q:\\no\\such\\folder\\", "%rtf", reinterpret_cast<char*>(name), MAX_PATH));
    EXPECT_EQ(pauses, 246);
}

TEST_F(TempFiles, NameThatDoesNotFitFailsAtOnce)
{
    const std::size_t needed = folder_.path().size() + 4 + 1;
    wchar_t name[MAX_PATH];
    EXPECT_FALSE(CreateUniqueTempFileW(folder_.path().c_str(), L"rtfe", name, needed));
    EXPECT_EQ(pauses, 0);
    WIN32_FIND_DATAW found;
    UniqueFindFile search(FindFirstFileW((folder_.path() + L"*.wqt").c_str(), &found));
    EXPECT_FALSE(search) << "no file of a cut name was made";
}

TEST_F(TempFiles, UniqueFolder)
{
    wchar_t name[MAX_PATH];
    ASSERT_TRUE(CreateUniqueTempDirectory(folder_.path().c_str(), L"dir", name, MAX_PATH));
    const DWORD attributes = GetFileAttributesW(name);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(std::wstring(name).find(L".wqt"), std::wstring::npos);
}

TEST_F(TempFiles, StreamWritesReadsSeeksAndDeletesOnClose)
{
    std::wstring made;
    {
        CTempFileStreamW stream(true, folder_.path().c_str());
        EXPECT_STREQ(stream.name(), L"");
        EXPECT_EQ(stream.write("abcdefgh", 2, 4), 4u);
        made = stream.name();
        ASSERT_TRUE(qpe::testing::exists(made));
        const std::wstring start = folder_.path() + L"wqt";
        EXPECT_EQ(made.compare(0, start.size(), start), 0);
        EXPECT_EQ(stream.tell(), 8);
        ASSERT_TRUE(stream.seek(-6, FILE_END));
        char back[6] = {};
        EXPECT_EQ(stream.read(back, 3, 2), 2u);
        EXPECT_EQ(std::string(back, 6), "cdefgh");
        EXPECT_EQ(stream.read(back, 1, 1), 0u) << "at the end";
        EXPECT_EQ(stream.lastError(), CTempFileStreamW::Error::none);
        EXPECT_EQ(stream.write(back, 0x10000, 0x10000), 0u);
        EXPECT_EQ(stream.lastError(), CTempFileStreamW::Error::tooLarge);
    }
    EXPECT_FALSE(qpe::testing::exists(made));

    CTempFileStreamA kept(false);
    EXPECT_EQ(kept.write("x", 1, 1), 1u);
    kept.close();
    const std::string narrowName = kept.name();
    EXPECT_NE(GetFileAttributesA(narrowName.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(kept.remove());
    EXPECT_EQ(GetFileAttributesA(narrowName.c_str()), INVALID_FILE_ATTRIBUTES);

    CTempFileStreamW nowhere(true, L"Q:\\no\\such\\folder\\");
    const auto previous = detail::SetTempFileSleep(&countPause);
    EXPECT_EQ(nowhere.write("x", 1, 1), 0u);
    detail::SetTempFileSleep(previous);
    EXPECT_EQ(nowhere.lastError(), CTempFileStreamW::Error::noTempName);
}
