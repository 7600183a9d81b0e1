#ifndef QPE_RECORDS_H
#define QPE_RECORDS_H
/* Records that cross the boundary between the report engine (the host) and the module. Their layout is the host's:
 * 64-bit, natural alignment, little-endian. Every record starts with its size as its writer knew it (the options
 * record with a version instead); a reader takes a field only when that size covers it.
 *
 * Each record exists twice with the same offsets: the wide form (texts are UTF-16) for the exports ending in W, and
 * the narrow form (suffix A, texts in the host's ANSI code page) for the others. Both forms are declared by one macro
 * so that they cannot drift apart; the static_asserts at the end prove every offset the module relies on.
 *
 * Fields the host fills but the module does not interpret are named after their offset. */

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#define QPE_STATIC_ASSERT(condition) static_assert(condition, #condition)
#else
#define QPE_STATIC_ASSERT(condition) _Static_assert(condition, #condition)
#endif

/* The export handle: the exporter object behind it is the module's own. */
typedef struct QPEExportObject* QPEExportHandle;

/* Host records that only the narrow bridge carries; they are defined in host_records.h. */
#define QPE_FORWARD_HOST_RECORDS(S)                                                                                    \
    struct QPEHostRecord32a##S;                                                                                        \
    struct QPEHostRecord40a##S;                                                                                        \
    struct QPEHostRecord40b##S;                                                                                        \
    struct QPEHostRecord48a##S;                                                                                        \
    struct QPEHostRecord48b##S;                                                                                        \
    struct QPEHostRecord56a##S;                                                                                        \
    struct QPEHostRecord64c##S;                                                                                        \
    struct QPEHostRecord72a##S;                                                                                        \
    struct QPEHostRecord72b##S;                                                                                        \
    struct QPEHostRecord96##S;                                                                                         \
    struct QPEHostRecord104##S;                                                                                        \
    struct QPEHostRecord120a##S;                                                                                       \
    struct QPEHostRecord120b##S;                                                                                       \
    struct QPEHostRecord136##S;                                                                                        \
    struct QPEHostRecord144a##S;                                                                                       \
    struct QPEHostRecord144b##S;                                                                                       \
    struct QPEHostRecord216##S;
QPE_FORWARD_HOST_RECORDS()
QPE_FORWARD_HOST_RECORDS(A)

/* ---- Format initialisation record (392 bytes) --------------------------------------------------------------------
 * Given to QPEInitExportFormat(W). The host keeps it and what it points to valid until QPETermExportFormat(W). */
#define QPE_DECLARE_FORMAT_INIT_INFO(S, CHAR, DEVMODE_)                                                                \
    typedef struct QPEFormatInitInfo##S                                                                                \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[6];                                                                                          \
        uint8_t hostData8[8];                                                                                          \
        CHAR* hostText16;                                                                                              \
        CHAR* documentTitle; /* title of the document's information group; null: empty */                              \
        CHAR* hostText32;                                                                                              \
        uint16_t lineModelLevel; /* 0 to 3 */                                                                          \
        uint8_t reserved42[6];                                                                                         \
        CHAR* hostText48;                                                                                              \
        CHAR* hostText56;                                                                                              \
        CHAR* hostText64;                                                                                              \
        DEVMODE_* devMode; /* printer settings, may be null */                                                         \
        uint16_t hostValues80[6];                                                                                      \
        uint8_t reserved92[12];                                                                                        \
        struct QPEHostRecord56a##S* hostRecord104;                                                                     \
        struct QPEHostRecord56a##S* hostRecord112;                                                                     \
        uint16_t hostCount184; /* elements of hostRecords184 */                                                        \
        uint8_t reserved122[6];                                                                                        \
        uint8_t hostData128[8];                                                                                        \
        uint16_t hostCount192; /* elements of hostRecords192 */                                                        \
        uint8_t reserved138[6];                                                                                        \
        uint8_t hostData144[8];                                                                                        \
        uint16_t hostCount160; /* elements of hostRecords160 */                                                        \
        uint8_t reserved154[6];                                                                                        \
        struct QPEHostRecord72a##S** hostRecords160;                                                                   \
        struct QPEHostRecord48a##S* hostRecord168;                                                                     \
        uint32_t hostValue176;                                                                                         \
        uint8_t reserved180[4];                                                                                        \
        struct QPEHostRecord32a##S** hostRecords184;                                                                   \
        struct QPEHostRecord32a##S** hostRecords192;                                                                   \
        uint32_t honourPageRange; /* nonzero: the page-exact format honours its page range */                          \
        uint32_t hostValue204;                                                                                         \
        uint32_t hostValue208;                                                                                         \
        uint8_t reserved212[4];                                                                                        \
        struct QPEHostRecord48b##S* hostRecord216;                                                                     \
        uint32_t promptForOptions; /* nonzero: show the format's options dialog */                                     \
        uint16_t hostValue228;                                                                                         \
        uint8_t reserved230[2];                                                                                        \
        CHAR* hostText232;                                                                                             \
        uint8_t reserved240[8];                                                                                        \
        CHAR* tempPath;                                                                                                \
        uint32_t disablePageRange; /* nonzero: the options dialog disables its page-range controls */                  \
        uint32_t hasOptionString;  /* nonzero: optionString is given */                                                \
        char* optionString;        /* options text; narrow in both forms */                                            \
        uint8_t reserved272[72];                                                                                       \
        uint32_t localeId;       /* resources and the first code-page locale */                                        \
        uint32_t secondLocaleId; /* the second code-page locale */                                                     \
        uint8_t reserved352[40];                                                                                       \
    } QPEFormatInitInfo##S;
