#include "capture_job.h"

namespace qpe::test {

CapturingJob::CapturingJob()
{
    info_.structSize = sizeof info_;
    info_.context = this;
    info_.outputCallback = &CapturingJob::output;
}

std::uint32_t CapturingJob::output(void* context, std::uint32_t, std::uint16_t length, std::uint16_t* written,
                                   const void* data)
{
    auto* job = static_cast<CapturingJob*>(context);
    const auto call = static_cast<long long>(job->chunks.size());
    job->chunks.push_back(length);
    if (job->failFromCall >= 0 && call >= job->failFromCall)
        return 1;
    const std::uint16_t taken = length > job->shortBy ? length - job->shortBy : 0;
    job->bytes.append(static_cast<const char*>(data), taken);
    *written = taken;
    return 0;
}

} // namespace qpe::test
