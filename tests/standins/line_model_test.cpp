// The line modeller over the sample pages and small fixtures: areas, lines, elements and both element forms.

#include "walk.h"

#include <algorithm>

namespace qpe::test {
namespace {

class LineModelTest : public StandinTest
{
protected:
    // Builds all areas of the page and answers the page-area flags left.
    uint32_t build(IExactModeller2* modeller, uint32_t mode = QPE_BUILD_ALL, uint32_t flags = QPE_PAGE_AREA_FLAGS_ALL)
    {
        EXPECT_HRESULT_SUCCEEDED(lineModeller->buildLineModel(modeller, mode, &flags));
        return flags;
    }
    ComPtr<ILineArea> area(uint32_t kind)
    {
        ComPtr<ILineArea> result;
        EXPECT_HRESULT_SUCCEEDED(lineModeller->getArea(kind, &result));
        return result;
    }
    ComPtr<ILineArea> body()
    {
        ComPtr<ILineArea> result;
        EXPECT_HRESULT_SUCCEEDED(lineModeller->getBodyArea(&result));
        return result;
    }
    ComPtr<ILineElement> element(ILineArea* area, uint32_t line, uint32_t index)
    {
        ComPtr<ILine> row;
        ComPtr<ILineElement> result;
        EXPECT_HRESULT_SUCCEEDED(area->getLine(line, &row));
        EXPECT_HRESULT_SUCCEEDED(row->getElement(index, &result));
        return result;
    }

    void SetUp() override
    {
        StandinTest::SetUp();
        lineModeller = newLineModeller();
        ASSERT_TRUE(lineModeller);
    }
    void TearDown() override
    {
        lineModeller.Reset();
        StandinTest::TearDown();
    }

