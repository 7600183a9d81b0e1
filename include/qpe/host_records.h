/*
 * Gives a wide (wchar_t) and a narrow (char) layout to a graph of size-prefixed host structures,
 * so that converting code can reach texts, sub-records and arrays by name instead of raw offset.
 * Records whose two forms agree come from two macros, expanded once per form; three pairs that
 * differ are written out between them, and the second macro uses two of those by typedef name,
 * which fixes the order. There are no functions and no state; static asserts at the end stop the
 * build when a checked size or offset moves. The numbers hold only where pointers take 8 bytes.
 */
#ifndef QPE_HOST_RECORDS_H
#define QPE_HOST_RECORDS_H
/* Host records that the module itself never reads: they hang off the format initialisation record and pass through
 * the job callbacks, and the narrow bridge converts them between the narrow and the wide form. Each is named after
 * its wide size. Fields are named after their offset: texts textNN, sub-records recordNN, counted arrays recordsNN
 * with their count countNN (named after the array's offset), selectors kindNN, other host bytes hostDataNN.
 *
 * Narrow and wide records share their offsets, except QPEHostRecord96 and QPEHostRecord144b, which are declared
 * apart. Include records.h rather than this file. */

#include <qpe/records.h>

#ifdef __cplusplus
extern "C" {
#endif

/* First group: records that need none of the hand-written pairs. S is pasted onto each tag and
   typedef name and CHAR is the unit of the texts; a pointer takes the same room for either unit,
   so both expansions get identical offsets. Order matters inside: QPEHostRecord56a is declared
   ahead of its body because QPEHostRecord32c points at it, and QPEHostRecord72b comes last because
   it uses seven earlier typedef names. Write only block comments in the body, since a line comment
   would swallow the lines that the backslashes join to it. */
#define QPE_DECLARE_HOST_RECORDS(S, CHAR)                                                                              \
    typedef struct QPEHostRecord32b##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        CHAR* text16;                                                                                                  \
        uint8_t hostData24[8];                                                                                         \
    } QPEHostRecord32b##S;                                                                                             \
    struct QPEHostRecord56a##S;                                                                                        \
    typedef struct QPEHostRecord32c##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        struct QPEHostRecord56a##S* record24;                                                                          \
    } QPEHostRecord32c##S;                                                                                             \
    /* kind24: 1 record32 is a QPEHostRecord32b, 2 a QPEHostRecord32c, 4 to 6 a host pointer, else nothing. */         \
    typedef struct QPEHostRecord56a##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        CHAR* text16;                                                                                                  \
        uint16_t kind24;                                                                                               \
        uint8_t reserved26[6];                                                                                         \
        void* record32;                                                                                                \
        uint16_t value40;                                                                                              \
        uint8_t hostData42[14];                                                                                        \
    } QPEHostRecord56a##S;                                                                                             \
    typedef struct QPEHostRecord32a##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        QPEHostRecord56a##S* record16;                                                                                 \
        uint8_t hostData24[8];                                                                                         \
    } QPEHostRecord32a##S;                                                                                             \
    typedef struct QPEHostRecord48a##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        CHAR* text16;                                                                                                  \
        CHAR* text24;                                                                                                  \
        uint8_t hostData32[16];                                                                                        \
    } QPEHostRecord48a##S;                                                                                             \
    typedef struct QPEHostRecord48d##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        QPEHostRecord56a##S* record16;                                                                                 \
        uint8_t hostData24[24];                                                                                        \
    } QPEHostRecord48d##S;                                                                                             \
    typedef struct QPEHostRecord64a##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        QPEHostRecord56a##S* record24;                                                                                 \
        uint8_t hostData32[32];                                                                                        \
    } QPEHostRecord64a##S;                                                                                             \
    typedef struct QPEHostRecord136##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[54];                                                                                         \
        CHAR* texts56[9]; /* 56 to 120 */                                                                              \
        CHAR* text128;                                                                                                 \
    } QPEHostRecord136##S;                                                                                             \
    typedef struct QPEHostRecord120a##S                                                                                \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[6];                                                                                          \
        CHAR* text8;                                                                                                   \
        CHAR* text16;                                                                                                  \
        uint8_t hostData24[8];                                                                                         \
        CHAR* texts32[4]; /* 32 to 56 */                                                                               \
        uint8_t hostData64[8];                                                                                         \
        CHAR* texts72[5]; /* 72 to 104 */                                                                              \
        uint8_t hostData112[8];                                                                                        \
    } QPEHostRecord120a##S;                                                                                            \
    typedef struct QPEHostRecord120b##S                                                                                \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[46];                                                                                         \
        CHAR* texts48[8]; /* 48 to 104 */                                                                              \
        CHAR* text112;                                                                                                 \
    } QPEHostRecord120b##S;                                                                                            \
    typedef struct QPEHostRecord40d##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        CHAR* text24;                                                                                                  \
        uint8_t hostData32[8];                                                                                         \
    } QPEHostRecord40d##S;                                                                                             \
    typedef struct QPEHostRecord248##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        CHAR* text24;                                                                                                  \
        uint8_t hostData32[8];                                                                                         \
        CHAR* text40;                                                                                                  \
        uint8_t hostData48[8];                                                                                         \
        CHAR* text56;                                                                                                  \
        uint8_t hostData64[8];                                                                                         \
        CHAR* text72;                                                                                                  \
        uint8_t hostData80[8];                                                                                         \
        CHAR* text88;                                                                                                  \
        uint8_t hostData96[8];                                                                                         \
        CHAR* text104;                                                                                                 \
        uint8_t hostData112[8];                                                                                        \
        CHAR* text120;                                                                                                 \
        uint8_t hostData128[8];                                                                                        \
        CHAR* text136;                                                                                                 \
        uint8_t hostData144[8];                                                                                        \
        CHAR* texts152[7]; /* 152 to 200 */                                                                            \
        uint8_t hostData208[8];                                                                                        \
        CHAR* text216;                                                                                                 \
        uint8_t hostData224[8];                                                                                        \
        CHAR* text232; /* only in records of at least 240 bytes */                                                     \
        CHAR* text240; /* only in records of 248 bytes */                                                              \
    } QPEHostRecord248##S;                                                                                             \
    typedef struct QPEHostRecord32e##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t hostData2[30];                                                                                         \
    } QPEHostRecord32e##S;                                                                                             \
    typedef struct QPEHostRecord192##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        CHAR* text24;                                                                                                  \
        uint8_t hostData32[8];                                                                                         \
        CHAR* text40;                                                                                                  \
        uint8_t hostData48[8];                                                                                         \
        CHAR* text56;                                                                                                  \
        uint8_t hostData64[8];                                                                                         \
        CHAR* text72;                                                                                                  \
        uint8_t hostData80[8];                                                                                         \
        CHAR* text88;                                                                                                  \
        uint8_t hostData96[8];                                                                                         \
        CHAR* text104;                                                                                                 \
        CHAR* texts112[6]; /* 112 to 152 */                                                                            \
        CHAR* text160;     /* only in records of at least 168 bytes */                                                 \
        uint8_t hostData168[8];                                                                                        \
        CHAR* text176; /* only in records of at least 184 bytes */                                                     \
        uint8_t hostData184[8];                                                                                        \
    } QPEHostRecord192##S;                                                                                             \
    typedef struct QPEHostRecord160##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        CHAR* text24;                                                                                                  \
        uint8_t hostData32[8];                                                                                         \
        CHAR* text40;                                                                                                  \
        uint8_t hostData48[8];                                                                                         \
        CHAR* text56;                                                                                                  \
        uint8_t hostData64[8];                                                                                         \
        CHAR* text72;                                                                                                  \
        uint8_t hostData80[8];                                                                                         \
        CHAR* text88;                                                                                                  \
        CHAR* texts96[7]; /* 96 to 144 */                                                                              \
        CHAR* text152;                                                                                                 \
    } QPEHostRecord160##S;                                                                                             \
    typedef struct QPEHostRecord48f##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        CHAR* text24;                                                                                                  \
        CHAR* text32;                                                                                                  \
        CHAR* text40;                                                                                                  \
    } QPEHostRecord48f##S;                                                                                             \
    typedef struct QPEHostRecord112##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        CHAR* text24;                                                                                                  \
        uint8_t hostData32[8];                                                                                         \
        CHAR* text40;                                                                                                  \
        uint8_t hostData48[8];                                                                                         \
        CHAR* text56;                                                                                                  \
        uint8_t hostData64[8];                                                                                         \
        CHAR* text72;                                                                                                  \
        uint8_t hostData80[8];                                                                                         \
        CHAR* text88;                                                                                                  \
        uint8_t hostData96[8];                                                                                         \
        CHAR* text104;                                                                                                 \
    } QPEHostRecord112##S;                                                                                             \
    typedef struct QPEHostRecord72b##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        QPEHostRecord40d##S* record16;                                                                                 \
        QPEHostRecord248##S* record24;                                                                                 \
        QPEHostRecord32e##S* record32;                                                                                 \
        QPEHostRecord192##S* record40;                                                                                 \
        QPEHostRecord160##S* record48;                                                                                 \
        QPEHostRecord48f##S* record56;                                                                                 \
        QPEHostRecord112##S* record64;                                                                                 \
    } QPEHostRecord72b##S;

