/*
 * Declares the C interface through which a host drives the module, once as functions to link
 * against and once as pointer types for addresses found at run time. The minimal host shows the
 * order of calls: initialise the module, open a format to get a handle, start a job, pass the
 * pages, end the job, release the handle, terminate the module. The handle ties the calls in
 * between together. Each signature is written twice and nothing makes the compiler compare the
 * two, so a change to a function has to be repeated in its pointer type.
 */
#ifndef QPE_EXPORTS_H
#define QPE_EXPORTS_H
/* The functions that rtfexport.dll exports, undecorated, and a pointer type for each, for hosts that find them with
 * GetProcAddress. Statuses: 0 success, 1 not supported, 2 out of memory (also a buffer too small for the content
 * type, unreadable options text), 3 short write, 5 bad argument, handle, record or format index, 6 cancelled, 7 not
 * available. The forms ending in W take and give wide records; the others take and give narrow records. */

#include <qpe/records.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef QPE_BUILDING_MODULE
#define QPE_EXPORT
#else
/* A host that links to the module gets its calls routed through the import table. One that only
   uses GetProcAddress never refers to these functions and needs no import library. The module's
   own build defines QPE_BUILDING_MODULE, so that it doesn't declare its own functions as imported. */
#define QPE_EXPORT __declspec(dllimport)
#endif

/* Module */
QPE_EXPORT uint32_t QPEInitializeW(uint32_t hostVersion);
QPE_EXPORT uint32_t QPEInitialize(uint32_t hostVersion);
/* Comes after the handles are released: the minimal host calls it last of the module's functions,
   on failed runs too. */
QPE_EXPORT uint32_t QPETerminateW(void);
QPE_EXPORT uint32_t QPETerminate(void);
/* Returns the version itself, not a status, so 0 doesn't mean success here. */
QPE_EXPORT uint16_t QPEGetVersionW(void);
QPE_EXPORT uint16_t QPEGetVersion(void);
QPE_EXPORT uint32_t InitPerThread(void);
QPE_EXPORT uint32_t InitPerThreadW(void);
QPE_EXPORT uint32_t UninitPerThread(void);
QPE_EXPORT uint32_t UninitPerThreadW(void);
QPE_EXPORT uint32_t IsThreadSafe(void);
QPE_EXPORT uint32_t IsThreadSafeW(void);

/* Format lists and content type */
QPE_EXPORT const QPEExportFormatList* QPEGetExportFormatsW(void);
QPE_EXPORT const QPEExportFormatList* QPEGetExportFormatsExW(uint32_t localeId);
QPE_EXPORT const QPEExportFormatListA* QPEGetExportFormats(void);
QPE_EXPORT const QPEExportFormatListA* QPEGetExportFormatsEx(uint32_t localeId);
/* The size counts characters, not bytes: for a wchar_t array of 64, pass 64 and not its sizeof,
   which is 128 on Windows. The narrow form counts bytes, which for char is the same number. */
QPE_EXPORT uint32_t QPEGetContentTypeW(wchar_t* buffer, uint32_t bufferChars);
QPE_EXPORT uint32_t QPEGetContentType(char* buffer, uint32_t bufferSize);

/* Format initialisation and per-handle calls, wide */
QPE_EXPORT uint32_t QPEInitExportFormatW(HWND parentWindow, const QPEFormatInitInfo* initInfo, int32_t formatIndex,
                                         const void* formatOptions, QPEExportHandle* outHandle,
                                         QPEFileTypeList** outFileTypes);
QPE_EXPORT uint32_t QPETermExportFormatW(QPEExportHandle handle, uint32_t unused);
/* The job record carries the output callback, its context and the device context for measuring
   text. The minimal host keeps the file and the device context open until the handle has been
   released, and a host should keep to that order. */
