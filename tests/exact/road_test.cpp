// Pages handed to the exporter as a host hands them, through the exact modeller, the formatter and the spool, to the
// document that reaches the host's write callback.

#include "exact/exporter.h"

#include "exact_fixtures.h"
#include "rtf_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qpe::test {
namespace {

// The four margins are left, top, right and bottom: OnePageWithOneTextBecomesADocument finds 1000
// as \margl, 900 as \margt, 800 as \margr and 700 as \margb. The paper and the field's frame come
// out with the same numbers as here, so nothing is scaled on the way.
const std::string kTextPage = R"({"size": [12240, 15840], "margins": [1000, 900, 800, 700], "areas": [
    {"rect": [0, 0, 12240, 15840], "objects": [
      {"kind": "field", "rect": [1440, 720, 2880, 360], "runs": ["Total"]}]}]})";

// Holds one exporter, initialised but without a job, so that each test starts its own. Members are
// destroyed in reverse order: the exporter goes first, while the title, the init block and the
// registry sandbox it was made with still exist. Keep it declared last.
class Road : public testing::Test
{
protected:
    void SetUp() override
    {
        init.structSize = sizeof init;
        init.documentTitle = title;
        exporter = std::make_unique<CRTFExporter>(GetModuleHandleW(nullptr), nullptr, nullptr, &init, 0x0900, 0x0801);
        ASSERT_EQ(exporter->initFormat(nullptr, nullptr), Status::ok);
    }

    // Sends the bytes of the JSON without a terminator, so the exporter has to go by the length
    // given. Returns the status instead of checking it, because some tests send pages that must be
    // refused.
    Status send(const std::string& page, std::uint32_t number = 1)
    {
        return exporter->processMemPage(number, 0, page.data(), static_cast<std::uint32_t>(page.size()));
    }

    // One job of the given pages; the document that reached the host.
    std::string job(std::initializer_list<std::string> pages)
    {
        // The capture lives only as long as this call, so the job must be ended before returning.
        // The checks are EXPECT and not ASSERT because an ASSERT cannot be used in a function that
        // returns a value.
        CapturedOutput out;
        EXPECT_EQ(exporter->startJob(&out.job), Status::ok);
        for (const std::string& page : pages)
            EXPECT_EQ(send(page), Status::ok);
        EXPECT_EQ(exporter->endJob(), Status::ok);
        return out.bytes;
    }

    RegistrySandbox registry;
    wchar_t title[16] = L"Sales {2024}";
    QPEFormatInitInfo init{};
    std::unique_ptr<CRTFExporter> exporter;
};

TEST_F(Road, OnePageWithOneTextBecomesADocument)
{
    const std::string rtf = job({kTextPage});
    const RtfDocument doc = ParseRtf(rtf);
    // The run is looked up by its text and is null if absent, hence the ASSERT before the font
    // index is followed into the font table.
    const RtfRun* total = doc.runWith(L"Total");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(doc.fonts.at(total->chars.font).name, L"Arial");
    // Braces delimit groups in RTF, so the title comes back whole only if they were escaped when
    // written.
    EXPECT_EQ(doc.info.at("title"), L"Sales {2024}");
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033", 0), 0u);
    // The frame of the field at its page position; the paper and margins of the first page.
    EXPECT_NE(rtf.find("{\\pard \\pvpg\\phpg\\posx1440\\posy720\\absw2880\\absh-360"), std::string::npos);
    EXPECT_NE(rtf.find("\\paperw12240"), std::string::npos);
    EXPECT_NE(rtf.find("\\margl1000"), std::string::npos);
    EXPECT_NE(rtf.find("\\margr800"), std::string::npos);
    EXPECT_NE(rtf.find("\\margt900"), std::string::npos);
    EXPECT_NE(rtf.find("\\margb700"), std::string::npos);
    EXPECT_EQ(rtf.back(), '}');
}

TEST_F(Road, EveryJobMakesTheDocumentOfAFreshHandle)
{
    // Brings a second face, a colour and another paper size into the first job. If fonts, colours
    // or the first page's layout outlived endJob, the second document would differ from that of a
    // new exporter.
    const std::string landscape = R"({"size": [15840, 12240], "areas": [{"rect": [0, 0, 100, 100], "objects": [
        {"kind": "field", "rect": [100, 100, 1000, 300], "runs": [{"text": "Other", "font": {"face": "Courier New"},
         "color": "#FF0000"}]}]}]})";
    const std::string first = job({landscape, kTextPage});
    const std::string second = job({kTextPage});

    auto fresh = std::make_unique<CRTFExporter>(GetModuleHandleW(nullptr), nullptr, nullptr, &init, 0x0900, 0x0801);
    ASSERT_EQ(fresh->initFormat(nullptr, nullptr), Status::ok);
    // job() writes through the member, so the new exporter has to take the old one's place before
    // the comparison.
    exporter = std::move(fresh);
    EXPECT_EQ(second, job({kTextPage}));
    // Shows that the first job really differed; otherwise the equality above would prove little.
    EXPECT_NE(first, second);
}

