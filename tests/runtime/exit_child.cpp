// Loads the probe and, when the first argument is "busy", has its thread support hold what it holds: thread_local
// objects on two threads and more recursive locks than fit in a table of the module's own. Then it ends the process
// with ExitProcess while a second thread still runs, and writes a line "freed" for every block the probe frees while
// the process ends.

#include "import_patch.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

using NewMutex = void* (*)();
using LockMutex = int (*)(void*);
using ThreadLocals = int (*)();

HANDLE output = nullptr;
volatile bool exiting = false;
void(__cdecl* runtimeFree)(void*) = nullptr;

void __cdecl reportingFree(void* block)
{
    if (exiting && block) {
        DWORD written = 0;
        WriteFile(output, "freed\n", 6, &written, nullptr);
    }
    runtimeFree(block);
}

// More than the module's own table holds.
constexpr int kRecursiveLocks = 40;

} // namespace

int main(int argc, char** argv)
{
    const bool busy = argc > 1 && std::strcmp(argv[1], "busy") == 0;
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    HMODULE probe = LoadLibraryW(L"runtime_probe.dll");
    if (!probe)
        return 2;
    const auto newMutex =
        reinterpret_cast<NewMutex>(reinterpret_cast<void*>(GetProcAddress(probe, "ProbeNewRecursiveMutex")));
    const auto lock = reinterpret_cast<LockMutex>(reinterpret_cast<void*>(GetProcAddress(probe, "ProbeLock")));
    const auto threadLocals =
        reinterpret_cast<ThreadLocals>(reinterpret_cast<void*>(GetProcAddress(probe, "ProbeThreadLocals")));
    if (!newMutex || !lock || !threadLocals)
        return 2;

    if (busy) {
        threadLocals();
        for (int i = 0; i < kRecursiveLocks; ++i)
            if (lock(newMutex()) != 0)
                return 3;
    }
    const HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct Context
    {
        bool busy;
        ThreadLocals threadLocals;
        HANDLE started;
    } context{busy, threadLocals, started};
    CreateThread(
        nullptr, 0,
        [](void* parameter) -> DWORD {
            auto& c = *static_cast<Context*>(parameter);
            if (c.busy)
                c.threadLocals();
            SetEvent(c.started);
            Sleep(INFINITE);
            return 0;
        },
        &context, 0, nullptr);
    WaitForSingleObject(started, INFINITE);

    static qpe::test::ImportPatch patch(probe, "msvcrt.dll", "free", reinterpret_cast<void*>(&reportingFree));
    runtimeFree = reinterpret_cast<void(__cdecl*)(void*)>(patch.original());
    exiting = true;
    ExitProcess(0);
}
