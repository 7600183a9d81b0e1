#pragma once
// What the mutation tests share: numbers from the environment, base64 for pictures inside pages, picture bytes that
// end at a no-access page, and a watchdog that names the input that hangs or grows without bound.

#include "guarded_memory.h"
#include "import_patch.h"

#include <oleauto.h>
#include <psapi.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qpe::test {

inline std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

std::string Base64(const std::string& bytes);
std::string FromBase64(const std::string& text);

// The module reads a picture's bytes between SafeArrayAccessData and SafeArrayUnaccessData; while it does, it sees
// a copy that ends at a no-access page.
class GuardedPictureBytes
{
public:
    explicit GuardedPictureBytes(HMODULE module);
    ~GuardedPictureBytes();
    GuardedPictureBytes(const GuardedPictureBytes&) = delete;
    GuardedPictureBytes& operator=(const GuardedPictureBytes&) = delete;

private:
    static HRESULT WINAPI access(SAFEARRAY* array, void** data);
    static HRESULT WINAPI unaccess(SAFEARRAY* array);

    static inline GuardedPictureBytes* active = nullptr;
    ImportPatch access_, unaccess_;
    std::mutex lock_;
    std::map<SAFEARRAY*, std::unique_ptr<GuardedCopy>> copies_;
};

// Stops the program, naming the input, when one input takes longer than any should, when the program's memory grows
// past what any input needs (the machine is shared with other programs), or when an input makes it fault.
class Watchdog
{
public:
    static constexpr auto kLongestInput = std::chrono::seconds(30);
    static constexpr std::size_t kMostMemory = std::size_t{1536} << 20;

    Watchdog();
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The seed of the input under way.
    std::atomic<std::uint64_t> progress{0};

private:
    std::atomic<bool> done_{false};
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter_ = nullptr;
    void* overflowHandler_ = nullptr;
    std::thread thread_;
};

} // namespace qpe::test
