/*
 * Supports the mutation run in three ways: it codes pictures as base64, puts guarded copies in
 * place of the picture bytes the module reads, and ends the process when an input misbehaves. The
 * Watchdog's polling thread catches hangs and memory growth and exits with code 3; its exception
 * handlers catch faults and exit with code 4. Both name the seed found in progress, so the test
 * has to store the seed there before it runs the input.
 */
#include "mutation_support.h"

#include <cstring>

namespace qpe::test {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

[[noreturn]] void stop(const char* what, std::uint64_t seed)
{
    std::fprintf(stderr, "input with seed %llu %s\n", static_cast<unsigned long long>(seed), what);
    std::fflush(stderr);
    // Ends the process at once, without destructors or exit handlers that could wait for the
    // hanging input. The abort below keeps the noreturn promise in the compiler's eyes.
    TerminateProcess(GetCurrentProcess(), 3);
    std::abort();
}

std::size_t privateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    // A failed query counts as 0 bytes, so it cannot trip the memory limit.
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                 sizeof counters))
        return 0;
    return counters.PrivateUsage;
}

// The seed of the input under way, for the crash report; 0 while no watchdog runs.
std::atomic<std::uint64_t>* currentProgress = nullptr;

// Names the input that stopped the program. The stack may be all but used up, so nothing here allocates.
LONG WINAPI reportCrash(EXCEPTION_POINTERS* exception)
{
    char line[MAX_PATH + 200];
    const auto* record = exception ? exception->ExceptionRecord : nullptr;
    // The module that faulted and the offset in it, for addr2line.
    HMODULE module = nullptr;
    // Stays "?" when the address lies in no module; module is then null and the printed offset is
    // the whole address.
    char name[MAX_PATH] = "?";
    if (record &&
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<const char*>(record->ExceptionAddress), &module))
        GetModuleFileNameA(module, name, MAX_PATH);
    const int length = std::snprintf(
        line, sizeof line, "input with seed %llu stops the program: exception %08lx at %p (%s + 0x%llx)\n",
        static_cast<unsigned long long>(currentProgress ? currentProgress->load() : 0),
        record ? static_cast<unsigned long>(record->ExceptionCode) : 0ul, record ? record->ExceptionAddress : nullptr,
        name,
        static_cast<unsigned long long>(
            record ? static_cast<const char*>(record->ExceptionAddress) - reinterpret_cast<const char*>(module) : 0));
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length > 0 ? length : 0), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), 4);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A stack overflow is reported before any handler runs: afterwards there is no stack left to report it on.
LONG WINAPI reportOverflow(EXCEPTION_POINTERS* exception)
{
    // Other exceptions pass on, so code that handles its own faults still gets the chance to.
    if (exception && exception->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW)
        return reportCrash(exception);
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

std::string Base64(const std::string& bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes fill 24 bits, read out as four groups of six. The casts keep bytes from 0x80
        // up from being sign-extended. A lone "M" (0x4D) gives n = 0x4D0000, groups 19 and 16, and
        // so "TQ==".
        const std::uint32_t n = (std::uint8_t(bytes[i]) << 16) |
                                (i + 1 < bytes.size() ? std::uint8_t(bytes[i + 1]) << 8 : 0) |
                                (i + 2 < bytes.size() ? std::uint8_t(bytes[i + 2]) : 0);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return out;
}

std::string FromBase64(const std::string& text)
{
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const char* at = std::strchr(kBase64, c);
        // strchr also finds the terminating zero, hence the test of c itself. Characters outside
        // the alphabet are skipped, not treated as errors.
        if (c == '=' || !at || !c)
            continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(at - kBase64);
        // count is the number of bits not yet written out. For "TQ==", T leaves 6 and Q makes 12,
        // so one byte, 0x4D, is written and the 4 bits left over are dropped.
        if ((count += 6) >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

GuardedPictureBytes::GuardedPictureBytes(HMODULE module)
    : access_(module, "oleaut32.dll", "SafeArrayAccessData", reinterpret_cast<void*>(&access)),
      unaccess_(module, "oleaut32.dll", "SafeArrayUnaccessData", reinterpret_cast<void*>(&unaccess))
{
    // The replacement functions are static and reach the object through this one pointer, so one
    // instance may exist at a time, and the module must not be reading pictures while it is built
    // or destroyed.
    active = this;
}

GuardedPictureBytes::~GuardedPictureBytes()
{
    active = nullptr;
}

HRESULT WINAPI GuardedPictureBytes::access(SAFEARRAY* array, void** data)
{
    const auto real = reinterpret_cast<decltype(&access)>(active->access_.original());
    const HRESULT hr = real(array, data);
    // Failed calls and arrays of more than one dimension go through unchanged, with no copy.
    if (FAILED(hr) || !array || array->cDims != 1)
        return hr;
    const std::size_t size = std::size_t{array->rgsabound[0].cElements} * array->cbElements;
    auto copy = std::make_unique<GuardedCopy>(*data, size);
    *data = copy->data();
    // The map owns the copy until unaccess. Nothing is written back, so changes made through the
    // pointer do not reach the array.
    const std::lock_guard lock(active->lock_);
    active->copies_[array] = std::move(copy);
    return hr;
}

HRESULT WINAPI GuardedPictureBytes::unaccess(SAFEARRAY* array)
{
    {
        const std::lock_guard lock(active->lock_);
        // Frees the copy, which ends the life of the pointer that access gave out. An array that
        // was passed through has no entry, and erasing it does nothing.
        active->copies_.erase(array);
    }
    return reinterpret_cast<decltype(&unaccess)>(active->unaccess_.original())(array);
}

// The thread starts before the constructor body runs; thread_ is declared last so that progress
// and done_ are ready for it.
Watchdog::Watchdog()
    : thread_([this] {
          // QPE_MUTATION_HANG_SECONDS shortens the bound, for hunting through inputs that are known to hang.
          const auto longest =
              std::chrono::seconds(EnvironmentNumber("QPE_MUTATION_HANG_SECONDS", kLongestInput.count()));
          auto last = progress.load();
          auto since = std::chrono::steady_clock::now();
          while (!done_) {
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
              const auto now = progress.load();
              // The clock restarts when the seed changes, so the bound applies to one input, not
              // to the run. Polling makes a report up to about 100 ms late.
              if (now != last) {
                  last = now;
                  since = std::chrono::steady_clock::now();
              } else if (std::chrono::steady_clock::now() - since > longest) {
                  stop("hangs", now);
              }
              // Measures the whole process against 1536 MiB, not the growth since the input began.
              if (privateBytes() > kMostMemory)
                  stop("takes more memory than any input may", now);
          }
      })
{
    currentProgress = &progress;
    // Room on the stack for the report of an overflow.
    ULONG reserve = 64 * 1024;
    // Applies to the calling thread alone, so the Watchdog must be created on the thread that runs
    // the inputs.
    SetThreadStackGuarantee(&reserve);
    previousFilter_ = SetUnhandledExceptionFilter(&reportCrash);
    overflowHandler_ = AddVectoredExceptionHandler(1, &reportOverflow);
    // No debugger is started for a fault: it would wait, and the program must end.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

Watchdog::~Watchdog()
{
    // The handlers go first, so that no report can reach progress once the object is gone. The
    // join then waits for the current sleep to end; destroying a thread that was not joined would
    // terminate the program.
    RemoveVectoredExceptionHandler(overflowHandler_);
    SetUnhandledExceptionFilter(previousFilter_);
    currentProgress = nullptr;
    done_ = true;
    thread_.join();
}

} // namespace qpe::test