    ComPtr<ILineModeller> lineModeller;
};

using Texts = std::vector<std::wstring>;

TEST_F(LineModelTest, ConfigureTakesTheSettings)
{
    const uint32_t settings[QPE_LINE_MODEL_SETTING_COUNT] = {1, 0, 1, 1, 0, 0, 1, 1, 100, 40, 0, 0, 0, 0};
    uint32_t level = 2;
    EXPECT_HRESULT_SUCCEEDED(lineModeller->configure(settings, &level));
    EXPECT_EQ(lineModeller->configure(nullptr, &level), E_POINTER);
}

TEST_F(LineModelTest, InvoiceBodyStandsInLinesLeftToRight)
{
    const auto modeller = loadSample(L"invoice", 1);
    EXPECT_EQ(build(modeller.Get()), QPE_PAGE_AREA_FLAGS_ALL);
    const auto lines = summarize(body().Get());
    ASSERT_GE(lines.size(), 6u);
    // The lines of the address share its 1200 twips; the fields beside them are 240 high.
    EXPECT_EQ(lines[0].elements, Texts({L"Bill to", L"Invoice number", L"INV-2041"}));
    EXPECT_EQ(lines[0].height, 300);
    EXPECT_EQ(lines[1].elements, Texts({L"Contoso Builders plc", L"Date", L"14 March 2026"}));
    EXPECT_EQ(lines[2].elements, Texts({L"Unit 7, Mill Lane", L"Due", L"13 April 2026"}));
    EXPECT_EQ(lines[3].elements, Texts({L"Leeds LS2 9JT"}));
    // From the end of the address at 3600 to the table's headings at 5260.
    EXPECT_TRUE(lines[4].elements.empty());
    EXPECT_EQ(lines[4].height, 5260 - 3600);
    const auto row = std::find_if(lines.begin(), lines.end(), [](const LineSummary& line) {
        return !line.elements.empty() && line.elements.front() == L"Fountain pens, fine nib";
    });
    ASSERT_NE(row, lines.end());
    EXPECT_EQ(row->elements, Texts({L"Fountain pens, fine nib", L"20", L"45.22", L"904.40"}));
    EXPECT_EQ(lines.back().elements, Texts({L"Thank you for your order."}));
}

TEST_F(LineModelTest, HeaderAndFooterAreTheirOwnAreas)
{
    const auto modeller = loadSample(L"invoice", 1);
    build(modeller.Get());
    const auto header = summarize(area(QPE_LINE_AREA_HEADER).Get());
    ASSERT_EQ(header.size(), 1u);
    // The logo is as tall as both lines of the company's name, which stand beside it; the rule is left out.
    EXPECT_EQ(header[0].elements,
              Texts({L"[picture]", L"Northwind Stationers Ltd", L"14 Harbour Road, Bristol BS1 5TT", L"INVOICE"}));
    EXPECT_EQ(header[0].height, 720);
    const auto footer = summarize(area(QPE_LINE_AREA_FOOTER).Get());
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(footer[0].elements,
              Texts({L"Questions? Write to accounts@northwind-stationers.example", L"Page 1 of 1"}));
}

TEST_F(LineModelTest, OnlyTheAreasAskedForAreBuilt)
{
    const auto modeller = loadSample(L"invoice", 1);
    EXPECT_EQ(build(modeller.Get(), QPE_BUILD_BODY), QPE_PAGE_AREA_FLAG(3) | QPE_PAGE_AREA_FLAG(4));
    EXPECT_FALSE(area(QPE_LINE_AREA_HEADER));
    EXPECT_FALSE(area(QPE_LINE_AREA_FOOTER));
    EXPECT_TRUE(body());
    ComPtr<ILineArea> other;
    EXPECT_EQ(lineModeller->getArea(3, &other), E_INVALIDARG);

    // A page without a header and footer leaves only the body's flags, and has neither area.
    const auto plain = loadPage(R"({"areas": [{"objects": [{"kind": "field", "runs": ["x"]}]}]})");
    EXPECT_EQ(build(plain.Get(), QPE_BUILD_ALL, QPE_PAGE_AREA_FLAG(3)), QPE_PAGE_AREA_FLAG(3));
    EXPECT_FALSE(area(QPE_LINE_AREA_HEADER));
    EXPECT_FALSE(area(QPE_LINE_AREA_FOOTER));
    // A header area without objects is a page header without lines.
    const auto blank = loadPage(R"({"areas": [{"kind": "header"}, {"objects": [{"kind": "field", "runs": ["x"]}]}]})");
    build(blank.Get());
    const auto header = area(QPE_LINE_AREA_HEADER);
    ASSERT_TRUE(header);
    uint32_t lines = 1;
    EXPECT_HRESULT_SUCCEEDED(header->getLineCount(&lines));
    EXPECT_EQ(lines, 0u);
    EXPECT_FALSE(area(QPE_LINE_AREA_FOOTER));
    const auto empty = loadPage("{}");
    EXPECT_EQ(build(empty.Get()), 0u);
}

TEST_F(LineModelTest, LinesTakeTheBackgroundOfTheirArea)
{
    const auto modeller = loadSample(L"listing", 1);
    build(modeller.Get());
    const auto header = summarize(area(QPE_LINE_AREA_HEADER).Get());
    ASSERT_FALSE(header.empty());
    for (const auto& line : header)
        EXPECT_EQ(line.background, RGB(0xEE, 0xF2, 0xF7));
    for (const auto& line : summarize(body().Get()))
        EXPECT_EQ(line.background, QPE_COLOR_NONE);
}

TEST_F(LineModelTest, EveryTextObjectAppearsOnceAlsoWhereObjectsOverlap)
{
    const auto modeller = loadPage(R"({"areas": [{"rect": [0, 0, 12240, 4000], "background": "#102030", "objects": [
        {"kind": "field", "rect": [1000, 1000, 2000, 300], "runs": ["A"]},
        {"kind": "field", "rect": [1000, 1000, 2000, 300], "runs": ["B"]},
        {"kind": "field", "rect": [1500, 1100, 2000, 300], "runs": ["C"]},
        {"kind": "box", "rect": [0, 0, 5000, 5000]},
        {"kind": "group", "rect": [0, 2000, 9000, 600], "objects": [
            {"kind": "run", "rect": [6000, 2000, 1000, 300], "run": "E"},
            {"kind": "line", "rect": [0, 2300, 9000, 0]},
            {"kind": "grid", "rows": 1, "columns": 2, "cells": [
                {"row": 0, "column": 0, "columnSpan": 2, "objects": [
                    {"kind": "field", "rect": [500, 2000, 1000, 300], "runs": ["D"]}]}]},
            {"kind": "subpage", "areas": [{"kind": "header", "objects": [
                {"kind": "text", "rect": [8000, 2000, 1000, 600], "paragraphs": [{"lines": [["F"], ["G"]]}]}]}],
             "drawings": [{"kind": "run", "rect": [3000, 2000, 500, 300], "run": "H"}]}]}]}]})");
    build(modeller.Get());
    const auto lines = summarize(body().Get());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].elements, Texts({L"A", L"B", L"C"}));
    EXPECT_EQ(lines[0].height, 400);
    EXPECT_TRUE(lines[1].elements.empty());
    EXPECT_EQ(lines[1].height, 600);
    EXPECT_EQ(lines[2].elements, Texts({L"D", L"H", L"E", L"F"}));
    EXPECT_EQ(lines[2].height, 300);
    EXPECT_EQ(lines[3].elements, Texts({L"G"}));
    for (const auto& line : lines)
        EXPECT_EQ(line.background, RGB(0x10, 0x20, 0x30));
}

