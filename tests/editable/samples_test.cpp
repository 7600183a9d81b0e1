// The sample reports through the built module, as a host exports them, checked against what the stand-in modellers
// say the pages hold.

#include "capture_job.h"
#include "rtf_reader.h"

#include "foundation/owners.h"

#include <qpe/exports.h>
#include <qpe/ids.h>
#include <qpe/linemodel.h>

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace qpe::test {
namespace {

// Stands for "no colour", both for a run and for a background.
constexpr COLORREF kNone = 0xFFFFFFFF;
// The colour of a link's result: blue.
constexpr long long kLinkColor = 0x00FF0000;

// What one run with text must look like in the exported document. Runs are compared in order, so
// the sequence in which they are collected is part of the check.
struct ExpectedRun
{
    std::wstring text;
    std::wstring face;
    int halfPoints;
    bool bold;
    bool italic;
    COLORREF color;     // as the reader must find it
    bool inElementLink; // the run's element has a link of its own
};

struct Expected
{
    // Keyed "header", "footer" and "body", the names the reader gives in RtfRun::part. A part
    // without runs still has an entry, so text written there by mistake is noticed.
    std::map<std::string, std::vector<ExpectedRun>> parts;
    // One list for all parts, in the order header, footer, then the bodies page by page.
    std::vector<std::string> pictureFormats;
};

std::vector<std::string> pageFiles(const std::wstring& sample)
{
    std::vector<std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(std::wstring(QPE_SAMPLES_DIR) + L"/" + sample))
        if (entry.path().extension() == ".epf")
            pages.push_back(entry.path().string());
    // A directory is listed in no particular order, and the pages must be exported in sequence.
    // The order is that of the characters: "page10" would come before "page2", so numbers in file
    // names need leading zeros.
    std::sort(pages.begin(), pages.end());
    return pages;
}

std::string readBytes(const std::string& path)
{
    // Binary mode keeps line ends as they are, so the size passed on matches the file.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// White on no background, and a colour on a background of itself, would not show: the reader finds the inverse.
COLORREF shownColor(COLORREF color, COLORREF background)
{
    // Red on red, 0x0000FF, gives 0xFFFF00. The mask clears the top byte that the inversion sets.
    // White on a coloured background other than white is left alone.
    if ((background == kNone && color == 0xFFFFFF) || (background != kNone && color == background))
        return ~color & 0xFFFFFF;
    return color;
}

ExpectedRun expectedRun(IPageRun* run, BSTR text, COLORREF background, bool inElementLink)
{
    ExpectedRun expected{text, L"", 0, false, false, 0, inElementLink};
    COLORREF color = 0;
    run->getColor(&color);
    // A run without a colour must not be inverted: kNone goes through as it is and is matched as
    // "no colour" later.
    expected.color = color == kNone ? kNone : shownColor(color, background);
    ComPtr<IPageFont> font;
    if (SUCCEEDED(run->getFont(&font)) && font) {
        UniqueBstr face;
        font->getFaceName(face.put());
        expected.face = face.get() ? face.get() : L"";
        std::uint32_t size = 0, style = 0, weight = 0;
        font->getSize(&size);
        font->getStyle(&style);
        font->getWeight(&weight);
        // From twips to half points: 200 becomes 20.
        expected.halfPoints = static_cast<int>(size / 10);
        expected.italic = style & 0x1;
        // Either the style bit or a weight of 700 and more makes a run bold.
        expected.bold = (style & 0x1000) || weight >= 700;
    }
    return expected;
}

// Appends the runs and picture formats of one area in reading order. It returns nothing because
// the ASSERT macros can only leave a void function; a failed one ends this area but not the
// caller.
void collectArea(ILineArea* area, std::vector<ExpectedRun>& runs, std::vector<std::string>& pictures)
{
    std::uint32_t lines = 0;
    // An area that is absent, such as a header the page does not have, adds nothing and is no
    // failure.
    if (!area || FAILED(area->getLineCount(&lines)))
        return;
    for (std::uint32_t l = 0; l < lines; ++l) {
        ComPtr<ILine> line;
        std::uint32_t elements = 0;
        // Set anew for each line, so a line that gives no background does not inherit that of the
        // line before.
        COLORREF background = kNone;
        ASSERT_HRESULT_SUCCEEDED(area->getLine(l, &line));
        line->getElementCount(&elements);
        line->getBackgroundColor(&background);
        for (std::uint32_t e = 0; e < elements; ++e) {
            ComPtr<ILineElement> element;
            ASSERT_HRESULT_SUCCEEDED(line->getElement(e, &element));
            std::uint32_t picture = 0, runList = 0, count = 0;
            element->isPicture(&picture);
            if (picture) {
                ComPtr<IPagePicture> pagePicture;
                std::uint32_t type = 0;
                element->getPicture(&pagePicture);
                pagePicture->getPictureType(&type);
                // Bitmaps go as JPEG, enhanced metafiles as PNG, the others as they are.
                static const std::map<std::uint32_t, std::string> kFormats = {
                    {2, "wmetafile8"}, {3, "pngblip"}, {4, "jpegblip"}, {5, "jpegblip"}};
                // at() throws for a type that is not in the table, so a new picture type in a
                // sample cannot pass unnoticed.
                pictures.push_back(kFormats.at(type));
                continue;
            }
            element->hasRunList(&runList);
            bool linked = false;
            ComPtr<IPageObject> object;
            // An element may have no object, and an empty link string counts as no link.
            if (SUCCEEDED(element->getObject(&object)) && object) {
                UniqueBstr link;
                linked = SUCCEEDED(object->getHyperlink(link.put())) && link && SysStringLen(link.get()) > 0;
            }
            ComPtr<ILineElementText> text;
            // Runs hang either directly on the element or on its text. If neither can be had,
            // count stays 0 and the loop below never touches the null text pointer.
            if (runList)
                element->getRunCount(&count);
            else if (SUCCEEDED(element->getText(&text)) && text)
                text->getRunCount(&count);
            for (std::uint32_t r = 0; r < count; ++r) {
                ComPtr<IPageRun> run;
                if (runList)
                    element->getRun(r, &run);
                else
                    text->getRun(r, &run);
                // Starts at 1, so when hasText itself fails, getText decides. Runs without text
                // are left out, which also means every collected run has a first character to look
                // up.
                std::uint32_t hasText = 1;
                UniqueBstr value;
                if (!run || (SUCCEEDED(run->hasText(&hasText)) && !hasText) || FAILED(run->getText(value.put())) ||
                    !value || SysStringLen(value.get()) == 0)
                    continue;
                runs.push_back(expectedRun(run.Get(), value.get(), background, linked));
            }
        }
    }
}

// Header and footer are written with the first page; these samples keep one paper size throughout.
Expected expectedOf(const std::vector<std::string>& pages)
{
    Expected expected;
    ComPtr<IExactModeller2> exact;
    ComPtr<ILineModeller> lines;
    EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_INPROC_SERVER, IID_IExactModeller2,
                                              reinterpret_cast<void**>(exact.GetAddressOf())));
    EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_LineModeller, nullptr, CLSCTX_INPROC_SERVER, IID_ILineModeller,
                                              reinterpret_cast<void**>(lines.GetAddressOf())));
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string bytes = readBytes(pages[p]);
        auto size = static_cast<std::int32_t>(bytes.size());
        EXPECT_HRESULT_SUCCEEDED(exact->loadPageFromMemory(bytes.data(), &size));
        std::uint32_t flags = QPE_PAGE_AREA_FLAGS_ALL;
        EXPECT_HRESULT_SUCCEEDED(lines->buildLineModel(exact.Get(), QPE_BUILD_ALL, &flags));
        // Later pages still build all their areas, but only their bodies are collected.
        if (p == 0) {
            for (const auto& [kind, part] : {std::pair{1u, "header"}, std::pair{2u, "footer"}}) {
                ComPtr<ILineArea> area;
                lines->getArea(kind, &area);
                collectArea(area.Get(), expected.parts[part], expected.pictureFormats);
            }
        }
        ComPtr<ILineArea> body;
        lines->getBodyArea(&body);
        collectArea(body.Get(), expected.parts["body"], expected.pictureFormats);
    }
    return expected;
}

