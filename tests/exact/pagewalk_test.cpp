#include "walk_fixture.h"

#include "foundation/guard.h"
#include "test_heap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qpe::test {
namespace {

using PageWalk = WalkTest;

TEST_F(PageWalk, PagesOfOneSetUpAreBrokenByPageBreaks)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(format(page(field(100 + i))), Status::ok);
    const std::string bg = background(0, 12240);
    const auto columns = nodes();
    EXPECT_EQ(columns, (std::vector<std::vector<std::string>>{{bg + "[F100@0]"},
                                                              {"\\sl1\\slmult1\\page\\par " + bg + "[F101@0]"},
                                                              {"\\sl1\\slmult1\\page\\par " + bg + "[F102@0]"}}));
}

TEST_F(PageWalk, AnotherSetUpStartsASectionOnANewPage)
{
    ASSERT_EQ(format(page("")), Status::ok);
    const std::string landscape = R"({"size": [15840, 12240], "margins": [100, 200, 300, 400]})";
    ASSERT_EQ(format(landscape), Status::ok);
    ASSERT_EQ(format(landscape), Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[1][0], "\\page\\sect \\pghsxn12240\\pgwsxn15840"
                             "\\marglsxn100\\margrsxn300\\margtsxn200\\margbsxn400\\headery200\\footery400");
    EXPECT_EQ(columns[2][0], "\\sl1\\slmult1\\page\\par ");
}

TEST_F(PageWalk, ObjectsGoToTheHorizontalPageOfTheirX)
{
    // 1.5 and 2.2 page widths, then back to the page, then the existing third horizontal page again.
    ASSERT_EQ(format(page(field(18360) + "," + field(26928) + "," + field(100) + "," + field(25000))), Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns.size(), 1u);
    // Each horizontal page made on the way gets the backgrounds with its own offset. The area, 12,240 wide at 0,
    // ends at the left edge of the second, which therefore draws it from its left edge to its right margin, and lies
    // wholly left of the third.
    EXPECT_EQ(columns[0], (std::vector<std::string>{background(0, 12240) + "[F100@0]",
                                                    "\\page\\sect " + background(0, 11520) + "[F18360@12240]",
                                                    "\\page\\sect [F26928@24480][F25000@24480]"}));
}

TEST_F(PageWalk, BackgroundsAreReplayedShiftedOnEachNewHorizontalPage)
{
    ASSERT_EQ(format(page(field(26928), "", 0, 30000)), Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns[0].size(), 3u);
    EXPECT_EQ(columns[0][0], background(0, 12240));
    EXPECT_EQ(columns[0][1], "\\page\\sect " + background(0, 12240));
    // The area ends 5,520 into the third horizontal page; starting left of it, it is drawn up to the right margin.
    EXPECT_EQ(columns[0][2], "\\page\\sect " + background(0, 11520) + "[F26928@24480]");
}

TEST_F(PageWalk, ObjectLeftOfThePageGoesToThePagesOwnNode)
{
    ASSERT_EQ(format(page(field(13000) + "," + field(-50))), Status::ok);
    const auto columns = nodes();
    EXPECT_EQ(columns[0], (std::vector<std::string>{background(0, 12240) + "[F-50@0]",
                                                    "\\page\\sect " + background(0, 11520) + "[F13000@12240]"}));
}

TEST_F(PageWalk, AreaBackgroundsAreClippedToThePaper)
{
    struct Case
    {
        int x, width;
        std::string expected;
    };
    const Case cases[] = {
        {-200, 1000, background(0, 12240 - 720)}, {11000, 3000, background(11000, 1240)}, {-2000, 1000, ""},
        {-2000, 20000, background(0, 12240)},     {100, 500, background(100, 500)},
    };
    for (const Case& c : cases) {
        MarkingFormatter walk;
        ASSERT_EQ(walk.initialize(), Status::ok);
        walk.setExactModeller(modeller.Get());
        const std::string json = page("", "", c.x, c.width);
        auto size = static_cast<std::int32_t>(json.size());
        ASSERT_HRESULT_SUCCEEDED(modeller->loadPageFromMemory(json.data(), &size));
        ASSERT_EQ(walk.formatPage(true), Status::ok);
        EXPECT_EQ(walk.body(), c.expected) << c.x << " " << c.width;
    }
}

TEST_F(PageWalk, DrawingsAreBoxesThenLinesOnly)
{
    const std::string drawings = R"(, "drawings": [{"kind": "line", "rect": [0, 0, 100, 0]},
        {"kind": "field", "rect": [0, 0, 100, 100]}, {"kind": "box", "rect": [0, 0, 100, 100]},
        {"kind": "line", "rect": [0, 0, 100, 0]}, {"kind": "box", "rect": [0, 0, 100, 100]}])";
    ASSERT_EQ(format(page(field(7), drawings)), Status::ok);
    EXPECT_EQ(nodes()[0][0], background(0, 12240) + "[box][box][line][line][F7@0]");
}

