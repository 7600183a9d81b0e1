#pragma once
// No export path uses these: a core-header bitmap widened to an info-header one, and the byte order of file fields.

#include "foundation/status.h"
#include "picture/blob.h"

#include <cstddef>

namespace qpe {

// A bitmap with a 12-byte core header as one with a 40-byte info header: the triples of the colour table become
// quads, the rows are copied. 87 when `core` is not a sound core-header bitmap.
WinError CoreDibToInfoDib(const CBlob& core, CBlob& info);

// 2- and 4-byte fields of a little-endian file, described by a format string (see CDataFormatStringParser), into
// host order. Nothing changes on a little-endian host. 87 for a format that does not parse or is longer than size.
WinError FixByteOrder(void* data, std::size_t size, const char* format);

} // namespace qpe