/* An empty S leaves the bare name for the wide form, so QPEHostRecord56a is wide and
   QPEHostRecord56aA narrow. The types describe the longest record: a QPEHostRecord248 of 240 bytes
   ends where text240 begins (232 + 8), so the size must be compared before text240 is read or
   written. The same goes for text160 and text176 of QPEHostRecord192, which need 168 and 184
   bytes. QPEHostRecord56a with kind24 2 leads to a QPEHostRecord32c, whose record24 is a
   QPEHostRecord56a again, so a walk over the pair has to be recursive or keep its own stack. */
QPE_DECLARE_HOST_RECORDS(, wchar_t)
QPE_DECLARE_HOST_RECORDS(A, char)

/* The font record embeds a LOGFONT, so its two forms differ in size and in every offset behind it. */
typedef struct QPEHostRecord144b
{
    /* A u16 at offset 0, as in every record declared here, so the size can be read through a
       pointer before anything behind it is touched. The two forms of this record have different
       sizes, 144 and 112, so a size taken over unchanged from one form does not describe the
       other. */
    uint16_t structSize;
    /* Fills bytes 2 to 15, which brings the font to offset 16. As a named member, unlike padding,
       it is zeroed by an initialiser and carried along by a structure assignment. */
    uint8_t reserved2[14];
    /* Embedded by value, so there is no pointer to follow and the face name has a fixed room of 32
       units. LOGFONTW takes 92 bytes: five 4-byte numbers (20), eight single bytes (8) and 32
       two-byte units (64). It therefore ends at 16 + 92 = 108. The W is spelled out because plain
       LOGFONT follows the UNICODE setting of the build. */
    LOGFONTW font16;
    /* This gap has to be written out: hostData112 is a byte array with no alignment need of its
       own, so without these 4 bytes it would start at 108 and value120 behind it at 116. */
    uint8_t reserved108[4];
    /* Matches hostData80 of the narrow form, 8 bytes in both. Being raw bytes, it has no declared
       meaning here and can be moved between the forms only as a block. */
    uint8_t hostData112[8];
    /* Matches value88 of the narrow form and has the same width there, so it converts by plain
       assignment without loss. */
    uint32_t value120;
    /* Completes the 8-byte slot that value120 opens. The pointer behind it needs an address
       divisible by 8, so the slot would be left free even without this member, but then as unnamed
       padding. */
    uint8_t reserved124[4];
    /* The record's one pointer, matching text96 of the narrow form. The units differ in size
       between the forms, so the address cannot simply be cast across: the text itself has to be
       converted and the new text must live as long as the record that points at it. */
    wchar_t* text128;
    /* Matches value104 of the narrow form, again u32 on both sides. It starts at 128 + 8 = 136,
       directly behind the text pointer. */
    uint32_t value136;
    /* Rounds the record up from 140 to 144, a multiple of the 8-byte pointer alignment, and so
       names the tail that would otherwise be unnamed padding. */
    uint8_t reserved140[4];
} QPEHostRecord144b;

