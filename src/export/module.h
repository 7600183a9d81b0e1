#pragma once
// Process-wide state of the module: its own handle, the host's version, the count of initialisations and the
// resource-manager session that the first of them opens.

#include "foundation/status.h"

#include <cstdint>
#include <qpe/resmgr.h>
#include <windows.h>

namespace qpe {

enum class CharForm
{
    wide,
    narrow,
};

// Kept at process attach. In a program that links the module's code itself it stays null, which the resource manager
// reads as the program's own module.
void setModuleInstance(HMODULE module);
HMODULE moduleInstance();

std::uint32_t hostVersion();

// The first initialisation opens the session and loads the format names into the table of its form; later ones only
// count. Every caller returns only when the module is ready. A failed first initialisation leaves the module as it
// was.
Status initializeModule(std::uint32_t version, CharForm form);
// The last termination ends the session and frees the names of both tables. A termination without an initialisation
// changes nothing.
void terminateModule();
std::int32_t initializationCount();

// The open session, or null.
RMSession resourceSession();

} // namespace qpe
