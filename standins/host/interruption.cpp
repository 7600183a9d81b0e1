#include "interruption.h"

#include <atomic>
#include <windows.h>

namespace qpe::host {
namespace {

std::atomic<bool> stopAsked{false};

BOOL WINAPI onConsoleEvent(DWORD event)
{
    const bool again = stopAsked.exchange(true);
    // A second interruption, and the end of the session, get the default handling: the process ends.
    return !again && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT);
}

} // namespace

void listenForInterruption() noexcept
{
    stopAsked = false;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void interrupt() noexcept
{
    stopAsked = true;
}

bool interrupted() noexcept
{
    return stopAsked;
}

} // namespace qpe::host
