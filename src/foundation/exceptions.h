#pragma once
// Exceptions that carry a failure from the middle of a long operation to its end, where it becomes the status.
// They are thrown by value, caught by the helpers of foundation/guard.h and never leave the module.

#include "foundation/status.h"

#include <cstdint>
#include <windows.h>

namespace qpe {

class CGenericException
{
public:
    explicit CGenericException(Status code, std::uint32_t line = 0) : code_(code), line_(line) {}
    CGenericException(const CGenericException&) = default;
    CGenericException& operator=(const CGenericException&) = default;
    virtual ~CGenericException() = default;

    Status getCode() const { return code_; }
    std::uint32_t getLine() const { return line_; }

protected:
    Status code_;
    std::uint32_t line_;
};

// Takes the thread's last Windows error at construction, so it must be made right after the failed call.
class CWinException : public CGenericException
{
public:
    explicit CWinException(std::uint32_t line = 0);
    std::uint32_t getWin32Error() const { return win32Error_; }

    static Status codeFor(std::uint32_t win32Error);

private:
    std::uint32_t win32Error_;
};

// An outside component's failing HRESULT. The status is always a general failure; the HRESULT is kept for logs.
class CCOMException : public CGenericException
{
public:
    explicit CCOMException(HRESULT hr, std::uint32_t line = 0) : CGenericException(Status::failed, line), hr_(hr) {}
    HRESULT getResult() const { return hr_; }

private:
    HRESULT hr_;
};

} // namespace qpe