/* Narrow partner of QPEHostRecord144b. Its members behind font16 sit 32 bytes earlier than their
   partners, because 32 one-byte units of the face name replace 32 two-byte ones: 120 - 32 gives
   value88, 128 - 32 text96 and 136 - 32 value104. The names follow the narrow offsets, so fields
   must be paired by order and not by name. Up to the face name both fonts agree, which makes bytes
   16 to 43 (28 bytes) the same in either form. */
typedef struct QPEHostRecord144bA
{
    /* Same offset and width as in the wide form, but it belongs to a type of 112 bytes. Memory
       allotted by this size is 32 bytes too small for a QPEHostRecord144b. */
    uint16_t structSize;
    /* Fourteen bytes as in the wide form, so the font starts at 16 in both and the offsets part
       company only inside it, at the face name. */
    uint8_t reserved2[14];
    /* LOGFONTA takes 20 + 8 + 32 = 60 bytes and ends at 76. The face name is an array inside the
       font, so converting it means filling a fixed 32-unit buffer, terminator included, rather
       than allotting a new text. A name of 31 characters is the longest that still leaves room for
       the terminator. */
    LOGFONTA font16;
    /* Brings the next member from 76 to 80. Both fonts end 4 bytes past a multiple of 8 (76 and
       108), which is why the two forms need a gap of the same length here. */
    uint8_t reserved76[4];
    /* Partner of hostData112. The length is the same in both forms; only the place differs. */
    uint8_t hostData80[8];
    /* Partner of value120, at 80 + 8 = 88. */
    uint32_t value88;
    /* Fills 92 to 95, so that the pointer behind it lies at 96, a multiple of 8. */
    uint8_t reserved92[4];
    /* Partner of text128. It ends at 104, the offset of the last value. */
    char* text96;
    /* Partner of value136. A read at offset 136 of this form would lie beyond its 112 bytes, so
       the wide type must not be laid over a narrow record. */
    uint32_t value104;
    /* Carries the size from 108 to 112, as the 8-byte alignment of text96 demands. */
    uint8_t reserved108[4];
} QPEHostRecord144bA;

/* The wide form of this record is 16 bytes longer than the narrow one; the extra bytes stay zero. */
typedef struct QPEHostRecord216
{
    /* The first 200 bytes of this record are laid out as in QPEHostRecord216A, so the same offset
       reaches the same field in both forms; the sizes, 216 and 200, still differ and the size
       field needs a value of its own in each. */
    uint16_t structSize;
    /* Runs to 23, so the texts begin at 24 rather than at 16 as in some of the other records. */
    uint8_t reserved2[22];
    /* First of five texts that alternate with 8 host bytes, a stride of 16: text number n, counted
       from 0, sits at 24 + 16 * n, so number 3 is text72 and number 4 is text88. Stepping by
       pointer size from here would land in hostData32 and take host bytes for an address. */
    wchar_t* text24;
    /* Host bytes between two texts. They are not declared as a pointer, so they are not to be
       followed or converted, but they have to be kept in place for text40 to be found at 40. */
    uint8_t hostData32[8];
    wchar_t* text40;
    uint8_t hostData48[8];
    wchar_t* text56;
    uint8_t hostData64[8];
    wchar_t* text72;
    uint8_t hostData80[8];
    wchar_t* text88;
    /* Last of the interleaved host bytes. It ends at 104, where the texts begin to lie side by
       side. */
    uint8_t hostData96[8];
    /* Here the texts have no host bytes between them, so the pointers can be walked as an array:
       element i is at 104 + 8 * i, and the last, i = 4, at 136. Each element is a pointer of its
       own, not a row in one block of text. */
    wchar_t* texts104[5]; /* 104 to 136 */
    /* Parts the array from text152. A loop that ran to a sixth element of texts104 would read
       these bytes as a pointer, so text152 is handled apart from the array. */
    uint8_t hostData144[8];
    /* The last pointer of the record; behind it come nothing but raw and reserved bytes. Its
       offset is the same in both forms. */
    wchar_t* text152;
    /* Ends at 160 + 40 = 200, which is also where the narrow form ends. Everything a narrow record
       can supply has been taken over at this point. */
    uint8_t hostData160[40];
    /* Present in the wide form only. A copy from the narrow form must be limited to the narrow
       size of 200, since one of sizeof(QPEHostRecord216) would read 16 bytes past the end of the
       source; in the other direction these bytes have nowhere to go. */
    uint8_t reserved200[16];
} QPEHostRecord216;

/* Narrow partner of QPEHostRecord216, written out by hand because a macro that gives both forms
   the same members could not leave out the 16-byte tail. Up to there the members agree in order,
   offset and length, so unlike the other two hand-written pairs they can be matched by name. A
   member added to one form before offset 200 has to be added to the other as well. */