TEST_F(LineModelTest, PlacesAtTheEndsOfTheRangeMakeAFiniteModel)
{
    // Tops and ends at both ends of the range, and heights that wrap a 32-bit sum.
    const auto modeller = loadPage(R"({"areas": [{"rect": [0, 2147483000, 100, 2000], "objects": [
        {"kind": "text", "rect": [-2147483647, 2147483647, -2147483648, 720], "paragraphs": [{"lines": [["A"]]}]},
        {"kind": "text", "rect": [0, -2147483648, 10, 2147483647], "paragraphs": [{"lines": [["B"], ["C"]]}]},
        {"kind": "field", "rect": [2147483647, 2147483647, 2147483647, 2147483647], "runs": ["D"]},
        {"kind": "field", "rect": [0, 0, 10, -2147483648], "runs": ["E"]}]}]})");
    build(modeller.Get());
    const auto lines = summarize(body().Get());
    Texts seen;
    for (const auto& line : lines)
        seen.insert(seen.end(), line.elements.begin(), line.elements.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, Texts({L"A", L"B", L"C", L"D", L"E"}));
    EXPECT_LE(lines.size(), 10u);
}

TEST_F(LineModelTest, ReportedCountsSizeNothing)
{
    // A count below the list hides the rest; a grid without positions has no cell to ask for, however many rows.
    const auto modeller = loadPage(R"({"areas": [{"objects": [
        {"kind": "text", "rect": [0, 0, 100, 720], "paragraphs": [{"lines": [["A"], ["B"]], "counts": {"lines": 1}}]},
        {"kind": "grid", "rows": 4294967295, "columns": 0}]}]})");
    build(modeller.Get());
    Texts seen;
    for (const auto& line : summarize(body().Get()))
        seen.insert(seen.end(), line.elements.begin(), line.elements.end());
    EXPECT_EQ(seen, Texts({L"A"}));

    // A count past the list fails the build at the first thing missing.
    for (const char* counts : {R"("counts": {"paragraphs": 4294967295})",
                               R"("paragraphs": [{"lines": [["A"]], "counts": {"tabs": 4294967295}}])"}) {
        const auto past = loadPage(R"({"areas": [{"objects": [{"kind": "text", "rect": [0, 0, 100, 720], )" +
                                   std::string(counts) + "}]}]}");
        uint32_t flags = QPE_PAGE_AREA_FLAGS_ALL;
        EXPECT_HRESULT_FAILED(lineModeller->buildLineModel(past.Get(), QPE_BUILD_ALL, &flags)) << counts;
    }
}