QPE_DECLARE_FORMAT_INIT_INFO(, wchar_t, DEVMODEW)
QPE_DECLARE_FORMAT_INIT_INFO(A, char, DEVMODEA)

/* ---- Job record (320 bytes) ---------------------------------------------------------------------------------------
 * Given to QPEStartJob(W) and kept until QPEEndJob(W) returns. Every callback takes the host's context first. */

/* The write callback, the only one the module calls. The call succeeded only when it returns 0 and stores length in
 * *written. The module passes 0 for reserved and at most 65,535 bytes per call. */
typedef uint32_t (*QPEOutputCallback)(void* context, uint32_t reserved, uint16_t length, uint16_t* written,
                                      const void* data);

/* The other callbacks belong to the host; the narrow bridge carries them between the two record forms. */
#define QPE_DECLARE_JOB_CALLBACKS(S, CHAR)                                                                             \
    typedef uint32_t (*QPEJobNotifyCallback##S)(void* context);                                                        \
    typedef uint32_t (*QPEJobPassCallback##S)(void* context, void* argument1, void* argument2, void* argument3);       \
    typedef uint32_t (*QPEJobValuesCallback##S)(void* context, uint32_t value1, uint32_t value2, uint32_t value3);     \
    typedef uint32_t (*QPEJobRecord64cCallback##S)(void* context, struct QPEHostRecord64c##S* source, void* argument); \
    typedef uint32_t (*QPEJobRecord40Callback##S)(void* context, void* source40, void* argument);                      \
    typedef uint32_t (*QPEJobGet120aCallback##S)(void* context, void* source40, struct QPEHostRecord120a##S** result); \
    typedef uint32_t (*QPEJobGet120aExCallback##S)(void* context, void* source40, struct QPEHostRecord72b##S* source,  \
                                                   uint32_t value, void* argument,                                     \
                                                   struct QPEHostRecord120a##S** result);                              \
    typedef uint32_t (*QPEJobGet104Callback##S)(void* context, void* source144, struct QPEHostRecord104##S** result);  \
    typedef uint32_t (*QPEJobRecord96Callback##S)(void* context, struct QPEHostRecord96##S* source, void* argument);   \
    typedef uint32_t (*QPEJobGet144bCallback##S)(void* context, void* source144,                                       \
                                                 struct QPEHostRecord144b##S** result);                                \
    typedef uint32_t (*QPEJobGet120bCallback##S)(void* context, struct QPEHostRecord120b##S* source,                   \
                                                 struct QPEHostRecord120b##S** result);                                \
    typedef uint32_t (*QPEJobGet72bCallback##S)(void* context, struct QPEHostRecord72b##S* source, uint32_t value,     \
                                                struct QPEHostRecord72b##S** result);                                  \
    typedef uint32_t (*QPEJobGet216Callback##S)(void* context, struct QPEHostRecord216##S* source,                     \
                                                struct QPEHostRecord216##S** result);                                  \
    typedef uint32_t (*QPEJobGet136Callback##S)(void* context, struct QPEHostRecord136##S* source,                     \
                                                struct QPEHostRecord136##S** result);                                  \
    typedef uint32_t (*QPEJobNestedCallback##S)(void* context, void* source40, QPEExportHandle handle);                \
    typedef uint32_t (*QPEJobGet72bExCallback##S)(void* context, struct QPEHostRecord72b##S* source, uint32_t value,   \
                                                  struct QPEHostRecord72b##S** result, uint32_t value2);               \
    typedef uint32_t (*QPEJobGet40bCallback##S)(void* context, void* source40, struct QPEHostRecord40b##S** result);   \
    typedef uint32_t (*QPEJobGetTextCallback##S)(void* context, void* source40, const CHAR** result);
QPE_DECLARE_JOB_CALLBACKS(, wchar_t)
QPE_DECLARE_JOB_CALLBACKS(A, char)

#define QPE_DECLARE_JOB_INFO(S)                                                                                        \
    typedef struct QPEJobInfo##S                                                                                       \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[6];                                                                                          \
        void* context;     /* passed back as the first argument of every callback */                                   \
        HDC deviceContext; /* the host's device context, on which text is measured */                                  \
        QPEJobNotifyCallback##S callback24;                                                                            \
        QPEJobPassCallback##S callback32;                                                                              \
        QPEJobNotifyCallback##S callback40;                                                                            \
        QPEJobNotifyCallback##S callback48;                                                                            \
        QPEJobNotifyCallback##S callback56;                                                                            \
        QPEJobNotifyCallback##S callback64;                                                                            \
        QPEJobNotifyCallback##S callback72;                                                                            \
        QPEOutputCallback outputCallback;                                                                              \
        QPEJobValuesCallback##S callback88;                                                                            \
        QPEJobNotifyCallback##S callback96;                                                                            \
        QPEJobRecord64cCallback##S callback104;                                                                        \
        QPEJobGet120aCallback##S callback112;                                                                          \
        QPEJobRecord40Callback##S callback120;                                                                         \
        QPEJobGet120aExCallback##S callback128;                                                                        \
        QPEJobGet104Callback##S callback136;                                                                           \
        QPEJobRecord96Callback##S callback144;                                                                         \
        QPEJobGet144bCallback##S callback152;                                                                          \
        QPEJobGet120bCallback##S callback160;                                                                          \
        QPEJobGet72bCallback##S callback168;                                                                           \
        QPEJobGet216Callback##S callback176;                                                                           \
        QPEJobGet136Callback##S callback184;                                                                           \
        QPEJobNestedCallback##S callback192;                                                                           \
        QPEJobPassCallback##S callback200;                                                                             \
        QPEJobNotifyCallback##S callback208;                                                                           \
        QPEJobGet144bCallback##S callback216;                                                                          \
        QPEJobNotifyCallback##S callback224;                                                                           \
        QPEJobGet72bExCallback##S callback232;                                                                         \
        QPEJobNotifyCallback##S callback240;                                                                           \
        QPEJobNotifyCallback##S callback248;                                                                           \
        QPEJobGet40bCallback##S callback256;                                                                           \
        QPEJobGetTextCallback##S callback264;                                                                          \
        QPEJobGet104Callback##S callback272;                                                                           \
        uint8_t reserved280[40];                                                                                       \
    } QPEJobInfo##S;
QPE_DECLARE_JOB_INFO()
QPE_DECLARE_JOB_INFO(A)

/* ---- Options records (24 bytes, the same in both forms) ---------------------------------------------------------- */
typedef struct QPEFormatOptions
{
    uint16_t version;
    uint16_t reserved2;
    uint32_t values[5];
} QPEFormatOptions;

/* Options of the page-exact format (format index 0). */
typedef struct QPERTFOptions
{
    uint16_t version;
    uint16_t reserved2;
    uint32_t exportPageRange; /* 0: all pages; nonzero: firstPageNo to lastPageNo */
    uint32_t reserved8;
    uint32_t reserved12;
    uint32_t firstPageNo;
    uint32_t lastPageNo; /* 0: to the last page */
} QPERTFOptions;

/* Options of the editable format (format index 1). */
typedef struct QPERTFEditableOptions
{
    uint16_t version;
    uint16_t reserved2;
    uint32_t exportPageRange;
    uint32_t firstPageNo;
    uint32_t lastPageNo;
    uint32_t exportPageBreaks; /* nonzero: a page break after each report page */
    uint32_t removeHyperlink;  /* nonzero: no hyperlink fields */
} QPERTFEditableOptions;

/* ---- Format list, owned by the module ---------------------------------------------------------------------------- */
#define QPE_DECLARE_EXPORT_FORMAT(S, CHAR)                                                                             \
    typedef struct QPEExportFormat##S                                                                                  \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[6];                                                                                          \
        CHAR* name;                                                                                                    \
        uint32_t formatIndex; /* the index that QPEInitExportFormat(W) takes */                                        \
        uint32_t value20;                                                                                              \
        uint16_t value24;                                                                                              \
        uint16_t capabilityFlags;                                                                                      \
        uint32_t value28;                                                                                              \
        const CHAR* contentType;                                                                                       \
        const CHAR* defaultExtension;                                                                                  \
        uint16_t value48;                                                                                              \
        uint16_t value50;                                                                                              \
        uint32_t value52;                                                                                              \
        CHAR* description;                                                                                             \
    } QPEExportFormat##S;                                                                                              \
    typedef struct QPEExportFormatList##S                                                                              \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint16_t count;                                                                                                \
        uint8_t reserved4[4];                                                                                          \
        QPEExportFormat##S** formats;                                                                                  \
        char formatFamilyId[8];                                                                                        \
    } QPEExportFormatList##S;
QPE_DECLARE_EXPORT_FORMAT(, wchar_t)
QPE_DECLARE_EXPORT_FORMAT(A, char)

/* ---- File-type list, owned by the exporter until its handle is released -------------------------------------------
 */
#define QPE_DECLARE_FILE_TYPE(S, CHAR)                                                                                 \
    typedef struct QPEFileType##S                                                                                      \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[2];                                                                                          \
        uint32_t value4;                                                                                               \
        CHAR* text8;                                                                                                   \
        CHAR* dialogTitle;                                                                                             \
        CHAR* filterName;                                                                                              \
        CHAR* filterPattern;                                                                                           \
        CHAR* defaultExtension;                                                                                        \
    } QPEFileType##S;                                                                                                  \
    typedef struct QPEFileTypeList##S                                                                                  \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint16_t count;                                                                                                \
        uint8_t reserved4[4];                                                                                          \
        QPEFileType##S** fileTypes;                                                                                    \
    } QPEFileTypeList##S;
QPE_DECLARE_FILE_TYPE(, wchar_t)
QPE_DECLARE_FILE_TYPE(A, char)

/* ---- Layout ------------------------------------------------------------------------------------------------------ */
#define QPE_ASSERT_FORMAT_INIT_INFO(T)                                                                                 \
    QPE_STATIC_ASSERT(sizeof(T) == 392);                                                                               \
    QPE_STATIC_ASSERT(offsetof(T, hostData8) == 8);                                                                    \
    QPE_STATIC_ASSERT(offsetof(T, hostText16) == 16);                                                                  \
    QPE_STATIC_ASSERT(offsetof(T, documentTitle) == 24);                                                               \
    QPE_STATIC_ASSERT(offsetof(T, hostText32) == 32);                                                                  \
    QPE_STATIC_ASSERT(offsetof(T, lineModelLevel) == 40);                                                              \
    QPE_STATIC_ASSERT(offsetof(T, hostText48) == 48);                                                                  \
    QPE_STATIC_ASSERT(offsetof(T, hostText56) == 56);                                                                  \
    QPE_STATIC_ASSERT(offsetof(T, hostText64) == 64);                                                                  \
    QPE_STATIC_ASSERT(offsetof(T, devMode) == 72);                                                                     \
    QPE_STATIC_ASSERT(offsetof(T, hostValues80) == 80);                                                                \
    QPE_STATIC_ASSERT(offsetof(T, hostRecord104) == 104);                                                              \
    QPE_STATIC_ASSERT(offsetof(T, hostRecord112) == 112);                                                              \
    QPE_STATIC_ASSERT(offsetof(T, hostCount184) == 120);                                                               \
    QPE_STATIC_ASSERT(offsetof(T, hostData128) == 128);                                                                \
    QPE_STATIC_ASSERT(offsetof(T, hostCount192) == 136);                                                               \
    QPE_STATIC_ASSERT(offsetof(T, hostData144) == 144);                                                                \
    QPE_STATIC_ASSERT(offsetof(T, hostCount160) == 152);                                                               \
    QPE_STATIC_ASSERT(offsetof(T, hostRecords160) == 160);                                                             \
    QPE_STATIC_ASSERT(offsetof(T, hostRecord168) == 168);                                                              \
    QPE_STATIC_ASSERT(offsetof(T, hostValue176) == 176);                                                               \
    QPE_STATIC_ASSERT(offsetof(T, hostRecords184) == 184);                                                             \
    QPE_STATIC_ASSERT(offsetof(T, hostRecords192) == 192);                                                             \
    QPE_STATIC_ASSERT(offsetof(T, honourPageRange) == 200);                                                            \
    QPE_STATIC_ASSERT(offsetof(T, hostValue204) == 204);                                                               \
    QPE_STATIC_ASSERT(offsetof(T, hostValue208) == 208);                                                               \
    QPE_STATIC_ASSERT(offsetof(T, hostRecord216) == 216);                                                              \
    QPE_STATIC_ASSERT(offsetof(T, promptForOptions) == 224);                                                           \
    QPE_STATIC_ASSERT(offsetof(T, hostValue228) == 228);                                                               \
    QPE_STATIC_ASSERT(offsetof(T, hostText232) == 232);                                                                \
    QPE_STATIC_ASSERT(offsetof(T, tempPath) == 248);                                                                   \
    QPE_STATIC_ASSERT(offsetof(T, disablePageRange) == 256);                                                           \
    QPE_STATIC_ASSERT(offsetof(T, hasOptionString) == 260);                                                            \
    QPE_STATIC_ASSERT(offsetof(T, optionString) == 264);                                                               \
    QPE_STATIC_ASSERT(offsetof(T, localeId) == 344);                                                                   \
    QPE_STATIC_ASSERT(offsetof(T, secondLocaleId) == 348);
QPE_ASSERT_FORMAT_INIT_INFO(QPEFormatInitInfo)
QPE_ASSERT_FORMAT_INIT_INFO(QPEFormatInitInfoA)

#define QPE_ASSERT_JOB_INFO(T)                                                                                         \
    QPE_STATIC_ASSERT(sizeof(T) == 320);                                                                               \
    QPE_STATIC_ASSERT(offsetof(T, context) == 8);                                                                      \
    QPE_STATIC_ASSERT(offsetof(T, deviceContext) == 16);                                                               \
    QPE_STATIC_ASSERT(offsetof(T, callback24) == 24);                                                                  \
    QPE_STATIC_ASSERT(offsetof(T, callback72) == 72);                                                                  \
    QPE_STATIC_ASSERT(offsetof(T, outputCallback) == 80);                                                              \
    QPE_STATIC_ASSERT(offsetof(T, callback88) == 88);                                                                  \
    QPE_STATIC_ASSERT(offsetof(T, callback136) == 136);                                                                \
    QPE_STATIC_ASSERT(offsetof(T, callback192) == 192);                                                                \
    QPE_STATIC_ASSERT(offsetof(T, callback232) == 232);                                                                \
    QPE_STATIC_ASSERT(offsetof(T, callback264) == 264);                                                                \
    QPE_STATIC_ASSERT(offsetof(T, callback272) == 272);                                                                \
    QPE_STATIC_ASSERT(offsetof(T, reserved280) == 280);
QPE_ASSERT_JOB_INFO(QPEJobInfo)
QPE_ASSERT_JOB_INFO(QPEJobInfoA)

QPE_STATIC_ASSERT(sizeof(QPEFormatOptions) == 24);
QPE_STATIC_ASSERT(sizeof(QPERTFOptions) == 24);
QPE_STATIC_ASSERT(offsetof(QPERTFOptions, exportPageRange) == 4);
QPE_STATIC_ASSERT(offsetof(QPERTFOptions, firstPageNo) == 16);
QPE_STATIC_ASSERT(offsetof(QPERTFOptions, lastPageNo) == 20);
QPE_STATIC_ASSERT(sizeof(QPERTFEditableOptions) == 24);
QPE_STATIC_ASSERT(offsetof(QPERTFEditableOptions, exportPageRange) == 4);
QPE_STATIC_ASSERT(offsetof(QPERTFEditableOptions, firstPageNo) == 8);
QPE_STATIC_ASSERT(offsetof(QPERTFEditableOptions, lastPageNo) == 12);
QPE_STATIC_ASSERT(offsetof(QPERTFEditableOptions, exportPageBreaks) == 16);
QPE_STATIC_ASSERT(offsetof(QPERTFEditableOptions, removeHyperlink) == 20);

#define QPE_ASSERT_EXPORT_FORMAT(FORMAT, LIST)                                                                         \
    QPE_STATIC_ASSERT(sizeof(FORMAT) == 64);                                                                           \
    QPE_STATIC_ASSERT(offsetof(FORMAT, name) == 8);                                                                    \
    QPE_STATIC_ASSERT(offsetof(FORMAT, formatIndex) == 16);                                                            \
    QPE_STATIC_ASSERT(offsetof(FORMAT, value20) == 20);                                                                \
    QPE_STATIC_ASSERT(offsetof(FORMAT, value24) == 24);                                                                \
    QPE_STATIC_ASSERT(offsetof(FORMAT, capabilityFlags) == 26);                                                        \
    QPE_STATIC_ASSERT(offsetof(FORMAT, value28) == 28);                                                                \
    QPE_STATIC_ASSERT(offsetof(FORMAT, contentType) == 32);                                                            \
    QPE_STATIC_ASSERT(offsetof(FORMAT, defaultExtension) == 40);                                                       \
    QPE_STATIC_ASSERT(offsetof(FORMAT, value48) == 48);                                                                \
    QPE_STATIC_ASSERT(offsetof(FORMAT, value50) == 50);                                                                \
    QPE_STATIC_ASSERT(offsetof(FORMAT, value52) == 52);                                                                \
    QPE_STATIC_ASSERT(offsetof(FORMAT, description) == 56);                                                            \
    QPE_STATIC_ASSERT(sizeof(LIST) == 24);                                                                             \
    QPE_STATIC_ASSERT(offsetof(LIST, count) == 2);                                                                     \
    QPE_STATIC_ASSERT(offsetof(LIST, formats) == 8);                                                                   \
    QPE_STATIC_ASSERT(offsetof(LIST, formatFamilyId) == 16);
QPE_ASSERT_EXPORT_FORMAT(QPEExportFormat, QPEExportFormatList)
QPE_ASSERT_EXPORT_FORMAT(QPEExportFormatA, QPEExportFormatListA)

#define QPE_ASSERT_FILE_TYPE(TYPE, LIST)                                                                               \
    QPE_STATIC_ASSERT(sizeof(TYPE) == 48);                                                                             \
    QPE_STATIC_ASSERT(offsetof(TYPE, value4) == 4);                                                                    \
    QPE_STATIC_ASSERT(offsetof(TYPE, text8) == 8);                                                                     \
    QPE_STATIC_ASSERT(offsetof(TYPE, dialogTitle) == 16);                                                              \
    QPE_STATIC_ASSERT(offsetof(TYPE, filterName) == 24);                                                               \
    QPE_STATIC_ASSERT(offsetof(TYPE, filterPattern) == 32);                                                            \
    QPE_STATIC_ASSERT(offsetof(TYPE, defaultExtension) == 40);                                                         \
    QPE_STATIC_ASSERT(sizeof(LIST) == 16);                                                                             \
    QPE_STATIC_ASSERT(offsetof(LIST, count) == 2);                                                                     \
    QPE_STATIC_ASSERT(offsetof(LIST, fileTypes) == 8);
QPE_ASSERT_FILE_TYPE(QPEFileType, QPEFileTypeList)
QPE_ASSERT_FILE_TYPE(QPEFileTypeA, QPEFileTypeListA)

#ifdef __cplusplus
}
#endif

#include <qpe/host_records.h>

#endif
