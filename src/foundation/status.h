#pragma once
// The two families of status numbers. The export interface, the exporters, the page formatter and its spool answer
// with Status; the foundation library, the document model, the picture converter and the editable writer's own
// routines answer with Windows error numbers (WinError). Neither converts to the other implicitly.

#include <cstdint>

namespace qpe {

enum class Status : std::int32_t
{
    ok = 0,
    notSupported = 1,
    outOfMemory = 2, // also: buffer too small, unreadable options text
    shortWrite = 3,  // also: temporary file not created, disk full
    seekError = 4,
    badArgument = 5, // bad argument, handle, record, format index or object kind
    cancelled = 6,
    notAvailable = 7, // string, value, entry point or operation not available
    failed = -1,
};

enum class WinError : std::uint32_t
{
    ok = 0,
    noJob = 6,                 // ERROR_INVALID_HANDLE
    notEnoughMemory = 8,       // ERROR_NOT_ENOUGH_MEMORY
    badFormat = 13,            // ERROR_INVALID_DATA: a bitmap header that is not a BITMAPINFOHEADER
    notInitialised = 21,       // ERROR_NOT_READY: converter part not initialised
    seekFailed = 25,           // ERROR_SEEK: the body file cannot be rewound
    writeFault = 29,           // ERROR_WRITE_FAULT: short write
    readFault = 30,            // ERROR_READ_FAULT: a file could not be read back
    generalFailure = 31,       // ERROR_GEN_FAILURE
    notSupportedState = 50,    // ERROR_NOT_SUPPORTED: fitted-text group already open or not open
    alreadyAssigned = 85,      // ERROR_ALREADY_ASSIGNED: page set-up changed after the first break
    invalidParameter = 87,     // ERROR_INVALID_PARAMETER
    openFailed = 110,          // ERROR_OPEN_FAILED: not open
    notImplemented = 120,      // ERROR_CALL_NOT_IMPLEMENTED: not supported
    insufficientBuffer = 122,  // ERROR_INSUFFICIENT_BUFFER
    invalidLevel = 124,        // ERROR_INVALID_LEVEL: wrong state
    alreadyExists = 183,       // ERROR_ALREADY_EXISTS: already open
    moreData = 234,            // ERROR_MORE_DATA
    noUniqueName = 1158,       // ERROR_NO_MORE_USER_HANDLES: no unique temporary file name
    notFound = 1168,           // ERROR_NOT_FOUND
    userCancelled = 1223,      // ERROR_CANCELLED
    alreadyInitialised = 1247, // ERROR_ALREADY_INITIALIZED
};

constexpr bool succeeded(Status s)
{
    return s == Status::ok;
}
constexpr bool succeeded(WinError e)
{
    return e == WinError::ok;
}
constexpr std::int32_t toInt(Status s)
{
    return static_cast<std::int32_t>(s);
}
constexpr std::uint32_t toUint(WinError e)
{
    return static_cast<std::uint32_t>(e);
}
constexpr Status statusFrom(std::int32_t v)
{
    return static_cast<Status>(v);
}
constexpr WinError winErrorFrom(std::uint32_t v)
{
    return static_cast<WinError>(v);
}

} // namespace qpe
