#pragma once
// The compressor's error exit and its memory destination. The destination collects the compressed bytes in the
// converter's output buffer, which grows in whole pages and shrinks only when it is more than one page larger than
// the largest of the last five pictures.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <windows.h>

#include <jpeglib.h>

#include "foundation/status.h"

namespace qpe {

constexpr std::size_t kJpegPage = 4096;

// Records the failure in the converter and throws WinError::generalFailure; never returns.
void JpegErrorExit(j_common_ptr info);

// 87 for a null argument.
WinError SetMemoryDestination(j_compress_ptr info, std::unique_ptr<std::uint8_t[]>* buffer, std::size_t* capacity);

// Bytes the destination has written since SetMemoryDestination.
std::size_t MemoryDestinationWritten(j_compress_ptr info);

} // namespace qpe
