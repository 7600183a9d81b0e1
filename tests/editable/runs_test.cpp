// Runs with their formatting, and the links around elements and runs.

#include "editable_fixture.h"

namespace qpe::test {
namespace {

using Runs = EditableTest;

// Wraps run objects, joined by commas, in one field at a fixed place, so that all of them end up
// on one line.
std::string run(const std::string& keys)
{
    return R"({"kind": "field", "rect": [720, 1200, 6000, 300], "runs": [)" + keys + "]}";
}

TEST_F(Runs, FontSizeStyleAndColourOfEachRun)
{
    const auto doc = exportAndParse({Page(run(
        R"({"text": "Plain"}, {"text": "Heavy", "font": {"weight": 700}}, {"text": "Slanted", "font": {"italic": true,
           "underline": true, "strike": true, "face": "Courier New", "size": 300}}, {"text": "Red", "color": "#FF0000"},
           {"text": "Wide", "spacing": 40})"))});
    // These point into doc, which has to outlive them.
    const auto* plain = doc.runWith(L"Plain");
    const auto* heavy = doc.runWith(L"Heavy");
    const auto* slanted = doc.runWith(L"Slanted");
    EXPECT_FALSE(plain->chars.bold);
    EXPECT_EQ(doc.fonts.at(plain->chars.font).name, L"Arial");
    EXPECT_EQ(plain->chars.fontSize, 20);
    EXPECT_TRUE(heavy->chars.bold);
    EXPECT_TRUE(slanted->chars.italic && slanted->chars.underline && slanted->chars.strike);
    EXPECT_FALSE(slanted->chars.bold);
    EXPECT_EQ(doc.fonts.at(slanted->chars.font).name, L"Courier New");
    // Page sizes are in twips and RTF counts half points, ten twips each: 300 becomes 30.
    EXPECT_EQ(slanted->chars.fontSize, 30);
    // A COLORREF holds red in its lowest byte, so #FF0000 reads as 0x0000FF.
    EXPECT_EQ(doc.colorRef(doc.runWith(L"Red")->chars.color), 0x0000FFll);
    EXPECT_EQ(doc.runWith(L"Wide")->chars.expandTwips, 40);
    EXPECT_EQ(doc.text(), L"PlainHeavySlantedRedWide\n");
}

TEST_F(Runs, TextThatWouldVanishInItsBackgroundTakesTheInverseColour)
{
    // The page is written out here because the background belongs to the area, next to its
    // objects.
    const std::string area =
        R"("areas": [{"kind": "body", "rect": [0, 1000, 12240, 2000], "background": "#FF0000", "objects": [)" +
        run(R"({"text": "RedOnRed", "color": "#FF0000"}, {"text": "Blue", "color": "#0000FF"})") + "]}]";
    const auto onRed = exportAndParse({"{" + area + "}"});
    // Red, 0x0000FF, on red turns into its inverse 0xFFFF00. Blue differs from the background and
    // keeps its value.
    EXPECT_EQ(onRed.colorRef(onRed.runWith(L"RedOnRed")->chars.color), 0xFFFF00ll);
    EXPECT_EQ(onRed.colorRef(onRed.runWith(L"Blue")->chars.color), 0xFF0000ll);

    makeExporter();
    const auto white = exportAndParse({Page(run(R"({"text": "White", "color": "#FFFFFF"})"))});
    // Without a background the paper counts as white, so white text comes out black.
    EXPECT_EQ(white.colorRef(white.runWith(L"White")->chars.color), 0x000000ll);
}

TEST_F(Runs, AnElementLinkWrapsTheWholeElementAndARunLinkItsRun)
{
    const auto doc =
        exportAndParse({Page(Field(720, 1200, 3000, 240, "Visit us", R"("hyperlink": "www.example.com")") + "," +
                             R"({"kind": "text", "rect": [720, 1440, 6000, 240], "paragraphs": [{"lines": [["Write to ",
                  {"text": "sales", "hyperlink": "sales@example.com"}, " today"]]}]})")});
    ASSERT_EQ(doc.fields.size(), 2u);
    EXPECT_NE(doc.fields[0].instruction.find(L"HYPERLINK \"http://www.example.com\""), std::wstring::npos);
    EXPECT_EQ(doc.fields[0].result, L"Visit us");
    EXPECT_NE(doc.fields[1].instruction.find(L"mailto:sales@example.com"), std::wstring::npos);
    EXPECT_EQ(doc.fields[1].result, L"sales");
    // The run link closes before the text that follows it on the same line.
    EXPECT_EQ(doc.runWith(L"today")->field, -1);
    EXPECT_EQ(doc.text(), L"Visit us\nWrite to sales today\n");
}

TEST_F(Runs, RemovedHyperlinksLeaveTheTextAndTheHyphens)
{
    QPERTFEditableOptions options{1};
    options.removeHyperlink = 1;
    makeExporter(&options);
    const auto doc = exportAndParse(
        {Page(Field(720, 1200, 3000, 240, "Visit us", R"("hyperlink": "www.example.com")") + "," +
              R"({"kind": "text", "rect": [720, 1440, 6000, 240], "paragraphs": [{"lines": [[{"text": "well-known",
                  "hyperlink": "x@example.com"}]]}]})")});
    EXPECT_TRUE(doc.fields.empty());
    // The hyphen is still the non-breaking one: a link that is removed does not switch the
    // document to plain hyphens as a written one does.
    EXPECT_EQ(doc.text(), L"Visit us\nwell\u2011known\n");
}

TEST_F(Runs, HyphensArePlainFromTheFirstLinkOnUntilTheJobEnds)
{
    const auto doc = exportAndParse({Page(Field(720, 1200, 3000, 240, "pre-link") + "," +
                                          Field(720, 1440, 3000, 240, "a-link", R"("hyperlink": "www.a-b.example")") +
                                          "," + Field(720, 1680, 3000, 240, "post-link"))});
    // Only the hyphen before the link is U+2011. The one inside the link and the one after it are
    // plain, so the switch outlasts the field that caused it.
    EXPECT_EQ(doc.text(), L"pre\u2011link\na-link\npost-link\n");
    // The address must keep its own hyphen, or the link would lead elsewhere.
    EXPECT_NE(doc.fields.at(0).instruction.find(L"www.a-b.example"), std::wstring::npos);
}

} // namespace
} // namespace qpe::test
