#pragma once
// Hands every byte of RTF to the write callback of the host's job record.

#include "rtfdoc/writer_core.h"

#include <qpe/records.h>

namespace qpe {

class JobInfoRTFWriter final : public RTFWriterCore
{
public:
    JobInfoRTFWriter() : RTFWriterCore(kEncodeBufferSize) {}
    JobInfoRTFWriter(const JobInfoRTFWriter&) = delete;
    JobInfoRTFWriter& operator=(const JobInfoRTFWriter&) = delete;
    virtual ~JobInfoRTFWriter() = default;

    // target: the QPEJobInfo*, borrowed until detach.
    WinError attach(void* target) override;
    WinError detach() override;
    bool isBuffered() override { return false; }
    WinError setBuffered(bool) override { return WinError::notImplemented; }
    WinError flush() override { return WinError::ok; }
    WinError getPosition(std::uint64_t*) override { return WinError::notImplemented; }

private:
    static constexpr std::size_t kEncodeBufferSize = 1024;
    // The callback takes a 16-bit length.
    static constexpr std::size_t kLargestChunk = 65535;

    WinError put(const char* data, std::size_t length) override;
    WinError ready() override { return job_ ? WinError::ok : WinError::noJob; }

    QPEJobInfo* job_ = nullptr;
};

} // namespace qpe
