#pragma once
// The one exception of the stand-ins: a failed operation with its HRESULT and, where the caller can act on it, what
// went wrong. Operations catch it at their boundary and hand the description on as the thread's error information.

#include <string>
#include <windows.h>

namespace qpe::modellers {

struct Failure
{
    HRESULT code;
    std::wstring description = {};
};

// Sets the calling thread's COM error information to the failure's description, when it has one.
void reportFailure(const Failure& failure) noexcept;

inline void ok(HRESULT hr)
{
    if (FAILED(hr))
        throw Failure{hr};
}

} // namespace qpe::modellers
