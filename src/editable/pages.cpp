// One page of the editable format: loaded into the exact modeller, grouped into lines, started with its page
// set-up and break, then its header and footer (when they must be written again) and its body.

#include "editable/exporter.h"

#include "foundation/record_fields.h"

#include <qpe/ids.h>

#include <algorithm>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

constexpr std::uint32_t kBuildAll = QPE_BUILD_ALL;
constexpr std::uint32_t kBuildBody = QPE_BUILD_BODY;
constexpr std::uint32_t kHeaderOrFooterFlags = QPE_PAGE_AREA_FLAG(1) | QPE_PAGE_AREA_FLAG(2);

// The page-area flags of the loaded page: one bit for each area kind 1 to 4 that it has.
std::uint32_t pageAreaFlagsOf(IExactModeller2* modeller)
{
    std::uint32_t flags = 0;
    ComPtr<IPageContents> contents;
    std::uint32_t count = 0;
    // A page whose contents cannot be read counts as having no areas.
    if (FAILED(modeller->getPageContents(&contents)) || !contents || FAILED(contents->getAreaCount(&count)))
        return 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        ComPtr<IPageArea> area;
        std::uint32_t kind = 0;
        if (SUCCEEDED(contents->getArea(i, &area)) && area && SUCCEEDED(area->getAreaKind(&kind)) && kind >= 1 &&
            kind <= 4)
            flags |= QPE_PAGE_AREA_FLAG(kind);
    }
    return flags;
}

// A DEVMODE holds a meaningful orientation just when dmFields names it, so the flag is tested
// first. Without a device mode, or without the flag, the page is taken as portrait.
bool isLandscape(const QPEFormatInitInfo* info)
{
    const DEVMODEW* devMode = fieldOr(info, &QPEFormatInitInfo::devMode, nullptr);
    return devMode && (devMode->dmFields & DM_ORIENTATION) && devMode->dmOrientation == DMORIENT_LANDSCAPE;
}

} // namespace

// Wraps calls that write to the document and passes their result through unchanged. A write fault
// is remembered in page.bodyLost, which endJob reads: the job then fails at its end even if later
// pages succeed. Writing to the document without it would let lost bytes go unreported there.
WinError RTFEditableExporter::noted(WinError e)
{
    if (e == WinError::writeFault)
        page.bodyLost = true;
    return e;
}

// The caller's setup is replaced in one step at the end, so on failure it keeps its old value.
WinError RTFEditableExporter::readPageSetup(CRTFPageSetupInfo& setup)
{
    ComPtr<IPageInfo> info;
    if (const HRESULT hr = job.exactModeller->getPageInfo(&info); FAILED(hr))
        return FromHresult(hr);
    if (!info)
        return WinError::invalidParameter;
    std::int32_t width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0;
    if (const HRESULT hr = info->getPageSize(&width, &height); FAILED(hr))
        return FromHresult(hr);
    if (const HRESULT hr = info->getMargins(&left, &top, &right, &bottom); FAILED(hr))
        return FromHresult(hr);
    // A negative length becomes 0. Cast straight to unsigned, -1 would turn into
    // 18446744073709551615.
    const auto twips = [](std::int32_t v) { return static_cast<std::uint64_t>(v < 0 ? 0 : v); };
    // The order differs from getMargins: that gives left, top, right, bottom, while this
    // constructor takes left, right, top, bottom.
    setup = CRTFPageSetupInfo(twips(width), twips(height), twips(left), twips(right), twips(top), twips(bottom),
                              isLandscape(getInitInfo()));
    return WinError::ok;
}

// Takes a page from the host's memory through both modellers into the document. The exact modeller
// has to be loaded first, because the area flags, the page set-up and the line model are all read
// from it. startJob must have created both modellers; without them the page fails before anything
// is written.
Status RTFEditableExporter::processMemPage(std::uint32_t, std::uint32_t, const void* pageData, std::uint32_t pageSize)
{
    if (!job.lineModeller || !job.exactModeller)
        return recordStatus(Status::failed);
    debug.beginRawTextPage();
    auto size = static_cast<std::int32_t>(pageSize);
    if (FAILED(job.exactModeller->loadPageFromMemory(pageData, &size)))
        return recordStatus(Status::failed);
    // The modeller's count of the bytes the page took, but never more than the host's block.
    debug.dumpEpfPage(pageData, size < 0 ? 0 : std::min(static_cast<std::uint32_t>(size), pageSize),
                      page.pagesProcessed + 1);

    page.pageAreaFlags = pageAreaFlagsOf(job.exactModeller.Get());
    bool rebuild = false;
    // Headers and footers are written again in two cases: on the first page that has any, and on a
    // later page whose set-up differs from the section's. If page 1 has none and page 3 is the
    // first with a header, page 3 is the one that triggers it. Other pages build the body alone.
    if (!page.headerFooterSeen && (page.pageAreaFlags & kHeaderOrFooterFlags)) {
        page.headerFooterSeen = true;
        rebuild = true;
    } else if (page.pagesProcessed > 0) {
        CRTFPageSetupInfo setup;
        // A set-up that cannot be read does not ask for a rebuild.
        rebuild = readPageSetup(setup) == WinError::ok && !setup.isEqual(document.getSectionPageSetup());
    }
    const bool withHeaderFooter = page.pagesProcessed == 0 || rebuild;
    if (FAILED(job.lineModeller->buildLineModel(job.exactModeller.Get(), withHeaderFooter ? kBuildAll : kBuildBody,
                                                &page.pageAreaFlags)))
        return recordStatus(Status::failed);
    // A page without areas succeeds but writes nothing and is not counted. If it was the first,
    // the next page is still treated as the first and sets the document's page set-up.
    if (page.pageAreaFlags == 0)
        return recordStatus(Status::ok);

    // The header and footer stand before the body because RTF expects them at the start of a
    // section, ahead of its text. The list is filled anew for each page that gets this far.
    page.areaCount = 0;
    if (withHeaderFooter)
        page.areaCodes[page.areaCount++] = AreaCode::headerFooter;
    page.areaCodes[page.areaCount++] = AreaCode::body;
    // The chain stops at the first failure, so no area is written for a page that could not be
    // started.
    if (startPage() != WinError::ok || writeAreas() != WinError::ok ||
        noted(document.writeParagraphMark()) != WinError::ok)
        return recordStatus(Status::failed);

    // Counted after the page is complete, so a page that failed does not use up a number. The dump
    // above had to add 1 to get the same number.
    ++page.pagesProcessed;
    debug.endRawTextPage(page.pagesProcessed);
    if (CQPLogger* logger = getLogger())
        logger->writeLineF(L"Processed Page %i", static_cast<int>(page.pagesProcessed));
    return recordStatus(Status::ok);
}

