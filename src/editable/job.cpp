// A job of the editable format: the outside components and the document's body file from job start to job end,
// then the whole document to the host.

#include "editable/exporter.h"
#include "editable/settings.h"

#include "foundation/guard.h"
#include "foundation/record_fields.h"
#include "foundation/settings.h"
#include "foundation/tempfile.h"
#include "rtfdoc/job_writer.h"

#include <qpe/ids.h>

#include <array>

namespace qpe {

namespace {

constexpr std::array<std::uint32_t, QPE_LINE_MODEL_SETTING_COUNT> kLineModelSettings = {1, 0,   1,  1, 0, 0, 1,
                                                                                        1, 100, 40, 0, 0, 0, 0};

// The host's level 0 to 3 is the modeller's 1 to 4; anything else leaves the modeller its default.
std::uint32_t lineModelLevel(const QPEFormatInitInfo* info)
{
    const std::uint16_t level = fieldOr(info, &QPEFormatInitInfo::lineModelLevel, std::uint16_t{0});
    return level <= 3 ? level + 1u : 0u;
}

} // namespace

// A failed start lets go of all that it made: the components, COM, the debug outputs and the body file.
Status RTFEditableExporter::failJobStart(const wchar_t* logLine, Status status)
{
    job.release();
    debug.closeDebugOutputs();
    document.close();
    if (logLine)
        if (CQPLogger* logger = getLogger())
            guardedNoMemoryFails([&] { logger->writeLine(logLine); });
    return recordStatus(status);
}

void RTFEditableExporter::resetPageState()
{
    page = EditablePageState();
    textProcessor.setLineBackground(kNoColor);
}

Status RTFEditableExporter::startJob(const QPEJobInfo* jobInfo)
{
    setJobInfo(jobInfo);
    // A job that was never ended leaves its components and its COM initialisation to this one's start.
    job.release();
    debug.closeDebugOutputs();
    document.close();

    job.com.emplace();
    if (!job.com->ok()) {
        job.com.reset();
        return recordStatus(Status::failed);
    }
    resetPageState();

    if (FAILED(CoCreateInstance(CLSID_LineModeller, nullptr, CLSCTX_INPROC_SERVER, IID_ILineModeller,
                                reinterpret_cast<void**>(job.lineModeller.ReleaseAndGetAddressOf()))) ||
        !job.lineModeller)
        return failJobStart(L"ERROR!!! RTFEditableExporter::startJob() Could not create line modeller");
    if (FAILED(CoCreateInstance(CLSID_ExactModeller, nullptr, CLSCTX_INPROC_SERVER, IID_IExactModeller2,
                                reinterpret_cast<void**>(job.exactModeller.ReleaseAndGetAddressOf()))) ||
        !job.exactModeller)
        return failJobStart(L"ERROR!!! RTFEditableExporter::startJob() Could not create exact modeller");
    if (FAILED(job.exactModeller->initialize(nullptr, getInterfaceVersion(), getHostVersion())))
        return failJobStart(nullptr);
    std::uint32_t level = lineModelLevel(getInitInfo());
    if (FAILED(job.lineModeller->configure(kLineModelSettings.data(), &level)))
        return failJobStart(nullptr);

    if (guardedNoMemoryOutOfMemory([&] { job.tempDirectory = TemporaryFolder(); }) != Status::ok)
        return failJobStart(nullptr, Status::outOfMemory);
    // Memory that the document or the settings cannot have fails the start like any other failure of theirs.
    const Status opened = guardedNoMemoryFails([&] {
        if (document.open(job.tempDirectory.c_str()) != WinError::ok)
            fail(Status::failed);
        CWin32RegistryLocation settings(HKEY_LOCAL_MACHINE, kEditableSettingsKey, KEY_READ);
        if (settings.open() == WinError::ok) {
            DWORD value = 0;
            if (settings.getDWORD(L"DoNotBalanceSBCSAndDBCS", &value) == WinError::ok)
                document.setDoNotBalanceSBCSAndDBCS(value == 1);
            settings.close();
        }
        debug.readDebugSettings();
    });
    if (opened != Status::ok)
        return failJobStart(nullptr);
    return recordStatus(Status::ok);
}

Status RTFEditableExporter::endJob()
{
    job.release();
    debug.closeDebugOutputs();
    // Whatever fails, memory included, fails the end, and the job's body file goes with the document.
    const Status written = guardedNoMemoryFails([&] {
        if (!document.isOpen() || document.prepare() != WinError::ok)
            fail(Status::failed);
        JobInfoRTFWriter writer;
        if (writer.attach(const_cast<QPEJobInfo*>(getJobInfo())) != WinError::ok)
            fail(Status::failed);
        const WinError copied = document.write(&writer);
        writer.detach();
        if (copied != WinError::ok)
            fail(Status::failed);
    });
    document.close();
    // A page that lost bytes of the body leaves a document that is not the report.
    return recordStatus(written != Status::ok || page.bodyLost ? Status::failed : Status::ok);
}

} // namespace qpe
