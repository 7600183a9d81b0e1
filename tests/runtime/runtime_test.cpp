// The DLLs' thread support, driven through a probe DLL that links it: recursive locks beyond any fixed number,
// thread_local objects that each thread gets fresh and aligned, the last error kept across them, and a process end
// that leaves the memory to the system.

#include "foundation/owners.h"
#include "import_patch.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace qpe::test {
namespace {

class Probe
{
public:
    static Probe& get()
    {
        static Probe probe;
        return probe;
    }

    template <typename Function>
    Function find(const char* name) const
    {
        const auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    HMODULE handle() const { return module_; }

private:
    Probe() : module_(LoadLibraryW(L"runtime_probe.dll")) {}
    HMODULE module_;
};

using NewMutex = void* (*)();
using MutexCall = void (*)(void*);
using LockMutex = int (*)(void*);
using ThreadLocals = int (*)();
using LastErrorAfter = DWORD (*)(DWORD);

// A DLL's runtime never destroys what its recursive locks hold, so every one ever locked counts.
TEST(RecursiveLocks, AnyNumberLockAndNestAndExcludeOtherThreads)
{
    const auto newMutex = Probe::get().find<NewMutex>("ProbeNewRecursiveMutex");
    const auto deleteMutex = Probe::get().find<MutexCall>("ProbeDeleteRecursiveMutex");
    const auto lock = Probe::get().find<LockMutex>("ProbeLock");
    const auto unlock = Probe::get().find<MutexCall>("ProbeUnlock");
    ASSERT_TRUE(newMutex && deleteMutex && lock && unlock);

    constexpr int kMutexes = 200;
    std::vector<void*> mutexes;
    for (int i = 0; i < kMutexes; ++i) {
        mutexes.push_back(newMutex());
        ASSERT_NE(mutexes.back(), nullptr);
        ASSERT_EQ(lock(mutexes.back()), 0) << "mutex " << i;
        ASSERT_EQ(lock(mutexes.back()), 0) << "mutex " << i << ", nested";
    }
    // Held twice by this thread: another thread waits until both are given back.
    void* const last = mutexes.back();
    LONG entered = 0;
    std::thread other([&] {
        lock(last);
        InterlockedExchange(&entered, 1);
        unlock(last);
    });
    Sleep(50);
    unlock(last);
    Sleep(50);
    EXPECT_EQ(InterlockedCompareExchange(&entered, 0, 0), 0);
    unlock(last);
    other.join();
    EXPECT_EQ(entered, 1);

    for (void* mutex : mutexes) {
        if (mutex != last)
            unlock(mutex), unlock(mutex);
        deleteMutex(mutex);
    }
}

void* __cdecl NoMemory(std::size_t, std::size_t)
{
    return nullptr;
}

// Without memory for another table, a new recursive lock fails to lock with "out of memory", and once memory is back
// it locks.
TEST(RecursiveLocks, WithoutMemoryForAnEntryALockAnswersOutOfMemory)
{
    const auto newMutex = Probe::get().find<NewMutex>("ProbeNewRecursiveMutex");
    const auto lock = Probe::get().find<LockMutex>("ProbeLock");
    const auto unlock = Probe::get().find<MutexCall>("ProbeUnlock");
    ASSERT_TRUE(newMutex && lock && unlock);
    // Each table holds 32 entries, and the mutexes made here are never destroyed, so within 100 a table runs full.
    constexpr int kMutexes = 100;
    std::vector<int> results;
    {
        const ImportPatch noMemory(Probe::get().handle(), "msvcrt.dll", "calloc", reinterpret_cast<void*>(&NoMemory));
        for (int i = 0; i < kMutexes; ++i) {
            void* mutex = newMutex();
            ASSERT_NE(mutex, nullptr);
            results.push_back(lock(mutex));
            if (results.back() == 0)
                unlock(mutex);
        }
    }
    EXPECT_EQ(results.front(), 0);
    EXPECT_EQ(results.back(), ENOMEM);
    void* mutex = newMutex();
    EXPECT_EQ(lock(mutex), 0);
    unlock(mutex);
}

TEST(ThreadLocalObjects, EachThreadStartsFromTheInitialValueAligned)
{
    const auto probe = Probe::get().find<ThreadLocals>("ProbeThreadLocals");
    ASSERT_NE(probe, nullptr);
    constexpr int kFresh = 0;
    constexpr int kMarked = 1;
    std::array<std::pair<int, int>, 4> seen{};
    std::vector<std::thread> threads;
    for (auto& s : seen)
        threads.emplace_back([&s, probe] { s = {probe(), probe()}; });
    for (auto& thread : threads)
        thread.join();
    for (const auto& s : seen)
        EXPECT_EQ(s, std::make_pair(kFresh, kMarked));
}

// The host reads its last error after calls of its own; the module's thread support never changes it.
TEST(ThreadLocalObjects, TheLastErrorStaysAcrossThemAndAcrossTheEndOfACatch)
{
    const auto afterThreadLocal = Probe::get().find<LastErrorAfter>("ProbeLastErrorAfterThreadLocal");
    const auto afterCatch = Probe::get().find<LastErrorAfter>("ProbeLastErrorAfterCatch");
    ASSERT_TRUE(afterThreadLocal && afterCatch);
    constexpr DWORD kError = ERROR_FILE_EXISTS;
    // On a new thread the first use of each is the one that sets up the thread's storage.
    std::thread([&] {
        EXPECT_EQ(afterCatch(kError), kError);
        EXPECT_EQ(afterCatch(kError), kError);
        EXPECT_EQ(afterThreadLocal(kError), kError);
        EXPECT_EQ(afterThreadLocal(kError), kError);
    }).join();
}

std::string RunExitChild(const wchar_t* mode)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    const UniqueHandle reader(readEnd);
    UniqueHandle writer(writeEnd);
    SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writer.get();
    startup.hStdError = writer.get();
    std::wstring command = std::wstring(L"runtime_exit_child.exe ") + mode;
    PROCESS_INFORMATION process{};
    EXPECT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process));
    const UniqueHandle processHandle(process.hProcess);
    const UniqueHandle threadHandle(process.hThread);
    writer.reset();
    std::string output;
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(reader.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        output.append(buffer, read);
    WaitForSingleObject(processHandle.get(), INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(processHandle.get(), &exitCode);
    EXPECT_EQ(exitCode, 0u) << output;
    return output;
}

// Its other threads were stopped wherever they were, perhaps inside the thread support: the process takes back its
// memory itself.
TEST(ProcessEnd, FreesNothingThatTheThreadSupportHolds)
{
    EXPECT_EQ(RunExitChild(L"busy"), RunExitChild(L"idle"));
}

} // namespace
} // namespace qpe::test
