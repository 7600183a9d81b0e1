/*
 * Splits the output into chunks that fit the callback's 16-bit length and passes them on in order,
 * so a job record has to be attached before anything is written.
 */
#include "rtfdoc/job_writer.h"

#include "foundation/record_fields.h"

#include <algorithm>

namespace qpe {

WinError JobInfoRTFWriter::attach(void* target)
{
    job_ = static_cast<QPEJobInfo*>(target);
    return WinError::ok;
}

WinError JobInfoRTFWriter::detach()
{
    job_ = nullptr;
    return WinError::ok;
}

WinError JobInfoRTFWriter::put(const char* data, std::size_t length)
{
    // The host's record may be older and shorter than ours: read nothing beyond its size.
    const auto output = fieldOr(job_, &QPEJobInfo::outputCallback, nullptr);
    if (!output)
        return WinError::noJob;
    void* const context = fieldOr(job_, &QPEJobInfo::context, nullptr);
    // Runs at least once, so a zero length still makes one call. 100000 bytes go out as 65535 and
    // 34465.
    do {
        const auto chunk = static_cast<std::uint16_t>(std::min(length, kLargestChunk));
        std::uint16_t taken = 0;
        // A chunk taken only in part is a failure and is not retried.
        if (output(context, 0, chunk, &taken, data) != 0 || taken != chunk)
            return WinError::writeFault;
        data += taken;
        length -= taken;
    } while (length > 0);
    return WinError::ok;
}

} // namespace qpe
