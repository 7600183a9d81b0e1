#pragma once
// One export from the command line's options to the finished document.

#include "arguments.h"
#include "console.h"

#include <string>

namespace qpe::host {

// Throws HostError, naming the input, the page and what went wrong; the destination is then left as it was.
void runExport(const HostOptions& options, const std::wstring& modulePath, Progress& progress);

// rtfexport.dll beside the running program.
std::wstring defaultModulePath();

} // namespace qpe::host
