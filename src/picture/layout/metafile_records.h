#pragma once
// The records of enhanced and standard metafiles, checked before GDI is given any of them. GDI plays a record as its
// fields say: an object index beyond the handle table, a count of points beyond the record or a bitmap whose header
// claims more pixels than the record brings make it read and write outside its memory. So a metafile is played only
// when it is a chain of records that ends with the end-of-file record, every record is of a type that the lists in
// metafile_records.cpp accept, and each one's object indices lie inside the handle table and its counts, offsets and
// bitmaps inside the record.
//
// The library depends on nothing but the system's headers and the module's status type, so that a component outside
// the module can check its metafiles with the same rules.

#include "foundation/status.h"

#include <cstddef>
#include <cstdint>

namespace qpe {

// An enhanced metafile: its header record first, with the signature and a byte count that ends right after the
// end-of-file record. WinError::ok, or WinError::invalidParameter for the first record that does not check out.
WinError checkEnhancedMetafile(const void* bytes, std::size_t size);

// A standard metafile, without the placeable header that files may put in front of it: the 18-byte header, whose
// size in words covers every record up to the end record. WinError::ok or WinError::invalidParameter.
WinError checkWindowsMetafile(const void* bytes, std::size_t size);

} // namespace qpe
