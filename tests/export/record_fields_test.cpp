#include "foundation/record_fields.h"

#include "guarded_memory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <qpe/records.h>
#include <string>
#include <vector>
#include <windows.h>

namespace qpe {
namespace {

// A record of `size` bytes placed as close before a page that cannot be read as its alignment allows, so that a read
// beyond it either faults or meets the poison bytes between its end and that page.
class GuardedRecord
{
public:
    static constexpr char kCovered = '\xAB';
    static constexpr char kPoison = '\xCD';

    explicit GuardedRecord(std::size_t size) : memory_(bytesOf(size).data(), roomFor(size)) {}

    const QPEFormatInitInfo* info() const { return reinterpret_cast<const QPEFormatInitInfo*>(memory_.data()); }

private:
    static std::size_t roomFor(std::size_t size) { return (size + 7) & ~std::size_t{7}; }
    static std::string bytesOf(std::size_t size)
    {
        std::string bytes(size, kCovered);
        bytes.resize(roomFor(size), kPoison);
        const auto size16 = static_cast<std::uint16_t>(size);
        std::memcpy(bytes.data(), &size16, sizeof(size16));
        return bytes;
    }

    test::GuardedCopy memory_;
};

struct LocaleCase
{
    std::size_t size;
    std::uint32_t locale;
    std::uint32_t secondLocale;
};

// The record's bytes after the size word are all 0xAB, so a covered byte reads 0xAB, an uncovered one 0 and one
// read beyond the record 0xCD.
TEST(FieldOr, ReadsOnlyTheBytesTheRecordCovers)
{
    const LocaleCase cases[] = {
        {200, 0x400, 0x400},          // neither locale is there
        {344, 0x400, 0x400},          // the record ends right before localeId
        {345, 0xAB, 0x400},           // one byte of localeId: the rest reads as 0
        {347, 0xABABAB, 0x400},       //
        {348, 0xABABABAB, 0x400},     // localeId whole, secondLocaleId not at all
        {350, 0xABABABAB, 0xABAB},    //
        {392, 0xABABABAB, 0xABABABAB} // the whole record
    };
    for (const auto& c : cases) {
        GuardedRecord record(c.size);
        SCOPED_TRACE(c.size);
        EXPECT_EQ(fieldOr(record.info(), &QPEFormatInitInfo::localeId, 0x400u), c.locale);
        EXPECT_EQ(fieldOr(record.info(), &QPEFormatInitInfo::secondLocaleId, 0x400u), c.secondLocale);
    }
}

TEST(FieldOr, APointerNotCoveredWholeIsAbsent)
{
    for (std::size_t size : {264u, 265u, 271u}) {
        GuardedRecord record(size);
        EXPECT_EQ(fieldOr(record.info(), &QPEFormatInitInfo::optionString, nullptr), nullptr) << size;
    }
    GuardedRecord whole(272);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fieldOr(whole.info(), &QPEFormatInitInfo::optionString, nullptr)),
              0xABABABABABABABABull);
}

TEST(FieldOr, ANullRecordGivesTheDefault)
{
    const QPEFormatInitInfo* none = nullptr;
    EXPECT_EQ(fieldOr(none, &QPEFormatInitInfo::localeId, 0x400u), 0x400u);
    EXPECT_FALSE(covers(none, &QPEFormatInitInfo::structSize));
}

TEST(Covers, NeedsTheWholeField)
{
    GuardedRecord short227(227), whole228(228);
    EXPECT_FALSE(covers(short227.info(), &QPEFormatInitInfo::promptForOptions));
    EXPECT_TRUE(covers(whole228.info(), &QPEFormatInitInfo::promptForOptions));
}

} // namespace
} // namespace qpe