QPE_EXPORT uint32_t QPEStartJobW(QPEExportHandle handle, const QPEJobInfo* jobInfo);
/* The minimal host calls this whenever it has a handle, even if starting the job or passing a page
   failed, and reports the earliest failure rather than this call's status. */
QPE_EXPORT uint32_t QPEEndJobW(QPEExportHandle handle);
QPE_EXPORT uint32_t QPEProcessRecordW(QPEExportHandle handle, uint16_t recordKind, uint32_t recordValue);
/* Returns the number directly in 16 bits, so it has no room for a separate status, nor for a page
   above 65535, although page numbers are passed in as 32 bits. */
QPE_EXPORT uint16_t QPEGetPageNW(QPEExportHandle handle);
/* The answer arrives through `needed`; the return value is only the status, so test that first. */
QPE_EXPORT uint32_t QPEPageNeededW(QPEExportHandle handle, uint32_t pageNumber, uint32_t* needed);
QPE_EXPORT uint16_t QPEGetNPageRangesW(QPEExportHandle handle);
QPE_EXPORT uint32_t QPEGetNthPageRangeW(QPEExportHandle handle, uint16_t n, uint32_t* firstPage, uint32_t* lastPage);
QPE_EXPORT uint32_t QPEProcessPageW(QPEExportHandle handle, uint32_t pageNumber, uint32_t isLastPage,
                                    const wchar_t* pageFile);
/* Takes the page as bytes even in this wide form: the minimal host passes narrow JSON text with
   its strlen, leaving out the terminator. QPEProcessPageW takes the name of a file instead. */
QPE_EXPORT uint32_t QPEProcessMemPageW(QPEExportHandle handle, uint32_t pageNumber, uint32_t isLastPage,
                                       const void* pageData, uint32_t pageSize);
QPE_EXPORT const wchar_t* QPEGetErrorTextW(QPEExportHandle handle);
QPE_EXPORT uint32_t QPEEncodeFormatOptionsW(QPEExportHandle handle, void** outOptions, uint16_t* outSize);
QPE_EXPORT uint32_t QPEDecodeFormatOptionsW(QPEExportHandle handle, void** outOptions);

/* Format initialisation and per-handle calls, narrow; the handle is the narrow bridge's own */
QPE_EXPORT uint32_t QPEInitExportFormat(HWND parentWindow, const QPEFormatInitInfoA* initInfo, uint32_t formatIndex,
                                        const void* formatOptions, QPEExportHandle* outHandle,
                                        QPEFileTypeListA** outFileTypes);
/* Takes only handles from QPEInitExportFormat. Both families share the type QPEExportHandle, so
   the compiler accepts a wide handle here without complaint. */
QPE_EXPORT uint32_t QPETermExportFormat(QPEExportHandle handle, uint32_t unused);
QPE_EXPORT uint32_t QPEStartJob(QPEExportHandle handle, const QPEJobInfoA* jobInfo);
QPE_EXPORT uint32_t QPEEndJob(QPEExportHandle handle);
QPE_EXPORT uint32_t QPEProcessRecord(QPEExportHandle handle, uint16_t recordKind, uint32_t recordValue);
QPE_EXPORT uint16_t QPEGetPageN(QPEExportHandle handle);
QPE_EXPORT uint32_t QPEPageNeeded(QPEExportHandle handle, uint32_t pageNumber, uint32_t* needed);
QPE_EXPORT uint16_t QPEGetNPageRanges(QPEExportHandle handle);
QPE_EXPORT uint32_t QPEGetNthPageRange(QPEExportHandle handle, uint16_t n, uint32_t* firstPage, uint32_t* lastPage);
QPE_EXPORT uint32_t QPEProcessPage(QPEExportHandle handle, uint32_t pageNumber, uint32_t isLastPage,
                                   const char* pageFile);
QPE_EXPORT uint32_t QPEProcessMemPage(QPEExportHandle handle, uint32_t pageNumber, uint32_t isLastPage,
                                      const void* pageData, uint32_t pageSize);
