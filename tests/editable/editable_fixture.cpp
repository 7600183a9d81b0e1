/*
 * Builds small JSON pages and runs them through an RTFEditableExporter as whole jobs. Objects from
 * Field are joined into a Page; export_ starts a job, feeds it the pages, ends it and returns the
 * captured bytes, which exportAndParse reads back as an RtfDocument. The constructor already makes
 * an exporter with default options, so a test calls makeExporter itself to change them or to start
 * afresh.
 */
#include "editable_fixture.h"

#include "foundation/owners.h"

namespace qpe::test {

// The text goes into the JSON unescaped, so the caller has to escape a quote or backslash in it.
std::string Field(int x, int y, int width, int height, const std::string& text, const std::string& more)
{
    return R"({"kind": "field", "rect": [)" + std::to_string(x) + ", " + std::to_string(y) + ", " +
           std::to_string(width) + ", " + std::to_string(height) + R"(], "runs": [")" + text + R"("])" +
           (more.empty() ? "" : ", " + more) + "}";
}

std::string Page(const std::string& bodyObjects, const std::string& header, const std::string& footer,
                 const std::string& pageKeys)
{
    // The body is always written; the header brings its own trailing comma and the footer its
    // leading one, so any combination stays valid JSON.
    std::string areas;
    if (!header.empty())
        areas += R"({"kind": "header", "rect": [0, 0, 12240, 1000], "objects": [)" + header + "]},";
    areas += R"({"kind": "body", "rect": [0, 1000, 12240, 13000], "objects": [)" + bodyObjects + "]}";
    if (!footer.empty())
        areas += R"(,{"kind": "footer", "rect": [0, 14000, 12240, 1840], "objects": [)" + footer + "]}";
    return "{" + pageKeys + R"(, "areas": [)" + areas + "]}";
}

EditableTest::EditableTest()
{
    // Has to be set before makeExporter, which hands init to the exporter.
    init.structSize = sizeof init;
    makeExporter();
}

EditableTest::~EditableTest() = default;

void EditableTest::makeExporter(const QPERTFEditableOptions* options)
{
    exporter = std::make_unique<RTFEditableExporter>(GetModuleHandleW(nullptr), nullptr, nullptr, &init,
                                                     kComponentInterfaceVersion, 0x0900);
    ASSERT_EQ(exporter->initFormatEx(options, nullptr, &init), Status::ok);
}

Status EditableTest::processPage(const std::string& json)
{
    return exporter->processMemPage(1, 0, json.data(), static_cast<std::uint32_t>(json.size()));
}

std::string EditableTest::export_(const std::vector<std::string>& pages)
{
    job = std::make_unique<CapturingJob>();
    EXPECT_EQ(exporter->startJob(job->info()), Status::ok);
    for (const auto& page : pages)
        EXPECT_EQ(processPage(page), Status::ok) << page;
    EXPECT_EQ(exporter->endJob(), Status::ok);
    return job->bytes;
}

RtfDocument EditableTest::exportAndParse(const std::vector<std::string>& pages)
{
    return ParseRtf(export_(pages));
}

} // namespace qpe::test
