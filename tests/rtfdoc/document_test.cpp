/*
 * Checks a document as a whole: its life from open to close, the complete bytes it writes, and the
 * smaller parts for page set-up, document information and copying the body. The body collects in a
 * temporary file, created by open and deleted by close, and write copies it to the host behind the
 * header tables. Tests that call write themselves attach a JobInfoRTFWriter to a capturing job and
 * call prepare first; the others go through WriteDocument. Several tests make a step fail, in
 * reading, writing, allocating or opening, and check the status and what is left on disk.
 */
#include "foundation/tempfile.h"
#include "rtfdoc/encoder.h"
#include "test_heap.h"
#include "test_seams.h"
#include "test_util.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qpe {
namespace {

using test::CapturingJob;
using test::DocumentTest;
using test::WriteDocument;

// Compared byte for byte, so a changed default or a changed order of tables shows up here. The
// colour table opens with an empty entry, the automatic colour, so black is number 1 and white
// number 2.
constexpr char kEmptyDocument[] =
    "{\\rtf1\\ansi\\uc1\\deff0\\deflang1033\\deflangfe1033\\ansicpg1252\\deftab0\r\n"
    "{\\info}\r\n"
    "{\\fonttbl{\\fnil\\f0\\fcharset0\\fprq0 Arial;}}\r\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\r\n"
    "{\\stylesheet\r\n"
    "{\\nowidctlpar\\widctlpar\\ql\\li0\\ri0\\faauto\\itap0\\f0\\fs20\\snext0 \\sbasedon0\\fs20 Normal;}\r\n"
    "}\r\n"
    "\\pgwsxn12240\\pghsxn15840\\marglsxn1440\\margrsxn1440\\margtsxn1440\\margbsxn1440\\headery1440\\footery1440\r\n"
    "\\b0\\i0\\strike0\\ul0\\f0\\fs20\\cf0\\chcbpat0"
    "}";

// A new empty folder under the temporary folder, removed with what is in it at the end of the test.
struct FreshFolder
{
    explicit FreshFolder(const wchar_t* name) : path(std::filesystem::temp_directory_path() / name)
    {
        // An earlier run that was broken off may have left files here, and the tests check whether
        // the folder is empty.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    // A copy would delete the folder while the other object still uses it.
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;
    ~FreshFolder()
    {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

std::wstring withSeparator(const std::filesystem::path& folder)
{
    return folder.wstring() + L"\\";
}

TEST_F(DocumentTest, AJobWithoutPagesIsStillACompleteDocument)
{
    const auto rtf = WriteDocument(doc);
    EXPECT_EQ(rtf, kEmptyDocument);
    const auto parsed = test::ParseRtf(rtf);
    EXPECT_EQ(parsed.fonts.at(0).name, L"Arial");
    // The empty automatic entry counts as a colour, next to black and white.
    EXPECT_EQ(parsed.colors.size(), 3u);
    EXPECT_EQ(parsed.styles.at(0).name, L"Normal");
    EXPECT_EQ(doc.write(nullptr), WinError::invalidParameter);
}

TEST_F(DocumentTest, DoNotBalanceFlagJoinsTheHeader)
{
    doc.setDoNotBalanceSBCSAndDBCS(true);
    // Searching backwards from position 0 can only match at the start, so this tests the beginning
    // of the document.
    EXPECT_EQ(WriteDocument(doc).rfind("{\\rtf1\\ansi\\uc1\\deff0\\dntblnsbdb\\deflang1033", 0), 0u);
}

TEST_F(DocumentTest, PageSetupIsTakenOnlyBeforeTheFirstBreak)
{
    const CRTFPageSetupInfo landscape(15840, 12240, 720, 720, 720, 720, true);
    ASSERT_EQ(doc.setPageSetup(landscape), WinError::ok);
    EXPECT_TRUE(doc.getSectionPageSetup().isEqual(landscape));
    // From here on the first section's set-up is fixed; the refused call below must leave the
    // landscape values as they are.
    doc.pageBreak();
    EXPECT_EQ(doc.setPageSetup(CRTFPageSetupInfo()), WinError::alreadyAssigned);
    const auto parsed = test::ParseRtf(WriteDocument(doc));
    EXPECT_TRUE(parsed.sections[0].landscape);
    EXPECT_EQ(parsed.sections[0].words.at("pgwsxn"), 15840);
    EXPECT_EQ(parsed.sections[0].words.at("headery"), 720);
}

TEST_F(DocumentTest, ABodyOfManyBlocksIsCopiedByteForByte)
{
    std::wstring expected;
    for (int i = 0; i < 4000; ++i) {
        const auto line = L"line " + std::to_wstring(i) + L" ";
        doc.writeText(line.c_str());
        expected += line;
    }
    // The lines add up to 38890 characters, so the body spans three full blocks of 10240 and a
    // rest of 8170.
    ASSERT_GT(expected.size(), 3 * 10240u);
    EXPECT_EQ(body(), std::string(expected.begin(), expected.end()));

    // The body reaches the host block by block, as it is read back.
    CapturingJob job;
    JobInfoRTFWriter writer;
    writer.attach(job.info());
    doc.prepare();
    ASSERT_EQ(doc.write(&writer), WinError::ok);
    // Only full blocks are counted. The shorter pieces, such as the tables and the rest of the
    // body, do not matter.
    const auto blocks = std::count(job.chunks.begin(), job.chunks.end(), 10240u);
    EXPECT_EQ(static_cast<std::size_t>(blocks), expected.size() / 10240);
}

TEST_F(DocumentTest, BodyStartingWithADigitStaysApartFromTheDefaultFormat)
{
    doc.writeText(L"12 pages");
    const auto rtf = WriteDocument(doc);
    // Without the blank the digits would run on from the control word, and a reader would see
    // \chcbpat012 followed by " pages".
    EXPECT_NE(rtf.find("\\chcbpat0 12 pages}"), std::string::npos);
    EXPECT_EQ(test::ParseRtf(rtf).text(), L"12 pages");
}

TEST(CopyFileToWriter, AFailedReadIsNoEndOfTheBody)
{
    // A stream opened for writing only cannot be read.
    const auto path = std::filesystem::temp_directory_path() / L"rtfdoc_writeonly.txt";
    // The file gets content first, so that an empty result cannot pass for a correct copy.
    std::FILE* file = _wfopen(path.c_str(), L"w+b");
    ASSERT_NE(file, nullptr);
    std::fputs("body", file);
    std::fclose(file);
    // Append mode keeps that content, where "wb" would cut the file to nothing. Reading from such
    // a stream fails, and fread returns 0 for that just as it does at the end of a file.
    file = _wfopen(path.c_str(), L"ab");
    CapturingJob job;
    JobInfoRTFWriter writer;
    writer.attach(job.info());
    EXPECT_EQ(CopyFileToWriter(file, &writer), WinError::readFault);
    std::fclose(file);
    std::filesystem::remove(path);
}

TEST(CRTFDocument, CloseDeletesTheBodyFileAlsoAfterAFailedWrite)
{
    const FreshFolder fresh(L"rtfdoc_close");
    const auto& folder = fresh.path;
    CRTFDocument doc;
    ASSERT_EQ(doc.open(withSeparator(folder).c_str()), WinError::ok);
    // The body file exists as soon as the document is open, before any text is written.
    EXPECT_FALSE(std::filesystem::is_empty(folder));
    doc.writeText(L"text");
    CapturingJob job;
    // The host starts to refuse data partway through the document, so write ends with writeFault
    // while the body file is still there.
    job.failFromCall = 3;
    JobInfoRTFWriter writer;
    writer.attach(job.info());
    doc.prepare();
    EXPECT_EQ(doc.write(&writer), WinError::writeFault);
    doc.close();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(CRTFDocument, OpeningFailsInAFolderThatDoesNotExist)
{
    // The pauses between attempts are not waited for.
    const auto sleep = detail::SetTempFileSleep([](DWORD) {});
    CRTFDocument doc;
    EXPECT_EQ(doc.open(L"Z:\\no\\such\\folder\\"), WinError::noUniqueName);
    detail::SetTempFileSleep(sleep);
}

// Each allocation of an open in turn fails: the open then fails, with a status or with the allocator's exception,
// a document that did open writes its body, and closing leaves no file behind.
TEST(CRTFDocument, AnOpenWithoutMemoryFailsAndNeverLeavesAHalfReadyDocument)
{
    const FreshFolder folder(L"rtfdoc_open_memory");
    const std::wstring tempFolder = withSeparator(folder.path);
    // The loop needs no count of allocations in advance: if an open makes n of them, rounds 1 to n
    // each fail one, and round n + 1 finds none to fail and ends it.
    for (std::int64_t failAt = 1;; ++failAt) {
        CRTFDocument doc;
        WinError opened = WinError::ok;
        bool threw = false;
        std::int64_t made = 0;
        {
            // The failure is limited to this block. The checks after it allocate memory of their
            // own, which must not fail.
            const test::FailingAllocation failing(failAt);
            try {
                opened = doc.open(tempFolder.c_str());
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            // Read before the block ends, as the counter goes with it.
            made = failing.made();
        }
        if (made < failAt) {
            // No allocation was left to fail: the open went through.
            ASSERT_EQ(opened, WinError::ok);
            break;
        }
        EXPECT_TRUE(threw || opened != WinError::ok) << "allocation " << failAt << " failed, and the open went on";
        // An open that reports success must have left a working document, even though the check
        // above has already marked the round as failed.
        if (!threw && opened == WinError::ok) {
            ASSERT_EQ(doc.writeText(L"body"), WinError::ok);
            EXPECT_EQ(test::BodyOf(WriteDocument(doc)), "body");
        }
        doc.close();
        if (!std::filesystem::is_empty(folder.path)) {
            ADD_FAILURE() << "allocation " << failAt << " failed, and a file stayed behind";
            // The folder is emptied so that one leftover file is not reported again in the rounds
            // that follow.
            for (const auto& entry : std::filesystem::directory_iterator(folder.path))
                std::filesystem::remove_all(entry.path());
        }
    }
}

// The same job, as one document would carry it out.
void runJob(CRTFDocument& doc)
{
    auto& f = doc.getTextFormat();
    // The steps leave traces in many places: page set-up, font and colour tables, style sheet,
    // header and body.
    doc.setPageSetup(CRTFPageSetupInfo(15840, 12240, 720, 720, 720, 720, true));
    f.setFont(L"Verdana", 0, 0, 0);
    f.setTextColor(RGB(1, 2, 3));
    doc.beginHeader();
    doc.writeText(L"caf\u00E9 head");
    doc.endHeader();
    CRTFStyle* style = nullptr;
    doc.getStyleSheet().addParagraphStyle(nullptr, &style);
    doc.getParagraphFormat().setStyle(style);
    f.beginHyperlinkField(L"http://example.com");
    doc.writeText(L"link");
    // The link is not ended before the break, so the job also finishes with a field begun.
    doc.pageBreak();
    doc.getInfo();
}

TEST(CRTFDocument, ADocumentOpenedAgainStartsAsCleanAsANewOne)
{
    CRTFDocument fresh;
    ASSERT_EQ(fresh.open(nullptr), WinError::ok);
    runJob(fresh);
    const auto expected = WriteDocument(fresh);

    CRTFDocument reused;
    ASSERT_EQ(reused.open(nullptr), WinError::ok);
    runJob(reused);
    // Together with the bold text and the user property below, this leaves state that a clean job
    // would not. If close or open missed any of it, the second run would differ from the fresh
    // document.
    reused.beginFooter(); // left open, as a failed job would
    reused.getTextFormat().setBold(true);
    reused.getInfo().addUserProperty(L"Report", L"old");
    reused.close();
    ASSERT_EQ(reused.open(nullptr), WinError::ok);
    runJob(reused);
    EXPECT_EQ(WriteDocument(reused), expected);
}

TEST(CRTFDocument, AJobStartsWithTheHyphensOfANewModule)
{
    // With the flag set, the hyphen would stay a plain one. The expected \_ shows that the new job
    // does not take the setting over.
    useOriginalHyphen = true; // as an earlier job on this thread may have left it
    CRTFDocument doc;
    ASSERT_EQ(doc.open(nullptr), WinError::ok);
    doc.writeText(L"a-b");
    EXPECT_EQ(test::BodyOf(WriteDocument(doc)), "a\\_b");
}

TEST_F(DocumentTest, SaveToFileWritesTheSameDocument)
{
    doc.writeText(L"saved");
    const auto path = std::filesystem::temp_directory_path() / L"rtfdoc_saved.rtf";
    ASSERT_EQ(doc.saveToFile(path.c_str()), WinError::ok);
    std::ifstream in(path, std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    // Windows does not delete a file that is still open through an ordinary stream.
    in.close();
    std::filesystem::remove(path);
    // Writing the document again after saving gives the same bytes, so saving does not use it up.
    EXPECT_EQ(saved.str(), WriteDocument(doc));
    EXPECT_EQ(doc.saveToFile(nullptr), WinError::invalidParameter);
}

TEST(CRTFDocumentInfo, UserPropertiesFollowTheInformationGroup)
{
    CRTFDocumentInfo info;
    // The two refused calls must leave nothing behind: the output below holds one property only.
    EXPECT_EQ(info.addUserProperty(L"", L"x"), WinError::invalidParameter);
    EXPECT_EQ(info.addUserProperty(L"Report Title", nullptr), WinError::invalidParameter);
    ASSERT_EQ(info.addUserProperty(L"Report Title", L"Q3"), WinError::ok);
    CapturingJob job;
    JobInfoRTFWriter writer;
    writer.attach(job.info());
    ASSERT_EQ(info.write(&writer), WinError::ok);
    // The blank in the property name is written as \~, the space that does not break.
    EXPECT_EQ(job.bytes, "{\\info}\r\n{\\*\\userprops\r\n{\\propname Report\\~Title}\r\n\\proptype30\r\n"
                         "{\\staticval Q3}\r\n}\r\n");
}

TEST(CRTFPageSetupInfo, OrientationMakesSetUpsDiffer)
{
    // The two differ in nothing but the flag, so a comparison of sizes and margins alone would
    // call them equal.
    const CRTFPageSetupInfo portrait(12240, 15840, 720, 720, 720, 720, false);
    const CRTFPageSetupInfo landscape(12240, 15840, 720, 720, 720, 720, true);
    EXPECT_FALSE(portrait.isEqual(landscape));
    CRTFPageSetupInfo copy;
    copy.copyFrom(landscape);
    EXPECT_TRUE(copy.isEqual(landscape));
    CapturingJob job;
    JobInfoRTFWriter writer;
    writer.attach(job.info());
    ASSERT_EQ(CRTFPageSetupInfo(15840, 12240, 720, 720, 720, 720, true).write(&writer), WinError::ok);
    // Landscape adds one word at the end; width and height are written as given and not swapped.
    EXPECT_EQ(job.bytes, "\\pgwsxn15840\\pghsxn12240\\marglsxn720\\margrsxn720\\margtsxn720\\margbsxn720"
                         "\\headery720\\footery720\\landscape\r\n");
}

} // namespace
} // namespace qpe
