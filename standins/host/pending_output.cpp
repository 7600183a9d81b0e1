/*
 * Writes the document to a temporary file that is marked for deletion from the start, so that
 * dropping it needs no cleanup by name. write() appends bytes and remembers an error, while
 * commit() lifts the mark, closes the file and renames it over the destination. commit() closes
 * the handle, so it has to come after the last write().
 */
#include "pending_output.h"

#include "host_error.h"

namespace qpe::host {

namespace {

// A file marked so is removed by the system when its last handle closes, also when the process is ended abruptly.
bool markForDeletion(HANDLE file, bool deleted) noexcept
{
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(deleted)};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

} // namespace

PendingOutput::PendingOutput(std::wstring destination) : destination_(std::move(destination))
{
    // A name of its own for every try, so that two hosts writing one destination never share a temporary file.
    for (unsigned attempt = 0; !file_; ++attempt) {
        // For "out.rtf" in process 1234 the first try is "out.rtf.1234-0.tmp".
        temporary_ =
            destination_ + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) + L".tmp";
        // CREATE_NEW fails on an existing name instead of overwriting it, and DELETE access is
        // what markForDeletion() needs on this handle.
        file_.reset(CreateFileW(temporary_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = file_ ? ERROR_SUCCESS : GetLastError();
        // Only a taken name is worth another try; any other error, or the 101st taken name, ends
        // the search.
        if (!file_ && (error != ERROR_FILE_EXISTS || attempt >= 100))
            throw HostError(L"cannot be written: " + systemMessage(error), destination_);
    }
    if (!markForDeletion(file_.get(), true)) {
        const DWORD error = GetLastError();
        // An unmarked file would outlive its handle, so it is closed and removed by name.
        file_.reset();
        DeleteFileW(temporary_.c_str());
        throw HostError(L"cannot be written: " + systemMessage(error), destination_);
    }
}

PendingOutput::~PendingOutput()
{
    // Closing the still marked file deletes it; after commit() there is no handle left.
    file_.reset();
}

bool PendingOutput::write(const void* data, std::uint32_t length) noexcept
{
    DWORD done = 0;
    if (!file_ || (length && !WriteFile(file_.get(), data, length, &done, nullptr))) {
        writeError_ = GetLastError();
        return false;
    }
    // A write that succeeds but stores fewer bytes is reported as a full disk.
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
    // The mark must be lifted before the handle closes, or the finished document would vanish. If
    // either call fails, the destructor closes the handle.
    if (!FlushFileBuffers(file_.get()) || !markForDeletion(file_.get(), false))
        throw HostError(L"cannot be written: " + systemMessage(GetLastError()), destination_);
    file_.reset();
    if (!MoveFileExW(temporary_.c_str(), destination_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        // No longer marked, so a failed move has to remove the file itself.
        DeleteFileW(temporary_.c_str());
        throw HostError(L"cannot be replaced: " + systemMessage(error), destination_);
    }
}

} // namespace qpe::host