TEST_F(Road, PageTheModellerRefusesWritesNothing)
{
    CapturedOutput out;
    ASSERT_EQ(exporter->startJob(&out.job), Status::ok);
    EXPECT_EQ(send("not a page"), Status::failed);
    ASSERT_EQ(send(kTextPage), Status::ok);
    ASSERT_EQ(exporter->endJob(), Status::ok);
    // The refused page fixed nothing: the page after it is the first.
    EXPECT_EQ(exporter->getExporterPageWidth(), 12240u);
    // A page break is written before a later page, so one here would mean that the refused page
    // had been counted.
    EXPECT_EQ(out.bytes.find("\\page"), std::string::npos);
    EXPECT_NO_THROW(ParseRtf(out.bytes));
}

TEST_F(Road, FirstPageProcessedFixesThePaperWhateverItsNumber)
{
    // Carries number 3 but is sent before page 1, so order of arrival and page number disagree. It
    // has no areas, which is accepted.
    const std::string small = R"({"size": [8000, 9000], "margins": [10, 20, 30, 40], "number": 3})";
    CapturedOutput out;
    ASSERT_EQ(exporter->startJob(&out.job), Status::ok);
    ASSERT_EQ(exporter->processMemPage(3, 0, small.data(), static_cast<std::uint32_t>(small.size())), Status::ok);
    ASSERT_EQ(send(kTextPage), Status::ok);
    ASSERT_EQ(exporter->endJob(), Status::ok);
    EXPECT_NE(out.bytes.find("\\paperw8000\\paperh9000"), std::string::npos);
    // The margins 10, 20, 30, 40 are written as left, right, top, bottom, so 30 comes before 20.
    EXPECT_NE(out.bytes.find("\\margl10\\margr30\\margt20\\margb40"), std::string::npos);
    // The second page, of another size, opens a section on a new page.
    EXPECT_NE(out.bytes.find("\\page\\sect \\pghsxn15840\\pgwsxn12240"), std::string::npos);
    EXPECT_NO_THROW(ParseRtf(out.bytes));
}

TEST_F(Road, PageFromAFile)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // A space and a letter outside ASCII in the name check that the path is passed on as wide
    // text.
    const std::wstring path = std::wstring(folder) + L"road page \u00E9.epf";
    // Opened without sharing, so the handle must be closed before the exporter can read the file.
    // CREATE_ALWAYS replaces one left by an earlier run.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, kTextPage.data(), static_cast<DWORD>(kTextPage.size()), &written, nullptr);
    CloseHandle(file);

    CapturedOutput out;
    ASSERT_EQ(exporter->startJob(&out.job), Status::ok);
    EXPECT_EQ(exporter->processPage(1, 1, path.c_str()), Status::ok);
    // A file that cannot be opened fails its own page only; the job still ends well and keeps page
    // 1.
    EXPECT_EQ(exporter->processPage(2, 1, L"C:\\no such folder\\page.epf"), Status::failed);
    ASSERT_EQ(exporter->endJob(), Status::ok);
    DeleteFileW(path.c_str());
    EXPECT_NE(ParseRtf(out.bytes).runWith(L"Total"), nullptr);
}

TEST_F(Road, PageBeyondTheHorizontalPagesAllowedFailsAndTheJobGoesOn)
{
    // The field starts at 61200000, which is 5000 times the area's width of 12240, so it would
    // fall on a horizontal page far to the right.
    const std::string wide = R"({"areas": [{"rect": [0, 0, 12240, 15840], "objects": [
        {"kind": "field", "rect": [61200000, 720, 2880, 360], "runs": ["Far"]}]}]})";
    CapturedOutput out;
    ASSERT_EQ(exporter->startJob(&out.job), Status::ok);
    EXPECT_EQ(send(wide), Status::badArgument);
    ASSERT_EQ(send(kTextPage, 2), Status::ok);
    ASSERT_EQ(exporter->endJob(), Status::ok);
    const RtfDocument doc = ParseRtf(out.bytes);
    EXPECT_NE(doc.runWith(L"Total"), nullptr);
    // Nothing of the refused page may have reached the document, not even in part.
    EXPECT_EQ(doc.runWith(L"Far"), nullptr);
}

TEST_F(Road, HostThatTakesTooLittleFailsTheJob)
{
    CapturedOutput out;
    // From its third call the host reports one byte taken. Sending the page still succeeds: the
    // shortfall shows only in endJob, when the document goes to the host.
    out.failAtCall = 3;
    out.shortWrite = 1;
    ASSERT_EQ(exporter->startJob(&out.job), Status::ok);
    ASSERT_EQ(send(kTextPage), Status::ok);
    EXPECT_EQ(exporter->endJob(), Status::shortWrite);
}

} // namespace
} // namespace qpe::test
