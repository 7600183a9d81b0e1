#pragma once
// The test hooks of pagemodellers.dll, for tests only. The module never calls them; tests reach them by name.
//
//   ModellerTestLiveObjects()        model objects alive now (modellers, page-model and line-model objects)
//   ModellerTestFailCall(n)          counting from now, the n-th call fails with E_FAIL (0: none does); every
//                                    operation counts except AddRef, Release and QueryInterface for IUnknown
//   ModellerTestCallCount()          calls counted since the last ModellerTestFailCall or ModellerTestReset
//   ModellerTestWithhold(id, on)     an optional interface (QueryInterface answers E_NOINTERFACE) or a whole class
//                                    (DllGetClassObject answers CLASS_E_CLASSNOTAVAILABLE) is withheld, or offered
//   ModellerTestReset()              no failing call, nothing withheld
//
// ModellerTestHooks finds the server through the registration of the exact modeller's class and keeps it loaded.

#include <qpe/ids.h>

#include <objbase.h>
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qpe::test {

class ModellerTestHooks
{
public:
    static ModellerTestHooks& get()
    {
        static ModellerTestHooks hooks;
        return hooks;
    }

    long liveObjects() const { return liveObjects_(); }
    void failCall(uint32_t n) const { failCall_(n); }
    uint32_t callCount() const { return callCount_(); }
    void withhold(const GUID& id, bool withhold = true) const { withhold_(&id, withhold ? TRUE : FALSE); }
    void reset() const { reset_(); }

private:
    ModellerTestHooks()
    {
        wchar_t id[40] = {};
        StringFromGUID2(CLSID_ExactModeller, id, 40);
        const std::wstring key = std::wstring(L"CLSID\\") + id + L"\\InprocServer32";
        wchar_t path[MAX_PATH] = {};
        DWORD size = sizeof path;
        if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path, &size) != ERROR_SUCCESS)
            throw std::runtime_error("pagemodellers.dll is not registered");
        // Kept loaded for the life of the test program.
        module_ = LoadLibraryW(path);
        if (!module_)
            throw std::runtime_error("pagemodellers.dll cannot be loaded");
        find(liveObjects_, "ModellerTestLiveObjects");
        find(failCall_, "ModellerTestFailCall");
        find(callCount_, "ModellerTestCallCount");
        find(withhold_, "ModellerTestWithhold");
        find(reset_, "ModellerTestReset");
    }

    template <typename F>
    void find(F& function, const char* name)
    {
        function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
        if (!function)
            throw std::runtime_error(std::string("pagemodellers.dll lacks ") + name);
    }

    HMODULE module_ = nullptr;
    long(WINAPI* liveObjects_)() = nullptr;
    void(WINAPI* failCall_)(uint32_t) = nullptr;
    uint32_t(WINAPI* callCount_)() = nullptr;
    void(WINAPI* withhold_)(const GUID*, BOOL) = nullptr;
    void(WINAPI* reset_)() = nullptr;
};

} // namespace qpe::test
