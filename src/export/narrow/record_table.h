#pragma once
// The description of every narrow host record that the bridge turns into its wide form: sizes, texts, sub-records,
// counted arrays, kind selectors and the back pointer. One converter and one releaser walk these descriptions; the
// few records that do not fit them have small hooks.

#include <cstddef>
#include <cstdint>
#include <span>

namespace qpe {

#define QPE_NARROW_RECORDS(X)                                                                                          \
    X(FormatInitInfo)                                                                                                  \
    X(HostRecord32a)                                                                                                   \
    X(HostRecord32b)                                                                                                   \
    X(HostRecord32c)                                                                                                   \
    X(HostRecord32d)                                                                                                   \
    X(HostRecord32e)                                                                                                   \
    X(HostRecord32f)                                                                                                   \
    X(HostRecord32g)                                                                                                   \
    X(HostRecord40a)                                                                                                   \
    X(HostRecord40b)                                                                                                   \
    X(HostRecord40c)                                                                                                   \
    X(HostRecord40d)                                                                                                   \
    X(HostRecord48a)                                                                                                   \
    X(HostRecord48b)                                                                                                   \
    X(HostRecord48c)                                                                                                   \
    X(HostRecord48d)                                                                                                   \
    X(HostRecord48e)                                                                                                   \
    X(HostRecord48f)                                                                                                   \
    X(HostRecord56a)                                                                                                   \
    X(HostRecord56b)                                                                                                   \
    X(HostRecord56c)                                                                                                   \
    X(HostRecord56d)                                                                                                   \
    X(HostRecord64a)                                                                                                   \
    X(HostRecord64b)                                                                                                   \
    X(HostRecord64c)                                                                                                   \
    X(HostRecord72a)                                                                                                   \
    X(HostRecord72b)                                                                                                   \
    X(HostRecord96)                                                                                                    \
    X(HostRecord104)                                                                                                   \
    X(HostRecord112)                                                                                                   \
    X(HostRecord120a)                                                                                                  \
    X(HostRecord120b)                                                                                                  \
    X(HostRecord136)                                                                                                   \
    X(HostRecord144a)                                                                                                  \
    X(HostRecord144b)                                                                                                  \
    X(HostRecord160)                                                                                                   \
    X(HostRecord192)                                                                                                   \
    X(HostRecord216)                                                                                                   \
    X(HostRecord248)

enum class RecordId : std::uint8_t
{
#define QPE_RECORD_ID(Name) Name,
    QPE_NARROW_RECORDS(QPE_RECORD_ID)
#undef QPE_RECORD_ID
        count,
    none,
};

// What the converter does with one field. Offsets are those of the wide record unless a field names a narrow one.
enum class Take : std::uint8_t
{
    texts,          // `texts` consecutive texts
    textsEmptyNull, // the same, an empty text becoming null
    record,         // a sub-record
    wholeRecord,    // a sub-record, taken only when its size word covers all of it
    recordIfFlag,   // a sub-record, taken only when the u32 at `flagAt` is nonzero
    records,        // a counted array of sub-records; a null element fails the record
    recordsOrNull,  // the same, null elements staying null
    values,         // a counted array of plain values of `elementBytes` each
    choice,         // a pointer whose meaning the u16 at `kindAt` selects
    devMode,        // a device mode
    dropped,        // a pointer never taken
};

// What a kind selects.
enum class Pick : std::uint8_t
{
    record,  // a sub-record
    pointer, // the host's pointer, copied
    value16, // 16 bytes that the pointer refers to, kept behind the wide record
};

struct Case
{
    std::uint16_t kind;
    Pick pick;
    RecordId target = RecordId::none;
};

struct Field
{
    Take take;
    std::uint16_t wide;
    std::uint16_t narrow;
    RecordId target = RecordId::none;
    std::uint16_t texts = 0;   // texts: how many stand one behind the other
    std::uint16_t countAt = 0; // arrays: where their count stands, a number of countBytes
    std::uint8_t countBytes = 2;
    std::uint8_t elementBytes = 0; // values: the bytes of each
    std::uint16_t flagAt = 0;      // recordIfFlag: the u32 that must be nonzero
    std::uint16_t kindAt = 0;      // choice: the u16 that selects one of the cases
    std::span<const Case> cases = {};
};

// Bytes copied unchanged from the narrow record to the wide one.
struct Move
{
    std::uint16_t narrow;
    std::uint16_t wide;
    std::uint16_t length;
};

// Bytes that only a host record of at least minimumSize bytes provides; shorter ones leave them zero.
struct SizeGate
{
    std::uint16_t from;
    std::uint16_t to;
    std::uint16_t minimumSize;
};

// What a record's conversion passes on to the elements of its arrays.
struct ConversionContext
{
    const void* second = nullptr; // the second record that QPEHostRecord104 is converted with (narrow)
    std::uint32_t rows = 0;       // the count at 18 of that QPEHostRecord104
    std::uint32_t index = 0;      // the element's index in its array
};

// A narrow record as the converter reads it: its known bytes, zero behind what the host provided.
class Readable;
class Conversion;

using ConvertHook = void (*)(Conversion&, const Readable&, std::byte* wide, ConversionContext&);
using ReleaseHook = void (*)(std::byte* wide);

struct RecordLayout
{
    RecordId id;
    std::uint16_t narrowSize;
    std::uint16_t wideSize;
    bool backPointer;
    std::uint16_t trailer; // bytes behind the record (and its back pointer) that the record refers to
    std::span<const Field> fields;
    std::span<const Move> moves; // empty: the whole record, at the same offsets
    std::span<const SizeGate> gates = {};
    ConvertHook before = nullptr; // after the moves, before the fields
    ConvertHook after = nullptr;  // after the fields
    ReleaseHook release = nullptr;
};

const RecordLayout& layoutOf(RecordId id);

} // namespace qpe
