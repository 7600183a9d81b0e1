#include "test_util.h"

namespace qpe {
namespace {

using test::DocumentTest;
using TextFormatTest = DocumentTest;

TEST_F(TextFormatTest, SettersWriteOnlyWhatChanges)
{
    auto& f = doc.getTextFormat();
    EXPECT_EQ(f.setBold(true), WinError::ok);
    f.setBold(true);
    f.setFontSize(10.0f);
    f.setFontSize(12.5f);
    f.setFontSize(7.25f);
    f.setCharSpacing(30);
    f.setCharSpacing(-15);
    f.setItalic(false);
    f.setUnderline(true);
    f.setStrike(true);
    doc.writeText(L"x");
    EXPECT_EQ(body(), "\\b\\fs25\\fs14\\expnd6\\expndtw30\\expnd-3\\expndtw-15\\ul\\strike x");
}

TEST_F(TextFormatTest, ColoursAreNumberedThroughTheColourTable)
{
    auto& f = doc.getTextFormat();
    f.setTextColor(RGB(0, 0, 0));
    f.setTextColor(RGB(10, 20, 30));
    f.setTextColor(RGB(10, 20, 30));
    f.setTextColor(kNoColor);
    EXPECT_EQ(f.resetTextColor(), WinError::ok);
    f.setBackgroundColor(RGB(255, 255, 255));
    f.resetBackgroundColor();
    EXPECT_EQ(body(), "\\cf1\\cf3\\cf0\\chcbpat2\\chcbpat0");
}

TEST_F(TextFormatTest, FontsAreAddedOnFirstUse)
{
    auto& f = doc.getTextFormat();
    EXPECT_EQ(f.setFont(L"Verdana", 2, 0, 0), WinError::ok);
    f.setFont(L"VERDANA", 2, 0, 0);
    f.setFont(L"arial", 0, 0, 0);
    EXPECT_EQ(f.setFont(nullptr, 0, 0, 0), WinError::invalidParameter);
    EXPECT_EQ(body(), "\\f1\\f0");
    std::size_t index = 0;
    EXPECT_TRUE(doc.getFontTable().findFont(L"Verdana", &index));
    EXPECT_EQ(index, 1u);
}

TEST_F(TextFormatTest, WithOutputOffTheStateChangesSilently)
{
    auto& f = doc.getTextFormat();
    f.setOutputEnabled(false);
    f.setBold(true);
    f.setTextColor(RGB(1, 2, 3));
    EXPECT_TRUE(f.isBold());
    f.setOutputEnabled(true);
    f.setBold(true);
    EXPECT_EQ(body(), "");
    EXPECT_NE(doc.getColorTable().findColor(RGB(1, 2, 3)), kNoIndex);
}

TEST_F(TextFormatTest, ResetsGoBackToTheDefaultFormat)
{
    auto& f = doc.getTextFormat();
    f.setBold(true);
    f.setFont(L"Verdana", 0, 0, 0);
    f.setFontSize(14);
    f.setTextColor(RGB(10, 20, 30));
    ASSERT_EQ(f.resetToDefault(), WinError::ok);
    EXPECT_EQ(f.compare(doc.getDefaultTextFormat()), 0);
    EXPECT_EQ(body(), "\\b\\f1\\fs28\\cf3\\b0\\f0\\fs20\\cf0");

    CRTFTextFormatState detached;
    EXPECT_EQ(detached.resetStyle(), WinError::noJob);
    EXPECT_EQ(detached.resetTextColor(), WinError::noJob);
}

TEST_F(TextFormatTest, DiffWritesTheWordsOfWhatDiffers)
{
    CRTFTextFormatState other(doc.getTextFormat());
    auto& f = doc.getTextFormat();
    f.setOutputEnabled(false);
    f.setItalic(true);
    f.setFontSize(9);
    f.setTextColor(RGB(255, 255, 255));
    test::CapturingJob job;
    JobInfoRTFWriter writer;
    writer.attach(job.info());
    ASSERT_EQ(f.writeDiff(other, &writer), WinError::ok);
    EXPECT_EQ(job.bytes, "\\i\\fs18\\cf2");
    EXPECT_EQ(f.writeDiff(other, nullptr), WinError::invalidParameter);
}

TEST_F(TextFormatTest, HyperlinkFieldWritesItsTargetAsAPlainInstruction)
{
    auto& f = doc.getTextFormat();
    ASSERT_EQ(f.beginHyperlinkField(L"C:\\a-b\"c"), WinError::ok);
    EXPECT_EQ(f.beginHyperlinkField(L"c:\\A-B\"C"), WinError::alreadyExists);
    doc.writeText(L"x");
    ASSERT_EQ(f.endHyperlinkField(), WinError::ok);
    EXPECT_EQ(f.endHyperlinkField(), WinError::invalidLevel);
    EXPECT_EQ(f.beginHyperlinkField(nullptr), WinError::invalidParameter);
    // Blue is new to the table: colour 3.
    EXPECT_EQ(body(), "{\\field{\\*\\fldinst{ HYPERLINK \"C:\\'5Ca-b%22c\"}}{\\fldrslt\\ul\\cf3 x}}\r\n");
}

TEST_F(TextFormatTest, SegmentHyperlinkRestatesEveryValueInsideItsResult)
{
    auto& f = doc.getTextFormat();
    ASSERT_EQ(f.beginSegmentHyperlinkField(L"a\\b-c"), WinError::ok);
    f.setBold(false);
    f.setBold(false);
    doc.writeText(L"x");
    ASSERT_EQ(f.endSegmentHyperlinkField(), WinError::ok);
    f.setBold(false);
    EXPECT_EQ(f.endSegmentHyperlinkField(), WinError::invalidLevel);
    EXPECT_EQ(body(), "{\\field{\\*\\fldinst{ HYPERLINK \"a/b-c\"}}{\\fldrslt\\ul\\b0\\b0 x}}\r\n");
}

TEST_F(TextFormatTest, AfterALinkTheFormatIsTheOneInForceBeforeIt)
{
    auto& f = doc.getTextFormat();
    f.setFont(L"Verdana", 0, 0, 0);
    f.setFontSize(12);
    f.setTextColor(RGB(200, 0, 0));
    doc.writeText(L"before ");
    for (const bool segment : {false, true}) {
        ASSERT_EQ(segment ? f.beginSegmentHyperlinkField(L"http://x-y.example/")
                          : f.beginHyperlinkField(L"http://x-y.example/"),
                  WinError::ok);
        f.setBold(true);
        f.setFont(L"Courier New", 0, 0, 0);
        f.setFontSize(14);
        f.setTextColor(RGB(0, 128, 0));
        doc.writeText(segment ? L"segment" : L"link");
        ASSERT_EQ(segment ? f.endSegmentHyperlinkField() : f.endHyperlinkField(), WinError::ok);
        EXPECT_FALSE(f.isBold());
        EXPECT_FLOAT_EQ(f.getFontSize(), 12);
        doc.writeText(segment ? L" after segment" : L" after link");
    }

    const auto rtf = parsed();
    for (const auto* text : {L"before", L"after link", L"after segment"}) {
        const auto* run = rtf.runWith(text);
        ASSERT_NE(run, nullptr) << text;
        EXPECT_FALSE(run->chars.bold) << text;
        EXPECT_EQ(run->chars.fontSize, 24) << text;
        EXPECT_EQ(rtf.fonts.at(run->chars.font).name, L"Verdana") << text;
        EXPECT_EQ(rtf.colorRef(run->chars.color), RGB(200, 0, 0)) << text;
        EXPECT_EQ(run->field, -1);
    }
    for (const auto* text : {L"link", L"segment"}) {
        const auto* run = rtf.runWith(text);
        ASSERT_GE(run->field, 0);
        EXPECT_EQ(rtf.fields[run->field].instruction, L"HYPERLINK \"http://x-y.example/\"");
        EXPECT_TRUE(run->chars.bold);
        EXPECT_TRUE(run->chars.underline);
        EXPECT_EQ(rtf.fonts.at(run->chars.font).name, L"Courier New");
    }
}

TEST_F(TextFormatTest, ALinkFieldIsClosedExactlyWhenItWasOpened)
{
    auto& f = doc.getTextFormat();
    f.setOutputEnabled(false);
    ASSERT_EQ(f.beginHyperlinkField(L"http://silent"), WinError::ok);
    f.setOutputEnabled(true);
    ASSERT_EQ(f.endHyperlinkField(), WinError::ok);
    ASSERT_EQ(f.beginSegmentHyperlinkField(L"http://loud"), WinError::ok);
    f.setOutputEnabled(false);
    ASSERT_EQ(f.endSegmentHyperlinkField(), WinError::ok);
    f.setOutputEnabled(true);
    EXPECT_EQ(body(), "{\\field{\\*\\fldinst{ HYPERLINK \"http://loud\"}}{\\fldrslt\\ul}}\r\n");
    EXPECT_NO_THROW(parsed());
}

TEST(CRTFTextFormatState, CopiesHoldTheFormatOnly)
{
    CRTFDocument document;
    ASSERT_EQ(document.open(nullptr), WinError::ok);
    auto& f = document.getTextFormat();
    f.setBold(true);
    f.beginHyperlinkField(L"http://a");
    CRTFTextFormatState copy(f);
    EXPECT_TRUE(copy.isBold());
    EXPECT_FALSE(copy.isHyperlinkOpen());
    EXPECT_EQ(copy.setBold(false), WinError::noJob) << "a copy is attached to nothing";
    EXPECT_GT(f.compare(CRTFTextFormatState()), 0);
}

} // namespace
} // namespace qpe
