// Reports whose page header and footer stand on some of their pages only, through the built module: the job
// succeeds, and the document holds every word of every page, the header's and footer's where they belong.

#include "module_driver.h"
#include "rtf_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qpe::test {
namespace {

std::string field(int y, const std::string& text)
{
    return R"({"kind": "field", "rect": [720, )" + std::to_string(y) + R"(, 4000, 300], "runs": [")" + text + R"("]})";
}

// A page with a body line and, when they are given, a header and a footer line.
std::string page(const std::string& body, const std::string& header, const std::string& footer)
{
    std::string areas;
    if (!header.empty())
        areas += R"({"kind": "header", "rect": [0, 0, 12240, 1080], "objects": [)" + field(480, header) + "]},";
    areas += R"({"kind": "body", "rect": [0, 1080, 12240, 13000], "objects": [)" + field(1200, body) + "]}";
    if (!footer.empty())
        areas += R"(,{"kind": "footer", "rect": [0, 14400, 12240, 1440], "objects": [)" + field(14600, footer) + "]}";
    return R"({"size": [12240, 15840], "areas": [)" + areas + "]}";
}

struct Report
{
    const char* name;
    std::vector<std::string> pages;
};

const Report kReports[] = {
    {"HeaderAndFooterBeginOnTheSecondPage",
     {page("Alpha", "", ""), page("Bravo", "Heading", "Footing"), page("Charlie", "Heading", "Footing")}},
    {"HeaderAndFooterEndBeforeTheLastPage",
     {page("Alpha", "Heading", "Footing"), page("Bravo", "Heading", "Footing"), page("Charlie", "", "")}},
};

struct Case
{
    std::int32_t format;
    Width width;
};

class PageHeaders : public ::testing::TestWithParam<Case>
{};

TEST_P(PageHeaders, OnSomePagesOnlyMakeAWholeDocument)
{
    const bool editable = GetParam().format == kEditable;
    for (const auto& report : kReports) {
        SCOPED_TRACE(report.name);
        const auto outcome = ExportModule::get().run({GetParam().format, GetParam().width, report.pages});
        ASSERT_EQ(outcome.status, 0u) << outcome.failedCall;
        RtfDocument doc;
        ASSERT_NO_THROW(doc = ParseRtf(outcome.bytes));
        std::wstring all;
        for (const auto& run : doc.runs)
            all += run.text;
        for (const wchar_t* word : {L"Alpha", L"Bravo", L"Charlie", L"Heading", L"Footing"})
            EXPECT_NE(all.find(word), std::wstring::npos) << "no " << testing::PrintToString(std::wstring(word));
        // The editable format writes them as the document's header and footer groups.
        if (editable) {
            EXPECT_NE(doc.text("header").find(L"Heading"), std::wstring::npos);
            EXPECT_NE(doc.text("footer").find(L"Footing"), std::wstring::npos);
            EXPECT_EQ(doc.text().find(L"Heading"), std::wstring::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormatAndWidth, PageHeaders,
                         ::testing::Values(Case{kExact, Width::wide}, Case{kExact, Width::narrow},
                                           Case{kEditable, Width::wide}, Case{kEditable, Width::narrow}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.format == kExact ? "Exact" : "Editable") +
                                    (info.param.width == Width::wide ? "Wide" : "Narrow");
                         });

} // namespace
} // namespace qpe::test
