#pragma once
// One way to throw and one way to catch. Operations that answer with Status run their body in guarded(); those that
// answer with a Windows error number run it in guardedWin(). Inside, failures are thrown with the check helpers.

#include "foundation/exceptions.h"

#include <new>
#include <source_location>
#include <windows.h>

namespace qpe {

// A Windows error number carried out of a routine of the document model, the picture converter or the editable
// writer. Used only where a routine is deep; most of them return their WinError directly.
class CWinErrorException
{
public:
    explicit CWinErrorException(WinError error) : error_(error) {}
    WinError getError() const { return error_; }

private:
    WinError error_;
};

namespace detail {
inline std::uint32_t lineOf(const std::source_location& where)
{
    return static_cast<std::uint32_t>(where.line());
}
} // namespace detail

[[noreturn]] inline void fail(Status status, std::source_location where = std::source_location::current())
{
    throw CGenericException(status, detail::lineOf(where));
}

[[noreturn]] inline void fail(WinError error)
{
    throw CWinErrorException(error);
}

// Throws the callee's failing status.
inline void check(Status status, std::source_location where = std::source_location::current())
{
    if (status != Status::ok)
        fail(status, where);
}

inline void check(WinError error)
{
    if (error != WinError::ok)
        fail(error);
}

// After a Windows call that reports failure by a false, null or invalid result: throws with its last error.
template <typename T>
T checkWin(T result, std::source_location where = std::source_location::current())
{
    if (!result)
        throw CWinException(detail::lineOf(where));
    return result;
}

// After a call of an outside component.
inline HRESULT checkHr(HRESULT hr, std::source_location where = std::source_location::current())
{
    if (FAILED(hr))
        throw CCOMException(hr, detail::lineOf(where));
    return hr;
}

// A pointer that must be there; its absence is a bad argument.
template <typename T>
T* required(T* pointer, Status status = Status::badArgument,
            std::source_location where = std::source_location::current())
{
    if (!pointer)
        fail(status, where);
    return pointer;
}

// Runs body and turns what it throws into the operation's status, in the order the exceptions derive. Any other
// exception, a failed allocation included, is a general failure.
template <typename Body>
Status guarded(Body&& body) noexcept
{
    try {
        body();
        return Status::ok;
    } catch (const CCOMException& e) {
        return e.getCode();
    } catch (const CWinException& e) {
        return e.getCode();
    } catch (const CGenericException& e) {
        return e.getCode();
    } catch (...) {
        return Status::failed;
    }
}

// The same for an operation whose failed allocations are out of memory (2): the exported functions, the options
// text they hand out, and the page formatter's operations that obtain memory of their own (its set-up, its
// registries, its long direct texts).
template <typename Body>
Status guardedAllocating(Body&& body) noexcept
{
    try {
        body();
        return Status::ok;
    } catch (const CGenericException& e) {
        return e.getCode();
    } catch (const std::bad_alloc&) {
        return Status::outOfMemory;
    } catch (...) {
        return Status::failed;
    }
}

// The same for routines that answer with a Windows error number. A failed allocation answers outOfMemory; a
// routine whose every exception is one failure of its own passes generalFailure.
template <typename Body>
WinError guardedWin(Body&& body, WinError outOfMemory = WinError::notEnoughMemory) noexcept
{
    try {
        body();
        return WinError::ok;
    } catch (const CWinErrorException& e) {
        return e.getError();
    } catch (const CWinException& e) {
        return e.getWin32Error() ? winErrorFrom(e.getWin32Error()) : WinError::generalFailure;
    } catch (const std::bad_alloc&) {
        return outOfMemory;
    } catch (...) {
        return WinError::generalFailure;
    }
}

} // namespace qpe
