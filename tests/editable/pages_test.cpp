// Pages of the editable format: breaks, sections, header and footer groups, empty pages, blank-line elimination,
// and what a failing page leaves behind.

#include "editable_fixture.h"
#include "testhooks.h"

#include <algorithm>

namespace qpe::test {
namespace {

using Pages = EditableTest;

int countOf(const std::vector<std::string>& words, const std::string& word)
{
    return static_cast<int>(std::count(words.begin(), words.end(), word));
}

std::size_t occurrences(const std::wstring& text, const std::wstring& piece)
{
    std::size_t n = 0;
    for (auto at = text.find(piece); at != std::wstring::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

TEST_F(Pages, PagesOfOneSizeFollowInOneSectionSeparatedByAParagraphOrAPageBreak)
{
    const std::vector<std::string> pages = {Page(Field(720, 1200, 3000, 240, "Alpha")),
                                            Page(Field(720, 1200, 3000, 240, "Beta"))};
    const auto plain = exportAndParse(pages);
    EXPECT_EQ(countOf(plain.words, "page"), 0);
    EXPECT_EQ(countOf(plain.words, "sect"), 0);
    EXPECT_EQ(plain.runWith(L"Beta")->page, 0);
    // The first page's last paragraph mark, then the paragraph that starts the next page.
    EXPECT_EQ(plain.text(), L"Alpha\n\nBeta\n");

    QPERTFEditableOptions options{1};
    options.exportPageBreaks = 1;
    makeExporter(&options);
    const auto broken = exportAndParse(pages);
    EXPECT_EQ(countOf(broken.words, "page"), 1);
    EXPECT_EQ(broken.runWith(L"Alpha")->page, 0);
    EXPECT_EQ(broken.runWith(L"Beta")->page, 1);
}

TEST_F(Pages, AnotherPaperSizeStartsASectionWithItsOwnHeaderAndFooter)
{
    const std::string header = Field(720, 300, 3000, 240, "Heading");
    const std::string footer = Field(720, 14500, 3000, 240, "Footing");
    const auto doc = exportAndParse({Page(Field(720, 1200, 3000, 240, "Alpha"), header, footer),
                                     Page(Field(720, 1200, 3000, 240, "Beta"), header, footer),
                                     Page(Field(720, 1200, 3000, 240, "Gamma"), header, footer,
                                          R"("size": [15840, 12240], "margins": [1000, 720, 1000, 720])")});
    ASSERT_EQ(doc.sections.size(), 2u);
    EXPECT_EQ(doc.runWith(L"Beta")->section, 0);
    EXPECT_EQ(doc.runWith(L"Gamma")->section, 1);
    EXPECT_EQ(doc.sections[1].words.at("pgwsxn"), 15840);
    EXPECT_EQ(doc.sections[1].words.at("marglsxn"), 1000);
    // Written for the first page and again for the new section, not for the second page.
    EXPECT_EQ(occurrences(doc.text("header"), L"Heading"), 2u);
    EXPECT_EQ(occurrences(doc.text("footer"), L"Footing"), 2u);
    EXPECT_EQ(occurrences(doc.text(), L"Heading"), 0u);
}

TEST_F(Pages, AnEmptyPageIsSkippedAndTheNextPageCountsAsTheFirst)
{
    job = std::make_unique<CapturingJob>();
    ASSERT_EQ(exporter->startJob(job->info()), Status::ok);
    EXPECT_EQ(processPage(Page("")), Status::ok);
    EXPECT_EQ(exporter->getPagesProcessed(), 0u);
    EXPECT_EQ(processPage(Page(Field(720, 1200, 3000, 240, "Alpha"))), Status::ok);
    EXPECT_EQ(exporter->getPagesProcessed(), 1u);
    ASSERT_EQ(exporter->endJob(), Status::ok);
    const auto doc = ParseRtf(job->bytes);
    EXPECT_EQ(doc.text(), L"Alpha\n");
}

TEST_F(Pages, BlankLinesThatNoLongerFitArePassedOverOnlyWithPageBreaksAndElimination)
{
    // The gap of 13,960 twips is more than is left below Alpha of 15,840 - 2 × 720 - 300 twips.
    const std::string page = Page(Field(720, 1000, 3000, 240, "Alpha") + "," + Field(720, 15200, 3000, 240, "Beta"));
    const std::string gapWord = "sl-13960";
    struct Case
    {
        bool pageBreaks;
        bool eliminate;
        int gaps;
    };
    for (const Case c : {Case{false, false, 1}, Case{false, true, 1}, Case{true, false, 1}, Case{true, true, 0}}) {
        QPERTFEditableOptions options{1};
        options.exportPageBreaks = c.pageBreaks;
        makeExporter(&options);
        exporter->setPageHeightOptions(c.eliminate, 300);
        const auto doc = exportAndParse({page});
        EXPECT_EQ(countOf(doc.words, gapWord), c.gaps) << c.pageBreaks << c.eliminate;
        EXPECT_EQ(doc.text(), c.gaps ? L"Alpha\n\nBeta\n" : L"Alpha\nBeta\n");
    }
}

TEST_F(Pages, PagesNeedAJob)
{
    EXPECT_EQ(processPage(Page(Field(720, 1200, 3000, 240, "Alpha"))), Status::failed);
    EXPECT_EQ(exporter->processPage(1, 1, L"C:\\page.epf"), Status::notSupported);
    EXPECT_STREQ(exporter->getErrorText(), L"");
}

// A page with everything that opens a group: header, footer, a link around an element and around a run.
std::string groupPage()
{
    return Page(Field(720, 1200, 3000, 240, "Linked", R"("hyperlink": "www.example.com")") + "," +
                    R"({"kind": "field", "rect": [720, 1600, 3000, 240], "runs": [{"text": "run link",
                        "hyperlink": "mailto:a@example.com"}]})",
                Field(720, 300, 3000, 240, "Heading", R"("hyperlink": "www.example.org")"),
                Field(720, 14500, 3000, 240, "Footing"));
}

