// rtfhost: exports report pages into one RTF document through the export module.

#include "arguments.h"
#include "console.h"
#include "export_run.h"
#include "host_error.h"
#include "interruption.h"

#include <new>
#include <vector>

namespace {
// What a shell reports for a program ended by Ctrl+C.
constexpr int kInterruptedExit = 130;
} // namespace

// Exit codes: 0 for a finished export or for the help text, 1 for a failed export, 2 for a command
// line that cannot be run, and kInterruptedExit when the user stopped it.
int wmain(int argc, wchar_t** argv)
{
    using namespace qpe::host;
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    CommandLine command;
    try {
        command = parseArguments(std::vector<std::wstring>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        writeText(errors, L"rtfhost: " + e.line() + L" (see rtfhost --help)\n");
        return 2;
    }
    if (command.help) {
        writeText(GetStdHandle(STD_OUTPUT_HANDLE), kUsage);
        return 0;
    }
    Progress progress(errors);
    // Comes before the export starts, since it also resets the stop flag: called later, it would
    // wipe out a request already made.
    listenForInterruption();
    try {
        runExport(command.options, defaultModulePath(), progress);
        return 0;
    } catch (const Interrupted& e) {
        // Interrupted derives from HostError, so its handler must stand before the HostError one,
        // or an interrupted run would end with 1 instead of 130.
        progress.clear();
        writeText(errors, L"rtfhost: " + e.line() + L"\n");
        return kInterruptedExit;
    } catch (const HostError& e) {
        progress.clear();
        writeText(errors, L"rtfhost: " + e.line() + L"\n");
    } catch (const std::bad_alloc&) {
        progress.clear();
        writeText(errors, L"rtfhost: out of memory\n");
    } catch (...) {
        progress.clear();
        writeText(errors, L"rtfhost: the export failed unexpectedly\n");
    }
    // Reached from the three handlers above that do not return themselves.
    return 1;
}
