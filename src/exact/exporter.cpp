// The page-exact exporter: options, page range, jobs and pages.

#include "exact/exporter.h"

#include "export/base/options.h"
#include "foundation/guard.h"
#include "foundation/record_fields.h"

#include <qpe/ids.h>

#include <cstring>
#include <new>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

constexpr std::uint32_t kDefaultLocale = 0x400;

} // namespace

QPERTFOptions DefaultRTFOptions()
{
    QPERTFOptions options{};
    options.version = kOptionsVersion;
    return options;
}

Status CreateExactExporter(HMODULE module, HMODULE resourceModule, HWND parentWindow, const QPEFormatInitInfo* initInfo,
                           std::uint16_t interfaceVersion, std::uint32_t hostVersion, RTFBaseExporter** out)
{
    if (!out)
        return Status::badArgument;
    *out =
        new (std::nothrow) CRTFExporter(module, resourceModule, parentWindow, initInfo, interfaceVersion, hostVersion);
    return *out ? Status::ok : Status::outOfMemory;
}

CRTFExporter::CRTFExporter(HMODULE module, HMODULE resourceModule, HWND parentWindow, const QPEFormatInitInfo* initInfo,
                           std::uint16_t interfaceVersion, std::uint32_t hostVersion)
    : RTFBaseExporter(interfaceVersion, hostVersion, initInfo), options(DefaultRTFOptions()),
      resourceModule(resourceModule ? resourceModule : module), module(module), parentWindow(parentWindow),
      pageRangeHonoured(fieldOr(initInfo, &QPEFormatInitInfo::honourPageRange, 0u) != 0)
{}

CRTFExporter::~CRTFExporter()
{
    exactModeller.Reset();
    formatter.reset();
}

Status CRTFExporter::initFormat(const void* formatOptions, DEVMODEW*)
{
    if (pageRangeHonoured) {
        if (!formatOptions && getPromptForOptions()) {
            if (const Status s = RunPageRangeDialog(*this); s != Status::ok)
                return s;
        } else if (const Status s = ApplyRTFOptions(*this, formatOptions); s != Status::ok) {
            return s;
        }
    } else {
        options.exportPageRange = 0;
    }

    com.emplace();
    if (!com->ok()) {
        com.reset();
        return Status::failed;
    }
    if (FAILED(CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_INPROC_SERVER, IID_IExactModeller,
                                reinterpret_cast<void**>(exactModeller.ReleaseAndGetAddressOf()))))
        return Status::badArgument;
    ComPtr<IExactModeller2> modeller2;
    if (SUCCEEDED(exactModeller.As(&modeller2)) && modeller2) {
        hasExactModeller2 = true;
        // The modeller works without it; its answer is not looked at.
        modeller2->initialize(nullptr, getInterfaceVersion(), getHostVersion());
    }

    localeA = fieldOr(getInitInfo(), &QPEFormatInitInfo::localeId, kDefaultLocale);
    localeB = fieldOr(getInitInfo(), &QPEFormatInitInfo::secondLocaleId, kDefaultLocale);
    return makeFormatter();
}

Status CRTFExporter::makeFormatter()
{
    std::uint32_t capacity = 0;
    DefaultBufferSize(&capacity);
    auto fresh = std::unique_ptr<RTFPageFormatter>(new (std::nothrow)
                                                       RTFPageFormatter(getInitInfo(), localeA, localeB, capacity));
    if (!fresh)
        return Status::outOfMemory;
    if (const Status s = fresh->initialize(); s != Status::ok)
        return s;
    fresh->setExactModeller(exactModeller.Get());
    formatter = std::move(fresh);
    firstPagePending = true;
    exporterPageHeight = exporterPageWidth = 0xFFFFFFFF;
    return Status::ok;
}

void CRTFExporter::termFormat() {}

Status CRTFExporter::startJob(const QPEJobInfo* info)
{
    if (!info)
        return Status::badArgument;
    if (!formatter)
        return Status::notAvailable;
    // Each job makes the document that a fresh handle would make.
    if (formatterUsed) {
        if (const Status s = makeFormatter(); s != Status::ok)
            return s;
    }
    formatterUsed = true;
    jobInfo = info;
    setJobInfo(info);
    formatter->setJobInfo(info);
    return Status::ok;
}

Status CRTFExporter::endJob()
{
    if (!formatter)
        return Status::notAvailable;
    return formatter->writeDocument();
}

Status CRTFExporter::processRecord(std::uint16_t, std::uint32_t)
{
    return Status::notSupported;
}

std::uint16_t CRTFExporter::getPageN()
{
    return 7;
}

Status CRTFExporter::pageNeeded(std::uint32_t pageNumber, std::uint32_t* needed)
{
    if (!needed)
        return Status::badArgument;
    *needed = isAllPages() || (pageNumber >= options.firstPageNo &&
                               (pageNumber <= options.lastPageNo || options.lastPageNo == 0))
                  ? 1
                  : 0;
    return Status::ok;
}

