#pragma once
// An ordered map with a small interface of its own. Keys and values are stored as they are: a pointer key is not
// copied, and pointer values are not deleted.

#include <cstddef>
#include <cwchar>
#include <iterator>
#include <map>

namespace qpe {

template <typename K, typename V, typename Less>
class CMap
{
public:
    CMap() = default;
    virtual ~CMap() = default;

    std::size_t getCount() const { return entries_.size(); }
    // The n-th entry in key order, from 0.
    bool getAt(std::size_t n, K* key, V* value) const
    {
        if (n >= entries_.size())
            return false;
        const auto entry = std::next(entries_.begin(), static_cast<std::ptrdiff_t>(n));
        *key = entry->first;
        *value = entry->second;
        return true;
    }
    bool lookup(const K& key, V* value) const
    {
        const auto entry = entries_.find(key);
        if (entry == entries_.end())
            return false;
        *value = entry->second;
        return true;
    }
    // A present key is replaced (key and value) only when replace is set; otherwise false.
    bool setAt(const K& key, const V& value, bool replace)
    {
        const auto entry = entries_.find(key);
        if (entry != entries_.end()) {
            if (!replace)
                return false;
            entries_.erase(entry);
        }
        entries_.emplace(key, value);
        return true;
    }
    bool removeKey(const K& key) { return entries_.erase(key) != 0; }
    void removeAll() { entries_.clear(); }

private:
    std::map<K, V, Less> entries_;
};

// Face names: case-insensitive, a null name before every other.
struct isLessString
{
    bool operator()(const wchar_t* a, const wchar_t* b) const
    {
        if (!a || !b)
            return !a && b;
        return _wcsicmp(a, b) < 0;
    }
};

} // namespace qpe