TEST_F(Pages, APageThatFailsAtAnyCallLeavesAWellFormedDocument)
{
    auto& hooks = ModellerTestHooks::get();
    bool passed = false;
    for (std::uint32_t n = 1; n < 2000 && !passed; ++n) {
        makeExporter();
        job = std::make_unique<CapturingJob>();
        ASSERT_EQ(exporter->startJob(job->info()), Status::ok);
        const std::string page = groupPage();
        hooks.failCall(n);
        const Status s = processPage(page);
        passed = hooks.callCount() < n;
        hooks.reset();
        if (passed) {
            EXPECT_EQ(s, Status::ok);
        }
        // The host goes on with a page after the failed one. That page may be refused in turn (a section has one
        // header), but the document stays well formed.
        processPage(Page(Field(720, 1200, 3000, 240, "After")));
        ASSERT_EQ(exporter->endJob(), Status::ok) << n;
        EXPECT_NO_THROW(ParseRtf(job->bytes)) << "failing call " << n << "\n" << job->bytes;
    }
    EXPECT_TRUE(passed);
}

TEST_F(Pages, ASecondJobMakesTheDocumentOfAFreshHandleAlsoAfterAFailedOne)
{
    const std::vector<std::string> pages = {
        Page(Field(720, 1200, 3000, 240, "well-known")),
        Page(Field(720, 1200, 3000, 240, "Linked", R"("hyperlink": "www.example.com")"))};
    const std::string fresh = export_(pages);

    // A job that fails in the middle of a page with a link and is never ended.
    CapturingJob abandoned;
    ASSERT_EQ(exporter->startJob(abandoned.info()), Status::ok);
    ASSERT_EQ(processPage(pages[1]), Status::ok);
    ModellerTestHooks::get().failCall(40);
    processPage(groupPage());
    ModellerTestHooks::get().reset();

    EXPECT_EQ(export_(pages), fresh);
    EXPECT_EQ(export_(pages), fresh);
}

TEST_F(Pages, AJobWhoseComponentsCannotBeMadeFails)
{
    auto& hooks = ModellerTestHooks::get();
    const long before = hooks.liveObjects();
    hooks.withhold(CLSID_LineModeller);
    CapturingJob failing;
    EXPECT_EQ(exporter->startJob(failing.info()), Status::failed);
    EXPECT_STREQ(exporter->getErrorText(), L"");
    hooks.reset();
    EXPECT_EQ(hooks.liveObjects(), before);
    // The handle is as good as before.
    EXPECT_EQ(ParseRtf(export_({Page(Field(720, 1200, 3000, 240, "Alpha"))})).text(), L"Alpha\n");
}

TEST_F(Pages, AFailedWriteToTheHostFailsTheJobEnd)
{
    job = std::make_unique<CapturingJob>();
    job->failFromCall = 0;
    ASSERT_EQ(exporter->startJob(job->info()), Status::ok);
    ASSERT_EQ(processPage(Page(Field(720, 1200, 3000, 240, "Alpha"))), Status::ok);
    EXPECT_EQ(exporter->endJob(), Status::failed);
}

} // namespace
} // namespace qpe::test
