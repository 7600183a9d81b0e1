/*
 * Exercises the exported calls that turn editable options into text and back, and those that copy,
 * serialise and free 24-byte option records. Blocks that the module hands out go into a holder
 * whose destructor returns them through the module's own free call. In these cases 0 means
 * success, 1 an operation the format or call does not offer, and 5 an argument that is refused.
 */
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <qpe/exports.h>
#include <string>

namespace {

// Releases an options block that the module handed out.
struct Options
{
    // Stays null when a call fails. The free call accepts null, so the holder can be destroyed
    // either way.
    void* block = nullptr;
    ~Options() { QPEFreeFormatOptionsW(1, block); }
    const QPERTFEditableOptions* editable() const { return static_cast<const QPERTFEditableOptions*>(block); }
};

QPERTFEditableOptions editableOptions(std::uint32_t pageBreaks, std::uint32_t removeLinks)
{
    // The braces clear all remaining fields, which matters for the bytewise comparison in the
    // round trip.
    QPERTFEditableOptions options{};
    options.version = 1;
    options.exportPageBreaks = pageBreaks;
    options.removeHyperlink = removeLinks;
    return options;
}

TEST(OptionsText, IsMeasuredAndWritten)
{
    const auto options = editableOptions(1, 0);
    std::uint32_t length = 0;
    // A null buffer of size 0 only asks for the length. It includes the terminating NUL: two lines
    // of 22 characters give 44, so 45 is reported.
    ASSERT_EQ(QPEOptionsToString(1, &options, nullptr, 0, &length), 0u);
    const std::string expected = "ExportPageBreaks=true\nRemoveHyperlink=false\n";
    EXPECT_EQ(length, expected.size() + 1);

    char buffer[64];
    // With the buffer full of 'x', a missing terminator would make the string read below run past
    // the expected text.
    std::memset(buffer, 'x', sizeof(buffer));
    std::uint32_t written = 0;
    ASSERT_EQ(QPEOptionsToString(1, &options, buffer, length, &written), 0u);
    EXPECT_EQ(written, length);
    EXPECT_EQ(std::string(buffer), expected);

    written = 77;
    // With 44 bytes for a text that needs 45, the call refuses instead of cutting the text, and
    // leaves the 77 in place.
    EXPECT_EQ(QPEOptionsToString(1, &options, buffer, length - 1, &written), 5u);
    EXPECT_EQ(written, 77u);
}

TEST(OptionsText, RefusesOtherFormatsAndMissingArguments)
{
    const auto options = editableOptions(0, 0);
    char buffer[64] = "untouched";
    std::uint32_t length = 0;
    EXPECT_EQ(QPEOptionsToString(0, &options, buffer, sizeof(buffer), &length), 1u);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(QPEOptionsToString(1, nullptr, buffer, sizeof(buffer), &length), 5u);
    EXPECT_EQ(QPEOptionsToString(1, &options, buffer, sizeof(buffer), nullptr), 5u);

    Options out;
    EXPECT_EQ(QPEStringToOptions(1, "", &out.block), 5u);
    EXPECT_EQ(QPEStringToOptions(1, nullptr, &out.block), 5u);
    EXPECT_EQ(QPEStringToOptions(1, "RemoveHyperlink=true", nullptr), 5u);
    EXPECT_EQ(QPEStringToOptions(0, "RemoveHyperlink=true", &out.block), 1u);
    // None of the four refusals may have set the block, otherwise the holder would free something
    // it never received.
    EXPECT_EQ(out.block, nullptr);
}

struct TextCase
{
    const char* text;
    std::uint32_t pageBreaks;
    std::uint32_t removeLinks;
};

TEST(OptionsText, IsReadOverTheDefaults)
{
    // A key that is absent keeps its default of 0 and an unknown key is skipped without an error.
    const TextCase cases[] = {
        {"RemoveHyperlink=true", 0, 1},
        {"ExportPageBreaks=TRUE", 0, 0}, // values are compared as they stand
        {"ExportPageBreaks=true\nRemoveHyperlink=false\n", 1, 0},
        {"Other=true\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Options out;
        ASSERT_EQ(QPEStringToOptions(1, c.text, &out.block), 0u);
        EXPECT_EQ(out.editable()->version, 1);
        EXPECT_EQ(out.editable()->exportPageBreaks, c.pageBreaks);
        EXPECT_EQ(out.editable()->removeHyperlink, c.removeLinks);
        EXPECT_EQ(out.editable()->exportPageRange, 0u);
    }
}

TEST(OptionsText, RoundTrips)
{
    for (std::uint32_t pageBreaks : {0u, 1u})
        for (std::uint32_t removeLinks : {0u, 1u}) {
            const auto options = editableOptions(pageBreaks, removeLinks);
            char text[64];
            std::uint32_t length = 0;
            ASSERT_EQ(QPEOptionsToString(1, &options, text, sizeof(text), &length), 0u);
            Options back;
            ASSERT_EQ(QPEStringToOptions(1, text, &back.block), 0u);
            // Comparing the whole record also catches a field that the text does not carry but
            // that came back other than 0.
            EXPECT_EQ(std::memcmp(back.block, &options, sizeof(options)), 0);
        }
}

TEST(OptionsRecordExports, CopyAndSerialiseFollowTheVersion)
{
    unsigned char record[24];
    // The bytes run from 0x40 to 0x57, all different, so a shifted or dropped byte shows. The
    // first two are then overwritten with version 3, low byte first.
    for (int i = 0; i < 24; ++i)
        record[i] = static_cast<unsigned char>(0x40 + i);
    record[0] = 3;
    record[1] = 0;
    Options copy;
    ASSERT_EQ(QPEA2WFormatOptions(record, &copy.block), 0u);
    ASSERT_NE(copy.block, nullptr);
    EXPECT_EQ(copy.editable()->version, 1);
    // The comparison starts at byte 2 because the version word is meant to differ: 3 became 1.
    EXPECT_EQ(std::memcmp(static_cast<unsigned char*>(copy.block) + 2, record + 2, 22), 0);

    record[0] = 0;
    Options zero;
    ASSERT_EQ(QPEA2WFormatOptions(record, &zero.block), 0u);
    // A record of version 0 is not copied. The result is version 1 followed by zeros, not the
    // bytes from 0x42 on.
    const unsigned char expected[24] = {1};
    EXPECT_EQ(std::memcmp(zero.block, expected, 24), 0);

    // The pointer starts as a non-null marker, so the check proves that a null record makes the
    // call write null.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(QPEA2WFormatOptions(nullptr, &out), 0u);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(QPEA2WFormatOptions(record, nullptr), 0u);

    record[0] = 1;
    Options serial;
    std::uint16_t size = 0;
    std::uint32_t flag = 0;
    ASSERT_EQ(QPSerializeOptions(0, record, 0, &serial.block, &size, &flag), 0u);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(std::memcmp(serial.block, record, 24), 0);

    // Serialising a null record succeeds too, but must overwrite the marker with null and the
    // earlier size of 24 with 0.
    void* none = reinterpret_cast<void*>(0x1);
    ASSERT_EQ(QPSerializeOptions(1, nullptr, 0, &none, &size, &flag), 0u);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(QPSerializeOptions(1, record, 0, nullptr, &size, &flag), 5u);
    EXPECT_EQ(QPSerializeOptions(1, record, 0, &none, nullptr, &flag), 5u);
    EXPECT_EQ(QPSerializeOptions(1, record, 0, &none, &size, nullptr), 5u);
}

TEST(OptionsRecordExports, FreeingTakesOnlyTheModulesFormats)
{
    void* block = std::malloc(24);
    // A refused index leaves the block with the caller. If either refusal freed it, the accepted
    // call with index 0 would free it a second time.
    EXPECT_EQ(QPEFreeFormatOptionsW(7, block), 5u);
    EXPECT_EQ(QPEFreeFormatOptions(-1, block), 5u);
    EXPECT_EQ(QPEFreeFormatOptions(0, block), 0u);
    // Null is accepted even with index 7, which is refused when a block comes with it.
    EXPECT_EQ(QPEFreeFormatOptionsW(7, nullptr), 0u);
    EXPECT_EQ(QPEFreeFormatOptionsW(1, nullptr), 0u);
    int dummy = 0;
    EXPECT_EQ(QPEW2AFormatOptions(&dummy, &dummy), 1u);
}

} // namespace