TEST_F(LineModelTest, ElementsComeInBothForms)
{
    const auto modeller = loadPage(R"({"areas": [{"objects": [
        {"kind": "text", "rect": [100, 0, 4000, 600], "paragraphs": [
            {"align": "right", "tabs": [{"position": 1500, "align": "decimal"}],
             "lines": [["one", {"tab": true}, {"text": "two", "hyperlink": "www.example.org"}, {"tab": true}]]}]},
        {"kind": "field", "rect": [5000, 0, 2000, 300], "align": "center", "runs": ["x", {"tab": true}]},
        {"kind": "picture", "rect": [8000, 0, 900, 600], "type": "none"}]}]})");
    build(modeller.Get());
    const auto area = body();
    const auto text = element(area.Get(), 0, 0), field = element(area.Get(), 0, 1), picture = element(area.Get(), 0, 2);

    uint32_t runList = 9, alignment = 0, tabs = 0, kind = 0, isPicture = 9;
    int32_t offset = 0, top, left, right, bottom;
    ASSERT_HRESULT_SUCCEEDED(text->hasRunList(&runList));
    ASSERT_HRESULT_SUCCEEDED(text->getAlignment(&alignment));
    ASSERT_HRESULT_SUCCEEDED(text->getTabCount(&tabs));
    ASSERT_HRESULT_SUCCEEDED(text->getTab(0, &kind, &offset));
    ASSERT_HRESULT_SUCCEEDED(text->getBounds(&top, &left, &right, &bottom));
    ASSERT_HRESULT_SUCCEEDED(text->isPicture(&isPicture));
    EXPECT_EQ(std::vector<uint32_t>({runList, alignment, tabs, kind, isPicture}),
              std::vector<uint32_t>({0, QPE_ALIGN_RIGHT, 1, QPE_ALIGN_DECIMAL, 0}));
    EXPECT_EQ(std::vector<int32_t>({offset, top, left, right, bottom}),
              std::vector<int32_t>({1500, 0, 100, 4100, 600}));
    EXPECT_HRESULT_SUCCEEDED(text->getBounds(nullptr, &left, nullptr, nullptr));

    // The text form: one line of four runs, the last of them a trailing tab.
    ComPtr<ILineElementText> form;
    ASSERT_HRESULT_SUCCEEDED(text->getText(&form));
    uint32_t lines = 0, runs = 0, trailing = 0;
    ASSERT_HRESULT_SUCCEEDED(form->getLineCount(&lines));
    ASSERT_EQ(lines, 1u);
    ComPtr<ILineElementTextLine> line;
    ASSERT_HRESULT_SUCCEEDED(form->getLine(0, &line));
    ASSERT_HRESULT_SUCCEEDED(line->getRunCount(&runs));
    ASSERT_HRESULT_SUCCEEDED(line->getTrailingRunCount(&trailing));
    EXPECT_EQ(runs, 4u);
    EXPECT_EQ(trailing, 1u);
    ComPtr<IPageRun> linked;
    ASSERT_HRESULT_SUCCEEDED(line->getRun(2, &linked));
    EXPECT_EQ(textOf(linked.Get()), L"two");

    ASSERT_HRESULT_SUCCEEDED(field->hasRunList(&runList));
    ASSERT_HRESULT_SUCCEEDED(field->getAlignment(&alignment));
    ASSERT_HRESULT_SUCCEEDED(field->getRunCount(&runs));
    EXPECT_EQ(std::vector<uint32_t>({runList, alignment, runs}), std::vector<uint32_t>({1, QPE_ALIGN_CENTER, 2}));
    ComPtr<IPageObject> object;
    ASSERT_HRESULT_SUCCEEDED(field->getObject(&object));
    EXPECT_EQ(kindOf(object.Get()), uint32_t{QPE_OBJECT_FIELD});

    ASSERT_HRESULT_SUCCEEDED(picture->isPicture(&isPicture));
    EXPECT_EQ(isPicture, 1u);
    ComPtr<IPagePicture> image;
    ASSERT_HRESULT_SUCCEEDED(picture->getPicture(&image));
    uint32_t type = 0;
    ASSERT_HRESULT_SUCCEEDED(image->getPictureType(&type));
    EXPECT_EQ(type, uint32_t{QPE_PICTURE_NONE});
}

