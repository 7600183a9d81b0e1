/*
 * Tests the formatter's setup, its two output channels and its behaviour when memory runs out.
 * Body text gathers in a 16384-byte buffer, is flushed to the current spool node and is read back
 * with body(); direct text goes to the host's callback, where CapturedOutput records it piece by
 * piece. Settings come from the registry, so the tests that depend on them create a sandbox before
 * the formatter. A formatter must be initialized before it is written to.
 */
#include "exact_fixtures.h"

#include "exact/settings.h"
#include "rtfdoc/encoder.h"
#include "test_heap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qpe::test {
namespace {

TEST(FormatterSetup, DefaultTabsEveryHalfInchAndNoSettings)
{
    RegistrySandbox registry;
    ProbeFormatter f;
    ASSERT_EQ(f.initialize(), Status::ok);
    ASSERT_EQ(f.state.defaultTabStops.size(), 256u);
    EXPECT_EQ(f.state.defaultTabStops.front(), 360);
    // 256 stops of 360 twips end at 256 x 360 = 92160.
    EXPECT_EQ(f.state.defaultTabStops.back(), 92160);
    EXPECT_EQ(f.state.reduceFontSizeBy, 10);
    EXPECT_NE(f.getSpool().currentNode(), nullptr);
}

TEST(FormatterSetup, ReduceFontSizeByIsReadInPoints)
{
    struct Case
    {
        const wchar_t* text;
        Twips expected;
    };
    // A point is 20 twips, and fractions of a twip are dropped: 1.26 gives 25.2 and so 25. Leading
    // blanks and trailing letters are ignored. An empty, negative or nan text falls back to the
    // default of 10, whereas a text without a number, such as "none", reads as 0.
    const Case cases[] = {
        {L"0.5", 10},
        {L"1", 20},
        {L"1.26", 25},
        {L"-1", 10},
        {L"none", 0},
        {L"", 10},
        {L"  2.5pt", 50},
        // Beyond the largest length the reduction stops there.
        {L"1e10", INT32_MAX},
        {L"inf", INT32_MAX},
        {L"nan", 10},
    };
    for (const Case& c : cases) {
        RegistrySandbox registry;
        registry.setString(HKEY_CURRENT_USER, L"ReduceFontSizeBy", c.text);
        ProbeFormatter f;
        ASSERT_EQ(f.initialize(), Status::ok);
        EXPECT_EQ(f.state.reduceFontSizeBy, c.expected) << testing::PrintToString(std::wstring(c.text));
    }
}

TEST(FormatterSetup, MachineSettingHidesUserSetting)
{
    RegistrySandbox registry;
    registry.setString(HKEY_LOCAL_MACHINE, L"ReduceFontSizeBy", L"2");
    registry.setString(HKEY_CURRENT_USER, L"ReduceFontSizeBy", L"3");
    ProbeFormatter f;
    ASSERT_EQ(f.initialize(), Status::ok);
    // 2 points from the machine key make 40; the user's 3 would have made 60.
    EXPECT_EQ(f.state.reduceFontSizeBy, 40);
}

// The settings' values of every byte count from 0 to 9, texts without their terminator among them. The blocks the
// formatter takes end right before a no-access page, so a read past a value stops the test.
TEST(FormatterSetup, SettingsOfEveryByteCountAreReadWithinTheirBytes)
{
    // A value of any type is read as text: its whole characters up to the first zero.
    const wchar_t points[] = L"2.25xyzw";
    struct TextCase
    {
        DWORD type;
        DWORD size;
        Twips expected;
    };
    // Characters take two bytes and an odd last byte is dropped: 9 bytes give "2.25" and 45, 7
    // bytes give "2.2" and 44, 5 bytes give "2." and 40. With 0 or 1 byte there is no whole
    // character, so the default of 10 stays.
    const TextCase texts[] = {
        {REG_SZ, 0, 10}, {REG_SZ, 1, 10}, {REG_SZ, 2, 40}, {REG_SZ, 3, 40},     {REG_SZ, 4, 40},    {REG_SZ, 5, 40},
        {REG_SZ, 7, 44}, {REG_SZ, 8, 45}, {REG_SZ, 9, 45}, {REG_BINARY, 3, 40}, {REG_DWORD, 4, 40}, {REG_DWORD, 9, 45},
    };
    for (const TextCase& c : texts) {
        RegistrySandbox registry;
        registry.set(HKEY_LOCAL_MACHINE, L"ReduceFontSizeBy", c.type, points, c.size);
        const GuardedBlocks guarded;
        ProbeFormatter f;
        ASSERT_EQ(f.initialize(), Status::ok);
        EXPECT_EQ(f.state.reduceFontSizeBy, c.expected) << "type " << c.type << ", " << c.size << " bytes";
    }

    // A number is read in four bytes: a shorter DWORD gives the bytes it has, and a longer value fails with more
    // data, so that the user's setting is asked.
    const BYTE bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Indexed by byte count, lowest byte first: bytes 1, 2, 3 read as 0x030201.
    const DWORD numbers[] = {0, 0x01, 0x0201, 0x030201, 0x04030201};
    for (DWORD size = 0; size <= 9; ++size) {
        RegistrySandbox registry;
        registry.set(HKEY_LOCAL_MACHINE, L"UseOriginalHyphen", REG_DWORD, bytes, size);
        std::uint32_t value = 99;
        const WinError read = ReadRTFRegistryDWORD(HKEY_LOCAL_MACHINE, kExactSettingsKey, L"UseOriginalHyphen", &value);
        if (size <= 4) {
            EXPECT_EQ(read, WinError::ok) << size << " bytes";
            EXPECT_EQ(value, numbers[size]) << size << " bytes";
        } else {
            EXPECT_EQ(read, WinError::moreData) << size << " bytes";
            EXPECT_EQ(value, 99u) << size << " bytes";
        }
    }
    RegistrySandbox registry;
    // Eight zero bytes are too long for a number. Were they taken as 0, the hyphen would come out
    // as \_; the plain hyphen shows that the user's 1 was used.
    const BYTE zero[8] = {};
    registry.set(HKEY_LOCAL_MACHINE, L"UseOriginalHyphen", REG_DWORD, zero, sizeof zero);
    registry.setDWORD(HKEY_CURRENT_USER, L"UseOriginalHyphen", 1);
    ProbeFormatter f;
    ASSERT_EQ(f.initialize(), Status::ok);
    ASSERT_EQ(f.writeEscapedText(L"a-b"), Status::ok);
    EXPECT_EQ(f.body(), "a-b");
}

// The registry is declared before the formatter, so the sandbox is in place before the formatter
// exists and outlasts it.
class BodyChannel : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(f.initialize(), Status::ok); }
    RegistrySandbox registry;
    ProbeFormatter f;
};

