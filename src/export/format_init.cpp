// Format initialisation: a format index becomes an export handle, which is the format's exporter.

#include "export/boundary.h"
#include "export/factories.h"
#include "export/format_table.h"
#include "export/module.h"
#include "foundation/guard.h"
#include "foundation/logger.h"
#include "foundation/record_fields.h"
#include "resources/resource_ids.h"

#include <memory>
#include <objbase.h>
#include <qpe/exports.h>
#include <qpe/probe.h>
#include <wrl/client.h>

// urlmon.h, which the COM headers pull in, maps this name to a function of its own.
#undef IsLoggingEnabled

namespace qpe {

namespace {

constexpr wchar_t kRtfPattern[] = L"*.rtf";
constexpr wchar_t kRtfExtension[] = L"rtf";

struct ExporterDeleter
{
    void operator()(RTFBaseExporter* exporter) const noexcept { delete exporter; }
};
using ExporterOwner = std::unique_ptr<RTFBaseExporter, ExporterDeleter>;

// Only whether the component can be created counts.
bool capabilityProbeAvailable()
{
    Microsoft::WRL::ComPtr<ICapabilityProbe> probe;
    return SUCCEEDED(CoCreateInstance(CLSID_CapabilityProbe, nullptr, CLSCTX_ALL, IID_ICapabilityProbe,
                                      reinterpret_cast<void**>(probe.GetAddressOf())));
}

// Missing strings leave the list empty.
Status BuildFileTypeList(FileTypeList& list, std::uint32_t locale)
{
    wchar_t title[kLoadCapacity] = {};
    wchar_t filterName[kLoadCapacity] = {};
    const RMSession session = resourceSession();
    if (!RMLoadString(session, LanguageOfLocale(locale), IDS_FILE_DIALOG_TITLE, title, kLoadCapacity) ||
        !RMLoadString(session, LanguageOfLocale(locale), IDS_FILE_FILTER_NAME, filterName, kLoadCapacity))
        return Status::notAvailable;
    list.fill(0, kRtfPattern, kRtfExtension, title, filterName);
    return Status::ok;
}

Status initExportFormat(HWND parentWindow, const QPEFormatInitInfo* initInfo, std::int32_t formatIndex,
                        const void* formatOptions, QPEExportHandle* outHandle, QPEFileTypeList** outFileTypes)
{
    if (!outHandle)
        return Status::badArgument;
    *outHandle = nullptr;
    if (!initInfo || !outFileTypes || (formatIndex != 0 && formatIndex != 1))
        return Status::badArgument;
    const FormatBinding* binding = formatBinding(formatIndex);
    if (!binding)
        return Status::notAvailable;
    const bool editable = formatIndex == 1;

    const std::uint32_t locale = fieldOr(initInfo, &QPEFormatInitInfo::localeId, kDefaultLocale);
    const HMODULE resourceModule = RMGetResDLLInstance(resourceSession(), LanguageOfLocale(locale));
    RTFBaseExporter* created = nullptr;
    if (const Status status = binding->create(moduleInstance(), resourceModule, parentWindow, initInfo,
                                              kComponentInterfaceVersion, hostVersion(), &created);
        !succeeded(status))
        return status;
    ExporterOwner exporter(required(created, Status::outOfMemory));

    // A record too short to hold the prompt flag prompts exactly when no options record is given.
    const bool prompt = covers(initInfo, &QPEFormatInitInfo::promptForOptions) ? initInfo->promptForOptions != 0
                                                                               : formatOptions == nullptr;
    exporter->setPromptForOptions(prompt);
    DEVMODEW* devMode = fieldOr(initInfo, &QPEFormatInitInfo::devMode, nullptr);
    if (const Status status = binding->initialize(*exporter, formatOptions, devMode, initInfo); !succeeded(status))
        return status;

    try {
        const bool probed = capabilityProbeAvailable();
        auto fileTypes = std::make_unique<FileTypeList>();
        (void)BuildFileTypeList(*fileTypes, locale);
        *outFileTypes = fileTypes->get();
        exporter->setFileTypeList(std::move(fileTypes));

        if (editable) {
            if (probed)
                RaiseEditableCapabilities(kEditableProbeCapabilities);
            MarkEditableInitialised();
            if (binding->readSettings)
                binding->readSettings(*exporter);
            if (IsLoggingEnabled())
                exporter->setLogger(GetThreadLogger());
        } else if (probed) {
            RaiseExactCapabilities(kExactProbeCapabilities);
        }
    } catch (...) {
        // A ready exporter is always ended before it goes, and its list with it.
        *outFileTypes = nullptr;
        exporter->termFormat();
        throw;
    }
    *outHandle = reinterpret_cast<QPEExportHandle>(exporter.release());
    return Status::ok;
}

} // namespace

} // namespace qpe

extern "C" {

uint32_t QPEInitExportFormatW(HWND parentWindow, const QPEFormatInitInfo* initInfo, int32_t formatIndex,
                              const void* formatOptions, QPEExportHandle* outHandle, QPEFileTypeList** outFileTypes)
{
    return qpe::exportStatus([&] {
        return qpe::initExportFormat(parentWindow, initInfo, formatIndex, formatOptions, outHandle, outFileTypes);
    });
}

uint32_t QPETermExportFormatW(QPEExportHandle handle, uint32_t /*unused*/)
{
    return qpe::exportStatus([&] {
        if (!handle)
            return qpe::Status::ok;
        // The export that exists to end a handle: the exporter goes here, with its file-type list.
        qpe::ExporterOwner exporter(reinterpret_cast<qpe::RTFBaseExporter*>(handle));
        exporter->termFormat();
        exporter.reset();
        qpe::ReleaseThreadLogger();
        return qpe::Status::ok;
    });
}

} // extern "C"
