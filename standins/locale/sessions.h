#pragma once
// The open sessions. A handle is answered only while its session is open, so a stale or made-up handle reads as no
// session instead of touching freed memory.

#include <qpe/resmgr.h>

#include <windows.h>

namespace qpe::locale {

RMSession openSession(HMODULE module);
void closeSession(RMSession session) noexcept;
// The module of an open session, or null.
HMODULE sessionModule(RMSession session) noexcept;

} // namespace qpe::locale
