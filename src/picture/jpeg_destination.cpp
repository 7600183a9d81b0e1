/*
 * Collects the compressor's output in a buffer that belongs to the caller and is reused between
 * pictures. The library fills a work page of kJpegPage bytes; each full page, and the rest at the
 * end, is appended to the buffer, which grows as needed. SetMemoryDestination must run before each
 * picture, and it uses the sizes of recent pictures to shrink a buffer that has become too large.
 * The caller's buffer pointer and capacity are updated in place, so both must outlive the
 * compression.
 */
#include "picture/jpeg_destination.h"

#include "foundation/guard.h"
#include "picture/converter.h"

#include <algorithm>
#include <cstring>

namespace qpe {

namespace {

struct MemoryDestination
{
    // Must stay the first member: info->dest points to it, and destinationOf casts that pointer
    // back to the whole struct.
    jpeg_destination_mgr standard;
    JOCTET* work;
    std::unique_ptr<std::uint8_t[]>* buffer;
    std::size_t* capacity;
    std::size_t written;
    std::size_t history[5]; // sizes of the last five pictures, newest first
};

MemoryDestination& destinationOf(j_compress_ptr info)
{
    return *reinterpret_cast<MemoryDestination*>(info->dest);
}

// A new buffer of `size` bytes that starts with the bytes written so far and is zero behind them.
void replaceBuffer(MemoryDestination& destination, std::size_t size)
{
    // Allocated before the old buffer is dropped, so a failure keeps the old one. size must be at
    // least written.
    auto fresh = std::make_unique<std::uint8_t[]>(size);
    if (*destination.buffer && destination.written)
        std::memcpy(fresh.get(), destination.buffer->get(), destination.written);
    *destination.buffer = std::move(fresh);
    *destination.capacity = size;
}

void ensureDestinationCapacity(MemoryDestination& destination, std::size_t need)
{
    if (*destination.capacity >= need)
        return;
    // Gives whole pages and more than was asked for: a need of 2.5 pages gives 3, and exactly 2
    // pages also give 3.
    replaceBuffer(destination, (need + kJpegPage) / kJpegPage * kJpegPage);
}

void append(MemoryDestination& destination, std::size_t count)
{
    ensureDestinationCapacity(destination, destination.written + count);
    std::memcpy(destination.buffer->get() + destination.written, destination.work, count);
    destination.written += count;
    destination.standard.next_output_byte = destination.work;
    destination.standard.free_in_buffer = kJpegPage;
}

void memInitDestination(j_compress_ptr info)
{
    auto& destination = destinationOf(info);
    // The image pool is emptied when a picture is finished or aborted, so the work page is
    // allocated anew for each picture.
    destination.work =
        static_cast<JOCTET*>((*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kJpegPage));
    destination.standard.next_output_byte = destination.work;
    destination.standard.free_in_buffer = kJpegPage;
}

boolean memEmptyOutputBuffer(j_compress_ptr info)
{
    // The library calls this with the page full and expects all of it to be taken, whatever
    // free_in_buffer says.
    append(destinationOf(info), kJpegPage);
    return TRUE;
}

void memTermDestination(j_compress_ptr info)
{
    auto& destination = destinationOf(info);
    const std::size_t count = kJpegPage - destination.standard.free_in_buffer;
    if (count > 0)
        append(destination, count);
    // The ranges overlap, so the copy runs from the back. An aborted picture does not get here and
    // leaves the history alone.
    std::copy_backward(destination.history, destination.history + 4, destination.history + 5);
    destination.history[0] = destination.written;
}

} // namespace

void JpegErrorExit(j_common_ptr info)
{
    // The cast relies on standard being the first member of JpegErrorManager. The library does not
    // expect its error exit to return, so fail leaves the call.
    reinterpret_cast<JpegErrorManager*>(info->err)->converter->markJpegFailed();
    fail(WinError::generalFailure);
}

WinError SetMemoryDestination(j_compress_ptr info, std::unique_ptr<std::uint8_t[]>* buffer, std::size_t* capacity)
{
    if (!info || !buffer || !capacity)
        return WinError::invalidParameter;
    return guardedWinNoMemoryOutOfMemory([&] {
        if (!info->dest) {
            // The permanent pool lasts until the compressor is destroyed, which carries the
            // history from picture to picture; zeroing it makes the first sizes 0.
            void* block = (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT,
                                                    sizeof(MemoryDestination));
            std::memset(block, 0, sizeof(MemoryDestination));
            info->dest = static_cast<jpeg_destination_mgr*>(block);
        }
        auto& destination = destinationOf(info);
        destination.buffer = buffer;
        destination.capacity = capacity;
        destination.written = 0;
        if (*buffer && *capacity) {
            const std::size_t largest = *std::max_element(destination.history, destination.history + 5);
            // If the largest recent picture took 2.5 pages, pages is 3: a buffer of 8 pages is
            // replaced by one of 3, while one of 3 or fewer is kept. written is already 0, so no
            // old bytes are copied.
            const std::size_t pages = largest / kJpegPage + 1;
            if (*capacity / kJpegPage > pages)
                replaceBuffer(destination, pages * kJpegPage);
        } else {
            replaceBuffer(destination, kJpegPage);
        }
        std::memset(buffer->get(), 0, *capacity);
        destination.standard.init_destination = memInitDestination;
        destination.standard.empty_output_buffer = memEmptyOutputBuffer;
        destination.standard.term_destination = memTermDestination;
    });
}

std::size_t MemoryDestinationWritten(j_compress_ptr info)
{
    return info && info->dest ? destinationOf(info).written : 0;
}

} // namespace qpe
