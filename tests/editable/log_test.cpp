// The log lines of the editable exporter.

#include "editable_fixture.h"
#include "testhooks.h"

#include "foundation/logger.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qpe::test {
namespace {

using Log = EditableTest;

// The log's text, in whichever of the two character widths it was written.
bool logHolds(const std::filesystem::path& folder, const std::wstring& line)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // Reads the bytes again as wide characters, dropping an odd last byte. A wide log matches
        // only if its text starts at an even offset; a narrow one is found by the second search,
        // which suits ASCII lines.
        const std::wstring wide(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        if (wide.find(line) != std::wstring::npos ||
            bytes.find(std::string(line.begin(), line.end())) != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(Log, PagesAndComponentsThatCannotBeMadeAreLogged)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const auto folder = std::filesystem::path(temp) / L"editable_log_test";
    // Clears what an earlier run left, so that an old log cannot satisfy the checks below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto config = folder / L"log.ini";
    WritePrivateProfileStringW(L"QPLogger", L"isEnabled", L"1", config.c_str());
    WritePrivateProfileStringW(L"QPLogger", L"logFolder", (folder.wstring() + L"\\").c_str(), config.c_str());
    WritePrivateProfileStringW(L"QPLogger", L"logPrefix", L"editable", config.c_str());
    ASSERT_TRUE(InitLoggerFromIni(config.c_str()));
    exporter->setLogger(GetThreadLogger());
    ASSERT_NE(exporter->getLogger(), nullptr);

    // processPage passes the same leading arguments, 1 and 0, for both pages, so the numbers 1 and
    // 2 in the log follow the order of the pages in the job.
    export_({Page(Field(720, 1200, 3000, 240, "Alpha")), Page(Field(720, 1200, 3000, 240, "Beta"))});
    for (const GUID& missing : {CLSID_LineModeller, CLSID_ExactModeller}) {
        // Withholds one component at a time. The reset at the end of the round lets the second
        // start get past the line modeller and fail at the exact one.
        ModellerTestHooks::get().withhold(missing);
        CapturingJob failing;
        EXPECT_EQ(exporter->startJob(failing.info()), Status::failed);
        ModellerTestHooks::get().reset();
    }
    // The exporter was given the logger, so it goes before the loggers are shut down; the log is
    // read after both.
    exporter.reset();
    ShutdownLoggers();

    EXPECT_TRUE(logHolds(folder, L"Processed Page 1"));
    EXPECT_TRUE(logHolds(folder, L"Processed Page 2"));
    EXPECT_TRUE(logHolds(folder, L"ERROR!!! RTFEditableExporter::startJob() Could not create line modeller"));
    EXPECT_TRUE(logHolds(folder, L"ERROR!!! RTFEditableExporter::startJob() Could not create exact modeller"));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace qpe::test
