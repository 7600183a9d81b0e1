#pragma once
// What the host can find out about a failure beyond the module's status: the components' own account of it, and the
// faults of the set-up that the module can only answer with a status.

#include "arguments.h"

#include <string>

namespace qpe::host {

// Drops the calling thread's COM error information, so that what a later call leaves is that call's own.
void clearComError() noexcept;
// The COM error information that a component left on the calling thread ("SOURCE: DESCRIPTION"), taken from the
// thread; empty when there is none.
std::wstring takeComError();

// Why the page modellers that the format needs cannot be created: not registered, or registered as a file that is not
// there. Empty when they are registered.
std::wstring modellerRegistrationProblem(Format format);

// Why no file can be made in the temporary folder; empty when one can.
std::wstring temporaryFolderProblem();

// Why the DLL at `path` cannot be loaded, when a DLL that it imports cannot be found; else empty.
std::wstring missingImportOf(const std::wstring& path);

} // namespace qpe::host
