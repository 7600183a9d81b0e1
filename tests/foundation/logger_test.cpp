#include "foundation/logger.h"

#include "scratch.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

using namespace qpe;
using qpe::testing::readFile;
using qpe::testing::ScratchFolder;
using qpe::testing::ScratchRegistry;

namespace {

class Logging : public ::testing::Test
{
protected:
    void TearDown() override { ShutdownLoggers(); }

    // Writes a configuration file; a null value leaves its key out.
    std::wstring config(const wchar_t* enabled, const std::wstring* logFolder, const wchar_t* prefix)
    {
        // A new file each time: the profile functions may cache a file they read within the same second.
        const std::wstring path = folder_.file((L"log" + std::to_wstring(++configs_) + L".ini").c_str());
        if (enabled)
            WritePrivateProfileStringW(L"QPLogger", L"isEnabled", enabled, path.c_str());
        if (logFolder)
            WritePrivateProfileStringW(L"QPLogger", L"logFolder", logFolder->c_str(), path.c_str());
        if (prefix)
            WritePrivateProfileStringW(L"QPLogger", L"logPrefix", prefix, path.c_str());
        return path;
    }

    // The file name of a thread's log: folder, prefix, "_", the ids in upper-case hexadecimal of 4 digits at least.
    static std::wstring logName(const std::wstring& start, DWORD threadId)
    {
        std::wostringstream name;
        name << start << std::uppercase << std::hex << std::setfill(L'0') << L'_' << std::setw(4)
             << GetCurrentProcessId() << L'_' << std::setw(4) << threadId << L".log";
        return name.str();
    }

    ScratchFolder folder_;
    int configs_ = 0;
};

const std::regex kStartLine(R"(Started logger at \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\r\n)");
const std::regex kClosingLine(R"(Closing logger at \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\r\n)");

} // namespace

TEST_F(Logging, OffWithoutConfiguration)
{
    EXPECT_TRUE(InitLoggerFromIni(L"rtf_log_missing.ini"));
    EXPECT_FALSE(IsLoggingEnabled());
    EXPECT_EQ(GetThreadLogger(), nullptr);
    ReleaseThreadLogger();

    SetEnvironmentVariableW(L"QPE_TEST_LOG_INI", nullptr);
    EXPECT_FALSE(InitLoggerFromEnv(L"QPE_TEST_LOG_INI"));
    SetEnvironmentVariableW(L"QPE_TEST_LOG_INI", L"");
    EXPECT_FALSE(InitLoggerFromEnv(L"QPE_TEST_LOG_INI"));
    SetEnvironmentVariableW(L"QPE_TEST_LOG_INI", nullptr);

    EXPECT_TRUE(InitLoggerFromIni(config(L"1", nullptr, nullptr).c_str()));
    EXPECT_FALSE(IsLoggingEnabled()) << "a log without folder stays off";
    const std::wstring logs = folder_.path();
    EXPECT_TRUE(InitLoggerFromIni(config(L"0", &logs, nullptr).c_str()));
    EXPECT_FALSE(IsLoggingEnabled());
    const std::wstring tooLong = logs + std::wstring(300, L'x') + L"\\";
    EXPECT_TRUE(InitLoggerFromIni(config(L"yes", &tooLong, nullptr).c_str()));
    EXPECT_FALSE(IsLoggingEnabled()) << "a folder that does not fit is not cut to another one";
}

TEST_F(Logging, ThreadLoggerWritesItsOwnFile)
{
    const std::wstring logs = folder_.path();
    SetEnvironmentVariableW(L"QPE_TEST_LOG_INI", config(L"TRUE", &logs, L"run").c_str());
    ASSERT_TRUE(InitLoggerFromEnv(L"QPE_TEST_LOG_INI"));
    SetEnvironmentVariableW(L"QPE_TEST_LOG_INI", nullptr);
    ASSERT_TRUE(IsLoggingEnabled());

    LoggerPtr logger = GetThreadLogger();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(GetThreadLogger(), logger);
    logger->writeLine(L"100% done");
    logger->writeLineF(L"Processed Page %i of %s", 2, L"\u00e9t\u00e9");
    logger->write(L"a");
    logger->writeF(L"%d", 7);
    logger->writeNewLine();

    const std::wstring name = logName(logs + L"run", GetCurrentThreadId());
    const std::string text = readFile(name);
    std::smatch start;
    ASSERT_TRUE(std::regex_search(text, start, kStartLine)) << text;
    EXPECT_EQ(start.position(), 0);
    EXPECT_EQ(text.substr(start.length()), "100% done\r\nProcessed Page 2 of \xc3\xa9t\xc3\xa9\r\na7\r\n");

    std::wstring otherName;
    std::thread([&] {
        LoggerPtr other = GetThreadLogger();
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, logger);
        otherName = logName(logs + L"run", GetCurrentThreadId());
        other.reset();
        ReleaseThreadLogger();
    }).join();
    EXPECT_TRUE(std::regex_match(readFile(otherName), std::regex(R"(Started.*\r\nClosing.*\r\n)")));

    logger.reset();
    ReleaseThreadLogger();
    EXPECT_TRUE(std::regex_search(readFile(name), kClosingLine));

    // Released, the thread's next logger opens the same file anew.
    const LoggerPtr again = GetThreadLogger();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(std::regex_match(readFile(name), kStartLine));
}

