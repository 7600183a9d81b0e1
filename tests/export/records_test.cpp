/*
 * Compares record sizes as computed in C with those in C++, and with a fixed sum of 928 bytes.
 */
#include <gtest/gtest.h>
#include <qpe/exports.h>

extern "C" size_t qpeRecordSizesSeenFromC(void);

namespace {

TEST(Records, CAndCppSeeTheSameLayouts)
{
    EXPECT_EQ(qpeRecordSizesSeenFromC(),
              sizeof(QPEFormatInitInfoA) + sizeof(QPEJobInfo) + sizeof(QPEHostRecord144bA) + sizeof(QPEHostRecord96));
    EXPECT_EQ(qpeRecordSizesSeenFromC(), 392u + 320u + 112u + 104u);
}

} // namespace
