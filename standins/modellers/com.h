#pragma once
// The COM plumbing shared by every object of the stand-ins: reference counting, QueryInterface over the interfaces
// an object offers, and the entry of every operation, which counts the call for the test hooks and turns exceptions
// into HRESULTs.

#include "failure.h"

#include <qpe/ids.h>

#include <atomic>
#include <new>
#include <unknwn.h>
#include <utility>

namespace qpe::modellers {

// Objects alive and server locks held, for DllCanUnloadNow.
extern std::atomic<long> liveObjects;
extern std::atomic<long> serverLocks;

namespace hooks {
// True when the call being made is the one the tests asked to fail.
bool failThisCall();
// True when the tests withhold this interface or class.
bool withheld(REFGUID id);
} // namespace hooks

// The HRESULT of a call that the tests made fail.
constexpr HRESULT kInjectedFailure = E_FAIL;

template <typename Body>
HRESULT modelCall(Body&& body) noexcept
{
    if (hooks::failThisCall())
        return kInjectedFailure;
    try {
        return body();
    } catch (const Failure& failure) {
        reportFailure(failure);
        return failure.code;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

template <typename T, typename V>
HRESULT put(T* out, V value)
{
    if (!out)
        return E_POINTER;
    *out = static_cast<T>(value);
    return S_OK;
}

template <typename T1, typename V1, typename T2, typename V2>
HRESULT put(T1* out1, V1 value1, T2* out2, V2 value2)
{
    if (!out1 || !out2)
        return E_POINTER;
    *out1 = static_cast<T1>(value1);
    *out2 = static_cast<T2>(value2);
    return S_OK;
}

// Makes a new object and hands it out through an interface out-pointer.
template <typename Object, typename Interface, typename... Args>
HRESULT create(Interface** out, Args&&... args)
{
    if (!out)
        return E_POINTER;
    *out = new Object(std::forward<Args>(args)...);
    return S_OK;
}

// `First` is the interface that stands for IUnknown. Derived classes answer `find` for their other interfaces.
template <typename First, typename... More>
class ComObject : public First, public More...
{
public:
    ComObject() { ++liveObjects; }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    virtual ~ComObject() { --liveObjects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        void* found = nullptr;
        if (iid == IID_IUnknown) {
            found = static_cast<IUnknown*>(static_cast<First*>(this));
        } else {
            if (hooks::failThisCall())
                return kInjectedFailure;
            if (!hooks::withheld(iid))
                found = find(iid);
        }
        if (!found)
            return E_NOINTERFACE;
        AddRef();
        *out = found;
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const long left = --references_;
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

protected:
    // The interface for `iid` (never IUnknown), or null.
    virtual void* find(REFIID iid) = 0;

private:
    std::atomic<long> references_{1};
};

// Whether `iid` names `Interface`.
template <typename Interface>
bool is(REFIID iid)
{
    return iid == __uuidof(Interface);
}

} // namespace qpe::modellers
