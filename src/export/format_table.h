#pragma once
// The table of the module's two export formats, in a wide and a narrow form, and the per-locale copies of it that the
// host receives. In both lists the editable format comes first and the page-exact format second.

#include "foundation/status.h"

#include <cstdint>
#include <qpe/records.h>
#include <qpe/resmgr.h>

namespace qpe {

inline constexpr std::uint32_t kDefaultLocale = 0x400;
// Room for one string loaded through the resource manager, in characters.
inline constexpr std::uint32_t kLoadCapacity = 1024;

inline std::uint16_t LanguageOfLocale(std::uint32_t locale)
{
    return static_cast<std::uint16_t>(locale & 0xFFFF);
}

// Positions in the list, not format indexes.
inline constexpr std::size_t kEditableSlot = 0;
inline constexpr std::size_t kExactSlot = 1;

// Capability bits that format initialisation adds to the static entries.
inline constexpr std::uint16_t kExactProbeCapabilities = 0x20;
inline constexpr std::uint16_t kEditableProbeCapabilities = 0xA0;
inline constexpr std::uint16_t kEditableInitialisedValue50 = 2;

// Names and descriptions of the static tables, loaded by the first initialisation and freed by the last termination.
Status LoadFormatStrings(RMSession session);
Status LoadFormatStringsA(RMSession session);
void FreeFormatStrings();
void FreeFormatStringsA();

// A copy of the table with the names and descriptions of locale. Copies for a locale other than 0 are made once and
// kept; a copy for locale 0 is made afresh on every call. All copies stay valid until the module is unloaded.
const QPEExportFormatList* GetFormatList(std::uint32_t locale);
const QPEExportFormatListA* GetFormatListA(std::uint32_t locale);

// Changes of the static entries; nothing clears them again.
void RaiseExactCapabilities(std::uint16_t bits);
void RaiseEditableCapabilities(std::uint16_t bits);
void MarkEditableInitialised();
// The narrow page-exact entry takes the capabilities of the wide one.
void CopyExactCapabilitiesToNarrow();

// The static tables themselves, read under the table's lock into a snapshot.
QPEExportFormat StaticFormatEntry(std::size_t slot);
QPEExportFormatA StaticFormatEntryA(std::size_t slot);

} // namespace qpe
