#include "foundation/exceptions.h"

namespace qpe {

CWinException::CWinException(std::uint32_t line)
    : CGenericException(Status::failed, line), win32Error_(static_cast<std::uint32_t>(GetLastError()))
{
    code_ = codeFor(win32Error_);
}

Status CWinException::codeFor(std::uint32_t win32Error)
{
    switch (win32Error) {
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_DATA:
        return Status::badArgument;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return Status::outOfMemory;
    case ERROR_SEEK:
        return Status::seekError;
    case ERROR_HANDLE_DISK_FULL:
        return Status::shortWrite;
    default:
        // A failure whose last error was cleared is still a failure, never success.
        return Status::failed;
    }
}

} // namespace qpe
