#include "pending_output.h"

#include "host_error.h"
#include "interruption.h"

namespace qpe::host {

PendingOutput::PendingOutput(std::wstring destination) : destination_(std::move(destination))
{
    // A name of its own for every try, so that two hosts writing one destination never share a temporary file.
    for (unsigned attempt = 0; !file_; ++attempt) {
        temporary_ =
            destination_ + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) + L".tmp";
        // Others may delete it while it is open: that is how an interruption removes it.
        file_.reset(CreateFileW(temporary_.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = file_ ? ERROR_SUCCESS : GetLastError();
        if (!file_ && (error != ERROR_FILE_EXISTS || attempt >= 100))
            throw HostError(L"cannot be written: " + systemMessage(error), destination_);
    }
    removeOnInterruption(temporary_, destination_);
}

PendingOutput::~PendingOutput()
{
    if (committed_)
        return;
    file_.reset();
    forgetOnInterruption();
    DeleteFileW(temporary_.c_str());
}

bool PendingOutput::write(const void* data, std::uint32_t length) noexcept
{
    DWORD done = 0;
    if (!file_ || (length && !WriteFile(file_.get(), data, length, &done, nullptr))) {
        writeError_ = GetLastError();
        return false;
    }
    if (done != length) {
        writeError_ = ERROR_DISK_FULL;
        return false;
    }
    written_ += length;
    return true;
}

std::wstring PendingOutput::failureText() const
{
    return writeError_ ? systemMessage(writeError_) : std::wstring();
}

void PendingOutput::commit()
{
    const bool flushed = FlushFileBuffers(file_.get());
    const DWORD flushError = flushed ? ERROR_SUCCESS : GetLastError();
    file_.reset();
    if (!flushed)
        throw HostError(L"cannot be written: " + systemMessage(flushError), destination_);
    if (!MoveFileExW(temporary_.c_str(), destination_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw HostError(L"cannot be replaced: " + systemMessage(GetLastError()), destination_);
    committed_ = true;
    forgetOnInterruption();
}

} // namespace qpe::host
