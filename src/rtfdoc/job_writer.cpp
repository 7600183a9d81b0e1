#include "rtfdoc/job_writer.h"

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
    if (!job_ || !job_->outputCallback)
        return WinError::noJob;
    do {
        const auto chunk = static_cast<std::uint16_t>(std::min(length, kLargestChunk));
        std::uint16_t taken = 0;
        if (job_->outputCallback(job_->context, 0, chunk, &taken, data) != 0 || taken != chunk)
            return WinError::writeFault;
        data += taken;
        length -= taken;
    } while (length > 0);
    return WinError::ok;
}

} // namespace qpe