TEST_F(PageWalk, FailingObjectKeepsItsStatusAndLeavesThePageClosed)
{
    const std::string failing = R"({"kind": "run", "rect": [13000, 0, 100, 100]})";
    EXPECT_EQ(format(page(field(5) + "," + failing + "," + field(6))), Status::notAvailable);
    ASSERT_EQ(format(page(field(8))), Status::ok);
    const auto columns = nodes();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0], (std::vector<std::string>{background(0, 12240) + "[F5@0]",
                                                    "\\page\\sect " + background(0, 11520) + "{\\field{\\fldrslt }}"}));
    EXPECT_EQ(columns[1][0], "\\sl1\\slmult1\\page\\par " + background(0, 12240) + "[F8@0]");
}

TEST_F(PageWalk, UnknownKindFailsItsArea)
{
    const std::string odd = R"({"kind": 42, "rect": [0, 0, 100, 100]})";
    EXPECT_EQ(format(page(field(1) + "," + odd + "," + field(2))), Status::badArgument);
    EXPECT_EQ(nodes()[0][0], background(0, 12240) + "[F1@0]");
}

TEST_F(PageWalk, HorizontalPagesStopAtTheLimitAndTheNextPageGoesOn)
{
    constexpr int kLast = static_cast<int>(RTFPageFormatter::kMaxHorizontalPages) - 1;
    // The last horizontal page allowed is made, with every one before it.
    ASSERT_EQ(format(page(field(kLast * 12240 + 10))), Status::ok);
    // One further fails its page before any horizontal page is made, and the next page is written as usual.
    ASSERT_EQ(format(page(field(100) + "," + field((kLast + 1) * 12240))), Status::badArgument);
    ASSERT_EQ(format(page(field(7))), Status::ok);
    // So does a position near the end of the range on a page one twip wide, at once.
    EXPECT_EQ(
        format(R"({"size": [1, 15840], "areas": [{"rect": [0, 0, 1, 1], "objects": [)" + field(2147483000) + "]}]}"),
        Status::badArgument);
    const auto columns = nodes();
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0].size(), static_cast<std::size_t>(kLast + 1));
    EXPECT_EQ(columns[0].back(),
              "\\page\\sect [F" + std::to_string(kLast * 12240 + 10) + "@" + std::to_string(kLast * 12240) + "]");
    const std::string pageBreak = "\\sl1\\slmult1\\page\\par " + background(0, 12240);
    EXPECT_EQ(columns[1], (std::vector<std::string>{pageBreak + "[F100@0]"}));
    EXPECT_EQ(columns[2], (std::vector<std::string>{pageBreak + "[F7@0]"}));
    EXPECT_EQ(columns[3].size(), 1u);
}

TEST_F(PageWalk, PageWidthOfZeroKeepsEverythingOnThePage)
{
    const std::string json =
        R"({"size": [0, 15840], "areas": [{"rect": [0, 0, 100, 100], "objects": [)" + field(5000) + "]}]}";
    ASSERT_EQ(format(json), Status::ok);
    ASSERT_EQ(nodes()[0].size(), 1u);
}

// Each allocation of a job's first two pages fails in turn, from the formatter's set-up on; the first page has an
// object on its second horizontal page. Those allocations are the set-up's and the spool's, and each one that fails
// is out of memory.
TEST(PageWalkMemory, EveryAllocationOfTheSpoolThatFailsIsOutOfMemory)
{
    const ComInit com;
    const RegistrySandbox registry;
    ComPtr<IExactModeller> modeller;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&modeller)));
    const std::string pages[] = {page(field(100) + "," + field(13000)), page(field(200))};
    const auto job = [&](MarkingFormatter& f) {
        check(f.initialize());
        f.setExactModeller(modeller.Get());
        f.setDocumentPageSize(15840, 12240);
        f.setDocumentMargins(720, 720, 720, 720);
        bool first = true;
        for (const std::string& json : pages) {
            auto size = static_cast<std::int32_t>(json.size());
            checkHr(modeller->loadPageFromMemory(json.data(), &size));
            check(f.formatPage(first));
            first = false;
        }
    };
    for (std::int64_t failAt = 1;; ++failAt) {
        MarkingFormatter f;
        Status status = Status::ok;
        std::int64_t made = 0;
        {
            const FailingAllocation failing(failAt);
            status = guardedNoMemoryFails([&] { job(f); });
            made = failing.made();
        }
        if (made < failAt) {
            ASSERT_EQ(status, Status::ok);
            break;
        }
        EXPECT_EQ(status, Status::outOfMemory) << "allocation " << failAt;
    }
}

} // namespace
} // namespace qpe::test
