// Object writers on the whole road: a page read through the stand-in modeller, formatted, and the document
// assembled and read back by the strict reader.

#include "writer_fixture.h"

#include "rtf_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace qpe::test {
namespace {

using Microsoft::WRL::ComPtr;

// Runs a whole job as a host would: the modeller holds the page, the formatter writes it, and
// writeDocument assembles the result that the tests read from out.bytes. A fatal assertion in
// SetUp keeps the test body from running, so no test meets a half-built job.
class ObjectsInADocument : public testing::Test
{
protected:
    void SetUp() override
    {
        // The formatter took the address of init when it was constructed, so the size is filled in
        // here, before initialize() runs.
        init.structSize = sizeof init;
        ASSERT_HRESULT_SUCCEEDED(
            CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&modeller)));
        ASSERT_EQ(f.initialize(), Status::ok);
        f.setExactModeller(modeller.Get());
        f.setJobInfo(&out.job);
        // Lengths are in twips, 1440 to the inch: the paper measures 11 by 8.5 inches and each
        // margin is half an inch.
        f.setDocumentPageSize(15840, 12240);
        f.setDocumentMargins(720, 720, 720, 720);
    }

    // Formats one page and assembles the document; the page's own status is returned.
    Status format(const std::string& json)
    {
        auto size = static_cast<std::int32_t>(json.size());
        EXPECT_HRESULT_SUCCEEDED(modeller->loadPageFromMemory(json.data(), &size));
        // The page's status is kept apart because the document is assembled even after a failing
        // page, and that step must still succeed.
        const Status page = f.formatPage(/*firstPage=*/true);
        EXPECT_EQ(f.writeDocument(), Status::ok);
        return page;
    }

    // Members are built from top to bottom and destroyed in reverse, so com outlives the modeller
    // pointer, and init exists before f takes its address.
    ComInit com;
    RegistrySandbox registry;
    QPEFormatInitInfo init{};
    ComPtr<IExactModeller> modeller;
    ProbeFormatter f{&init};
    CapturedOutput out;
};

TEST_F(ObjectsInADocument, WorkedExamplesComeOutByteForByte)
{
    ASSERT_EQ(format(pageWith(
                  R"({"kind": "text", "rect": [1440, 720, 2880, 360], "paragraphs": [{"lines": [[{"text": "Total",)"
                  R"( "font": {"weight": 700}}]]}]},)"
                  R"({"kind": "text", "rect": [1440, 1440, 2880, 360], "rotation": 90,)"
                  R"( "paragraphs": [{"lines": [["Turned"]]}]},)"
                  R"({"kind": "field", "rect": [1440, 2160, 1000, 300], "align": "right", "runs": ["1,204", ".50"]})")),
              Status::ok);
    // Each run expected below has these words straight after its font number.
    const std::string run = "\\kerning2 \\dbch \\af0 \\hich \\af0 \\loch \\af0 ";
    // The default tab stops are the multiples of 360 below the width of 2880, so the last is 2520.
    // The minus sign of absh makes the height exact.
    EXPECT_NE(out.bytes.find("{\\pard \\pvpg\\phpg\\posx1440\\posy720\\absw2880\\absh-360\\fi0 \\ltrpar\\ql"
                             "\\tx360\\tx720\\tx1080\\tx1440\\tx1800\\tx2160\\tx2520"
                             "{\\ltrch\\f0 " +
                             run + "\\b\\i0\\ul0\\strike0\\fs19 \\cf1 Total\\par}}"),
              std::string::npos);
    // Rotated text becomes a shape instead of a positioned paragraph, with its far edges worked
    // out from the rectangle: 1440 + 2880 = 4320 and 1440 + 360 = 1800.
    EXPECT_NE(out.bytes.find("{\\shp{\\*\\shpinst\\shpleft1440\\shptop1440\\shpright4320\\shpbottom1800\\shpfhdr0"
                             "\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt1{\\sp{\\sn txflTextFlow}{\\sv 2}}"
                             "{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fBehindDocument}{\\sv 1}}{\\sp{\\sn fLine}"
                             "{\\sv 0}}{\\sp{\\sn dxTextLeft}{\\sv 0}}{\\sp{\\sn dyTextTop}{\\sv 0}}{\\sp{\\sn "
                             "dxTextRight}{\\sv 0}}{\\sp{\\sn dyTextBottom}{\\sv 0}}{\\shptxt\\pard\\plain\\fs20\\li0"
                             "\\ri0\\ql\\fi0{\\ltrch\\f0 " +
                             run + "\\b0\\i0\\ul0\\strike0\\fs19 \\cf1 Turned\\par}}}}"),
              std::string::npos);
    // Both runs share one paragraph, so only the second ends with par. A width of 1000 has room
    // for two default stops.
    EXPECT_NE(out.bytes.find("\\absw1000\\absh-300\\qr\\tx360\\tx720{\\ltrch\\f0 " + run +
                             "\\b0\\i0\\ul0\\strike0\\fs19 \\cf1 1,204}{\\ltrch\\f0 " + run +
                             "\\b0\\i0\\ul0\\strike0\\fs19 \\cf1 .50\\par}}"),
              std::string::npos);

    const RtfDocument doc = ParseRtf(out.bytes);
    const RtfRun* total = doc.runWith(L"Total");
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->chars.bold);
    EXPECT_EQ(total->chars.fontSize, 19);
    // The run carries only table indices, so the font and colour are looked up in the tables that
    // were read back.
    EXPECT_EQ(doc.fonts.at(total->chars.font).name, L"Arial");
    EXPECT_EQ(doc.colorRef(total->chars.color), 0);
    EXPECT_NE(doc.runWith(L"1,204"), nullptr);
}

TEST_F(ObjectsInADocument, RunWithoutColourIsAutomaticAndLinksStayWhole)
{
    ASSERT_EQ(format(pageWith(R"({"kind": "field", "rect": [720, 720, 3000, 300], "hyperlink": "http://x/{a}-\"b\"",)"
                              R"( "runs": [{"text": "link", "color": null}]})")),
              Status::ok);
    const RtfDocument doc = ParseRtf(out.bytes);
    const RtfRun* link = doc.runWith(L"link");
    ASSERT_NE(link, nullptr);
    // A null colour must not turn into black, which reads back as 0; the reader answers -1 for the
    // automatic colour.
    EXPECT_EQ(doc.colorRef(link->chars.color), -1);
    ASSERT_EQ(doc.fields.size(), 1u);
    // A bare quotation mark would end the quoted address early, so it is written as %22, while the
    // braces come back as they were.
    EXPECT_NE(doc.fields[0].instruction.find(L"HYPERLINK \"http://x/{a}-%22b%22\""), std::wstring::npos);
}

TEST_F(ObjectsInADocument, ObjectThatFailsHalfWayLeavesAWellFormedDocument)
{
    // The paragraph of the text box has an alignment that a text box has no word for.
    EXPECT_EQ(format(pageWith(R"({"kind": "field", "rect": [720, 720, 3000, 300], "runs": ["before"]},)"
                              R"({"kind": "text", "rect": [720, 1440, 3000, 300], "rotation": 90,)"
                              R"( "paragraphs": [{"align": "decimal", "lines": [["never"]]}]})")),
              Status::badArgument);
    // The object before the failure stays in the document, and nothing of the failing one's text
    // may be left behind.
    const RtfDocument doc = ParseRtf(out.bytes);
    EXPECT_NE(doc.runWith(L"before"), nullptr);
    EXPECT_EQ(doc.runWith(L"never"), nullptr);
}

} // namespace
} // namespace qpe::test
