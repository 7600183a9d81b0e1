/*
 * Keeps distinct 32-bit values in a singly linked list, where each lookup is a linear search.
 */
#include "foundation/unused_dwordset.h"

#include "foundation/guard.h"

#include <algorithm>

namespace qpe {

bool CDWORDCollection::add(std::uint32_t value)
{
    if (contains(value))
        return true;
    // False here means that the guarded insertion did not complete.
    return guardedCompleted([&] { values_.push_front(value); });
}

bool CDWORDCollection::contains(std::uint32_t value) const
{
    return std::find(values_.begin(), values_.end(), value) != values_.end();
}

bool CDWORDCollection::remove(std::uint32_t value)
{
    // erase_after needs the node in front, so before trails at by one.
    for (auto before = values_.before_begin(), at = values_.begin(); at != values_.end(); before = at++) {
        if (*at == value) {
            values_.erase_after(before);
            return true;
        }
    }
    return false;
}

} // namespace qpe