TEST_F(LineModelTest, RightToLeftTextMakesItsLineRightToLeft)
{
    const auto modeller = loadSample(L"listing", 2);
    build(modeller.Get());
    const auto area = body();
    uint32_t count = 0;
    ASSERT_HRESULT_SUCCEEDED(area->getLineCount(&count));
    const auto lines = summarize(area.Get());
    std::vector<std::wstring> rightToLeft;
    for (uint32_t i = 0; i < count; ++i) {
        ComPtr<ILine> line;
        ASSERT_HRESULT_SUCCEEDED(area->getLine(i, &line));
        uint32_t rtl = 0;
        ASSERT_HRESULT_SUCCEEDED(line->isRightToLeft(&rtl));
        if (rtl)
            rightToLeft.insert(rightToLeft.end(), lines[i].elements.begin(), lines[i].elements.end());
    }
    EXPECT_EQ(rightToLeft, Texts({L"[picture]", L"فاطمة الزهراء", L"القاهرة", L"fatima@example.eg"}));
}

TEST_F(LineModelTest, TheModelOutlivesTheNextBuild)
{
    const auto first = loadSample(L"invoice", 1);
    build(first.Get());
    const auto old = body();
    const auto second = loadPage("{}");
    build(second.Get());
    EXPECT_FALSE(summarize(old.Get()).empty());
    uint32_t lines = 9;
    ASSERT_HRESULT_SUCCEEDED(body()->getLineCount(&lines));
    EXPECT_EQ(lines, 0u);
}

TEST_F(LineModelTest, BuildWithoutAPageOrBeforeAnyBuildFails)
{
    ComPtr<ILineArea> area;
    EXPECT_HRESULT_FAILED(lineModeller->getBodyArea(&area));
    const auto modeller = newExactModeller();
    uint32_t flags = QPE_PAGE_AREA_FLAGS_ALL;
    EXPECT_HRESULT_FAILED(lineModeller->buildLineModel(modeller.Get(), QPE_BUILD_ALL, &flags));
    EXPECT_EQ(lineModeller->buildLineModel(nullptr, QPE_BUILD_ALL, &flags), E_POINTER);
    EXPECT_HRESULT_FAILED(lineModeller->getBodyArea(&area));
}

TEST_F(LineModelTest, AWithheldOptionalInterfaceLeavesLinesLeftToRight)
{
    const auto modeller = loadSample(L"listing", 2);
    hooks().withhold(IID_IPageRun2);
    hooks().withhold(IID_IPageRun3);
    build(modeller.Get());
    const auto area = body();
    uint32_t count = 0;
    ASSERT_HRESULT_SUCCEEDED(area->getLineCount(&count));
    for (uint32_t i = 0; i < count; ++i) {
        ComPtr<ILine> line;
        ASSERT_HRESULT_SUCCEEDED(area->getLine(i, &line));
        uint32_t rtl = 9;
        ASSERT_HRESULT_SUCCEEDED(line->isRightToLeft(&rtl));
        EXPECT_EQ(rtl, 0u);
    }
}

// A failing call fails the build or the walk, unless the line modeller can do without it (an optional interface,
// a position of a grid that no cell covers). Either way nothing crashes and nothing is kept alive by a failure.
TEST_F(LineModelTest, EveryCallCanFailWithoutLeaks)
{
    const auto empty = loadPage("{}");
    uint32_t flags = 0;
    for (const wchar_t* report : {L"listing", L"invoice", L"crosstab"}) {
        const auto modeller = loadSample(report, 1);
        hooks().failCall(0);
        ASSERT_HRESULT_SUCCEEDED(walkLineModel(lineModeller.Get(), modeller.Get()));
        const uint32_t calls = hooks().callCount();
        uint32_t failed = 0;
        for (uint32_t n = 1; n <= calls; ++n) {
            hooks().failCall(n);
            const HRESULT result = walkLineModel(lineModeller.Get(), modeller.Get());
            ASSERT_TRUE(result == E_FAIL || SUCCEEDED(result)) << "call " << n;
            failed += result == E_FAIL;
            hooks().failCall(0);
            ASSERT_HRESULT_SUCCEEDED(lineModeller->buildLineModel(empty.Get(), QPE_BUILD_ALL, &flags));
            ASSERT_EQ(hooks().liveObjects(), 3) << "call " << n;
        }
        EXPECT_GT(failed, calls * 9 / 10);
    }
}

} // namespace
} // namespace qpe::test