// Drives the library through its exported functions in the order a host uses: initialise, open a
// format, start the job, pass the pages, then end each of these in reverse. Returns the RTF the
// job received, or an empty string if the library cannot be loaded.
std::string exportThroughModule(const std::vector<std::string>& pages)
{
    const HMODULE module = LoadLibraryW(L"rtfexport.dll");
    EXPECT_NE(module, nullptr);
    // EXPECT records the failure but goes on, and ASSERT cannot be used in a function that returns
    // a value.
    if (!module)
        return {};
    const auto find = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
    const auto initialize = reinterpret_cast<PFN_QPEInitializeW>(find("QPEInitializeW"));
    const auto terminate = reinterpret_cast<PFN_QPETerminateW>(find("QPETerminateW"));
    const auto initFormat = reinterpret_cast<PFN_QPEInitExportFormatW>(find("QPEInitExportFormatW"));
    const auto termFormat = reinterpret_cast<PFN_QPETermExportFormatW>(find("QPETermExportFormatW"));
    const auto startJob = reinterpret_cast<PFN_QPEStartJobW>(find("QPEStartJobW"));
    const auto endJob = reinterpret_cast<PFN_QPEEndJobW>(find("QPEEndJobW"));
    const auto processMemPage = reinterpret_cast<PFN_QPEProcessMemPageW>(find("QPEProcessMemPageW"));
    EXPECT_EQ(initialize(0x0900), 0u);
    QPEFormatInitInfo info{};
    info.structSize = sizeof info;
    const QPERTFEditableOptions options{1};
    QPEExportHandle handle = nullptr;
    QPEFileTypeList* fileTypes = nullptr;
    EXPECT_EQ(initFormat(nullptr, &info, 1, &options, &handle, &fileTypes), 0u);
    CapturingJob job;
    EXPECT_EQ(startJob(handle, job.info()), 0u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string bytes = readBytes(pages[p]);
        // Page numbers count from 1, and the third argument is true for the last page only.
        EXPECT_EQ(processMemPage(handle, static_cast<std::uint32_t>(p + 1), p + 1 == pages.size(), bytes.data(),
                                 static_cast<std::uint32_t>(bytes.size())),
                  0u)
            << pages[p];
    }
    EXPECT_EQ(endJob(handle), 0u);
    EXPECT_EQ(termFormat(handle, 0), 0u);
    EXPECT_EQ(terminate(), 0u);
    FreeLibrary(module);
    // The captured bytes belong to the job in this function, so they are still there after the
    // library has been unloaded.
    return job.bytes;
}

