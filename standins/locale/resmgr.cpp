// The exported functions of the resource-manager library.

#include "sessions.h"
#include "string_table.h"

#include <qpe/resmgr.h>

#include <cstring>
#include <string>

namespace {

// The first half of a UTF-16 pair, which is meaningless without the unit that follows.
bool isHighSurrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// The number of characters of `text` that fit into `room` without splitting a surrogate pair.
std::size_t wideFit(std::wstring_view text, std::size_t room)
{
    if (text.size() <= room)
        return text.size();
    // Gives up one place when the last unit that fits would open a pair: with room 2, "A" followed
    // by a pair is cut to 1. The test for zero room keeps the index from wrapping.
    return room > 0 && isHighSurrogate(text[room - 1]) ? room - 1 : room;
}

// The narrow form of `text` that fits into `room` bytes, converted one character (or surrogate pair) at a time so
// that a cut never falls inside a double-byte character.
std::string narrowFit(std::wstring_view text, std::size_t room)
{
    std::string result;
    char converted[8];
    for (std::size_t at = 0; at < text.size();) {
        // A high surrogate at the very end has no partner and is converted alone.
        const std::size_t unit = at + 1 < text.size() && isHighSurrogate(text[at]) ? 2 : 1;
        const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data() + at, static_cast<int>(unit), converted,
                                              sizeof converted, nullptr, nullptr);
        // Stops at the first character that does not fit, so the result is always an unbroken
        // beginning of the text.
        if (bytes <= 0 || result.size() + static_cast<std::size_t>(bytes) > room)
            break;
        result.append(converted, static_cast<std::size_t>(bytes));
        at += unit;
    }
    return result;
}

// Shared by the wide and narrow loads; `fit` decides how much of the text goes into the room.
// Returns the characters copied without the terminator, so 0 stands for an empty string as well as
// for any failure.
template <typename Char, typename Fit>
int loadInto(RMSession session, uint16_t language, uint32_t id, Char* buffer, uint32_t capacity, Fit fit) noexcept
{
    if (!buffer || capacity == 0)
        return 0;
    // Terminated before the lookup, so that the caller has a valid empty string on each later
    // return of 0.
    buffer[0] = 0;
    try {
        const HMODULE module = qpe::locale::sessionModule(session);
        if (!module)
            return 0;
        const auto text = qpe::locale::findString(module, language, id);
        if (!text)
            return 0;
        // One place is kept for the terminator: with capacity 5, "Export" becomes "Expo" and the
        // result is 4.
        const auto copied = fit(*text, capacity - 1);
        std::memcpy(buffer, copied.data(), copied.size() * sizeof(Char));
        buffer[copied.size()] = 0;
        return static_cast<int>(copied.size());
    } catch (...) {
        // Exceptions stop here, because callers reach this through C functions.
        buffer[0] = 0;
        return 0;
    }
}

} // namespace

extern "C" {

RMSession RM_API RMInitResMgrSession(HMODULE module, const void*, const void*, uint32_t)
{
    try {
        // Without a module, the session is opened on the running program's own executable.
        return qpe::locale::openSession(module ? module : GetModuleHandleW(nullptr));
    } catch (...) {
        return nullptr;
    }
}

int RM_API RMLoadString(RMSession session, uint16_t language, uint32_t id, wchar_t* buffer, uint32_t capacity)
{
    // The cut is a view into the found text, which loadInto() copies before that text goes away.
    return loadInto(session, language, id, buffer, capacity,
                    [](std::wstring_view text, std::size_t room) { return text.substr(0, wideFit(text, room)); });
}

int RM_API RMLoadStringA(RMSession session, uint16_t language, uint32_t id, char* buffer, uint32_t capacity)
{
    return loadInto(session, language, id, buffer, capacity, narrowFit);
}

HMODULE RM_API RMGetResDLLInstance(RMSession session, uint16_t)
{
    // The language is ignored: a session has one module for all of them.
    return qpe::locale::sessionModule(session);
}

void RM_API RMTermResMgrSession(RMSession session)
{
    qpe::locale::closeSession(session);
}

uint32_t RM_API GetProductLocale(void)
{
    // Taken from the user's Windows settings, independent of any session.
    return GetUserDefaultLCID();
}

} // extern "C"
