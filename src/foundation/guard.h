#pragma once
// One way to throw and one way to catch. Inside an operation, failures are thrown with fail, check, checkWin and
// checkHr; at its end one catch helper turns what was thrown into the operation's answer. The helpers differ only in
// what a failed allocation becomes, and their names say it.

#include "foundation/exceptions.h"

#include <new>
#include <windows.h>

namespace qpe {

// A Windows error number carried out of a routine of the document model, the picture converter or the editable
// writer.
class CWinErrorException
{
public:
    explicit CWinErrorException(WinError error) : error_(error) {}
    WinError getError() const { return error_; }

private:
    WinError error_;
};

[[noreturn]] inline void fail(Status status)
{
    throw CGenericException(status);
}

[[noreturn]] inline void fail(WinError error)
{
    throw CWinErrorException(error);
}

// Throws the callee's failing status.
inline void check(Status status)
{
    if (status != Status::ok)
        fail(status);
}

inline void check(WinError error)
{
    if (error != WinError::ok)
        fail(error);
}

// After a Windows call that reports failure by a false, null or invalid result: throws with its last error.
template <typename T>
T checkWin(T result)
{
    if (!result)
        throw CWinException();
    return result;
}

// After a call of an outside component.
inline HRESULT checkHr(HRESULT hr)
{
    if (FAILED(hr))
        throw CCOMException(hr);
    return hr;
}

// A pointer that must be there; its absence is a bad argument.
template <typename T>
T* required(T* pointer, Status status = Status::badArgument)
{
    if (!pointer)
        fail(status);
    return pointer;
}

namespace detail {

template <typename Body>
Status statusOf(Body& body, Status noMemory) noexcept
{
    try {
        body();
        return Status::ok;
    } catch (const CGenericException& e) {
        return e.getCode();
    } catch (const std::bad_alloc&) {
        return noMemory;
    } catch (...) {
        return Status::failed;
    }
}

template <typename Body>
WinError winErrorOf(Body& body, WinError noMemory) noexcept
{
    try {
        body();
        return WinError::ok;
    } catch (const CWinErrorException& e) {
        return e.getError();
    } catch (const CWinException& e) {
        return e.getWin32Error() ? winErrorFrom(e.getWin32Error()) : WinError::generalFailure;
    } catch (const std::bad_alloc&) {
        return noMemory;
    } catch (...) {
        return WinError::generalFailure;
    }
}

} // namespace detail

// Runs body and gives the status that what it throws carries. Any other exception, a failed allocation included, is
// a general failure: the page formatter's operations, whose memory failures are their callees' to report.
template <typename Body>
Status guardedNoMemoryFails(Body&& body) noexcept
{
    return detail::statusOf(body, Status::failed);
}

// The same, but a failed allocation is out of memory: the exported functions, the options text they hand out, and
// the page formatter's operations that obtain memory of their own (its set-up, its registries, its long direct texts).
template <typename Body>
Status guardedNoMemoryOutOfMemory(Body&& body) noexcept
{
    return detail::statusOf(body, Status::outOfMemory);
}

// Runs body and gives the Windows error number that what it throws carries; a failed allocation is out of memory
// (ERROR_NOT_ENOUGH_MEMORY).
template <typename Body>
WinError guardedWinNoMemoryOutOfMemory(Body&& body) noexcept
{
    return detail::winErrorOf(body, WinError::notEnoughMemory);
}

// The same for a routine whose every exception, a failed allocation included, is one failure of its own.
template <typename Body>
WinError guardedWinNoMemoryFails(Body&& body) noexcept
{
    return detail::winErrorOf(body, WinError::generalFailure);
}

// Runs body and gives the Windows error number that it throws. Anything else, a failed allocation included, goes on
// to the caller: the routines of the document model and the editable writer, whose failed allocations the operation
// that owns the work reports (the editable job's end, an exported function).
template <typename Body>
WinError guardedWinNoMemoryPassedOn(Body&& body)
{
    try {
        body();
        return WinError::ok;
    } catch (const CWinErrorException& e) {
        return e.getError();
    }
}

// Runs body and answers whether it ran to its end: false when it threw, a failed allocation included.
template <typename Body>
bool guardedCompleted(Body&& body) noexcept
{
    try {
        body();
        return true;
    } catch (...) {
        return false;
    }
}

// Runs body, which answers a value; when it throws, a failed allocation included, the answer is fallback.
template <typename Value, typename Body>
Value guardedValue(Value fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

} // namespace qpe
