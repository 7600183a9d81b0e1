#pragma once
// Writes RTF into a stdio file through a write buffer. The file is the caller's: the writer neither opens nor
// closes it.

#include "rtfdoc/writer_core.h"

#include <cstdio>
#include <vector>

namespace qpe {

class CRTFBufferedWriter final : public RTFWriterCore
{
public:
    explicit CRTFBufferedWriter(std::size_t bufferSize);
    CRTFBufferedWriter(const CRTFBufferedWriter&) = delete;
    CRTFBufferedWriter& operator=(const CRTFBufferedWriter&) = delete;
    virtual ~CRTFBufferedWriter() = default;

    // target: the FILE*.
    WinError attach(void* target) override;
    WinError detach() override;
    bool isBuffered() override { return buffering_; }
    WinError setBuffered(bool on) override;
    WinError flush() override;
    // The file position plus, while buffering, the bytes not yet written.
    WinError getPosition(std::uint64_t* position) override;

private:
    WinError put(const char* data, std::size_t length) override;
    WinError ready() override { return file_ ? WinError::ok : WinError::noJob; }
    WinError writeThrough(const char* data, std::size_t length);

    std::FILE* file_ = nullptr;
    std::size_t bufferSize_;
    std::vector<char> buffer_;
    std::size_t buffered_ = 0;
    bool buffering_ = true;
};

} // namespace qpe