class Samples : public testing::TestWithParam<const wchar_t*>
{
protected:
    // Keeps COM initialised for the whole test, both for the modellers that give the expected
    // values and for the export.
    ComInit com;
};

TEST_P(Samples, EveryTextOnceInReadingOrderInItsFormatAndEveryPicture)
{
    const auto pages = pageFiles(GetParam());
    ASSERT_FALSE(pages.empty());
    const Expected expected = expectedOf(pages);
    // Declared outside the macro, whose statement has a scope of its own.
    RtfDocument doc;
    ASSERT_NO_THROW(doc = ParseRtf(exportThroughModule(pages)));

    for (const auto& [part, runs] : expected.parts) {
        // The part's text without the tabs and paragraph marks that place it, with the run of each character. A
        // hyphen may be written as a non-breaking one.
        std::wstring written;
        // One entry for each character of written, so a position in the text leads straight to the
        // run that holds it.
        std::vector<const RtfRun*> runOf;
        for (const auto& run : doc.runs) {
            if (run.part != part)
                continue;
            for (const wchar_t c : run.text) {
                if (c == L'\t' || c == L'\n')
                    continue;
                written += c == L'\u2011' ? L'-' : c;
                runOf.push_back(&run);
            }
        }
        std::wstring wanted;
        for (const auto& run : runs)
            wanted += run.text;
        // Has to hold before the formats are compared: the loop below uses positions in the wanted
        // text as indexes into runOf.
        ASSERT_EQ(written, wanted) << part;

        std::size_t at = 0;
        // The element link whose runs are being checked, the colour its result shows and the one last stated in it.
        int link = -1;
        long long linkShows = 0, stated = 0;
        for (const auto& run : runs) {
            // Looks at the run that holds the first character; the rest of the expected run is
            // covered by the text comparison only.
            const RtfRun& found = *runOf[at];
            at += run.text.size();
            EXPECT_EQ(doc.fonts.at(found.chars.font).name, run.face) << run.text;
            EXPECT_EQ(found.chars.fontSize, run.halfPoints) << run.text;
            EXPECT_EQ(found.chars.bold, run.bold) << run.text;
            EXPECT_EQ(found.chars.italic, run.italic) << run.text;
            // The result of an element's link is underlined and shows the link's colour until a run of it states a
            // colour other than the one in force: for its first run the colour outside the field.
            const long long own = run.color == kNone ? -1 : static_cast<long long>(run.color);
            const long long shown = doc.colorRef(found.chars.color);
            if (run.inElementLink) {
                ASSERT_GE(found.field, 0) << run.text;
                // A different field means a new link: it starts out blue, and the colour in force
                // is the one around the field.
                if (found.field != link) {
                    link = found.field;
                    linkShows = kLinkColor;
                    stated = doc.colorRef(doc.fields.at(link).chars.color);
                }
                // With black outside, a first black run states nothing new and shows blue. A red
                // run after it shows red, and a black one after that differs from the red last
                // stated and shows black.
                if (own != stated)
                    linkShows = stated = own;
                EXPECT_TRUE(found.chars.underline) << run.text;
                EXPECT_EQ(shown, linkShows) << run.text;
            } else {
                EXPECT_EQ(shown, own) << run.text;
            }
        }
    }
    std::vector<std::string> formats;
    for (const auto& picture : doc.pictures)
        formats.push_back(picture.format);
    EXPECT_EQ(formats, expected.pictureFormats);
}

// Each name is a folder below QPE_SAMPLES_DIR. A folder without pages fails the test instead of
// passing with nothing compared.
INSTANTIATE_TEST_SUITE_P(Reports, Samples, testing::Values(L"invoice", L"listing", L"crosstab"));

} // namespace
} // namespace qpe::test