// The first page sets the document's set-up. A later page with another size, margins or
// orientation needs a new section, since in RTF these belong to a section. Otherwise the page
// begins with a page break, or with a plain new paragraph when breaks are switched off and pages
// run on.
WinError RTFEditableExporter::startPage()
{
    CRTFPageSetupInfo setup;
    readPageSetup(setup);
    WinError e = WinError::ok;
    if (page.pagesProcessed == 0)
        e = document.setPageSetup(setup);
    else if (!setup.isEqual(document.getSectionPageSetup()))
        e = document.newSection(setup);
    else if (options.exportPageBreaks)
        e = document.pageBreak();
    else
        e = document.newParagraph();
    if (noted(e) != WinError::ok) {
        page.suppressParagraphMark = false;
        return e;
    }
    page.currentPageSetup = setup;
    // Whichever way the page was started, its first line uses the paragraph that is already open
    // and writes no mark of its own.
    page.suppressParagraphMark = true;
    return WinError::ok;
}

// currentAreaCode is set while an area is written because beginLineParagraph reads it to choose
// styles for headers and footers. It goes back to none also after a failure.
WinError RTFEditableExporter::writeAreas()
{
    WinError e = WinError::ok;
    for (std::size_t i = 0; i < page.areaCount && e == WinError::ok; ++i) {
        page.currentAreaCode = page.areaCodes[i];
        e = page.currentAreaCode == AreaCode::headerFooter ? writeHeaderFooter() : writeBody();
    }
    page.currentAreaCode = AreaCode::none;
    return e;
}

// The test on the pointer covers both a failed call and an area the page does not have. Such an
// area is no error and leaves height at its earlier value.
WinError RTFEditableExporter::writeHeaderOrFooter(std::uint32_t kind, std::uint32_t& height)
{
    ComPtr<ILineArea> area;
    job.lineModeller->getArea(kind, &area);
    if (!area)
        return WinError::ok;
    const bool header = kind == QPE_LINE_AREA_HEADER;
    return guardedWinNoMemoryPassedOn([&] {
        check(noted(header ? document.beginHeader() : document.beginFooter()));
        // The group begins with a paragraph of its own, so its first line must not write a mark.
        page.suppressParagraphMark = true;
        AreaStats stats;
        const WinError written = writeArea(area.Get(), &stats);
        // The group is closed also when its lines failed, so that the document stays well formed.
        const WinError ended = noted(header ? document.endHeader() : document.endFooter());
        check(written);
        check(ended);
        height = static_cast<std::uint32_t>(stats.totalHeight);
    });
}

WinError RTFEditableExporter::writeHeaderFooter()
{
    // startPage left this flag set for the first line of the body, but the lines of the header and
    // footer use it up. Without restoring it, the body would start with an empty paragraph.
    const bool saved = page.suppressParagraphMark;
    WinError e = writeHeaderOrFooter(QPE_LINE_AREA_HEADER, page.headerHeight);
    if (e == WinError::ok)
        e = writeHeaderOrFooter(QPE_LINE_AREA_FOOTER, page.footerHeight);
    page.suppressParagraphMark = saved;
    return e;
}

// A limit on blank lines is worked out just when pages are kept apart and blank lines may be
// dropped. writeHeaderFooter has to run first on a page that has both, since its heights go into
// the sum.
WinError RTFEditableExporter::writeBody()
{
    ComPtr<ILineArea> area;
    if (const HRESULT hr = job.lineModeller->getBodyArea(&area); FAILED(hr))
        return FromHresult(hr);
    AreaStats stats;
    if (options.exportPageBreaks && eliminateBlankLines) {
        const CRTFPageSetupInfo& section = document.getSectionPageSetup();
        // A page 15840 high with margins of 1440 above and below, a header of 720 and a footer of
        // 360 leaves 11880, less pageHeightErrorFactor. The casts keep the subtraction signed;
        // unsigned, a result below 0 would wrap to a huge height.
        stats.availableHeight =
            static_cast<std::int32_t>(section.getHeight()) - static_cast<std::int32_t>(page.headerHeight) -
            static_cast<std::int32_t>(page.footerHeight) - static_cast<std::int32_t>(section.getTopMargin()) -
            static_cast<std::int32_t>(section.getBottomMargin()) - pageHeightErrorFactor;
    }
    return writeArea(area.Get(), &stats);
}

} // namespace qpe