typedef struct QPEHostRecord216A
{
    uint16_t structSize;
    uint8_t reserved2[22];
    /* Starts the same alternation as in the wide form: 24, 40, 56, 72 and 88 hold texts and the 8
       bytes after each hold host data. The pointer is as wide as a wchar_t pointer, which is why
       the change of text unit moves nothing. */
    char* text24;
    uint8_t hostData32[8];
    char* text40;
    uint8_t hostData48[8];
    char* text56;
    uint8_t hostData64[8];
    char* text72;
    uint8_t hostData80[8];
    char* text88;
    uint8_t hostData96[8];
    /* Five pointers from 104 to 143, as many as in the wide form. The two lengths have to stay
       equal, because one loop bound taken from either form is otherwise wrong for the other. */
    char* texts104[5];
    uint8_t hostData144[8];
    /* Still at 152, which the shared layout assert confirms for both forms. */
    char* text152;
    /* The last member. With 40 bytes it fills the record to exactly 200, a multiple of 8, so no
       hidden padding follows and the size is the plain sum of the members. */
    uint8_t hostData160[40];
} QPEHostRecord216A;

/* kind48 selects record56: 0 a QPEHostRecord40a, 2 a QPEHostRecord40b, 6 a QPEHostRecord40c, 7 a
 * QPEHostRecord144a, 1, 5, 8 and 9 a host pointer. The narrow form holds four u16 values where the wide form holds
 * four u32 values, so every later narrow field sits 8 bytes earlier. */
typedef struct QPEHostRecord96
{
    /* The wide form takes 104 bytes and the narrow one 96. The number in the type name therefore
       gives no usable size for allotting the wide form; use sizeof. */
    uint16_t structSize;
    uint8_t reserved2[14];
    /* Four u32 values in 16 bytes, where the narrow form has four u16 values in 8, so they must be
       converted one by one. A block copy of the narrow values 1, 2, 3, 4 would, in little-endian
       order, give a first wide value of 1 + 2 * 65536 = 131073. Widening loses nothing; going back
       keeps just the low 16 bits, so 65536 would become 0. */
    uint32_t values16[4];
    /* Matches record24 of the narrow form, not the narrow member that is also called record32. The
       target has its own conversion rule as well, with 16 extra bytes in the wide form. */
    struct QPEHostRecord216* record32;
    /* Matches record32 of the narrow form. The target type comes from the first macro, so its two
       forms share their layout and differ in the text unit only. */
    struct QPEHostRecord120b* record40;
    /* Has to be read before record56 is used, since nothing in the pointer itself tells what it
       leads to. The values are private to this record: 2 means a QPEHostRecord40b here but a
       QPEHostRecord32c in kind24 of QPEHostRecord56a. The list above names no type for 3 and 4, so
       code that switches on this needs a branch for values without a record. */
    uint16_t kind48;
    /* Fills the slot of the u16 selector, 48 + 2 + 6 = 56, so that the pointer it governs is
       aligned. */
    uint8_t reserved50[6];
    /* Untyped because the target depends on kind48. For kinds 0, 2, 6 and 7 the target is a record
       with pointers of its own and needs a deep conversion; for 1, 5, 8 and 9 it is a host
       pointer, which is not to be read as one of these records. Kind 7 can lead back to this type,
       since QPEHostRecord144a holds a QPEHostRecord96 pointer. */
    void* record56;
    /* The keyword struct is needed: the tag gets its body, and the typedef name is introduced,
       only in the second macro further down. This closes a loop of types, as QPEHostRecord48b
       lists QPEHostRecord56b records and each of those can point at a QPEHostRecord96, so a
       conversion of this record can call itself. */
    struct QPEHostRecord48b* record64;
    /* Matches text64 of the narrow form. It is the one text held directly by this record; other
       texts are reached through the sub-records. */
    wchar_t* text72;
    /* Four u32 values in both forms, unlike values16. They can be copied as a block of 16 bytes,
       provided that each side uses its own offset, 80 here and 72 in the narrow form. */
    uint32_t values80[4];
    /* Ends the record at 96 + 8 = 104. This member starts at 96, so taking the type name for the
       size would cut off exactly these 8 bytes. */
    uint8_t hostData96[8];
} QPEHostRecord96;

/* Narrow partner of QPEHostRecord96. The names follow the narrow offsets, and two of them occur in
   both forms with a different meaning: record32 is a QPEHostRecord120bA here but a
   QPEHostRecord216 there, and record56 is a QPEHostRecord48bA here but the pointer chosen by the
   selector there. Pair a narrow member behind values16 with the wide one whose number is 8 higher,
   so record24 goes with record32 and text64 with text72. */
typedef struct QPEHostRecord96A
{
    /* At offset 0 as in the wide form, but for a type that is 8 bytes shorter. The 8 bytes are
       those saved by the u16 values. */
    uint16_t structSize;
    uint8_t reserved2[14];
    /* Four u16 values in bytes 16 to 23, the one place where the two forms differ in width. They
       end on a multiple of 8, so the next pointer follows at once at 24 and the 8 bytes saved
       carry through to the end of the record. */
    uint16_t values16[4];
    /* Partner of record32 in the wide form. It leads to a 200-byte record whose wide form needs
       216 bytes, so the converted target needs fresh memory and cannot be made in place. */
    struct QPEHostRecord216A* record24;
    /* Partner of record40 in the wide form. The tag ends in a lower-case b, which belongs to the
       record's name, and a capital A, which marks the narrow form. */
    struct QPEHostRecord120bA* record32;
    /* Partner of kind48, and u16 in both forms, so the value itself passes unchanged while its
       place moves from 40 to 48. */
    uint16_t kind40;
    /* Six bytes that bring the next pointer from 42 to 48. */
    uint8_t reserved42[6];
    /* Partner of record56 in the wide form. The selector stands for the same choice of types in
       both forms, but here it leads to their narrow versions: with kind40 0 the target is a
       QPEHostRecord40aA, whereas the converted record must point at a QPEHostRecord40a. Passing
       the address on unchanged suits the host-pointer kinds alone. */
    void* record48;
    /* Partner of record64 in the wide form. As there, the type is reached by its tag because its
       body follows later. */
    struct QPEHostRecord48bA* record56;
    /* Partner of text72. It ends at 72, where the four u32 values begin. */
    char* text64;
    /* As wide as values80 in the wide form, so this group needs no widening, in contrast to the
       four values at 16. */
    uint32_t values72[4];
    /* Partner of hostData96. It ends at 88 + 8 = 96, the size of this form. */
    uint8_t hostData88[8];
} QPEHostRecord96A;

