#include "foundation/unused_dwordset.h"

#include <algorithm>
#include <new>

namespace qpe {

bool CDWORDCollection::add(std::uint32_t value)
{
    if (contains(value))
        return true;
    try {
        values_.push_front(value);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CDWORDCollection::contains(std::uint32_t value) const
{
    return std::find(values_.begin(), values_.end(), value) != values_.end();
}

bool CDWORDCollection::remove(std::uint32_t value)
{
    for (auto before = values_.before_begin(), at = values_.begin(); at != values_.end(); before = at++) {
        if (*at == value) {
            values_.erase_after(before);
            return true;
        }
    }
    return false;
}

} // namespace qpe
