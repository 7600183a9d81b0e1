#pragma once
// A host job record whose write callback keeps every byte, for tests of what reaches the host.
//
//   qpe::test::CapturingJob job;
//   writer.attach(job.info());
//   ... job.bytes holds the output; job.chunks the length of each call.

#include <qpe/records.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qpe::test {

class CapturingJob
{
public:
    CapturingJob();
    CapturingJob(const CapturingJob&) = delete;
    CapturingJob& operator=(const CapturingJob&) = delete;

    QPEJobInfo* info() { return &info_; }

    std::string bytes;
    std::vector<std::size_t> chunks;
    // From this call on (counted from 0) the callback fails; -1: never.
    long long failFromCall = -1;
    // The callback takes this many bytes fewer than offered.
    std::uint16_t shortBy = 0;

private:
    static std::uint32_t output(void* context, std::uint32_t reserved, std::uint16_t length, std::uint16_t* written,
                                const void* data);

    QPEJobInfo info_{};
};

} // namespace qpe::test