TEST_F(BodyChannel, FullBufferIsFlushedBeforeTheWriteThatWouldOverflowIt)
{
    // 16380 + 10 exceeds 16384, so the waiting bytes are flushed first and only the new 10 remain
    // in the buffer.
    const std::string waiting(16380, 'a');
    ASSERT_EQ(f.writeBytes(waiting.data(), 16380), Status::ok);
    EXPECT_EQ(f.state.outputBuffer.fill, 16380u);
    ASSERT_EQ(f.writeBytes("0123456789", 10), Status::ok);
    EXPECT_EQ(f.state.outputBuffer.fill, 10u);
    EXPECT_EQ(f.body(), waiting + "0123456789");
}

TEST_F(BodyChannel, WriteLargerThanTheBufferGoesStraightToTheNode)
{
    // These four bytes are still in the buffer when the large write comes. They must be flushed
    // ahead of it, or the body would be out of order.
    ASSERT_EQ(f.writeString("head"), Status::ok);
    const std::string large(20000, 'b');
    ASSERT_EQ(f.writeBytes(large.data(), 20000), Status::ok);
    EXPECT_EQ(f.state.outputBuffer.fill, 0u);
    EXPECT_EQ(f.body(), "head" + large);
}

TEST_F(BodyChannel, HexInPassesOfHalfTheBuffer)
{
    std::vector<std::uint8_t> data(20000);
    // Since 7 is odd, i * 7 runs through all 256 byte values before it repeats.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_EQ(f.writeString("x"), Status::ok);
    // Even a write of no bytes flushes what is waiting, here the "x".
    ASSERT_EQ(f.writeHexBytes(data.data(), 0), Status::ok);
    EXPECT_EQ(f.state.outputBuffer.fill, 0u);
    // Two digits a byte make 40000 characters, more than the buffer holds at once.
    ASSERT_EQ(f.writeHexBytes(data.data(), 20000), Status::ok);
    std::string expected = "x";
    for (std::uint8_t b : data) {
        expected += "0123456789ABCDEF"[b >> 4];
        expected += "0123456789ABCDEF"[b & 15];
    }
    EXPECT_EQ(f.body(), expected);
}

