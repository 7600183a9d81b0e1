#include "rtfdoc/color_table.h"
#include "rtfdoc/font_table.h"
#include "rtfdoc/style_sheet.h"
#include "rtfdoc/tab_stop.h"
#include "test_util.h"

namespace qpe {
namespace {

using test::CapturingJob;

class TableTest : public ::testing::Test
{
protected:
    void SetUp() override { writer.attach(job.info()); }
    CapturingJob job;
    JobInfoRTFWriter writer;
};

TEST_F(TableTest, ColorTableNumbersColoursInTheOrderTheyCome)
{
    CColorTable colors;
    colors.init();
    EXPECT_EQ(colors.addColor(RGB(255, 255, 255)), 1u);
    EXPECT_EQ(colors.addColor(RGB(153, 102, 51)), 2u);
    EXPECT_EQ(colors.addColor(RGB(153, 102, 51)), 2u);
    EXPECT_EQ(colors.findColor(RGB(1, 2, 3)), kNoIndex);
    ASSERT_EQ(colors.write(&writer), WinError::ok);
    EXPECT_EQ(job.bytes, "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;"
                         "\\red153\\green102\\blue51;}\r\n");
    EXPECT_EQ(colors.write(nullptr), WinError::invalidParameter);
}

TEST_F(TableTest, FontTableFindsNamesWithoutRegardToCase)
{
    CRTFFontTable fonts;
    ASSERT_EQ(fonts.init(), WinError::ok);
    std::size_t index = 9;
    EXPECT_TRUE(fonts.addFont(L"arial", 0, 2, 0, nullptr, &index));
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(fonts.addFont(L"Segoe-UI", 1, 2, 2, nullptr, &index));
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(fonts.addFont(L"Caf\u00E9 Sans", 0, 1, 0, nullptr, &index));
    EXPECT_FALSE(fonts.addFont(L"", 0, 0, 0, nullptr, &index));
    EXPECT_FALSE(fonts.addFont(nullptr, 0, 0, 0, nullptr, &index));
    EXPECT_TRUE(fonts.findFont(L"SEGOE-ui", &index));
    EXPECT_EQ(index, 1u);
    ASSERT_EQ(fonts.write(&writer), WinError::ok);
    EXPECT_EQ(job.bytes, "{\\fonttbl{\\fnil\\f0\\fcharset0\\fprq0 Arial;}{\\fswiss\\f1\\fcharset1\\fprq2 Segoe-UI;}"
                         "{\\froman\\f2\\fcharset0\\fprq0 Caf\\u233 ? Sans;}}\r\n");
}

TEST_F(TableTest, LongFaceNamesAreCutAt31Characters)
{
    CRTFFontTable fonts;
    fonts.init();
    const std::wstring longName(40, L'x');
    std::size_t index = 0;
    ASSERT_TRUE(fonts.addFont(longName.c_str(), 0, 0, 0, nullptr, &index));
    EXPECT_EQ(std::wstring(fonts.font(index).faceName_.data()), std::wstring(31, L'x'));
    EXPECT_TRUE(fonts.findFont(std::wstring(35, L'x').c_str(), &index));
}

TEST_F(TableTest, StyleSheetWritesNormalAndTabStyles)
{
    CRTFDocument document;
    CRTFStyleSheet sheet;
    sheet.init(&document);
    CRTFStyle* style = nullptr;
    ASSERT_EQ(sheet.addParagraphStyle(nullptr, &style), WinError::ok);
    EXPECT_EQ(style->getNumber(), 15u);
    style->addTab(TabStop(5000, TabStopKind::right));
    style->addTab(TabStop(1440, TabStopKind::left));
    CRTFStyle* named = nullptr;
    sheet.addParagraphStyle(L"Footer Line", &named);
    ASSERT_EQ(sheet.write(&writer), WinError::ok);
    EXPECT_EQ(job.bytes, "{\\stylesheet\r\n"
                         "{\\nowidctlpar\\widctlpar\\ql\\li0\\ri0\\faauto\\itap0\\f0\\fs20\\snext0 \\sbasedon0"
                         "\\fs20 Normal;}\r\n"
                         "{\\s15\\nowidctlpar \\sbasedon0\\tx1440\\tqr\\tx5000\\fs20 Style15;}\r\n"
                         "{\\s16\\nowidctlpar \\sbasedon0\\fs20 Footer Line;}\r\n"
                         "}\r\n");
}

TEST_F(TableTest, StylesAreFoundByTabPositionsAlone)
{
    CRTFDocument document;
    CRTFStyleSheet sheet;
    sheet.init(&document);
    CRTFStyle* style = nullptr;
    sheet.addParagraphStyle(nullptr, &style);
    style->addTab(TabStop(1440, TabStopKind::left));
    CRTFStyle* found = nullptr;
    EXPECT_TRUE(sheet.findStyleByTabs({TabStop(1440, TabStopKind::decimal)}, &found));
    EXPECT_EQ(found, style);
    EXPECT_TRUE(sheet.findStyleByTabs({}, &found));
    EXPECT_EQ(found->getKind(), RTFStyleKind::normal);
    EXPECT_FALSE(sheet.findStyleByTabs({TabStop(100, TabStopKind::left)}, &found));

    sheet.clear();
    EXPECT_EQ(sheet.write(&writer), WinError::ok);
    EXPECT_EQ(job.bytes, "");
    sheet.addParagraphStyle(nullptr, &style);
    EXPECT_EQ(style->getNumber(), 15u);
}

TEST_F(TableTest, CharacterStylesAndUnknownKinds)
{
    CRTFStyle character(RTFStyleKind::character, 3, true);
    CRTFStyle unknown(static_cast<RTFStyleKind>(7), 4, true);
    ASSERT_EQ(character.write(&writer), WinError::ok);
    ASSERT_EQ(unknown.write(&writer), WinError::ok);
    EXPECT_EQ(job.bytes, "{\\*\\cs3\\nowidctlpar\\additive \\sbasedon0\\fs20 Style3;}\r\n");
}

TEST(CRTFStyle, ComparesKindNameCustomSizeAndTabs)
{
    CRTFStyle a(RTFStyleKind::paragraph, 15, true);
    CRTFStyle b(RTFStyleKind::paragraph, 16, true);
    EXPECT_EQ(a.compare(b), -1) << "two nameless styles are never equal";
    a.setName(L"Line");
    b.setName(L"LINE");
    EXPECT_EQ(a.compare(b), 0);
    b.addTab(TabStop(100, TabStopKind::left));
    EXPECT_EQ(a.compare(b), -1);
    CRTFStyle normal(RTFStyleKind::normal, 0, false);
    EXPECT_EQ(normal.compare(a), -1);
}

TEST(TabStops, CompareArraysByPositionThenCount)
{
    const TabStopArray a{TabStop(100, TabStopKind::left), TabStop(200, TabStopKind::left)};
    const TabStopArray b{TabStop(100, TabStopKind::right), TabStop(200, TabStopKind::left),
                         TabStop(300, TabStopKind::left)};
    const TabStopArray c{TabStop(100, TabStopKind::left), TabStop(250, TabStopKind::left)};
    int result = 0;
    EXPECT_TRUE(CompareTabArrays(a, b, &result));
    EXPECT_EQ(result, -1);
    CompareTabArrays(c, b, &result);
    EXPECT_EQ(result, 1);
    CompareTabArrays(a, a, &result);
    EXPECT_EQ(result, 0);
}

TEST_F(TableTest, TabStopWordsByKind)
{
    for (const auto& tab :
         {TabStop(100, TabStopKind::left), TabStop(5000, TabStopKind::right), TabStop(200, TabStopKind::center),
          TabStop(300, TabStopKind::decimal), TabStop(400, static_cast<TabStopKind>(9))})
        ASSERT_EQ(WriteTabStop(tab, &writer), WinError::ok);
    EXPECT_EQ(job.bytes, "\\tx100\\tqr\\tx5000\\tqc\\tx200\\tqdec\\tx300\\tx400");
    EXPECT_EQ(WriteTabStop(TabStop(), nullptr), WinError::invalidParameter);
}

// Face names compare as the system's ordinal comparison without case does, whether they stay in ASCII or leave it.
TEST(FaceNames, CompareAsTheOrdinalComparisonWithoutCase)
{
    const struct
    {
        const wchar_t* a;
        const wchar_t* b;
    } cases[] = {
        {L"Arial", L"arial"},
        {L"Arial", L"Arial Black"},
        {L"Arial Black", L"Arial"},
        {L"", L"Arial"},
        {L"", L""},
        {L"A_b", L"Aab"},
        {L"Zz", L"z_"},
        {L"\u00C4rial", L"\u00E4rial"},
        {L"Ar\u00C4", L"Ar\u00E4"},
        {L"Ar\u00C4", L"AR\u00C5"},
        {L"Tim\u0131", L"TIMI"},
        {L"Courier", L"COURIER NEW"},
    };
    const auto sign = [](int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; };
    for (const auto& c : cases) {
        const int system = CompareStringOrdinal(c.a, -1, c.b, -1, TRUE) - CSTR_EQUAL;
        EXPECT_EQ(CompareNoCase(c.a, c.b), sign(system)) << c.b;
        EXPECT_EQ(CompareNoCase(c.b, c.a), -sign(system)) << c.b;
    }
}

} // namespace
} // namespace qpe
