// The exports that bracket the host's work with the module.

#include "export/boundary.h"
#include "export/module.h"

#include <qpe/exports.h>

namespace {
constexpr std::uint16_t kModuleVersion = 0x0800;
} // namespace

extern "C" {

uint32_t QPEInitializeW(uint32_t hostVersion)
{
    // Both forms share one count, so each successful call of either needs one matching
    // termination, of either form.
    return qpe::exportStatus([&] { return qpe::initializeModule(hostVersion, qpe::CharForm::wide); });
}

uint32_t QPEInitialize(uint32_t hostVersion)
{
    return qpe::exportStatus([&] { return qpe::initializeModule(hostVersion, qpe::CharForm::narrow); });
}

uint32_t QPETerminateW(void)
{
    return qpe::exportStatus([] {
        qpe::terminateModule();
        // terminateModule reports nothing, so a surplus termination also answers ok.
        return qpe::Status::ok;
    });
}

uint32_t QPETerminate(void)
{
    return qpe::exportStatus([] {
        qpe::terminateModule();
        return qpe::Status::ok;
    });
}

uint16_t QPEGetVersionW(void)
{
    return kModuleVersion;
}

uint16_t QPEGetVersion(void)
{
    return QPEGetVersionW();
}

// The module keeps no per-thread state.
uint32_t InitPerThread(void)
{
    // DllMain calls this at process and thread attach and ignores the result, so the value matters
    // only to outside callers.
    return 1;
}
uint32_t InitPerThreadW(void)
{
    return 1;
}
uint32_t UninitPerThread(void)
{
    // DllMain calls this for both detach reasons, so anything added here would run during
    // unloading too.
    return 1;
}
uint32_t UninitPerThreadW(void)
{
    return 1;
}
uint32_t IsThreadSafe(void)
{
    return 1;
}
uint32_t IsThreadSafeW(void)
{
    return 1;
}

} // extern "C"
