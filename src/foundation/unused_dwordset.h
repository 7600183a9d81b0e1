#pragma once
// No export path uses these.
// A small set of 32-bit values, newest first.

#include <cstdint>
#include <forward_list>

namespace qpe {

class CDWORDCollection
{
public:
    CDWORDCollection() = default;
    virtual ~CDWORDCollection() = default;

    // True also when the value was there already.
    bool add(std::uint32_t value);
    bool contains(std::uint32_t value) const;
    // False when the value is absent.
    bool remove(std::uint32_t value);
    void removeAll() { values_.clear(); }

    // In the reverse order of their first addition.
    const std::forward_list<std::uint32_t>& values() const { return values_; }

private:
    std::forward_list<std::uint32_t> values_;
};

} // namespace qpe
