/*
 * Collects RTF text in a memory buffer and passes it to a borrowed stdio file in the order it was
 * put. While buffering, put fills the buffer and flush empties it; text longer than the buffer
 * goes straight to the file after a flush. A file must be attached first, and detach must run
 * before the caller closes it, since held bytes are written there.
 */
#include "rtfdoc/buffered_writer.h"

#include "foundation/guard.h"

#include <algorithm>
#include <cstring>

namespace qpe {

CRTFBufferedWriter::CRTFBufferedWriter(std::size_t bufferSize) : RTFWriterCore(bufferSize), bufferSize_(bufferSize) {}

WinError CRTFBufferedWriter::attach(void* target)
{
    // Without its buffer the writer takes no file, so that it refuses every write.
    if (buffer_.empty()) {
        if (const WinError e = guardedWinNoMemoryOutOfMemory([&] { buffer_.resize(bufferSize_); }); !succeeded(e))
            return e;
    }
    file_ = static_cast<std::FILE*>(target);
    return WinError::ok;
}

WinError CRTFBufferedWriter::detach()
{
    // The file is let go even when the flush fails, and the count is cleared so that old bytes
    // cannot reach the next file. The flush status is still returned.
    const auto status = flush();
    file_ = nullptr;
    buffered_ = 0;
    return status;
}

WinError CRTFBufferedWriter::setBuffered(bool on)
{
    if (!file_)
        return WinError::noJob;
    if (on) {
        buffering_ = true;
        return WinError::ok;
    }
    // Held bytes must go out before put starts writing directly, or later text would overtake
    // them. If that fails, buffering stays on.
    const auto status = flush();
    if (succeeded(status))
        buffering_ = false;
    return status;
}

WinError CRTFBufferedWriter::flush()
{
    if (!file_)
        return WinError::noJob;
    if (buffered_ == 0)
        return WinError::ok;
    if (std::fwrite(buffer_.data(), 1, buffered_, file_) != buffered_)
        return WinError::writeFault;
    buffered_ = 0;
    return WinError::ok;
}

WinError CRTFBufferedWriter::getPosition(std::uint64_t* position)
{
    if (!file_ || !position)
        return WinError::noJob;
    const auto at = _ftelli64(file_);
    if (at < 0)
        return WinError::noJob;
    *position = static_cast<std::uint64_t>(at) + (buffering_ ? buffered_ : 0);
    return WinError::ok;
}

WinError CRTFBufferedWriter::writeThrough(const char* data, std::size_t length)
{
    return std::fwrite(data, 1, length, file_) == length ? WinError::ok : WinError::writeFault;
}

WinError CRTFBufferedWriter::put(const char* data, std::size_t length)
{
    if (!file_)
        return WinError::noJob;
    if (!data || length == 0 || data[0] == '\0')
        return WinError::invalidParameter;
    if (!buffering_)
        return writeThrough(data, length);
    if (length > bufferSize_) {
        if (const auto status = flush(); !succeeded(status))
            return status;
        return writeThrough(data, length);
    }
    // With a 10-byte buffer holding 8, a put of 5 copies 2, flushes 10 and keeps 3 at the start.
    // The rest always fits, since longer text was handled above. A buffer filled exactly is not
    // flushed until the next put or flush.
    const std::size_t fits = std::min(length, bufferSize_ - buffered_);
    std::memcpy(buffer_.data() + buffered_, data, fits);
    buffered_ += fits;
    if (fits < length) {
        if (const auto status = flush(); !succeeded(status))
            return status;
        std::memcpy(buffer_.data(), data + fits, length - fits);
        buffered_ = length - fits;
    }
    return WinError::ok;
}

} // namespace qpe
