// The module's entry function.

#include "export/module.h"
#include "foundation/logger.h"

#include <qpe/exports.h>

namespace {

// Each attempt is made once at process attach; the ini file is tried only when the environment
// variable call returns false.
void configureLogger()
{
    if (!qpe::InitLoggerFromEnv(L"RTF_LOG_INI"))
        qpe::InitLoggerFromIni(L"rtf_log.ini");
}

} // namespace
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        // initializeModule later passes this handle to RMInitResMgrSession, so it is stored before
        // any export can be called.
        qpe::setModuleInstance(instance);
        configureLogger();
        InitPerThread();
        break;
    case DLL_THREAD_ATTACH:
        InitPerThread();
        break;
    case DLL_THREAD_DETACH:
        UninitPerThread();
        break;
    case DLL_PROCESS_DETACH:
        UninitPerThread();
        qpe::ShutdownLoggers();
        break;
    default:
        break;
    }
    // configureLogger returns nothing, so the load succeeds even when neither source sets up a
    // logger.
    return TRUE;
}