TEST_F(BodyChannel, LongTextIsEscapedWholeAndEveryUnicodePieceAnnounced)
{
    // 300 e-acute characters need 300 x 7 bytes, three pieces of the 1,024-byte encoder buffer.
    std::wstring text = L"{a}\\";
    text.append(300, L'\u00E9');
    ASSERT_EQ(f.writeEscapedText(text.c_str()), Status::ok);
    std::string expected = "\\uc1 \\'7Ba\\'7D\\'5C";
    std::size_t room = 1023 - 13;
    for (int i = 0; i < 300; ++i) {
        if (room < 7) {
            expected += "\\uc1 ";
            room = 1023;
        }
        expected += "\\u233 ?";
        room -= 7;
    }
    EXPECT_EQ(f.body(), expected);
}

TEST_F(BodyChannel, HyphenSettingAppliesFromTheNextText)
{
    ASSERT_EQ(f.writeEscapedText(L"a-b "), Status::ok);
    // The setting is read again for each text, so the same formatter changes its output without a
    // new initialize: 1 keeps the plain hyphen, 0 writes \_.
    registry.setDWORD(HKEY_CURRENT_USER, L"UseOriginalHyphen", 1);
    ASSERT_EQ(f.writeEscapedText(L"c-d "), Status::ok);
    // A value of another type under the machine key counts as read, and as 0.
    registry.setString(HKEY_LOCAL_MACHINE, L"UseOriginalHyphen", L"1");
    ASSERT_EQ(f.writeEscapedText(L"e-f"), Status::ok);
    EXPECT_EQ(f.body(), "a\\_b c-d e\\_f");
}

// Unlike writeEscapedText, this lets braces through as RTF syntax, so the caller must pass text
// that is valid as it stands.
TEST_F(BodyChannel, AnsiTextIsWrittenUnescaped)
{
    ASSERT_EQ(f.writeWideAsAnsi(L"{plain}"), Status::ok);
    ASSERT_EQ(f.writeWideAsAnsi(L""), Status::ok);
    EXPECT_EQ(f.body(), "{plain}");
}

TEST_F(BodyChannel, FailedFlushIsReportedAndFailsTheDocument)
{
    // A node whose file cannot be made: its unique name is taken by a folder.
    SpoolNode* node = f.getSpool().currentNode();
    // Opened and closed once only to learn the path that the folder will then occupy.
    ASSERT_EQ(node->open(), Status::ok);
    const std::string path = node->path();
    node->close();
    ASSERT_TRUE(DeleteFileA(path.c_str()));
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    // Succeeds because the text only reaches the buffer; the error appears at the flush. The
    // document must then fail as well, before the host has received a byte.
    ASSERT_EQ(f.writeString("lost"), Status::ok);
    EXPECT_EQ(f.flushBuffer(), Status::failed);
    CapturedOutput out;
    f.setJobInfo(&out.job);
    EXPECT_EQ(f.writeDocument(), Status::failed);
    EXPECT_TRUE(out.bytes.empty());
    RemoveDirectoryA(path.c_str());
}

