/*
 * Gives callers typed functions for each record in QPE_NARROW_RECORDS, while the work is done by
 * three generic functions that take a RecordId and untyped memory. The bridge argument is ignored,
 * so a conversion here depends on the record alone, or on the second record where one is given.
 */
#include "export/narrow/narrow_records.h"

#include "export/narrow/conversion.h"

namespace qpe {

// Name is pasted into the type names and also used as the RecordId, so both must match:
// HostRecord40a yields A2WHostRecord40a, which takes a QPEHostRecord40aA.
#define QPE_DEFINE_NARROW_RECORD(Name)                                                                                 \
    QPE##Name* A2W##Name(a2wConverter*, const QPE##Name##A* narrow) noexcept                                           \
    {                                                                                                                  \
        return reinterpret_cast<QPE##Name*>(convertRecord(RecordId::Name, narrow));                                    \
    }                                                                                                                  \
    QPE##Name* Init##Name(QPE##Name* wide) noexcept                                                                    \
    {                                                                                                                  \
        return reinterpret_cast<QPE##Name*>(initRecord(RecordId::Name, wide));                                         \
    }                                                                                                                  \
    void Free##Name(QPE##Name* wide) noexcept                                                                          \
    {                                                                                                                  \
        releaseContents(RecordId::Name, wide);                                                                         \
    }
QPE_NARROW_RECORDS(QPE_DEFINE_NARROW_RECORD)
#undef QPE_DEFINE_NARROW_RECORD

QPEHostRecord104* A2WHostRecord104(a2wConverter*, const QPEHostRecord104A* narrow, const void* second) noexcept
{
    // The second record travels in the conversion's context, where before48e reads it for rows
    // whose own record is too short to hold a count.
    return reinterpret_cast<QPEHostRecord104*>(convertRecord(RecordId::HostRecord104, narrow, {.second = second}));
}

} // namespace qpe
