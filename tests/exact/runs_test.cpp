/*
 * Checks the exact RTF that the formatter writes for single text runs: weight, size, face, colour,
 * direction, tabs, links and character spacing. Most tests give JSON runs to runs(), which loads
 * them as a page, writes each through writeFormattedRun and returns the body; group() builds the
 * text expected. Since whole strings are compared, the order of the control words counts as much
 * as their values. The font, size and colour registries fill as runs are written, so the index in
 * \f or \cf depends on the runs that came before in the same test.
 */
#include "fake_model.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qpe::test {
namespace {

using Microsoft::WRL::ComPtr;

// Adds to the shared writer fixture a way from JSON runs to written text. Its formatter, out,
// keeps its registries between calls within a test.
class RunWriter : public WriterTest
{
protected:
    // The body written for the runs of one field, each a JSON run.
    std::string runs(const std::string& json, bool endsParagraph = true)
    {
        // The field's rectangle is there only to make a valid page, since the runs are written
        // directly and no frame appears in the result.
        const LoadedPage page(pageWith(R"({"kind": "field", "rect": [0, 0, 100, 100], "runs": [)" + json + "]}"));
        const auto field = page.as<IPageField>();
        std::uint32_t count = 0;
        EXPECT_HRESULT_SUCCEEDED(field->getRunCount(&count));
        for (std::uint32_t i = 0; i < count; ++i) {
            ComPtr<IPageRun> run;
            EXPECT_HRESULT_SUCCEEDED(field->getRun(i, &run));
            // Every run gets the same endsParagraph, so with the default each of several runs
            // closes with its own \par.
            EXPECT_EQ(out.writeFormattedRun(run.Get(), endsParagraph), Status::ok);
        }
        // Two calls in one test each give just their own text, as RunRestatesItsWholeFormat
        // expects of its second call.
        return out.body();
    }
};

// {\ltrch, the font words of font 0, the style words, the size in half-points and colour 1.
std::string group(const std::string& style, int halfPoints, const std::string& rest, const std::string& close = "}",
                  int font = 0, const std::string& direction = "\\ltrch", int color = 1)
{
    // The font index is repeated for each script class, so that no character falls back to another
    // font. The defaults stand for a plain run in the first registered font and colour; close
    // becomes "\\par}" where the run ends a paragraph.
    const std::string f = std::to_string(font);
    return "{" + direction + "\\f" + f + " \\kerning2 \\dbch \\af" + f + " \\hich \\af" + f + " \\loch \\af" + f + " " +
           style + "\\fs" + std::to_string(halfPoints) + " \\cf" + std::to_string(color) + " " + rest + close;
}

TEST_F(RunWriter, RunRestatesItsWholeFormat)
{
    EXPECT_EQ(runs(R"({"text": "Total", "font": {"weight": 700}})"),
              "{\\ltrch\\f0 \\kerning2 \\dbch \\af0 \\hich \\af0 \\loch \\af0 \\b\\i0\\ul0\\strike0\\fs19 \\cf1 "
              "Total\\par}");
    EXPECT_EQ(runs(R"({"text": "x", "font": {"italic": true, "underline": true, "strike": true}})", false),
              group("\\b0\\i\\ul\\strike", 19, "x"));
}

TEST_F(RunWriter, BoldFromTheWeightAboveFiveHundredOrFromTheStyle)
{
    // The threshold lies between 500, which stays plain, and 501, which is bold. A weight of 300
    // with the bold flag is bold as well, and weight and flag together still give a single \b.
    EXPECT_EQ(runs(R"({"text": "a", "font": {"weight": 500}}, {"text": "b", "font": {"weight": 501}},)"
                   R"({"text": "c", "font": {"weight": 300, "bold": true}}, {"text": "d", "font": {"weight": 800,)"
                   R"( "bold": true}})",
                   false),
              group("\\b0\\i0\\ul0\\strike0", 19, "a") + group("\\b\\i0\\ul0\\strike0", 19, "b") +
                  group("\\b\\i0\\ul0\\strike0", 19, "c") + group("\\b\\i0\\ul0\\strike0", 19, "d"));
}

TEST_F(RunWriter, SizeLosesTheReductionOnlyAboveItAndNeverBecomesZero)
{
    const std::string plain = "\\b0\\i0\\ul0\\strike0";
    // Sizes are divided by ten, rounding down. 20 gives 2 without reduction, but 21 is reduced and
    // gives 1, and 240 gives 23 instead of 24. For 9 the tenth would be 0, and 20 is written in
    // its place.
    EXPECT_EQ(runs(R"({"text": "a", "font": {"size": 20}}, {"text": "b", "font": {"size": 21}},)"
                   R"({"text": "c", "font": {"size": 9}}, {"text": "d", "font": {"size": 240}})",
                   false),
              group(plain, 2, "a") + group(plain, 1, "b") + group(plain, 20, "c") + group(plain, 23, "d"));
    ASSERT_EQ(out.state.registries.fontSizes.size(), 4u);
    // The registry holds the size as written, 1, and not the 21 of the page.
    EXPECT_EQ(out.state.registries.fontSizes[1].size, 1u);
}

TEST_F(RunWriter, WithoutReductionEverySizeIsTenthsOfItself)
{
    // Switches the reduction off for this formatter, leaving only the division: 11 gives 1.
    out.state.reduceFontSizeBy = 0;
    EXPECT_EQ(runs(R"({"text": "a", "font": {"size": 11}})", false), group("\\b0\\i0\\ul0\\strike0", 1, "a"));
}

TEST_F(RunWriter, TabsDirectionAndAFaceInAnotherCase)
{
    const std::string plain = "\\b0\\i0\\ul0\\strike0";
    // A tab run writes \tab in place of text. The new face takes index 1, while ARIAL finds the
    // Arial entry at 0 again because faces are compared without regard to case; hence two fonts
    // for four runs.
    EXPECT_EQ(runs(R"({"tab": true}, {"text": "b", "rtl": true}, {"text": "c", "font": {"face": "Times New Roman"}},)"
                   R"({"text": "d", "font": {"face": "ARIAL"}})"),
              group(plain, 19, "\\tab", "\\par}") + group(plain, 19, "b", "\\par}", 0, "\\rtlch ") +
                  group(plain, 19, "c", "\\par}", 1) + group(plain, 19, "d", "\\par}", 0));
    ASSERT_EQ(out.state.registries.fonts.size(), 2u);
}

TEST_F(RunWriter, RunWithoutItsOwnColourTakesTheAutomaticOne)
{
    // Colour 0 is the automatic entry of an RTF colour table, so nothing is registered and the
    // first real colour gets index 1.
    EXPECT_EQ(runs(R"({"text": "a", "color": null})", false),
              group("\\b0\\i0\\ul0\\strike0", 19, "a", "}", 0, "\\ltrch", 0));
    EXPECT_TRUE(out.state.registries.colors.empty());
}

TEST_F(RunWriter, RunWithALinkIsWrappedInAFieldOutsideItsGroup)
{
    // A target that looks like a mail address gets the mailto: prefix. The three closing braces
    // end the inner group, \fldrslt and \field, in that order.
    EXPECT_EQ(runs(R"({"text": "a", "hyperlink": "x@y.z"})", false),
              "{\\field {\\*\\fldinst {HYPERLINK \"mailto:x@y.z\"}}{\\fldrslt {" +
                  group("\\b0\\i0\\ul0\\strike0", 19, "a") + "}}}");
}

// A run that offers only the base interface.
struct BareRun final : FakeObject<IPageRun>
{
    // Within the initialiser, inner is the parameter, which hides the member of the same name.
    explicit BareRun(ComPtr<IPageRun> inner) : inner(std::move(inner)) {}
    // The reserved slots fail on purpose: a run is still written in full, so the writer does not
    // depend on them.
    HRESULT STDMETHODCALLTYPE reserved4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getText(BSTR* text) override { return inner->getText(text); }
    HRESULT STDMETHODCALLTYPE getCharSpacing(int32_t* spacing) override { return inner->getCharSpacing(spacing); }
    HRESULT STDMETHODCALLTYPE isTab(uint32_t* tab) override { return inner->isTab(tab); }
    HRESULT STDMETHODCALLTYPE getColor(COLORREF* color) override { return inner->getColor(color); }
    HRESULT STDMETHODCALLTYPE reserved9() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getFont(IPageFont** font) override { return inner->getFont(font); }
    HRESULT STDMETHODCALLTYPE reserved11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE hasText(uint32_t* text) override { return inner->hasText(text); }
    // Holds a reference, so the real run lives as long as its wrapper.
    ComPtr<IPageRun> inner;
};

TEST_F(RunWriter, RunsWithoutTheExtensionsAreLeftToRightWithoutLink)
{
    const LoadedPage page(pageWith(R"({"kind": "field", "rect": [0, 0, 1, 1], "runs": [{"text": "a", "rtl": true,)"
                                   R"( "hyperlink": "http://x"}]})"));
    ComPtr<IPageRun> run;
    ASSERT_HRESULT_SUCCEEDED(page.as<IPageField>()->getRun(0, &run));
    // The page's run is marked right-to-left and has a link, but the wrapper does not offer the
    // interfaces that tell so. The writer has to fall back to \ltrch and no field instead of
    // failing.
    ASSERT_EQ(out.writeFormattedRun(makeFake<BareRun>(run).Get(), false), Status::ok);
    EXPECT_EQ(out.body(), group("\\b0\\i0\\ul0\\strike0", 19, "a"));
}

TEST_F(RunWriter, SpacingExpandsByTheDifferenceFromTheAverageWidth)
{
    WindowDC screen;
    QPEJobInfo job{};
    job.structSize = sizeof job;
    job.deviceContext = screen.get();
    // Spacing is measured against a font in a device context, so the job must supply one before
    // the runs are written.
    out.setJobInfo(&job);

    // The average width of Arial at the font mapper's default height in this context.
    LOGFONTW arial{};
    // Height stays 0, which lets the font mapper choose its default. The expected average must
    // come from the same font request in the same context, or the numbers below would not match.
    arial.lfWeight = 400;
    arial.lfPitchAndFamily = 34;
    wcscpy(arial.lfFaceName, L"Arial");
    UniqueFont font(CreateFontIndirectW(&arial));
    TEXTMETRICW metrics{};
    {
        // The scope puts the former font back before the runs are written in the same context, and
        // before the font declared above is deleted.
        SelectObjectGuard selected(screen.get(), font.get());
        ASSERT_TRUE(GetTextMetricsW(screen.get(), &metrics));
    }
    // One spacing above and one below the average width. If that average were 7, 150 would give
    // (150 - 7) / 5 = 28 and 1 would give (1 - 7) / 5 = -1, as the division drops the fraction
    // toward zero. The third run has no spacing and gets no \expnd at all.
    const int wide = 150, narrow = 1;
    EXPECT_EQ(
        runs(R"({"text": "a", "spacing": 150}, {"text": "b", "spacing": 1}, {"text": "c"})", false),
        group("\\b0\\i0\\ul0\\strike0", 19, "\\expnd" + std::to_string((wide - metrics.tmAveCharWidth) / 5) + " a") +
            group("\\b0\\i0\\ul0\\strike0", 19,
                  "\\expnd" + std::to_string((narrow - metrics.tmAveCharWidth) / 5) + " b") +
            group("\\b0\\i0\\ul0\\strike0", 19, "c"));
    // Makes sure that the narrow case really tests condensing: with an average below 6 the
    // quotient would be 0.
    EXPECT_LT((narrow - metrics.tmAveCharWidth) / 5, 0);
}

TEST_F(RunWriter, FontToLogFontKeepsThirtyOneCharactersAndTheCallersFlags)
{
    const LoadedPage page(pageWith(R"({"kind": "field", "rect": [0, 0, 1, 1], "runs": [{"text": "a", "font": {)"
                                   R"("face": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd", "italic": true,)"
                                   R"( "weight": 250, "charset": 2, "pitchAndFamily": 49}}]})"));
    ComPtr<IPageRun> run;
    ASSERT_HRESULT_SUCCEEDED(page.as<IPageField>()->getRun(0, &run));
    ComPtr<IPageFont> font;
    ASSERT_HRESULT_SUCCEEDED(run->getFont(&font));
    LOGFONTW logFont{};
    // Set before the call to show that the conversion leaves the strike-out flag of the caller
    // alone.
    logFont.lfStrikeOut = 1;
    ASSERT_EQ(out.fontToLogFont(font.Get(), &logFont), Status::ok);
    // LOGFONTW has room for 32 characters with the terminator, so 31 remain: the 26 letters and
    // the digits 0 to 4.
    EXPECT_EQ(std::wstring(logFont.lfFaceName), L"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    EXPECT_EQ(logFont.lfItalic, 1);
    EXPECT_EQ(logFont.lfUnderline, 0);
    EXPECT_EQ(logFont.lfStrikeOut, 1);
    EXPECT_EQ(logFont.lfWeight, 250);
    EXPECT_EQ(logFont.lfCharSet, 2);
    EXPECT_EQ(logFont.lfPitchAndFamily, 49);
    // The height is not taken from the page's font either; a caller that needs one sets it itself.
    EXPECT_EQ(logFont.lfHeight, 0);
    EXPECT_EQ(out.fontToLogFont(nullptr, &logFont), Status::badArgument);
    EXPECT_EQ(out.writeFormattedRun(nullptr, true), Status::badArgument);
}

} // namespace
} // namespace qpe::test