std::uint16_t CRTFExporter::getNPageRanges()
{
    return isAllPages() ? 0 : 1;
}

Status CRTFExporter::getNthPageRange(std::uint16_t, std::uint32_t* firstPage, std::uint32_t* lastPage)
{
    return getPageRange(firstPage, lastPage);
}

Status CRTFExporter::processPage(std::uint32_t, std::uint32_t, const wchar_t* pageFile)
{
    if (!pageFile || !exactModeller || !formatter)
        return Status::badArgument;
    UniqueBstr path(SysAllocString(pageFile));
    if (!path)
        return Status::outOfMemory;
    if (FAILED(exactModeller->loadPageFile(path.get())))
        return Status::failed;
    return formatLoadedPage();
}

Status CRTFExporter::processMemPage(std::uint32_t, std::uint32_t, const void* pageData, std::uint32_t pageSize)
{
    if (!pageData || !exactModeller || !formatter)
        return Status::badArgument;
    auto size = static_cast<std::int32_t>(pageSize);
    if (FAILED(exactModeller->loadPageFromMemory(pageData, &size)))
        return Status::failed;
    formatter->setExactModeller(exactModeller.Get());
    return formatLoadedPage();
}

Status CRTFExporter::formatLoadedPage()
{
    const bool first = firstPagePending;
    if (first) {
        if (const Status s = SetupFirstPage(*this); s != Status::ok)
            return s;
    }
    const Status s = formatter->formatPage(first);
    firstPagePending = false;
    return s;
}

const wchar_t* CRTFExporter::getErrorText()
{
    return nullptr;
}

Status CRTFExporter::encodeFormatOptions(void** outOptions, std::uint16_t* outSize)
{
    if (!outOptions || !outSize)
        return Status::badArgument;
    options.version = kOptionsVersion;
    *outOptions = &options;
    *outSize = sizeof options;
    return Status::ok;
}

Status CRTFExporter::decodeFormatOptions(void** outOptions)
{
    if (!outOptions)
        return Status::badArgument;
    OptionsBlock copy = NewOptionsBlock();
    if (!copy)
        return Status::outOfMemory;
    std::memcpy(copy.get(), &options, sizeof options);
    *outOptions = copy.release();
    return Status::ok;
}

Status CRTFExporter::notAvailable()
{
    return Status::notAvailable;
}

void CRTFExporter::setAllPages(bool allPages)
{
    options.exportPageRange = allPages ? 0 : 1;
}

void CRTFExporter::setPageRange(std::uint32_t firstPage, std::uint32_t lastPage)
{
    options.firstPageNo = firstPage;
    options.lastPageNo = lastPage;
}

bool CRTFExporter::isAllPages() const
{
    return options.exportPageRange == 0;
}

Status CRTFExporter::getPageRange(std::uint32_t* firstPage, std::uint32_t* lastPage)
{
    if (isAllPages())
        return Status::notAvailable;
    if (!firstPage || !lastPage)
        return Status::badArgument;
    if (options.firstPageNo == 0)
        options.firstPageNo = 1;
    *firstPage = options.firstPageNo;
    *lastPage = options.lastPageNo;
    return Status::ok;
}

Status ApplyRTFOptions(CRTFExporter& exporter, const void* record)
{
    if (!record)
        return Status::ok;
    // The version is lowered in the host's own record, so the record must be writable as well as whole.
    if (!IsAccessibleRecord(record, sizeof(QPERTFOptions), false) ||
        !NormalizeRTFOptionsVersion(static_cast<std::uint16_t*>(const_cast<void*>(record))))
        return Status::badArgument;
    QPERTFOptions copy;
    std::memcpy(&copy, record, sizeof copy);
    exporter.setAllPages(copy.exportPageRange == 0);
    exporter.setPageRange(copy.firstPageNo, copy.lastPageNo);
    return Status::ok;
}

Status SetupFirstPage(CRTFExporter& exporter)
{
    if (!exporter.firstPagePending)
        return Status::ok;
    if (!exporter.exactModeller || !exporter.formatter)
        return Status::badArgument;
    ComPtr<IPageInfo> info;
    if (FAILED(exporter.exactModeller->getPageInfo(&info)) || !info)
        return Status::notAvailable;
    std::int32_t width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0;
    if (FAILED(info->getPageSize(&width, &height)) || FAILED(info->getMargins(&left, &top, &right, &bottom)))
        return Status::notAvailable;
    exporter.exporterPageWidth = static_cast<std::uint32_t>(width);
    exporter.exporterPageHeight = static_cast<std::uint32_t>(height);
    exporter.formatter->setDocumentPageSize(static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(width));
    exporter.formatter->setDocumentMargins(static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(right),
                                           static_cast<std::uint32_t>(top), static_cast<std::uint32_t>(bottom));
    return Status::ok;
}

} // namespace qpe
