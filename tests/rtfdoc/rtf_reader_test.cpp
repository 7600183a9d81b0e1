#include "rtf_reader.h"

#include <gtest/gtest.h>

namespace qpe::test {
namespace {

constexpr char kTables[] = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\fnil\\f0\\fcharset0 Arial;}{\\froman\\f1 Times;}}"
                           "{\\colortbl;\\red255\\green0\\blue0;}"
                           "{\\stylesheet{\\fs20 Normal;}{\\s15\\tqr\\tx5000 Style15;}}";

std::string document(const std::string& body)
{
    return std::string(kTables) + body + "}";
}

TEST(ParseRtf, RejectsWhatACarefulReaderWouldStumbleOver)
{
    const struct
    {
        std::string rtf;
        const char* why;
    } cases[] = {
        {document("{\\b x"), "unbalanced"},
        {document("x}"), "bytes after the last brace"},
        {document("x") + " ", "bytes after the last brace"},
        {document("x") + "\r\n", "bytes after the last brace"},
        {document("\\f2 x"), "font 2 is not in its table"},
        {"{\\rtf1\\ansi\\deff2{\\fonttbl{\\fnil\\f0 Arial;}} x}", "font 2 is not in its table"},
        {document("\\cf2 x"), "colour 2 is not in its table"},
        {document("\\chcbpat3 x"), "colour 3 is not in its table"},
        {document("\\s16 x"), "style 16 is not in its table"},
        {document("caf\xE9"), "a raw 8-bit byte"},
        {document("\\li2147483648 x"), "out of range"},
        {document("\\li-2147483649 x"), "out of range"},
        {document("{\\pict\\pngblip ABC}"), "odd number of hex digits"},
        {document("{\\pict\\pngblip AZ}"), "no hex digit"},
        {document("\\'4"), "without two hex digits"},
        {"{\\rtf0 x}", "does not begin"},
    };
    for (const auto& c : cases) {
        try {
            ParseRtf(c.rtf);
            ADD_FAILURE() << "accepted: " << c.rtf;
        } catch (const RtfError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

TEST(ParseRtf, TakesADefaultFontWithoutAFontTable)
{
    // A document whose pages hold no text has no font table, though its header names the default font.
    EXPECT_NO_THROW(ParseRtf("{\\rtf1\\ansi\\deff0{\\info{\\title }}{\\shp{\\*\\shpinst\\shpleft720}}}"));
}

TEST(ParseRtf, TakesNumbersOfThirtyTwoBits)
{
    const auto doc = ParseRtf(document("\\li-2147483648 low\\par\\li2147483647 high"));
    EXPECT_EQ(doc.runWith(L"low")->para.leftIndent, -2147483647 - 1);
    EXPECT_EQ(doc.runWith(L"high")->para.leftIndent, 2147483647);
}

TEST(ParseRtf, GivesEachStretchOfTextWithTheFormatInForce)
{
    const auto doc = ParseRtf(document("\\pard\\s15\\tqr\\tx5000\\li720 {\\b\\cf1 red bold}\\f1 plain\\tab "
                                       "caf\\'e9 \\u8364 ?x\\~y\\_z\\par"
                                       "{\\header\\plain head}"
                                       "{\\field{\\*\\fldinst{HYPERLINK \"http://a\"}}{\\fldrslt\\ul link}}"
                                       "{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn fLine}{\\sv 1}}}"
                                       "\\picw10\\jpegblip\r\nFFD8}}{\\*\\unknown skipped}"
                                       "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}{\\shptxt boxed}}}"
                                       "\\sect tail"));
    EXPECT_EQ(doc.fonts.at(1).name, L"Times");
    EXPECT_EQ(doc.fonts.at(1).family, "froman");
    EXPECT_EQ(doc.styles.at(15).name, L"Style15");
    EXPECT_EQ(doc.styles.at(15).tabs, (std::vector<RtfTab>{{5000, 'r'}}));
    EXPECT_EQ(doc.colorRef(1), 0x0000FF);

    const auto* bold = doc.runWith(L"red bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->chars.bold);
    EXPECT_EQ(bold->chars.color, 1);
    EXPECT_EQ(bold->para.style, 15);
    EXPECT_EQ(bold->para.leftIndent, 720);
    const auto* plain = doc.runWith(L"plain");
    EXPECT_FALSE(plain->chars.bold);
    EXPECT_EQ(plain->chars.font, 1);
    EXPECT_EQ(plain->text, L"plain\tcaf\u00E9 \u20ACx\u00A0y\u2011z\n");

    const auto* head = doc.runWith(L"head");
    EXPECT_EQ(head->part, "header");
    EXPECT_EQ(head->chars.font, 0);

    const auto* link = doc.runWith(L"link");
    ASSERT_GE(link->field, 0);
    EXPECT_EQ(doc.fields[link->field].instruction, L"HYPERLINK \"http://a\"");
    EXPECT_TRUE(link->chars.underline);

    ASSERT_EQ(doc.pictures.size(), 1u);
    EXPECT_EQ(doc.pictures[0].format, "jpegblip");
    EXPECT_EQ(doc.pictures[0].data, (std::vector<std::uint8_t>{0xFF, 0xD8}));
    EXPECT_EQ(doc.pictures[0].words.at("picw"), 10);
    EXPECT_EQ(doc.pictures[0].properties.at("fLine"), L"1");

    EXPECT_EQ(doc.text().find(L"skipped"), std::wstring::npos);
    ASSERT_EQ(doc.shapes.size(), 1u);
    EXPECT_EQ(doc.shapes[0].properties.at("shapeType"), L"1");
    EXPECT_EQ(doc.runWith(L"boxed")->part, "shape");
    EXPECT_EQ(doc.runWith(L"boxed")->shape, 0);
    EXPECT_EQ(doc.text().find(L"shapeType"), std::wstring::npos);
    EXPECT_EQ(doc.runWith(L"tail")->section, 1);
}

} // namespace
} // namespace qpe::test
