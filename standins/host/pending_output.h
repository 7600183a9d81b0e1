#pragma once
// The output document while it is being written: a temporary file beside the destination, which takes the
// destination's place only when the whole export has succeeded. Until then an existing destination is untouched, and
// a pending output that is dropped, or whose process ends in any way, leaves no temporary file.

#include "foundation/owners.h"

#include <cstdint>
#include <string>

namespace qpe::host {

class PendingOutput
{
public:
    // Throws HostError when no file can be made beside `destination`.
    explicit PendingOutput(std::wstring destination);
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    ~PendingOutput();

    // False when the bytes could not all be written; the reason is kept for failureText().
    bool write(const void* data, std::uint32_t length) noexcept;
    std::uint64_t bytesWritten() const { return written_; }
    // Why the last write failed, or empty.
    std::wstring failureText() const;

    // Moves the document into place; throws HostError when it cannot.
    void commit();

    const std::wstring& destination() const { return destination_; }
    const std::wstring& temporaryPath() const { return temporary_; }

private:
    std::wstring destination_;
    std::wstring temporary_;
    UniqueFile file_;
    std::uint64_t written_ = 0;
    unsigned long writeError_ = 0;
};

} // namespace qpe::host
