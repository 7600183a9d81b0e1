#pragma once
// What the document model's tests share: status printing, capturing output, and the body of a written document.

#include "capture_job.h"
#include "rtf_reader.h"
#include "rtfdoc/document.h"
#include "rtfdoc/job_writer.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace qpe {

inline void PrintTo(WinError error, std::ostream* out)
{
    *out << "WinError " << toUint(error);
}

namespace test {

// The default character format that stands right before the body.
inline constexpr char kDefaultFormatWords[] = "\\b0\\i0\\strike0\\ul0\\f0\\fs20\\cf0\\chcbpat0";

// The whole document, written through a host callback.
inline std::string WriteDocument(CRTFDocument& document)
{
    CapturingJob job;
    JobInfoRTFWriter writer;
    writer.attach(job.info());
    EXPECT_EQ(document.prepare(), WinError::ok);
    EXPECT_EQ(document.write(&writer), WinError::ok);
    writer.detach();
    return job.bytes;
}

// The body of a written document: what stands between the default format (and its delimiter) and the final brace.
inline std::string BodyOf(const std::string& rtf)
{
    const auto at = rtf.find(kDefaultFormatWords);
    if (at == std::string::npos || rtf.empty() || rtf.back() != '}')
        return "<no body>";
    auto start = at + sizeof kDefaultFormatWords - 1;
    if (start < rtf.size() && rtf[start] == ' ')
        ++start;
    return rtf.substr(start, rtf.size() - 1 - start);
}

// A document opened in the temporary folder.
class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(doc.open(nullptr), WinError::ok); }
    std::string body() { return BodyOf(WriteDocument(doc)); }
    RtfDocument parsed() { return ParseRtf(WriteDocument(doc)); }

    CRTFDocument doc;
};

} // namespace test
} // namespace qpe
