#pragma once
// Owners of Windows resources. Each releases what it holds exactly once; none can be copied, all can be moved.
// Interface pointers are held in Microsoft::WRL::ComPtr.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <objbase.h>
#include <oleauto.h>
#include <utility>
#include <windows.h>

namespace qpe {

// Traits: type, invalid(), close(type).
template <typename Traits>
class UniqueResource
{
public:
    using Type = typename Traits::Type;

    UniqueResource() noexcept = default;
    explicit UniqueResource(Type value) noexcept : value_(value) {}
    UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    ~UniqueResource() { reset(); }

    Type get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != Traits::invalid(); }

    void reset(Type value = Traits::invalid()) noexcept
    {
        Type old = std::exchange(value_, value);
        if (old != Traits::invalid())
            Traits::close(old);
    }
    [[nodiscard]] Type release() noexcept { return std::exchange(value_, Traits::invalid()); }

    // For functions that return the resource through an out-parameter; releases what was held first.
    Type* put() noexcept
    {
        reset();
        return &value_;
    }

private:
    Type value_ = Traits::invalid();
};

namespace traits {
template <typename T, auto Close, T Invalid = T{}>
struct Simple
{
    using Type = T;
    static constexpr Type invalid() noexcept { return Invalid; }
    static void close(Type value) noexcept { Close(value); }
};

struct File
{
    using Type = HANDLE;
    static Type invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(Type value) noexcept { CloseHandle(value); }
};

struct FindFile
{
    using Type = HANDLE;
    static Type invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(Type value) noexcept { FindClose(value); }
};

template <typename T>
struct GdiObject
{
    using Type = T;
    static constexpr Type invalid() noexcept { return nullptr; }
    static void close(Type value) noexcept { DeleteObject(reinterpret_cast<HGDIOBJ>(value)); }
};

inline void closeKey(HKEY key)
{
    RegCloseKey(key);
}
inline void closeHandle(HANDLE handle)
{
    CloseHandle(handle);
}
inline void freeLibrary(HMODULE module)
{
    FreeLibrary(module);
}
inline void deleteDC(HDC dc)
{
    DeleteDC(dc);
}
inline void deleteEnhMetaFile(HENHMETAFILE emf)
{
    DeleteEnhMetaFile(emf);
}
inline void deleteMetaFile(HMETAFILE wmf)
{
    DeleteMetaFile(wmf);
}
inline HENHMETAFILE closeEnhMetaFile(HDC dc)
{
    return CloseEnhMetaFile(dc);
}
inline HMETAFILE closeMetaFile(HDC dc)
{
    return CloseMetaFile(dc);
}
inline void globalFree(HGLOBAL block)
{
    GlobalFree(block);
}
inline void localFree(HLOCAL block)
{
    LocalFree(block);
}
inline void freeString(BSTR text)
{
    SysFreeString(text);
}
inline void destroyArray(SAFEARRAY* array)
{
    SafeArrayDestroy(array);
}
inline void destroyWindow(HWND window)
{
    DestroyWindow(window);
}
} // namespace traits

using UniqueHandle = UniqueResource<traits::Simple<HANDLE, traits::closeHandle>>; // null when absent
using UniqueFile = UniqueResource<traits::File>;                                  // INVALID_HANDLE_VALUE when absent
using UniqueFindFile = UniqueResource<traits::FindFile>;
using UniqueRegKey = UniqueResource<traits::Simple<HKEY, traits::closeKey>>;
using UniqueModule = UniqueResource<traits::Simple<HMODULE, traits::freeLibrary>>;
using UniqueDC = UniqueResource<traits::Simple<HDC, traits::deleteDC>>; // a DC made with CreateCompatibleDC
using UniqueEnhMetaFile = UniqueResource<traits::Simple<HENHMETAFILE, traits::deleteEnhMetaFile>>;
using UniqueMetaFile = UniqueResource<traits::Simple<HMETAFILE, traits::deleteMetaFile>>;
using UniqueGlobal = UniqueResource<traits::Simple<HGLOBAL, traits::globalFree>>;
using UniqueLocal = UniqueResource<traits::Simple<HLOCAL, traits::localFree>>;
using UniqueBstr = UniqueResource<traits::Simple<BSTR, traits::freeString>>;
using UniqueSafeArray = UniqueResource<traits::Simple<SAFEARRAY*, traits::destroyArray>>;
using UniqueWindow = UniqueResource<traits::Simple<HWND, traits::destroyWindow>>;
template <typename T>
using UniqueGdi = UniqueResource<traits::GdiObject<T>>;
using UniqueBitmap = UniqueGdi<HBITMAP>;
using UniqueFont = UniqueGdi<HFONT>;
using UniqueBrush = UniqueGdi<HBRUSH>;
using UniquePen = UniqueGdi<HPEN>;
using UniqueRegion = UniqueGdi<HRGN>;

