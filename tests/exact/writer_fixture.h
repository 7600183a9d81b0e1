#pragma once
// A formatter ready to write one object's words, with the members the object writers use in view, and the body it
// wrote read back.

#include "exact_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace qpe::test {

class WriterFormatter : public ProbeFormatter
{
public:
    using ProbeFormatter::ProbeFormatter;
    using RTFPageFormatter::cropLeft;
    using RTFPageFormatter::croppedDib;
    using RTFPageFormatter::cropRight;
    using RTFPageFormatter::jobInfo;
    using RTFPageFormatter::naturalWidth;
    using RTFPageFormatter::pageLeftMargin;
    using RTFPageFormatter::pageRightMargin;
    using RTFPageFormatter::pictureData;
    using RTFPageFormatter::pictureHeight;
    using RTFPageFormatter::pictureKind;
    using RTFPageFormatter::pictureWidth;
    using RTFPageFormatter::pictureX;
};

class WriterTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(out.initialize(), Status::ok); }

    RegistrySandbox registry;
    WriterFormatter out;
};

} // namespace qpe::test