QPE_EXPORT const char* QPEGetErrorText(QPEExportHandle handle);
QPE_EXPORT uint32_t QPEEncodeFormatOptions(QPEExportHandle handle, void** outOptions, uint16_t* outSize);
QPE_EXPORT uint32_t QPEDecodeFormatOptions(QPEExportHandle handle, void** outOptions);

/* Options records and options text, without a handle */
QPE_EXPORT uint32_t QPEFreeFormatOptionsW(int32_t formatIndex, void* options);
QPE_EXPORT uint32_t QPEFreeFormatOptions(int32_t formatIndex, void* options);
QPE_EXPORT uint32_t QPEA2WFormatOptions(const void* narrowOptions, void** outOptions);
/* The destination is a plain pointer here but the address of a pointer in QPEA2WFormatOptions. Any
   object pointer converts to void*, so passing the wrong level of indirection still compiles. */
QPE_EXPORT uint32_t QPEW2AFormatOptions(void* wideOptions, void* outOptions);
/* The name has no E after QP, and a lookup by string must spell it that way. The format index is
   16 bits wide here and 32 in the calls around it, so 65536 would arrive as 0, and the size
   returned can't exceed 65535. */
QPE_EXPORT uint32_t QPSerializeOptions(uint16_t formatIndex, const void* options, uint32_t unused, void** outCopy,
                                       uint16_t* outSize, uint32_t* outFlag);
QPE_EXPORT uint32_t QPEOptionsToString(uint32_t formatIndex, const QPERTFEditableOptions* options, char* buffer,
                                       uint32_t bufferSize, uint32_t* outLength);
QPE_EXPORT uint32_t QPEStringToOptions(uint32_t formatIndex, const char* text, void** outOptions);

/* Pointer types, one per export */
typedef uint32_t (*PFN_QPEInitializeW)(uint32_t);
/* Each type is named PFN_ plus the exact export name, which lets the minimal host's FIND macro
   build both the type and the lookup string from one word. Neither these types nor the
   declarations name a calling convention, so host and module must be built with the same default. */
typedef uint32_t (*PFN_QPEInitialize)(uint32_t);
typedef uint32_t (*PFN_QPETerminateW)(void);
typedef uint32_t (*PFN_QPETerminate)(void);
typedef uint16_t (*PFN_QPEGetVersionW)(void);
typedef uint16_t (*PFN_QPEGetVersion)(void);
/* Also fits InitPerThreadW, which has the same signature; likewise the next two types fit
   UninitPerThreadW and IsThreadSafeW. */
typedef uint32_t (*PFN_InitPerThread)(void);
typedef uint32_t (*PFN_UninitPerThread)(void);
typedef uint32_t (*PFN_IsThreadSafe)(void);
typedef const QPEExportFormatList* (*PFN_QPEGetExportFormatsW)(void);
typedef const QPEExportFormatList* (*PFN_QPEGetExportFormatsExW)(uint32_t);
typedef const QPEExportFormatListA* (*PFN_QPEGetExportFormats)(void);
typedef const QPEExportFormatListA* (*PFN_QPEGetExportFormatsEx)(uint32_t);
typedef uint32_t (*PFN_QPEGetContentTypeW)(wchar_t*, uint32_t);
typedef uint32_t (*PFN_QPEGetContentType)(char*, uint32_t);
typedef uint32_t (*PFN_QPEInitExportFormatW)(HWND, const QPEFormatInitInfo*, int32_t, const void*, QPEExportHandle*,
                                             QPEFileTypeList**);