TEST(FormatterSetup, MemoryThatItsOwnStepsCannotHaveIsOutOfMemory)
{
    RegistrySandbox registry;
    ProbeFormatter f;
    Status status = Status::ok;
    {
        // The inner scope ends the failure before the check, so that the test framework's own
        // allocations are not hit.
        const FailingAllocation failing(1);
        status = f.initialize();
    }
    EXPECT_EQ(status, Status::outOfMemory);
    // A failed initialize can be repeated on the same formatter.
    ASSERT_EQ(f.initialize(), Status::ok);

    // The registries of fonts, colours and font sizes.
    LOGFONTW font{};
    wcscpy(font.lfFaceName, L"Arial");
    // Built before the failing scope begins, so that only the call itself runs short of memory.
    const std::function<Status()> entries[] = {
        [&] { return f.registerFont(&font); },
        [&] { return f.registerColor(RGB(1, 2, 3)); },
        [&] { return f.countFontSize(24); },
    };
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        {
            const FailingAllocation failing(1);
            status = entries[i]();
        }
        EXPECT_EQ(status, Status::outOfMemory) << i;
    }
}

class DirectChannel : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(f.initialize(), Status::ok);
        f.setJobInfo(&out.job);
    }
    ProbeFormatter f;
    CapturedOutput out;
};

TEST_F(DirectChannel, LineBreakFollowsThePieceThatPassesColumn128)
{
    const std::wstring piece128(128, L'a');
    // Exactly 128 columns do not yet cause a break. The next character makes 129, so the break
    // follows it and the column returns to 0. A piece is not split: 129 characters stay on one
    // line.
    ASSERT_EQ(f.writeDirect(piece128.c_str(), 128), Status::ok);
    EXPECT_EQ(out.bytes, std::string(128, 'a'));
    ASSERT_EQ(f.writeDirect(L"b", 1), Status::ok);
    EXPECT_EQ(out.bytes, std::string(128, 'a') + "b\r\n");
    EXPECT_EQ(f.state.directColumn, 0u);

    out.bytes.clear();
    const std::wstring piece129(129, L'c');
    ASSERT_EQ(f.writeDirect(piece129.c_str(), 129), Status::ok);
    EXPECT_EQ(out.bytes, std::string(129, 'c') + "\r\n");
}

TEST_F(DirectChannel, HostFailuresAreTheResult)
{
    out.failAtCall = 1;
    out.shortWrite = 1;
    EXPECT_EQ(f.writeDirect(L"abc", 3), Status::shortWrite);
    // The failing call is found by the number of pieces recorded, so clearing them makes the next
    // call number 1 again. shortWrite is still 1, but a nonzero failResult is returned first.
    out.pieces.clear();
    out.failAtCall = 1;
    out.failResult = 6;
    EXPECT_EQ(f.writeDirect(L"abc", 3), Status::cancelled);
    ProbeFormatter noJob;
    ASSERT_EQ(noJob.initialize(), Status::ok);
    EXPECT_EQ(noJob.writeDirect(L"abc", 3), Status::badArgument);
}

TEST_F(DirectChannel, ALongTextWithoutMemoryForItsBytesIsOutOfMemory)
{
    const std::wstring text(10000, L'z');
    Status status = Status::ok;
    {
        const FailingAllocation failing(1);
        status = f.writeDirectLong(text.c_str(), 10000);
    }
    EXPECT_EQ(status, Status::outOfMemory);
    // The memory is needed before the first piece goes out, so the host has received nothing.
    EXPECT_EQ(out.bytes, "");
}

TEST_F(DirectChannel, LongTextGoesInPiecesOf4096)
{
    const std::wstring text(10000, L'z');
    ASSERT_EQ(f.writeDirectLong(text.c_str(), 10000), Status::ok);
    // 4096 + 4096 + 1808 = 10000, then the line break as a piece of 2. The first piece already
    // passes column 128, yet the break comes only after the whole text.
    EXPECT_EQ(out.pieces, (std::vector<std::size_t>{4096, 4096, 1808, 2}));
    EXPECT_EQ(out.bytes, std::string(10000, 'z') + "\r\n");
}

} // namespace
} // namespace qpe::test