// A window's device context from GetDC, given back with ReleaseDC.
class WindowDC
{
public:
    explicit WindowDC(HWND window = nullptr) noexcept : window_(window), dc_(GetDC(window)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC()
    {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// Selects an object into a DC and puts the previous one back.
class SelectObjectGuard
{
public:
    SelectObjectGuard(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(SelectObject(dc, object)) {}
    SelectObjectGuard(const SelectObjectGuard&) = delete;
    SelectObjectGuard& operator=(const SelectObjectGuard&) = delete;
    ~SelectObjectGuard()
    {
        if (previous_ && previous_ != HGDI_ERROR)
            SelectObject(dc_, previous_);
    }
    // Whether the object was selected.
    explicit operator bool() const noexcept { return previous_ && previous_ != HGDI_ERROR; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// The device context of a metafile being recorded, standard or enhanced. finish() closes the recording and hands
// over the metafile; a recording that is never finished is closed and its metafile deleted by its Owner.
template <typename Owner, auto Close>
class BasicMetafileRecording
{
public:
    explicit BasicMetafileRecording(HDC dc) noexcept : dc_(dc) {}
    BasicMetafileRecording(const BasicMetafileRecording&) = delete;
    BasicMetafileRecording& operator=(const BasicMetafileRecording&) = delete;
    ~BasicMetafileRecording()
    {
        if (dc_)
            const Owner abandoned(Close(dc_));
    }
    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }
    typename Owner::Type finish() noexcept { return Close(std::exchange(dc_, nullptr)); }

private:
    HDC dc_;
};

using MetafileRecording = BasicMetafileRecording<UniqueMetaFile, traits::closeMetaFile>;
using EnhMetafileRecording = BasicMetafileRecording<UniqueEnhMetaFile, traits::closeEnhMetaFile>;

// A locked global memory block; unlocks on destruction.
template <typename T = void>
class GlobalLock
{
public:
    explicit GlobalLock(HGLOBAL block) noexcept : block_(block), data_(static_cast<T*>(::GlobalLock(block))) {}
    GlobalLock(const GlobalLock&) = delete;
    GlobalLock& operator=(const GlobalLock&) = delete;
    ~GlobalLock()
    {
        if (data_)
            ::GlobalUnlock(block_);
    }
    T* get() const noexcept { return data_; }
    SIZE_T size() const noexcept { return ::GlobalSize(block_); }
    explicit operator bool() const noexcept { return data_ != nullptr; }

private:
    HGLOBAL block_;
    T* data_;
};

// COM on this thread for the owner's lifetime; uninitialises only what it initialised.
class ComInit
{
public:
    explicit ComInit(DWORD model = COINIT_APARTMENTTHREADED) noexcept : hr_(CoInitializeEx(nullptr, model)) {}
    ComInit(ComInit&& other) noexcept : hr_(std::exchange(other.hr_, E_FAIL)) {}
    ComInit& operator=(ComInit&& other) noexcept
    {
        if (this != &other) {
            reset();
            hr_ = std::exchange(other.hr_, E_FAIL);
        }
        return *this;
    }
    ComInit(const ComInit&) = delete;
    ComInit& operator=(const ComInit&) = delete;
    ~ComInit() { reset(); }

    // S_FALSE (already initialised on this thread) also counts as success and is balanced.
    bool ok() const noexcept { return SUCCEEDED(hr_); }
    HRESULT result() const noexcept { return hr_; }
    void reset() noexcept
    {
        if (SUCCEEDED(std::exchange(hr_, E_FAIL)))
            CoUninitialize();
    }

private:
    HRESULT hr_;
};

// A critical section as an owner and a scoped lock over it.
class CriticalSection
{
public:
    CriticalSection() noexcept { InitializeCriticalSection(&section_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    ~CriticalSection() { DeleteCriticalSection(&section_); }
    void lock() noexcept { EnterCriticalSection(&section_); }
    void unlock() noexcept { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

// A block from malloc or calloc: the records that module and host hand each other to free.
struct MallocFree
{
    void operator()(void* block) const noexcept { std::free(block); }
};
template <typename T>
using UniqueMalloc = std::unique_ptr<T, MallocFree>;

// A file of the C runtime, from fopen and its kin.
struct FileClose
{
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using UniqueStdFile = std::unique_ptr<std::FILE, FileClose>;

} // namespace qpe