typedef uint32_t (*PFN_QPETermExportFormatW)(QPEExportHandle, uint32_t);
typedef uint32_t (*PFN_QPEStartJobW)(QPEExportHandle, const QPEJobInfo*);
typedef uint32_t (*PFN_QPEEndJobW)(QPEExportHandle);
typedef uint32_t (*PFN_QPEProcessRecordW)(QPEExportHandle, uint16_t, uint32_t);
typedef uint16_t (*PFN_QPEGetPageNW)(QPEExportHandle);
typedef uint32_t (*PFN_QPEPageNeededW)(QPEExportHandle, uint32_t, uint32_t*);
typedef uint16_t (*PFN_QPEGetNPageRangesW)(QPEExportHandle);
typedef uint32_t (*PFN_QPEGetNthPageRangeW)(QPEExportHandle, uint16_t, uint32_t*, uint32_t*);
typedef uint32_t (*PFN_QPEProcessPageW)(QPEExportHandle, uint32_t, uint32_t, const wchar_t*);
typedef uint32_t (*PFN_QPEProcessMemPageW)(QPEExportHandle, uint32_t, uint32_t, const void*, uint32_t);
typedef const wchar_t* (*PFN_QPEGetErrorTextW)(QPEExportHandle);
typedef uint32_t (*PFN_QPEEncodeFormatOptionsW)(QPEExportHandle, void**, uint16_t*);
typedef uint32_t (*PFN_QPEDecodeFormatOptionsW)(QPEExportHandle, void**);
/* The format index is unsigned here but signed in the wide type, so -1 passed through this pointer
   arrives as 4294967295. */
typedef uint32_t (*PFN_QPEInitExportFormat)(HWND, const QPEFormatInitInfoA*, uint32_t, const void*, QPEExportHandle*,
                                            QPEFileTypeListA**);
typedef uint32_t (*PFN_QPETermExportFormat)(QPEExportHandle, uint32_t);
typedef uint32_t (*PFN_QPEStartJob)(QPEExportHandle, const QPEJobInfoA*);
typedef uint32_t (*PFN_QPEEndJob)(QPEExportHandle);
typedef uint32_t (*PFN_QPEProcessRecord)(QPEExportHandle, uint16_t, uint32_t);
typedef uint16_t (*PFN_QPEGetPageN)(QPEExportHandle);
typedef uint32_t (*PFN_QPEPageNeeded)(QPEExportHandle, uint32_t, uint32_t*);
typedef uint16_t (*PFN_QPEGetNPageRanges)(QPEExportHandle);
typedef uint32_t (*PFN_QPEGetNthPageRange)(QPEExportHandle, uint16_t, uint32_t*, uint32_t*);
typedef uint32_t (*PFN_QPEProcessPage)(QPEExportHandle, uint32_t, uint32_t, const char*);
typedef uint32_t (*PFN_QPEProcessMemPage)(QPEExportHandle, uint32_t, uint32_t, const void*, uint32_t);
typedef const char* (*PFN_QPEGetErrorText)(QPEExportHandle);
typedef uint32_t (*PFN_QPEEncodeFormatOptions)(QPEExportHandle, void**, uint16_t*);
typedef uint32_t (*PFN_QPEDecodeFormatOptions)(QPEExportHandle, void**);
typedef uint32_t (*PFN_QPEFreeFormatOptionsW)(int32_t, void*);
typedef uint32_t (*PFN_QPEFreeFormatOptions)(int32_t, void*);
typedef uint32_t (*PFN_QPEA2WFormatOptions)(const void*, void**);
/* The results of GetProcAddress are cast to these types unchecked, so a parameter that differs
   from the export shows up only when the call is made. */
typedef uint32_t (*PFN_QPEW2AFormatOptions)(void*, void*);
typedef uint32_t (*PFN_QPSerializeOptions)(uint16_t, const void*, uint32_t, void**, uint16_t*, uint32_t*);
typedef uint32_t (*PFN_QPEOptionsToString)(uint32_t, const QPERTFEditableOptions*, char*, uint32_t, uint32_t*);
typedef uint32_t (*PFN_QPEStringToOptions)(uint32_t, const char*, void**);

#ifdef __cplusplus
}
#endif

#endif
