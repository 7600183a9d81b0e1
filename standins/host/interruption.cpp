#include "interruption.h"

#include "console.h"

#include <mutex>
#include <windows.h>

namespace qpe::host {
namespace {

std::mutex pendingLock;
std::wstring pendingPath;
std::wstring pendingDestination;
bool handlerInstalled = false;

BOOL WINAPI onConsoleEvent(DWORD)
{
    const std::scoped_lock lock(pendingLock);
    if (!pendingPath.empty()) {
        DeleteFileW(pendingPath.c_str());
        writeText(GetStdHandle(STD_ERROR_HANDLE),
                  L"\nrtfhost: " + pendingDestination + L": interrupted; left as it was\n");
    }
    // The default handling ends the process.
    return FALSE;
}

} // namespace

void removeOnInterruption(const std::wstring& temporaryPath, const std::wstring& destination)
{
    const std::scoped_lock lock(pendingLock);
    if (!handlerInstalled)
        handlerInstalled = SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    pendingPath = temporaryPath;
    pendingDestination = destination;
}

void forgetOnInterruption() noexcept
{
    const std::scoped_lock lock(pendingLock);
    pendingPath.clear();
}

} // namespace qpe::host
