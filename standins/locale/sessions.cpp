#include "sessions.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

struct RMSessionRecord
{
    HMODULE module;
};

namespace qpe::locale {
namespace {

class SessionTable
{
public:
    RMSession open(HMODULE module)
    {
        auto session = std::make_unique<RMSessionRecord>(RMSessionRecord{module});
        const std::scoped_lock lock(mutex_);
        sessions_.push_back(std::move(session));
        return sessions_.back().get();
    }

    void close(RMSession session) noexcept
    {
        const std::scoped_lock lock(mutex_);
        std::erase_if(sessions_, [&](const auto& open) { return open.get() == session; });
    }

    HMODULE module(RMSession session) noexcept
    {
        const std::scoped_lock lock(mutex_);
        const auto found =
            std::find_if(sessions_.begin(), sessions_.end(), [&](const auto& open) { return open.get() == session; });
        return found == sessions_.end() ? nullptr : (*found)->module;
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<RMSessionRecord>> sessions_;
};

SessionTable& sessions()
{
    static SessionTable table;
    return table;
}

} // namespace

RMSession openSession(HMODULE module)
{
    return sessions().open(module);
}

void closeSession(RMSession session) noexcept
{
    sessions().close(session);
}

HMODULE sessionModule(RMSession session) noexcept
{
    return session ? sessions().module(session) : nullptr;
}

} // namespace qpe::locale
