// Text through every place the module writes it. Every unit of the Basic Multilingual Plane goes through the text
// encoder and reads back; the characters whose fallback bytes RTF reserves stay text in every text of both formats;
// and the family of the long run puts texts of any of those units into every text a page can carry, each document
// read as a whole.
//
// QPE_MUTATION_INPUTS and QPE_MUTATION_SEED as for the other families. The long run:
// tests/system/long-mutation-run.sh build/checked 1000000 7 'TextMutationTest.*'

#include "module_driver.h"
#include "page_mutations.h"
#include "rtf_reader.h"

#include "rtfdoc/encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace qpe::test {
namespace {

// What the reader gives back for one unit that the encoder wrote with the hyphen mode clear.
std::wstring ReadBack(wchar_t c)
{
    switch (c) {
    case L'\r':
        return L"";
    case L'\n':
        return L"\u2028";
    case L'-':
        return L"\u2011";
    default:
        return std::wstring(1, c);
    }
}

TEST(TextMutationTest, EveryBmpUnitThroughTheEncoderReadsBack)
{
    const ScopedHyphenMode nonBreaking(false);
    constexpr std::size_t kBlock = 256;
    for (std::uint32_t first = 0; first <= 0xFFFF; first += kBlock) {
        std::wstring text, expected;
        for (std::uint32_t c = first; c < first + kBlock; ++c) {
            text += static_cast<wchar_t>(c);
            expected += ReadBack(static_cast<wchar_t>(c));
        }
        // In pieces of the page-exact writer's buffer, as the writers encode.
        std::string body;
        char buffer[1024];
        for (std::size_t done = 0; done < text.size();) {
            std::size_t consumed = 0, written = 0;
            bool unicode = false;
            ASSERT_EQ(EncodeTextToRTF(text.data() + done, text.size() - done, buffer, sizeof buffer, &consumed,
                                      &written, false, &unicode, nullptr),
                      WinError::ok);
            ASSERT_GT(consumed, 0u);
            body.append(buffer, written);
            done += consumed;
        }
        SCOPED_TRACE("units from " + std::to_string(first));
        try {
            const auto document = ParseRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\uc1 " + body + "}");
            EXPECT_EQ(document.text(), expected);
        } catch (const RtfError& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

// U+FF3C, U+FF5B and U+FF5D fall back to a backslash and braces. Followed by letters, a raw fallback backslash
// would make a control word of them.
constexpr wchar_t kReserved[] = L"\uFF3Cpar\uFF5Bx\uFF5D";

std::string JsonText(std::wstring_view text)
{
    std::string json;
    for (const wchar_t c : text) {
        char unit[8];
        std::snprintf(unit, sizeof unit, "\\u%04X", static_cast<unsigned>(c));
        json += unit;
    }
    return json;
}

bool Holds(std::wstring_view text, std::wstring_view part)
{
    return text.find(part) != std::wstring_view::npos;
}

TEST(TextMutationTest, ReservedFallbacksStayTextInEveryText)
{
    const std::string reserved = JsonText(kReserved);
    // A field, a text box, a run's own font and link, an object's link, and a field after them that must stay.
    const std::string page =
        R"({"areas": [{"rect": [0, 0, 12240, 15840], "objects": [)"
        R"({"kind": "field", "rect": [720, 720, 4000, 300], "hyperlink": "http://)" +
        reserved + R"(", "runs": [{"text": "F)" + reserved + R"(", "font": {"face": ")" + reserved +
        R"("}, "hyperlink": "http://r)" + reserved +
        R"("}]},)"
        R"({"kind": "text", "rect": [720, 1440, 4000, 900], "rotation": 90, "paragraphs": [{"lines": [["B)" +
        reserved +
        R"("]]}]},)"
        R"({"kind": "field", "rect": [720, 3000, 4000, 300], "runs": ["next"]}]}]})";

    for (const std::int32_t format : {kExact, kEditable}) {
        SCOPED_TRACE(format == kExact ? "page-exact" : "editable");
        Job job{.format = format, .pages = {page}};
        job.title = std::wstring(L"T") + kReserved;
        const auto outcome = ExportModule::get().run(job);
        ASSERT_EQ(outcome.status, 0u) << outcome.failedCall;
        RtfDocument document;
        try {
            document = ParseRtf(outcome.bytes);
        } catch (const RtfError& error) {
            FAIL() << error.what();
        }
        std::wstring text;
        for (const auto& run : document.runs)
            text += run.text;
        EXPECT_TRUE(Holds(text, std::wstring(L"F") + kReserved));
        EXPECT_TRUE(Holds(text, std::wstring(L"B") + kReserved));
        EXPECT_TRUE(Holds(text, L"next"));
        bool fontNamed = false;
        for (const auto& [number, font] : document.fonts)
            fontNamed = fontNamed || font.name == kReserved;
        EXPECT_TRUE(fontNamed);
        std::size_t links = 0;
        for (const auto& field : document.fields)
            links += Holds(field.instruction, kReserved) ? 1 : 0;
        // The editable format links a field as a whole and gives its runs no links of their own.
        EXPECT_EQ(links, format == kExact ? 2u : 1u);
        // Only the page-exact document carries the title.
        if (format == kExact) {
            EXPECT_EQ(document.info["title"], std::wstring(L"T") + kReserved);
        }
    }
}

