/*
 * Counts initialisations and opens the resource session and format names for the first, releasing
 * them with the last. The lifecycle mutex covers the whole of both steps, and loading or freeing
 * names takes the format table's lock inside it, so code holding that lock must not call back into
 * these two functions. Handle, version and session are atomics that can be read without the mutex.
 */
#include "export/module.h"

#include "export/format_table.h"

#include <atomic>
#include <mutex>

namespace qpe {

namespace {

struct ModuleState
{
    std::atomic<HMODULE> instance{nullptr};
    std::atomic<std::uint32_t> hostVersion{0};
    std::atomic<RMSession> session{nullptr};
    // Initialisation and termination run one at a time, so that nobody sees a half-opened module.
    std::mutex lifecycle;
    std::int32_t initCount = 0; // guarded by lifecycle
};

ModuleState& state()
{
    static ModuleState instance;
    return instance;
}

constexpr std::uint32_t kSessionVersion = 1;

} // namespace

void setModuleInstance(HMODULE module)
{
    state().instance = module;
}

HMODULE moduleInstance()
{
    return state().instance;
}

std::uint32_t hostVersion()
{
    return state().hostVersion;
}

RMSession resourceSession()
{
    return state().session;
}

std::int32_t initializationCount()
{
    std::lock_guard lock(state().lifecycle);
    return state().initCount;
}

Status initializeModule(std::uint32_t version, CharForm form)
{
    ModuleState& module = state();
    // Each call stores its version, even one that only counts, so the latest value wins.
    module.hostVersion = version;
    std::lock_guard lock(module.lifecycle);
    if (module.initCount > 0) {
        ++module.initCount;
        return Status::ok;
    }
    const RMSession session = RMInitResMgrSession(module.instance, nullptr, nullptr, kSessionVersion);
    module.session = session;
    const Status status = form == CharForm::wide ? LoadFormatStrings(session) : LoadFormatStringsA(session);
    if (!succeeded(status)) {
        // The pointer is withdrawn before the session ends, so later readers get null.
        module.session = nullptr;
        RMTermResMgrSession(session);
        return status;
    }
    module.initCount = 1;
    return Status::ok;
}

void terminateModule()
{
    ModuleState& module = state();
    std::lock_guard lock(module.lifecycle);
    if (module.initCount == 0)
        return;
    // After two initialisations the first termination goes from 2 to 1 and stops here; the second
    // reaches 0 and cleans up.
    if (--module.initCount > 0)
        return;
    if (const RMSession session = module.session.exchange(nullptr))
        RMTermResMgrSession(session);
    // The count does not record which form was loaded, so both tables are cleared; for an empty
    // one this changes nothing.
    FreeFormatStrings();
    FreeFormatStringsA();
}

} // namespace qpe
