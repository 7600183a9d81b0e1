#pragma once
// Conversions of the Windows records that host records carry, and of the file-type list handed back to the host.

#include <qpe/records.h>
#include <windows.h>

namespace qpe {

class a2wConverter;

// A new DEVMODEW read from the narrow one only as far as its own dmSize. The copy declares its own size and carries
// no driver-specific bytes. Null for null.
DEVMODEW* A2WDevMode(const DEVMODEA* narrow) noexcept;
// The face name is cut to 31 characters; false when it does not convert.
bool A2WLogFont(LOGFONTW* out, const LOGFONTA* in) noexcept;

// New narrow copies, null for null or when an entry fails; released with FreeFileTypeListA.
QPEFileTypeListA* W2AFileTypeList(a2wConverter* bridge, const QPEFileTypeList* wide) noexcept;
QPEFileTypeA* W2AFileType(const QPEFileType* wide) noexcept;
void FreeFileTypeListA(QPEFileTypeListA* list) noexcept;
void FreeFileTypeA(QPEFileTypeA* entry) noexcept;

} // namespace qpe