// ---- the family of the long run ---------------------------------------------------------------------------------

// Units that every text rule meets: the reserved ASCII ones and their fullwidth twins, the controls, the ends of the
// one-byte range, the quote that ends a link's argument, the ends of the plane.
constexpr std::array<wchar_t, 22> kTellingUnits{L'\\',   L'{',    L'}',    L'-',    L'\t',  L'\n', L'\r',  L'\0',
                                                L'\x1F', L'\x7F', L'\x80', L'\xFF', L'"',   L' ',  0xFF3C, 0xFF5B,
                                                0xFF5D,  0xFF0D,  0xFF01,  0xFF5E,  0xFFFD, 0xFFFF};

// A text of a few units: a run of neighbours from anywhere in the plane, mixed with telling units. A surrogate goes in
// as a whole pair, as a page's text can only hold it.
std::wstring TextOf(Chooser& choose)
{
    std::wstring text;
    const auto length = 1 + choose.below(12);
    const std::uint32_t window = choose.below(0x10000);
    for (std::uint32_t i = 0; i < length; ++i) {
        wchar_t c = choose.oneIn(3) ? choose.pick(kTellingUnits) : static_cast<wchar_t>((window + i) & 0xFFFF);
        if (c >= 0xD800 && c <= 0xDFFF) {
            text += static_cast<wchar_t>(0xD800 | (c & 0x3FF));
            c = static_cast<wchar_t>(0xDC00 | (c & 0x3FF));
        }
        text += c;
    }
    return text;
}

std::string TextPage(Chooser& choose, PageJob& job)
{
    if (choose.oneIn(8))
        job.setTitle(TextOf(choose));
    const auto text = [&] { return JsonText(TextOf(choose)); };
    const auto run = [&] {
        std::string r = R"({"text": ")" + text() + "\"";
        if (choose.oneIn(3))
            r += R"(, "font": {"face": ")" + text() + R"("})";
        if (choose.oneIn(4))
            r += R"(, "hyperlink": ")" + text() + "\"";
        return r + "}";
    };
    std::string objects;
    const auto count = 1 + choose.below(3);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string object = R"({"rect": [720, )" + std::to_string(720 + 400 * i) + ", 4000, 300]";
        if (choose.oneIn(4))
            object += R"(, "hyperlink": ")" + text() + "\"";
        switch (choose.below(3)) {
        case 0:
            object += R"(, "kind": "field", "runs": [)" + run() + "," + run() + "]";
            break;
        case 1:
            object += R"(, "kind": "run", "run": )" + run();
            break;
        default:
            object += R"(, "kind": "text", "rotation": )" + std::string(choose.oneIn(2) ? "90" : "0") +
                      R"(, "paragraphs": [{"lines": [[)" + run() + "],[" + run() + "]]}]";
            break;
        }
        objects += (i ? "," : "") + object + "}";
    }
    return R"({"areas": [{"rect": [0, 0, 12240, 15840], "objects": [)" + objects + "]}]}";
}

TEST(TextMutationTest, TextsOfThePlaneInEveryPlace)
{
    RunPages(64, TextPage);
}

} // namespace
} // namespace qpe::test