TEST_F(Logging, LoggerHeldByAHandleSurvivesTheReleaseOfAnother)
{
    const std::wstring logs = folder_.path();
    ASSERT_TRUE(InitLoggerFromIni(config(L"1", &logs, nullptr).c_str()));
    const std::wstring name = logName(logs + L"qplog_", GetCurrentThreadId());

    LoggerPtr first = GetThreadLogger();
    LoggerPtr second = GetThreadLogger();
    ASSERT_NE(first, nullptr);
    // The second handle goes away first.
    second.reset();
    ReleaseThreadLogger();
    first->writeLine(L"still here");
    EXPECT_NE(readFile(name).find("still here\r\n"), std::string::npos);
    EXPECT_EQ(GetThreadLogger(), first) << "the live logger stays the thread's logger";

    first.reset();
    ReleaseThreadLogger();
    EXPECT_TRUE(std::regex_search(readFile(name), kClosingLine));

    // Shutdown closes what a handle still holds; writing to it afterwards is harmless.
    LoggerPtr held = GetThreadLogger();
    ShutdownLoggers();
    EXPECT_FALSE(IsLoggingEnabled());
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->isOpen());
    held->writeLine(L"after shutdown");
    EXPECT_EQ(readFile(name).find("after shutdown"), std::string::npos);
}

TEST_F(Logging, PrefixIsCutToNineCharactersAndTheFolderIsTakenAsItStands)
{
    const std::wstring logs = folder_.path() + L"sub";
    ASSERT_TRUE(InitLoggerFromIni(config(L"y", &logs, L"abcdefghijkl").c_str()));
    const LoggerPtr logger = GetThreadLogger();
    ASSERT_NE(logger, nullptr);
    EXPECT_TRUE(qpe::testing::exists(logName(logs + L"abcdefghi", GetCurrentThreadId())))
        << "beside the folder, not in it";
    EXPECT_TRUE(InitLoggerFromIni(L"ignored.ini")) << "once on, configuration changes nothing";
}

TEST_F(Logging, ConfigurationFromTheRegistry)
{
    ScratchRegistry registry;
    const std::wstring logs = folder_.path();
    EXPECT_FALSE(InitLoggerFromRegistry(nullptr));
    EXPECT_FALSE(InitLoggerFromRegistry(L"Software\\qpe\\logger"));
    ScratchRegistry::setString(HKEY_LOCAL_MACHINE, L"Software\\qpe\\logger", L"isEnabled", L"Yes");
    ScratchRegistry::setString(HKEY_LOCAL_MACHINE, L"Software\\qpe\\logger", L"logFolder", logs);
    ASSERT_TRUE(InitLoggerFromRegistry(L"Software\\qpe\\logger"));
    EXPECT_TRUE(IsLoggingEnabled());
    ASSERT_NE(GetThreadLogger(), nullptr);
    EXPECT_TRUE(qpe::testing::exists(logName(logs + L"qplog_", GetCurrentThreadId())));
}

TEST_F(Logging, TimestampAndHexDump)
{
    const std::wstring logs = folder_.path();
    ASSERT_TRUE(InitLoggerFromIni(config(L"1", &logs, L"dump").c_str()));
    const LoggerPtr logger = GetThreadLogger();
    ASSERT_NE(logger, nullptr);
    const std::string before = readFile(logName(logs + L"dump", GetCurrentThreadId()));

    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 7;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    logger->writeTimestamp(&time, L"Started logger at ", L"\r\n");
    logger->writeTimestamp(&time, nullptr, nullptr);
    logger->writeNewLine();
    const unsigned char bytes[] = {'A', 'b', ' ', 0x00, 0x7F, '~', '!', 0xFF, 'z', '0'};
    // Five per line is raised to eight.
    logger->writeHexDump(bytes, sizeof bytes, 5, true);
    logger->writeHexDump(bytes, 4, 13, false);

    const std::string text = readFile(logName(logs + L"dump", GetCurrentThreadId())).substr(before.size());
    EXPECT_EQ(text, "Started logger at 03/07/2024 14:05:09\r\n"
                    "03/07/2024 14:05:09\r\n"
                    "41 62 20 00 7F 7E 21 FF   --  A b . . . ~ ! . \r\n"
                    "7A 30                     --  z 0 \r\n"
                    "41 62 20 00 " +
                        std::string(24, ' ') + "\r\n");
}
