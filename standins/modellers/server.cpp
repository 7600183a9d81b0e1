// The in-process server: class objects, unloading, and registration of the three classes.

#include "components.h"

#include "foundation/owners.h"

#include <wrl/client.h>

#include <string>

namespace qpe::modellers {

void reportFailure(const Failure& failure) noexcept
{
    if (failure.description.empty())
        return;
    Microsoft::WRL::ComPtr<ICreateErrorInfo> creating;
    Microsoft::WRL::ComPtr<IErrorInfo> info;
    if (FAILED(CreateErrorInfo(&creating)) || FAILED(creating.As(&info)))
        return;
    creating->SetSource(const_cast<LPOLESTR>(L"pagemodellers"));
    creating->SetDescription(const_cast<LPOLESTR>(failure.description.c_str()));
    SetErrorInfo(0, info.Get());
}

namespace {

HMODULE serverModule = nullptr;

// Class objects live as long as the module; their references lock the server.
template <typename Component>
class ClassFactory final : public IClassFactory
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory)
            return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++serverLocks); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--serverLocks); }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        try {
            const auto component = new Component();
            const HRESULT hr = component->QueryInterface(iid, out);
            component->Release();
            return hr;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        lock ? ++serverLocks : --serverLocks;
        return S_OK;
    }
};

ClassFactory<ExactModeller> exactModellerFactory;
ClassFactory<LineModeller> lineModellerFactory;
ClassFactory<CapabilityProbe> capabilityProbeFactory;

struct ServerClass
{
    const GUID& id;
    const wchar_t* name;
    IClassFactory* factory;
};

const ServerClass kClasses[] = {
    {CLSID_ExactModeller, L"Exact modeller", &exactModellerFactory},
    {CLSID_LineModeller, L"Line modeller", &lineModellerFactory},
    {CLSID_CapabilityProbe, L"Capability probe", &capabilityProbeFactory},
};

std::wstring classKey(const GUID& id)
{
    wchar_t text[40] = {};
    StringFromGUID2(id, text, 40);
    return std::wstring(L"CLSID\\") + text;
}

LSTATUS setString(HKEY key, const wchar_t* name, const std::wstring& value)
{
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

HRESULT registerClass(const ServerClass& entry, const std::wstring& modulePath)
{
    UniqueRegKey classKeyHandle, serverKey;
    const std::wstring key = classKey(entry.id);
    LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                     classKeyHandle.put(), nullptr);
    if (status == ERROR_SUCCESS)
        status = setString(classKeyHandle.get(), nullptr, entry.name);
    if (status == ERROR_SUCCESS)
        status = RegCreateKeyExW(classKeyHandle.get(), L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr,
                                 serverKey.put(), nullptr);
    if (status == ERROR_SUCCESS)
        status = setString(serverKey.get(), nullptr, modulePath);
    // Both: callers in either kind of apartment get the objects directly, with no proxies.
    if (status == ERROR_SUCCESS)
        status = setString(serverKey.get(), L"ThreadingModel", L"Both");
    return HRESULT_FROM_WIN32(status);
}

} // namespace
} // namespace qpe::modellers

using namespace qpe::modellers;

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    // Threads' ends stay announced: the thread support frees each thread's thread_local values then.
    if (reason == DLL_PROCESS_ATTACH)
        serverModule = instance;
    return TRUE;
}

HRESULT WINAPI DllGetClassObject(REFCLSID id, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (const auto& entry : kClasses)
        if (id == entry.id)
            return hooks::withheld(id) ? CLASS_E_CLASSNOTAVAILABLE : entry.factory->QueryInterface(iid, out);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT WINAPI DllCanUnloadNow()
{
    return liveObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE;
}

HRESULT WINAPI DllRegisterServer()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(serverModule, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return E_FAIL;
    for (const auto& entry : kClasses)
        if (const HRESULT hr = registerClass(entry, path); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT WINAPI DllUnregisterServer()
{
    for (const auto& entry : kClasses) {
        const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, classKey(entry.id).c_str());
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            return HRESULT_FROM_WIN32(status);
    }
    return S_OK;
}

} // extern "C"
