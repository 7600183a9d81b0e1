#pragma once
/* The resource-manager library (qzlocale-1-0.dll): localised strings, the resource module that holds the dialogs,
 * and the product's locale. A session is opened for one module and answers from that module's resources. */

#include <stdint.h>
#include <wchar.h>
#include <windows.h>

#ifdef QZLOCALE_BUILDING
#define RM_API __stdcall
#else
#define RM_API __declspec(dllimport) __stdcall
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque; null is no session. */
typedef struct RMSessionRecord* RMSession;

/* Opens a session over the resources of `module` (null: the process's executable). `reserved1` and `reserved2` are
 * null and `sessionVersion` is 1. Returns null when no session can be made. */
RMSession RM_API RMInitResMgrSession(HMODULE module, const void* reserved1, const void* reserved2,
                                     uint32_t sessionVersion);

/* Copies string `id` in `language` into `buffer`, which holds `capacity` characters (bytes for the narrow form),
 * terminated; a text too long for the buffer is cut at a character boundary. Returns the number of characters
 * (bytes) copied without the terminator, or 0 when the string cannot be loaded; the buffer then holds the empty
 * text. The narrow form converts with the system's ANSI code page. */
int RM_API RMLoadString(RMSession session, uint16_t language, uint32_t id, wchar_t* buffer, uint32_t capacity);
int RM_API RMLoadStringA(RMSession session, uint16_t language, uint32_t id, char* buffer, uint32_t capacity);

/* The module that holds the dialogs and dialog strings of `language`; null for an unknown session. */
HMODULE RM_API RMGetResDLLInstance(RMSession session, uint16_t language);

/* Ends a session; an unknown or null session is ignored. */
void RM_API RMTermResMgrSession(RMSession session);

/* The product's current locale identifier. */
uint32_t RM_API GetProductLocale(void);

#ifdef __cplusplus
}
#endif
