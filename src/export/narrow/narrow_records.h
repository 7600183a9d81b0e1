#pragma once
// The conversion of each narrow host record into its wide form and the release of what a wide record owns:
//   A2W<Record>  a new wide copy of a narrow record; null for null and for a record that cannot be converted
//   Init<Record> zero-fills a wide record and sets its size word
//   Free<Record> releases the texts, sub-records and arrays of a wide record; the record itself is the caller's

#include "export/narrow/record_table.h"

#include <qpe/records.h>

namespace qpe {

class a2wConverter;

#define QPE_DECLARE_NARROW_RECORD(Name)                                                                                \
    QPE##Name* A2W##Name(a2wConverter* bridge, const QPE##Name##A* narrow) noexcept;                                   \
    QPE##Name* Init##Name(QPE##Name* wide) noexcept;                                                                   \
    void Free##Name(QPE##Name* wide) noexcept;
QPE_NARROW_RECORDS(QPE_DECLARE_NARROW_RECORD)
#undef QPE_DECLARE_NARROW_RECORD

// The rows of this record depend on a second, 144-byte narrow record.
QPEHostRecord104* A2WHostRecord104(a2wConverter* bridge, const QPEHostRecord104A* narrow, const void* second) noexcept;

} // namespace qpe
