/*
 * Checks the document-level RTF: the header, the information group, the font and colour tables,
 * and the page and section words. The formatter writes to two places: header parts go directly to
 * the host and are found in out.bytes, while body text is held back and read with f.body().
 * writeDocument joins them by sending the header first, then the held text and the closing brace.
 * Settings come from a sandboxed registry, and the hyphen setting is kept per thread, so it can
 * pass from one job to the next.
 */
#include "exact_fixtures.h"

#include "rtfdoc/encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qpe::test {
namespace {

constexpr char kDocumentWords[] = "\\gutter0\\windowctrl\\ftnbj\\viewkind1\\viewscale100\\sectd\\linex0\\sbknone";
// Starts with the brace that closes the title group, so a test puts the title's text directly in
// front of it.
constexpr char kInfoTail[] = "}{\\author Vantrel Reports}{\\doccomm Powered By Vantrel}{\\company Ostrevik}}";

LOGFONTW logFont(const wchar_t* face, BYTE pitchAndFamily = VARIABLE_PITCH | FF_SWISS, BYTE charset = ANSI_CHARSET)
{
    LOGFONTW font{};
    // One character less than the array is copied into a zeroed structure, so even a cut name
    // stays terminated.
    wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    font.lfPitchAndFamily = pitchAndFamily;
    font.lfCharSet = charset;
    return font;
}

// The direct channel's lines: a CR LF follows each piece that carries the line past 128 bytes.
std::string directLines(std::initializer_list<std::string> pieces)
{
    std::string text;
    std::size_t column = 0;
    for (const std::string& piece : pieces) {
        text += piece;
        column += piece.size();
        // Pieces are never split. In the plain header the first two pieces have 41 and 89
        // characters; together they make 130, so the break comes after the information group and
        // the count starts again.
        if (column > 128) {
            text += "\r\n";
            column = 0;
        }
    }
    return text;
}

class Document : public testing::Test
{
protected:
    void SetUp() override
    {
        init.structSize = sizeof init;
        ASSERT_EQ(f.initialize(), Status::ok);
        f.setJobInfo(&out.job);
        // The height comes first, then the width; the margins follow as left, right, top and
        // bottom.
        f.setDocumentPageSize(15840, 12240);
        f.setDocumentMargins(720, 700, 1440, 1400);
    }
    // The order of the members matters: the sandbox is in place before the formatter exists, and
    // init is there before its address is taken. Tests change init later, and the formatter sees
    // the change through that pointer.
    RegistrySandbox registry;
    QPEFormatInitInfo init{};
    ProbeFormatter f{&init};
    CapturedOutput out;
};

TEST_F(Document, WithoutFontsAndColoursTheHeaderLeadsToTheInformationGroup)
{
    ASSERT_EQ(f.writeString("BODY"), Status::ok);
    ASSERT_EQ(f.writeDocument(), Status::ok);
    const std::string expected = directLines({
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033",
        std::string("{\\info{\\title ") + kInfoTail,
        "\\paperw12240",
        "\\paperh15840",
        "\\margl720",
        "\\margr700",
        "\\margt1440",
        "\\margb1400",
        kDocumentWords,
    });
    EXPECT_EQ(out.bytes, expected + "BODY}");
    // Once the document is written, no held text is left.
    EXPECT_EQ(f.getSpool().head(), nullptr);
}

TEST_F(Document, FontTableDescribesFamilyCharsetAndPitch)
{
    const LOGFONTW arial = logFont(L"Arial");
    const LOGFONTW arialUpper = logFont(L"ARIAL", FIXED_PITCH | FF_MODERN);
    const LOGFONTW courier = logFont(L"Courier New", FIXED_PITCH | FF_MODERN);
    const LOGFONTW odd = logFont(L"Odd-Face", VARIABLE_PITCH | 0x60, SYMBOL_CHARSET);
    for (const LOGFONTW* font : {&arial, &arialUpper, &courier, &odd})
        ASSERT_EQ(f.registerFont(font), Status::ok);
    // Face names are compared without regard to case, so ARIAL adds no entry and the first Arial
    // keeps its family and pitch.
    ASSERT_EQ(f.state.registries.fonts.size(), 3u);
    ASSERT_EQ(f.writeFontTable(), Status::ok);
    EXPECT_EQ(out.bytes, directLines({"{\\fonttbl", "{\\f0\\fswiss\\fcharset0 Arial;}",
                                      "{\\f1\\fmodern\\fcharset0\\fprq1 Courier New;}",
                                      "{\\f2\\fnil\\fcharset2 Odd-Face;}", "}"}));
}

TEST_F(Document, FontWithDefaultCharsetTakesWhatGdiChooses)
{
    const LOGFONTW font = logFont(L"Arial", VARIABLE_PITCH | FF_SWISS, DEFAULT_CHARSET);
    ASSERT_EQ(f.registerFont(&font), Status::ok);
    // The default charset is only a request, so the table must name the charset that the font
    // mapper settles on.
    const unsigned chosen = QueryFontCharset(f, &font);
    EXPECT_NE(chosen, static_cast<unsigned>(DEFAULT_CHARSET));
    ASSERT_EQ(f.writeFontTable(), Status::ok);
    EXPECT_NE(out.bytes.find("{\\f0\\fswiss\\fcharset" + std::to_string(chosen) + " Arial;}"), std::string::npos);
}

TEST_F(Document, ColoursAreNumberedFromOneByTheirRgbBytes)
{
    std::uint16_t index = 0;
    // Asking for the number of an unknown colour registers it.
    ASSERT_EQ(f.getColorIndex(RGB(10, 20, 30), &index), Status::ok);
    EXPECT_EQ(index, 1);
    // The top byte is ignored, so this is the first colour again and red still becomes number 2.
    ASSERT_EQ(f.registerColor(0x01000000 | RGB(10, 20, 30)), Status::ok);
    ASSERT_EQ(f.registerColor(RGB(255, 0, 0)), Status::ok);
    ASSERT_EQ(f.getColorIndex(RGB(255, 0, 0), &index), Status::ok);
    EXPECT_EQ(index, 2);
    ASSERT_EQ(f.writeColorTable(), Status::ok);
    EXPECT_EQ(out.bytes, "{\\colortbl;\\red10\\green20\\blue30;\\red255\\green0\\blue0;}");

    // Red is known and gets its reference. The second colour is not, so its call succeeds without
    // writing anything.
    ASSERT_EQ(f.writeColorRef(RGB(255, 0, 0)), Status::ok);
    ASSERT_EQ(f.writeColorRef(RGB(1, 2, 3)), Status::ok);
    EXPECT_EQ(f.body(), "\\cf2 ");
}

TEST_F(Document, FontSizesAreTallied)
{
    for (std::uint32_t size : {200u, 240u, 200u})
        ASSERT_EQ(f.countFontSize(size), Status::ok);
    ASSERT_EQ(f.state.registries.fontSizes.size(), 2u);
    EXPECT_EQ(f.state.registries.fontSizes[0].count, 2u);
    EXPECT_EQ(f.state.registries.fontSizes[1].count, 1u);
}

TEST_F(Document, TitleIsEscapedAndWrittenWhole)
{
    std::wstring title = L"Sales {2024} \\ caf\u00E9 ";
    title.append(40000, L'x');
    init.documentTitle = title.data();
    const std::wstring info = f.buildInfoGroup();
    std::wstring expected = L"{\\info{\\title Sales \\'7B2024\\'7D \\'5C caf\\u233 ? ";
    expected.append(40000, L'x');
    expected += std::wstring(kInfoTail, kInfoTail + std::strlen(kInfoTail));
    EXPECT_EQ(info, expected);

    // So long a group reaches the host in pieces, whole.
    ASSERT_EQ(f.writeDocument(), Status::ok);
    EXPECT_NE(out.bytes.find(std::string(40000, 'x') + kInfoTail), std::string::npos);
}

TEST_F(Document, TitleFollowsTheHyphenSettingAsTheLastTextLeftIt)
{
    wchar_t title[] = L"Q1-Q2";
    init.documentTitle = title;
    const std::wstring plain = L"{\\info{\\title Q1-Q2", nonBreaking = L"{\\info{\\title Q1\\_Q2";
    // As a fresh module has them.
    useOriginalHyphen = false;
    hyphenReadOwed = false;
    registry.setDWORD(HKEY_CURRENT_USER, L"UseOriginalHyphen", 1);
    // No text has been written, as in a job of shapes only: the setting has not been read.
    EXPECT_EQ(f.buildInfoGroup().substr(0, nonBreaking.size()), nonBreaking);
    // The last text, although it had no hyphen, stands for a read of the setting.
    ASSERT_EQ(f.writeEscapedText(L"plain"), Status::ok);
    EXPECT_EQ(f.buildInfoGroup().substr(0, plain.size()), plain);
    // A change after the last text does not reach the title.
    registry.setDWORD(HKEY_CURRENT_USER, L"UseOriginalHyphen", 0);
    // This text takes in the value 0. The 1 stored next comes after the last text and must not be
    // seen.
    ASSERT_EQ(f.writeEscapedText(L"a-b"), Status::ok);
    registry.setDWORD(HKEY_CURRENT_USER, L"UseOriginalHyphen", 1);
    EXPECT_EQ(f.buildInfoGroup().substr(0, nonBreaking.size()), nonBreaking);
}

// The flag lives per thread, and so does the read that a text without a hyphen left owed: a job on a new handle, with
// no text of its own, writes its title's hyphens as the last job's text left the setting.
TEST_F(Document, TitleOfTheNextJobFollowsTheSettingAsTheLastJobsTextLeftIt)
{
    useOriginalHyphen = false; // as a fresh module has it
    registry.setDWORD(HKEY_CURRENT_USER, L"UseOriginalHyphen", 1);
    wchar_t first[] = L"t";
    init.documentTitle = first;
    // Without a hyphen the setting is not needed yet, so its read stays owed. The first title has
    // no hyphen either.
    ASSERT_EQ(f.writeEscapedText(L"x"), Status::ok);
    EXPECT_EQ(f.buildInfoGroup().substr(0, 16), L"{\\info{\\title t}");

    wchar_t second[] = L"t-t";
    // A copy, so that the second formatter gets its own title while the first one's stays as it
    // was.
    QPEFormatInitInfo next = init;
    next.documentTitle = second;
    ProbeFormatter onlyABox(&next);
    ASSERT_EQ(onlyABox.initialize(), Status::ok);
    const std::wstring plain = L"{\\info{\\title t-t}";
    EXPECT_EQ(onlyABox.buildInfoGroup().substr(0, plain.size()), plain);
}

TEST_F(Document, LandscapeDeviceModeAndNoBalanceSetting)
{
    DEVMODEW devMode{};
    devMode.dmSize = sizeof devMode;
    devMode.dmOrientation = DMORIENT_LANDSCAPE;
    init.devMode = &devMode;
    registry.setDWORD(HKEY_LOCAL_MACHINE, L"DoNotBalanceSBCSAndDBCS", 1);
    // Landscape only adds its word; width and height are not exchanged. The no-balance word joins
    // the last piece and counts towards the same line.
    ASSERT_EQ(f.writeDocumentFormat(), Status::ok);
    EXPECT_EQ(out.bytes, directLines({"\\landscape", "\\paperw12240", "\\paperh15840", "\\margl720", "\\margr700",
                                      "\\margt1440", "\\margb1400", std::string(kDocumentWords) + "\\dntblnsbdb"}));
}

TEST_F(Document, NoBalanceSettingIsReadOnlyForTheMachine)
{
    registry.setDWORD(HKEY_CURRENT_USER, L"DoNotBalanceSBCSAndDBCS", 1);
    ASSERT_EQ(f.writeDocumentFormat(), Status::ok);
    EXPECT_EQ(out.bytes.find("\\dntblnsbdb"), std::string::npos);
}

TEST_F(Document, SectionWords)
{
    ASSERT_EQ(f.writeSectionPageSize(12240, 15840), Status::ok);
    ASSERT_EQ(f.writeSectionMargins(1, 2, 3, 4), Status::ok);
    // The header distance repeats the top margin and the footer distance the bottom margin.
    EXPECT_EQ(f.body(), "\\pghsxn12240\\pgwsxn15840\\marglsxn1\\margrsxn2\\margtsxn3\\margbsxn4\\headery3\\footery4");
}

// Lengths beyond the 32-bit signed numbers that readers take are held at the end of that range.
TEST_F(Document, SectionWordsBeyondTheRangeOfALength)
{
    // 0x80000000 is one more than a signed 32-bit number can hold and is cut to 2147483647;
    // 0x7FFFFFFF is that limit and passes unchanged.
    ASSERT_EQ(f.writeSectionPageSize(0x80000000u, 0x7FFFFFFFu), Status::ok);
    ASSERT_EQ(f.writeSectionMargins(0x80000001u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0), Status::ok);
    EXPECT_EQ(f.body(), "\\pghsxn2147483647\\pgwsxn2147483647\\marglsxn2147483647\\margrsxn2147483647"
                        "\\margtsxn2147483647\\margbsxn0\\headery2147483647\\footery0");
}

TEST_F(Document, FailedHostWriteEndsTheDocument)
{
    // The first host write goes through and the second falls short, so the failure comes in
    // mid-document and has to travel back through writeDocument.
    out.failAtCall = 2;
    out.shortWrite = 3;
    EXPECT_EQ(f.writeDocument(), Status::shortWrite);
}

} // namespace
} // namespace qpe::test