/* Second group: records that lead to the hand-written pairs or to the first group, directly or
   through one another. A count is named after its array, so QPEHostRecord40b has count24 at 16 for
   records24 at 24; the exception is count40 of QPEHostRecord48e, which stands at 40 itself with no
   array of that number. Most counts are u16, but count40 of QPEHostRecord48b and of
   QPEHostRecord48e is u32, so a 16-bit loop index would wrap there. The records arrays hold
   pointers, not records, which makes their stride 8 bytes whatever the record size. */
#define QPE_DECLARE_HOST_RECORDS_2(S, CHAR)                                                                            \
    typedef struct QPEHostRecord32g##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        QPEHostRecord144b##S* record16;                                                                                \
        CHAR* text24;                                                                                                  \
    } QPEHostRecord32g##S;                                                                                             \
    typedef struct QPEHostRecord40a##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        QPEHostRecord144b##S* record16;                                                                                \
        QPEHostRecord72b##S* record24;                                                                                 \
        QPEHostRecord56a##S* record32;                                                                                 \
    } QPEHostRecord40a##S;                                                                                             \
    /* kind16: 0 record24 is a QPEHostRecord32g, 1 a QPEHostRecord40a, else nothing. */                                \
    typedef struct QPEHostRecord32f##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        uint16_t kind16;                                                                                               \
        uint8_t reserved18[6];                                                                                         \
        void* record24;                                                                                                \
    } QPEHostRecord32f##S;                                                                                             \
    typedef struct QPEHostRecord56d##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        uint16_t count32;                                                                                              \
        uint8_t reserved26[6];                                                                                         \
        QPEHostRecord32f##S** records32;                                                                               \
        uint8_t hostData40[16];                                                                                        \
    } QPEHostRecord56d##S;                                                                                             \
    typedef struct QPEHostRecord40b##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        uint16_t count24;                                                                                              \
        uint8_t reserved18[6];                                                                                         \
        QPEHostRecord56d##S** records24;                                                                               \
        uint8_t hostData32[8];                                                                                         \
    } QPEHostRecord40b##S;                                                                                             \
    typedef struct QPEHostRecord40c##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        QPEFormatInitInfo##S* record16;                                                                                \
        uint8_t hostData24[8];                                                                                         \
        QPEHostRecord144b##S* record32;                                                                                \
    } QPEHostRecord40c##S;                                                                                             \
    typedef struct QPEHostRecord56b##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        QPEHostRecord96##S* record16;                                                                                  \
        CHAR* text24;                                                                                                  \
        CHAR* text32; /* empty texts here and at 40 become null in the wide form */                                    \
        CHAR* text40;                                                                                                  \
        uint8_t hostData48[8];                                                                                         \
    } QPEHostRecord56b##S;                                                                                             \
    typedef struct QPEHostRecord48b##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        CHAR* text24;                                                                                                  \
        uint32_t count40;                                                                                              \
        uint8_t reserved36[4];                                                                                         \
        QPEHostRecord56b##S** records40;                                                                               \
    } QPEHostRecord48b##S;                                                                                             \
    typedef struct QPEHostRecord48c##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        QPEHostRecord48b##S* record24;                                                                                 \
        uint8_t hostData32[16];                                                                                        \
    } QPEHostRecord48c##S;                                                                                             \
    typedef struct QPEHostRecord144a##S                                                                                \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        uint16_t count24;                                                                                              \
        uint8_t reserved18[6];                                                                                         \
        QPEHostRecord48d##S** records24;                                                                               \
        uint16_t count40;                                                                                              \
        uint8_t reserved34[6];                                                                                         \
        QPEHostRecord48d##S** records40;                                                                               \
        uint8_t hostData48[8];                                                                                         \
        uint16_t count64;                                                                                              \
        uint8_t reserved58[6];                                                                                         \
        QPEHostRecord56a##S** records64;                                                                               \
        uint8_t hostData72[4];                                                                                         \
        uint16_t count80;                                                                                              \
        uint8_t reserved78[2];                                                                                         \
        uint32_t* values80;                                                                                            \
        uint32_t hasRecord96;                                                                                          \
        uint8_t reserved92[4];                                                                                         \
        QPEHostRecord96##S* record96;                                                                                  \
        uint8_t hostData104[40]; /* 108 on only in records of at least 112 bytes, 116 on of at least 120 */            \
    } QPEHostRecord144a##S;                                                                                            \
    typedef struct QPEHostRecord64b##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[38];                                                                                         \
        CHAR* text40;                                                                                                  \
        CHAR* text48;                                                                                                  \
        QPEHostRecord144a##S* record56;                                                                                \
    } QPEHostRecord64b##S;                                                                                             \
    typedef struct QPEHostRecord64c##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        QPEHostRecord136##S* record24;                                                                                 \
        uint16_t count40;                                                                                              \
        uint8_t reserved34[6];                                                                                         \
        QPEHostRecord96##S** records40;                                                                                \
        void* record48;                                                                                                \
        uint8_t hostData56[8];                                                                                         \
    } QPEHostRecord64c##S;                                                                                             \
    /* kind16 selects value24: 2 and 4 a QPEHostRecord64a, 3 a QPEHostRecord64b, 0 and 7 a 16-byte value. */           \
    typedef struct QPEHostRecord72a##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        uint16_t kind16;                                                                                               \
        uint8_t reserved18[6];                                                                                         \
        void* value24;                                                                                                 \
        QPEHostRecord136##S* record32;                                                                                 \
        uint16_t count48;                                                                                              \
        uint8_t reserved42[6];                                                                                         \
        QPEHostRecord64c##S** records48;                                                                               \
        QPEHostRecord48c##S* record56;                                                                                 \
        QPEHostRecord48b##S* record64;                                                                                 \
    } QPEHostRecord72a##S;                                                                                             \
    typedef struct QPEHostRecord56c##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        uint16_t value16;                                                                                              \
        uint8_t hostData18[6];                                                                                         \
        QPEHostRecord96##S* record24;                                                                                  \
        void* value32; /* a text or a host pointer, as record24 says */                                                \
        uint32_t value40;                                                                                              \
        uint8_t hostData44[6];                                                                                         \
        uint16_t value50;                                                                                              \
        uint8_t hostData52[4];                                                                                         \
    } QPEHostRecord56c##S;                                                                                             \
    typedef struct QPEHostRecord48e##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[22];                                                                                         \
        QPEHostRecord56c##S** records24; /* null elements stay null */                                                 \
        uint8_t hostData32[6];                                                                                         \
        uint16_t value38;                                                                                              \
        uint32_t count40;                                                                                              \
        uint8_t reserved44[4];                                                                                         \
    } QPEHostRecord48e##S;                                                                                             \
    typedef struct QPEHostRecord32d##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        uint16_t count24;                                                                                              \
        uint8_t reserved18[6];                                                                                         \
        QPEHostRecord96##S** records24; /* null elements stay null */                                                  \
    } QPEHostRecord32d##S;                                                                                             \
    typedef struct QPEHostRecord104##S                                                                                 \
    {                                                                                                                  \
        uint16_t structSize;                                                                                           \
        uint8_t reserved2[14];                                                                                         \
        uint16_t count24; /* rows */                                                                                   \
        uint16_t value18;                                                                                              \
        uint8_t reserved20[4];                                                                                         \
        QPEHostRecord48e##S** records24;                                                                               \
        uint16_t count40;                                                                                              \
        uint8_t reserved34[6];                                                                                         \
        QPEHostRecord32d##S** records40;                                                                               \
        uint8_t hostData48[4];                                                                                         \
        uint32_t value52;                                                                                              \
        uint32_t value56;                                                                                              \
        uint16_t count64;                                                                                              \
        uint16_t count72;                                                                                              \
        uint16_t* values64;                                                                                            \
        uint16_t* values72;                                                                                            \
        uint8_t hostData80[16];                                                                                        \
        uint32_t value96;                                                                                              \
        uint8_t reserved100[4];                                                                                        \
    } QPEHostRecord104##S;

