/*
 * Checks the encoder that turns wide text into RTF, together with its helpers for fallback
 * characters, hex output and special characters. The local encode() wraps the call, so that a test
 * sees status, bytes and counts at once. The encoder works in pieces: it takes as much text as
 * fits and reports how much that was, so a caller can go on from there. How hyphens come out also
 * depends on useOriginalHyphen, which each thread has for itself; a test that changes it has to
 * put it back.
 */
#include "rtfdoc/encoder.h"
#include "test_util.h"

#include <string>
#include <thread>

namespace qpe {
namespace {

struct Encoded
{
    WinError status;
    std::string bytes;
    // Counts wide characters of the source, while written counts bytes of output without the
    // closing null.
    std::size_t consumed;
    std::size_t written;
    bool hadUnicode;
};

// destinationSize includes the closing null, so a size of 4 leaves room for three bytes.
Encoded encode(const std::wstring& text, std::size_t destinationSize = 64, bool spaceAsNbsp = false,
               const wchar_t* passThrough = nullptr)
{
    // The filler makes a missing closing null visible, as the X characters would then show up in
    // bytes.
    std::string buffer(destinationSize, 'X');
    Encoded e{};
    e.status = EncodeTextToRTF(text.data(), text.size(), buffer.data(), destinationSize, &e.consumed, &e.written,
                               spaceAsNbsp, &e.hadUnicode, passThrough);
    e.bytes = buffer.c_str();
    return e;
}

TEST(EncodeTextToRTF, WritesEachCharacterByItsRule)
{
    const struct
    {
        std::wstring text;
        std::string expected;
        bool unicode;
    } cases[] = {
        {L"a{b}\\", "a\\'7Bb\\'7D\\'5C", false},
        {L"x-y", "x\\_y", false},
        {L"\r\n", "\\line ", false},
        {L"a\tb", "a\\tab b", false},
        {std::wstring(1, L'\x01') + L'\x1B' + L'\0', "\\'01\\'1B\\'00", false},
        {L"\u00E9", "\\u233 ?", true},
        {L"\u0080", "\\u128 ?", true},
        {L"\uFF41\uFF21", "\\u65345 a\\u65313 A", true},
        {L"\uFFFF", "\\u65535 ?", true},
        // The fullwidth backslash and braces fall back to bytes that RTF reserves: they are escaped.
        {L"\uFF3C\uFF5B\uFF5D", "\\u65340 \\'5C\\u65371 \\'7B\\u65373 \\'7D", true},
        {L"a b", "a b", false},
    };
    for (const auto& c : cases) {
        const auto e = encode(c.text);
        EXPECT_EQ(e.status, WinError::ok);
        EXPECT_EQ(e.bytes, c.expected);
        EXPECT_EQ(e.written, c.expected.size());
        EXPECT_EQ(e.consumed, c.text.size());
        EXPECT_EQ(e.hadUnicode, c.unicode) << c.expected;
    }
}

TEST(EncodeTextToRTF, SpacesHyphensAndPassThrough)
{
    EXPECT_EQ(encode(L"a b", 64, true).bytes, "a\\~b");
    {
        // The mode ends with the block, which the same text encoded after it confirms.
        ScopedHyphenMode original(true);
        EXPECT_EQ(encode(L"x-y").bytes, "x-y");
    }
    EXPECT_EQ(encode(L"x-y").bytes, "x\\_y");
    // Characters listed in passThrough go out as they are, even those that would normally be
    // escaped.
    EXPECT_EQ(encode(L"a-\tb", 64, false, L"-\t").bytes, "a-\tb");
    // A lone carriage return is consumed without output, so progress has to be judged by consumed
    // and not by written.
    const auto cr = encode(L"\r");
    EXPECT_EQ(cr.consumed, 1u);
    EXPECT_EQ(cr.written, 0u);
    EXPECT_EQ(cr.bytes, "");
}

TEST(EncodeTextToRTF, StopsBeforeAPieceThatDoesNotFit)
{
    const auto none = encode(L"\u00E9", 5);
    EXPECT_EQ(none.status, WinError::ok);
    EXPECT_EQ(none.consumed, 0u);
    EXPECT_EQ(none.written, 0u);
    EXPECT_EQ(none.bytes, "");
    EXPECT_TRUE(none.hadUnicode);

    const auto three = encode(L"abcd", 4);
    EXPECT_EQ(three.consumed, 3u);
    EXPECT_EQ(three.bytes, "abc");

    // An escape is never split.
    const auto escape = encode(L"a{", 5);
    EXPECT_EQ(escape.consumed, 1u);
    EXPECT_EQ(escape.bytes, "a");
}

TEST(EncodeTextToRTF, RefusesMissingArguments)
{
    char buffer[8];
    // The value 7 shows whether a refused call touched the counter.
    std::size_t consumed = 7, written = 7;
    bool unicode = false;
    EXPECT_EQ(EncodeTextToRTF(nullptr, 1, buffer, 8, &consumed, &written, false, &unicode, nullptr),
              WinError::invalidParameter);
    EXPECT_EQ(EncodeTextToRTF(L"a", 0, buffer, 8, &consumed, &written, false, &unicode, nullptr),
              WinError::invalidParameter);
    EXPECT_EQ(EncodeTextToRTF(L"a", 1, buffer, 0, &consumed, &written, false, &unicode, nullptr),
              WinError::invalidParameter);
    EXPECT_EQ(consumed, 7u);
}

TEST(EncodeTextToRTF, HyphenModeBelongsToEachThread)
{
    // One job's choice of hyphens must not reach a job on another thread.
    useOriginalHyphen = true;
    std::string other;
    // A new thread starts with the flag at false, whatever this one has set. Joining at once makes
    // the result ready to read.
    std::thread([&] { other = encode(L"a-b").bytes; }).join();
    EXPECT_EQ(other, "a\\_b");
    EXPECT_EQ(encode(L"a-b").bytes, "a-b");
    // Later tests on this thread expect \_ again.
    useOriginalHyphen = false;
}

TEST(FallbackCharFor, FullwidthFormsAndPrintableBytes)
{
    char out = 0;
    // The range 0xFF01 to 0xFF5E maps to 0x21 to 0x7E by subtracting 0xFEE0; 0xFF5F lies just
    // outside. The blank, 0x20, lies below that range and gives no fallback.
    EXPECT_TRUE(FallbackCharFor(0xFF01, &out));
    EXPECT_EQ(out, '!');
    EXPECT_TRUE(FallbackCharFor(0xFF5E, &out));
    EXPECT_EQ(out, '~');
    EXPECT_FALSE(FallbackCharFor(0xFF5F, &out));
    EXPECT_FALSE(FallbackCharFor(0x00E9, &out));
    EXPECT_TRUE(FallbackCharFor(L'A', &out));
    EXPECT_EQ(out, 'A');
    EXPECT_FALSE(FallbackCharFor(L' ', &out));
}

TEST(BytesToHex, TakesWhatFitsInWholeBytes)
{
    const unsigned char bytes[] = {0x00, 0xAB, 0xFF};
    char out[5] = {};
    std::size_t consumed = 0;
    // A byte takes two digits, so room for four characters holds two of the three bytes.
    EXPECT_EQ(BytesToHex(bytes, 3, out, 4, &consumed), WinError::ok);
    EXPECT_EQ(consumed, 2u);
    EXPECT_EQ(std::string(out, 4), "00AB");
    EXPECT_EQ(BytesToHex(bytes, 3, out, 7, &consumed), WinError::ok);
    EXPECT_EQ(consumed, 3u);
    EXPECT_EQ(BytesToHex(nullptr, 3, out, 4, &consumed), WinError::invalidParameter);
}

TEST(IsRTFSpecialChar, NamesTheEscapedCharacters)
{
    for (const wchar_t c : {L'\\', L'{', L'}', L'-', L'\t', L'\n'})
        EXPECT_TRUE(IsRTFSpecialChar(c));
    // The carriage return is not named here although the encoder drops it, and the tilde is
    // ordinary text without a backslash before it.
    for (const wchar_t c : {L'a', L'\r', L' ', L'~'})
        EXPECT_FALSE(IsRTFSpecialChar(c));
}

} // namespace
} // namespace qpe
