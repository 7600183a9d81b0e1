#pragma once
// The one exception of the stand-ins: a failed operation with its HRESULT. Operations catch it at their boundary.

#include <windows.h>

namespace qpe::modellers {

struct Failure
{
    HRESULT code;
};

inline void ok(HRESULT hr)
{
    if (FAILED(hr))
        throw Failure{hr};
}

} // namespace qpe::modellers