/* Must come after the first group and after QPEHostRecord144b and QPEHostRecord96, whose typedef
   names the macro uses with and without the A; QPEFormatInitInfo and QPEFormatInitInfoA must be
   known type names by now too. These lines also give a body to QPEHostRecord48b and
   QPEHostRecord48bA, which the two forms of QPEHostRecord96 already point at. Since void pointers
   and selectors cannot be checked by the language, a wide parent holding a narrow target still
   compiles, so each conversion has to keep the forms apart itself. */
QPE_DECLARE_HOST_RECORDS_2(, wchar_t)
QPE_DECLARE_HOST_RECORDS_2(A, char)

/* ---- Layout ------------------------------------------------------------------------------------------------------ */
#define QPE_ASSERT_HOST_RECORDS(S)                                                                                     \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord32a##S) == 32 && offsetof(QPEHostRecord32a##S, record16) == 16);             \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord32b##S) == 32 && offsetof(QPEHostRecord32b##S, text16) == 16);               \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord32c##S) == 32 && offsetof(QPEHostRecord32c##S, record24) == 24);             \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord32d##S) == 32 && offsetof(QPEHostRecord32d##S, count24) == 16 &&             \
                      offsetof(QPEHostRecord32d##S, records24) == 24);                                                 \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord32e##S) == 32);                                                              \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord32f##S) == 32 && offsetof(QPEHostRecord32f##S, kind16) == 16 &&              \
                      offsetof(QPEHostRecord32f##S, record24) == 24);                                                  \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord32g##S) == 32 && offsetof(QPEHostRecord32g##S, record16) == 16 &&            \
                      offsetof(QPEHostRecord32g##S, text24) == 24);                                                    \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord40a##S) == 40 && offsetof(QPEHostRecord40a##S, record16) == 16 &&            \
                      offsetof(QPEHostRecord40a##S, record24) == 24 && offsetof(QPEHostRecord40a##S, record32) == 32); \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord40b##S) == 40 && offsetof(QPEHostRecord40b##S, count24) == 16 &&             \
                      offsetof(QPEHostRecord40b##S, records24) == 24);                                                 \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord40c##S) == 40 && offsetof(QPEHostRecord40c##S, record16) == 16 &&            \
                      offsetof(QPEHostRecord40c##S, record32) == 32);                                                  \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord40d##S) == 40 && offsetof(QPEHostRecord40d##S, text24) == 24);               \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord48a##S) == 48 && offsetof(QPEHostRecord48a##S, text16) == 16 &&              \
                      offsetof(QPEHostRecord48a##S, text24) == 24);                                                    \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord48b##S) == 48 && offsetof(QPEHostRecord48b##S, text24) == 24 &&              \
                      offsetof(QPEHostRecord48b##S, count40) == 32 && offsetof(QPEHostRecord48b##S, records40) == 40); \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord48c##S) == 48 && offsetof(QPEHostRecord48c##S, record24) == 24);             \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord48d##S) == 48 && offsetof(QPEHostRecord48d##S, record16) == 16);             \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord48e##S) == 48 && offsetof(QPEHostRecord48e##S, records24) == 24 &&           \
                      offsetof(QPEHostRecord48e##S, value38) == 38 && offsetof(QPEHostRecord48e##S, count40) == 40);   \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord48f##S) == 48 && offsetof(QPEHostRecord48f##S, text24) == 24 &&              \
                      offsetof(QPEHostRecord48f##S, text40) == 40);                                                    \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord56a##S) == 56 && offsetof(QPEHostRecord56a##S, text16) == 16 &&              \
                      offsetof(QPEHostRecord56a##S, kind24) == 24 && offsetof(QPEHostRecord56a##S, record32) == 32 &&  \
                      offsetof(QPEHostRecord56a##S, value40) == 40);                                                   \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord56b##S) == 56 && offsetof(QPEHostRecord56b##S, record16) == 16 &&            \
                      offsetof(QPEHostRecord56b##S, text24) == 24 && offsetof(QPEHostRecord56b##S, text40) == 40);     \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord56c##S) == 56 && offsetof(QPEHostRecord56c##S, value16) == 16 &&             \
                      offsetof(QPEHostRecord56c##S, record24) == 24 && offsetof(QPEHostRecord56c##S, value32) == 32 && \
                      offsetof(QPEHostRecord56c##S, value40) == 40 && offsetof(QPEHostRecord56c##S, value50) == 50);   \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord56d##S) == 56 && offsetof(QPEHostRecord56d##S, count32) == 24 &&             \
                      offsetof(QPEHostRecord56d##S, records32) == 32);                                                 \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord64a##S) == 64 && offsetof(QPEHostRecord64a##S, record24) == 24);             \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord64b##S) == 64 && offsetof(QPEHostRecord64b##S, text40) == 40 &&              \
                      offsetof(QPEHostRecord64b##S, record56) == 56);                                                  \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord64c##S) == 64 && offsetof(QPEHostRecord64c##S, record24) == 24 &&            \
                      offsetof(QPEHostRecord64c##S, count40) == 32 &&                                                  \
                      offsetof(QPEHostRecord64c##S, records40) == 40 &&                                                \
                      offsetof(QPEHostRecord64c##S, record48) == 48);                                                  \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord72a##S) == 72 && offsetof(QPEHostRecord72a##S, kind16) == 16 &&              \
                      offsetof(QPEHostRecord72a##S, value24) == 24 && offsetof(QPEHostRecord72a##S, record32) == 32 && \
                      offsetof(QPEHostRecord72a##S, count48) == 40 &&                                                  \
                      offsetof(QPEHostRecord72a##S, records48) == 48 &&                                                \
                      offsetof(QPEHostRecord72a##S, record56) == 56 && offsetof(QPEHostRecord72a##S, record64) == 64); \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord72b##S) == 72 && offsetof(QPEHostRecord72b##S, record16) == 16 &&            \
                      offsetof(QPEHostRecord72b##S, record64) == 64);                                                  \
    QPE_STATIC_ASSERT(                                                                                                 \
        sizeof(QPEHostRecord104##S) == 104 && offsetof(QPEHostRecord104##S, count24) == 16 &&                          \
        offsetof(QPEHostRecord104##S, value18) == 18 && offsetof(QPEHostRecord104##S, records24) == 24 &&              \
        offsetof(QPEHostRecord104##S, count40) == 32 && offsetof(QPEHostRecord104##S, records40) == 40 &&              \
        offsetof(QPEHostRecord104##S, value52) == 52 && offsetof(QPEHostRecord104##S, value56) == 56 &&                \
        offsetof(QPEHostRecord104##S, count64) == 60 && offsetof(QPEHostRecord104##S, count72) == 62 &&                \
        offsetof(QPEHostRecord104##S, values64) == 64 && offsetof(QPEHostRecord104##S, values72) == 72 &&              \
        offsetof(QPEHostRecord104##S, value96) == 96);                                                                 \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord112##S) == 112 && offsetof(QPEHostRecord112##S, text104) == 104);            \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord120a##S) == 120 && offsetof(QPEHostRecord120a##S, text8) == 8 &&             \
                      offsetof(QPEHostRecord120a##S, texts32) == 32 && offsetof(QPEHostRecord120a##S, texts72) == 72); \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord120b##S) == 120 && offsetof(QPEHostRecord120b##S, texts48) == 48 &&          \
                      offsetof(QPEHostRecord120b##S, text112) == 112);                                                 \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord136##S) == 136 && offsetof(QPEHostRecord136##S, texts56) == 56 &&            \
                      offsetof(QPEHostRecord136##S, text128) == 128);                                                  \
    QPE_STATIC_ASSERT(                                                                                                 \
        sizeof(QPEHostRecord144a##S) == 144 && offsetof(QPEHostRecord144a##S, count24) == 16 &&                        \
        offsetof(QPEHostRecord144a##S, records24) == 24 && offsetof(QPEHostRecord144a##S, count40) == 32 &&            \
        offsetof(QPEHostRecord144a##S, records40) == 40 && offsetof(QPEHostRecord144a##S, count64) == 56 &&            \
        offsetof(QPEHostRecord144a##S, records64) == 64 && offsetof(QPEHostRecord144a##S, count80) == 76 &&            \
        offsetof(QPEHostRecord144a##S, values80) == 80 && offsetof(QPEHostRecord144a##S, hasRecord96) == 88 &&         \
        offsetof(QPEHostRecord144a##S, record96) == 96);                                                               \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord160##S) == 160 && offsetof(QPEHostRecord160##S, texts96) == 96 &&            \
                      offsetof(QPEHostRecord160##S, text152) == 152);                                                  \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord192##S) == 192 && offsetof(QPEHostRecord192##S, texts112) == 112 &&          \
                      offsetof(QPEHostRecord192##S, text160) == 160 && offsetof(QPEHostRecord192##S, text176) == 176); \
    QPE_STATIC_ASSERT(sizeof(QPEHostRecord248##S) == 248 && offsetof(QPEHostRecord248##S, texts152) == 152 &&          \
                      offsetof(QPEHostRecord248##S, text216) == 216 &&                                                 \
                      offsetof(QPEHostRecord248##S, text232) == 232 && offsetof(QPEHostRecord248##S, text240) == 240); \
    QPE_STATIC_ASSERT(offsetof(QPEHostRecord216##S, texts104) == 104 && offsetof(QPEHostRecord216##S, text152) == 152);
QPE_ASSERT_HOST_RECORDS()
QPE_ASSERT_HOST_RECORDS(A)

QPE_STATIC_ASSERT(sizeof(QPEHostRecord216) == 216);
/* 160 + 40 = 200. Together with the check before it, this pins the difference of 16 bytes, and it
   fails if the wide tail is ever added to the narrow form. */
QPE_STATIC_ASSERT(sizeof(QPEHostRecord216A) == 200);
/* The members add up as 16 for the head, 16 for the four values, 16 for two pointers, 8 for the
   selector slot, 16 for two pointers, 8 for the text, 16 for the second values and 8 host bytes:
   104. */
QPE_STATIC_ASSERT(sizeof(QPEHostRecord96) == 104);
/* Guards the width of values16: with u16 elements the first pointer would move from 16 + 16 = 32
   to 16 + 8 = 24, which is its place in the narrow form. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord96, record32) == 32 && offsetof(QPEHostRecord96, record40) == 40);
/* Selector and selected pointer are checked together, as a wrong place for either would make a
   conversion follow the wrong kind of target. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord96, kind48) == 48 && offsetof(QPEHostRecord96, record56) == 56);
/* These two pointers follow record56 without a gap: 56 + 8 = 64 and 64 + 8 = 72. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord96, record64) == 64 && offsetof(QPEHostRecord96, text72) == 72);
/* 72 + 8 = 80. The 16 bytes from here end at 96, where the last 8 host bytes begin. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord96, values80) == 80);
/* Eight bytes less than the wide form, 104 - 96, which is what four values of 2 instead of 4 bytes
   save. */
QPE_STATIC_ASSERT(sizeof(QPEHostRecord96A) == 96);
/* 16 + 4 * 2 = 24 for the first pointer and 8 more for the second. The offset 32 also appears in
   the check of the wide form, but for a different target type. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord96A, record24) == 24 && offsetof(QPEHostRecord96A, record32) == 32);
/* The selector keeps its distance of 8 bytes to the pointer it governs, as in the wide form: 40
   and 48 here, 48 and 56 there. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord96A, kind40) == 40 && offsetof(QPEHostRecord96A, record48) == 48);
/* Each is 8 less than its wide partner, 64 - 8 = 56 and 72 - 8 = 64. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord96A, record56) == 56 && offsetof(QPEHostRecord96A, text64) == 64);
/* 64 + 8 = 72, and 72 + 16 + 8 gives the full 96 bytes. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord96A, values72) == 72);
/* This size rests on LOGFONTW from the Windows headers: 16 + 92 + 4 + 8 + 8 + 8 + 8 = 144. It
   fails where wchar_t-sized text units or pointers have another width than on 64-bit Windows. */
QPE_STATIC_ASSERT(sizeof(QPEHostRecord144b) == 144);
/* The distance of 96 bytes between the two is the 92-byte font plus the gap of 4, so this catches
   both a changed font type and a lost gap. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord144b, font16) == 16 && offsetof(QPEHostRecord144b, hostData112) == 112);
/* 112 + 8 = 120 for the value, and 120 + 4 + 4 = 128 for the text pointer. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord144b, value120) == 120 && offsetof(QPEHostRecord144b, text128) == 128);
/* 128 + 8 = 136; the value and its 4 reserved bytes then complete the 144. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord144b, value136) == 136);
/* 16 + 60 + 4 + 8 + 8 + 8 + 8 = 112. The name says 144 because it follows the wide form, so the
   narrow size is stated nowhere but here and in the type itself. */
QPE_STATIC_ASSERT(sizeof(QPEHostRecord144bA) == 112);
/* 16 + 60 + 4 = 80. If the font were the wide one, the host bytes would lie at 112 instead and
   this line would stop the build. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord144bA, font16) == 16 && offsetof(QPEHostRecord144bA, hostData80) == 80);
/* 120 - 32 = 88 and 128 - 32 = 96, the shift caused by the shorter face name. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord144bA, value88) == 88 && offsetof(QPEHostRecord144bA, text96) == 96);
/* 136 - 32 = 104, the last offset affected by the shift; 4 bytes of value and 4 reserved ones lead
   to the size of 112. */
QPE_STATIC_ASSERT(offsetof(QPEHostRecord144bA, value104) == 104);

#ifdef __cplusplus
}
#endif

#endif
