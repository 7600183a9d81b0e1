#include "interruption.h"

#include <mutex>
#include <windows.h>

namespace qpe::host {
namespace {

std::mutex pathLock;
std::wstring pendingPath;
bool handlerInstalled = false;

BOOL WINAPI onConsoleEvent(DWORD)
{
    const std::scoped_lock lock(pathLock);
    if (!pendingPath.empty())
        DeleteFileW(pendingPath.c_str());
    // The default handling ends the process.
    return FALSE;
}

} // namespace

void removeOnInterruption(const std::wstring& temporaryPath)
{
    const std::scoped_lock lock(pathLock);
    if (!handlerInstalled)
        handlerInstalled = SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    pendingPath = temporaryPath;
}

void forgetOnInterruption() noexcept
{
    const std::scoped_lock lock(pathLock);
    pendingPath.clear();
}

} // namespace qpe::host
