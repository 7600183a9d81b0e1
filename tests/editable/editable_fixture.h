#pragma once
// Jobs of the editable exporter on pages of the stand-in modellers, written as JSON in the tests.

#include "editable/exporter.h"

#include "capture_job.h"
#include "rtf_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qpe::test {

// A field object: one run of text in the default font at this rectangle; `more` adds keys to the object.
std::string Field(int x, int y, int width, int height, const std::string& text, const std::string& more = "");
// A page with a body area of these objects; `header` and `footer`, when not empty, add those areas.
std::string Page(const std::string& bodyObjects, const std::string& header = "", const std::string& footer = "",
                 const std::string& pageKeys = R"("size": [12240, 15840], "margins": [720, 720, 720, 720])");

class EditableTest : public testing::Test
{
protected:
    EditableTest();
    ~EditableTest() override;

    // A fresh exporter whose options were read from this record (null: the defaults).
    void makeExporter(const QPERTFEditableOptions* options = nullptr);
    // One job over the pages; every page must succeed. The document the host received.
    std::string export_(const std::vector<std::string>& pages);
    RtfDocument exportAndParse(const std::vector<std::string>& pages);
    Status processPage(const std::string& json);

    QPEFormatInitInfo init{};
    std::unique_ptr<RTFEditableExporter> exporter;
    std::unique_ptr<CapturingJob> job;
};

} // namespace qpe::test
