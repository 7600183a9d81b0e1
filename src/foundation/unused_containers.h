#pragma once
// No export path uses these.
// Growable arrays with a fixed growth step, a sorted variant searched by bisection, and a stack over an array.
// Items are copied by their copy assignment; every new block holds default-constructed items.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace qpe {

template <typename T, typename SizeT>
class CAbstractArray2
{
public:
    static constexpr std::uint32_t kDefaultGrowBy = 256;

    explicit CAbstractArray2(std::uint32_t growBy = kDefaultGrowBy)
        : growBy_((growBy & 0xFFFF) ? (growBy & 0xFFFF) : kDefaultGrowBy)
    {}
    CAbstractArray2(const CAbstractArray2&) = delete;
    CAbstractArray2& operator=(const CAbstractArray2&) = delete;
    virtual ~CAbstractArray2() = 0;

    virtual bool add(const T* item) = 0;
    virtual bool addValue(T item) = 0;

    virtual bool removeRange(SizeT index, SizeT n)
    {
        if (!data_ || index < lowerBound_ || index >= count_ || n > count_ - index)
            return false;
        if (n == count_) {
            count_ = 0;
            return true;
        }
        std::copy(data_.get() + index + n, data_.get() + count_, data_.get() + index);
        count_ -= n;
        return true;
    }
    virtual bool removeAll() { return removeRange(lowerBound_, count_); }
    virtual bool removeAt(SizeT index) { return removeRange(index, 1); }

    // The first index whose item match accepts (answers 0).
    virtual bool findMatch(const void* key, SizeT* index, int (*match)(const void* key, const T* item))
    {
        for (SizeT i = 0; i < count_; ++i) {
            if (match(key, &data_[i]) == 0) {
                *index = i;
                return true;
            }
        }
        return false;
    }
    // An item equal in every field: by its own comparison, else byte by byte for plain records. Items that have
    // neither cannot be found this way.
    virtual bool find(const T* value, SizeT* index)
    {
        for (SizeT i = 0; i < count_; ++i) {
            if (sameItem(data_[i], *value)) {
                *index = i;
                return true;
            }
        }
        return false;
    }
    virtual bool copyTo(CAbstractArray2& other) { return other.copyFrom(*this); }
    virtual bool copyFrom(const CAbstractArray2& other)
    {
        if (&other == this)
            return true;
        if (!reserve(other.count_))
            return false;
        count_ = 0;
        return appendItems(other);
    }
    virtual bool append(const CAbstractArray2& other)
    {
        if (other.count_ > static_cast<SizeT>(-1) - count_ || !reserve(count_ + other.count_))
            return false;
        return appendItems(other);
    }
    // The first nonzero comparison over the common positions, else -1, 0 or 1 for fewer, as many or more items.
    virtual bool compare(const CAbstractArray2& other, int (*cmp)(const T*, const T*), int* result)
    {
        if (!cmp)
            return false;
        const SizeT common = std::min(count_, other.count_);
        for (SizeT i = 0; i < common; ++i) {
            if (const int c = cmp(&data_[i], &other.data_[i]); c != 0) {
                *result = c;
                return true;
            }
        }
        *result = count_ < other.count_ ? -1 : (count_ > other.count_ ? 1 : 0);
        return true;
    }

    SizeT getCount() const { return count_; }
    SizeT getCapacity() const { return capacity_; }
    std::uint32_t getGrowBy() const { return growBy_; }
    T& elementAt(SizeT index)
    {
        if (index < lowerBound_ || index >= count_)
            throw std::out_of_range("array index");
        return data_[index];
    }
    const T& elementAt(SizeT index) const { return const_cast<CAbstractArray2*>(this)->elementAt(index); }
    T* getData() { return data_.get(); }
    const T* getData() const { return data_.get(); }

    // Grows to n rounded up to a multiple of the growth step; the block never shrinks.
    bool reserve(SizeT n)
    {
        if (capacity_ >= n)
            return true;
        const SizeT step = growBy_;
        if (n > static_cast<SizeT>(-1) - (step - 1))
            return false;
        const SizeT newCapacity = (n + step - 1) / step * step;
        std::unique_ptr<T[]> block(new (std::nothrow) T[newCapacity]());
        if (!block)
            return false;
        std::copy(data_.get(), data_.get() + count_, block.get());
        data_ = std::move(block);
        capacity_ = newCapacity;
        return true;
    }

protected:
    static bool sameItem(const T& a, const T& b)
    {
        if constexpr (std::equality_comparable<T>)
            return a == b;
        else if constexpr (std::is_trivially_copyable_v<T>)
            return std::memcmp(&a, &b, sizeof(T)) == 0;
        else
            return false;
    }

    bool appendItem(const T& item)
    {
        if (count_ == static_cast<SizeT>(-1) || !reserve(count_ + 1))
            return false;
        data_[count_] = item;
        ++count_;
        return true;
    }
    bool appendItems(const CAbstractArray2& other)
    {
        std::copy(other.data_.get(), other.data_.get() + other.count_, data_.get() + count_);
        count_ += other.count_;
        return true;
    }

    std::uint32_t growBy_;
    SizeT lowerBound_ = 0;
    std::unique_ptr<T[]> data_;
    SizeT count_ = 0;
    SizeT capacity_ = 0;
};

template <typename T, typename SizeT>
CAbstractArray2<T, SizeT>::~CAbstractArray2() = default;

template <typename T, typename SizeT>
class CSimpleArray2 : public CAbstractArray2<T, SizeT>
{
public:
    explicit CSimpleArray2(std::uint32_t growBy = CAbstractArray2<T, SizeT>::kDefaultGrowBy)
        : CAbstractArray2<T, SizeT>(growBy)
    {}
    ~CSimpleArray2() override = default;

    bool add(const T* item) override { return this->appendItem(*item); }
    bool addValue(T item) override { return this->appendItem(item); }
};

// Kept in the order of a three-way compare function over two items.
template <typename T, typename SizeT>
class CSortedArray2 : public CAbstractArray2<T, SizeT>
{
public:
    using CompareFn = int (*)(const void*, const void*);

    CSortedArray2(CompareFn compare, bool allowDuplicates,
                  std::uint32_t growBy = CAbstractArray2<T, SizeT>::kDefaultGrowBy)
        : CAbstractArray2<T, SizeT>(growBy), compare_(compare), allowDuplicates_(allowDuplicates)
    {
        if (!compare_)
            throw std::invalid_argument("sorted array without compare function");
    }
    ~CSortedArray2() override = default;

    // An item equal to one present is not added again unless duplicates are allowed; that also answers true.
    bool add(const T* item) override { return insert(*item); }
    bool addValue(T item) override { return insert(item); }
    bool copyFrom(const CAbstractArray2<T, SizeT>& other) override
    {
        if (!CAbstractArray2<T, SizeT>::copyFrom(other))
            return false;
        std::stable_sort(this->data_.get(), this->data_.get() + this->count_, less());
        return true;
    }

    virtual bool removeKey(const T* key)
    {
        SizeT index;
        return findKey(key, &index) && this->removeAt(index);
    }
    virtual bool findKey(const T* key, SizeT* index)
    {
        const T* first = this->data_.get();
        const T* last = first + this->count_;
        const T* found = std::lower_bound(first, last, *key, less());
        if (found == last || compare_(key, found) != 0)
            return false;
        *index = static_cast<SizeT>(found - first);
        return true;
    }
    virtual bool containsKey(const T* key)
    {
        SizeT index;
        return findKey(key, &index);
    }
    // The smallest item not below key (strict: above it).
    virtual bool findCeiling(const T* key, T* out, bool strict, SizeT* index)
    {
        const T* first = this->data_.get();
        const T* last = first + this->count_;
        const T* found =
            strict ? std::upper_bound(first, last, *key, less()) : std::lower_bound(first, last, *key, less());
        return found != last && deliver(found, out, index);
    }
    // The largest item not above key (strict: below it).
    virtual bool findFloor(const T* key, T* out, bool strict, SizeT* index)
    {
        const T* first = this->data_.get();
        const T* last = first + this->count_;
        const T* bound =
            strict ? std::lower_bound(first, last, *key, less()) : std::upper_bound(first, last, *key, less());
        return bound != first && deliver(bound - 1, out, index);
    }
    // Drops every item equal to its predecessor.
    virtual bool removeDuplicates()
    {
        if (!this->data_)
            return false;
        T* first = this->data_.get();
        T* end =
            std::unique(first, first + this->count_, [this](const T& a, const T& b) { return compare_(&a, &b) == 0; });
        this->count_ = static_cast<SizeT>(end - first);
        return true;
    }

private:
    auto less() const
    {
        return [fn = compare_](const T& a, const T& b) { return fn(&a, &b) < 0; };
    }
    bool deliver(const T* item, T* out, SizeT* index)
    {
        *out = *item;
        if (index)
            *index = static_cast<SizeT>(item - this->data_.get());
        return true;
    }
    bool insert(const T& item)
    {
        if (!allowDuplicates_ && containsKey(&item))
            return true;
        if (!this->appendItem(item))
            return false;
        // Equal items keep the order of their insertion.
        T* first = this->data_.get();
        T* last = first + this->count_ - 1;
        std::rotate(std::upper_bound(first, last, *last, less()), last, last + 1);
        return true;
    }

    CompareFn compare_;
    bool allowDuplicates_;
};

template <typename T, typename SizeT>
class CSimpleStack
{
public:
    explicit CSimpleStack(std::uint32_t growBy = CAbstractArray2<T, SizeT>::kDefaultGrowBy) : array_(growBy) {}
    CSimpleStack(const CSimpleStack&) = delete;
    CSimpleStack& operator=(const CSimpleStack&) = delete;
    virtual ~CSimpleStack() { clear(); }

    bool push(const T* item)
    {
        if (!array_.add(item))
            return false;
        ++top_;
        return true;
    }
    // False on an empty stack, leaving out untouched.
    bool pop(T* out)
    {
        if (top_ == base_)
            return false;
        const SizeT index = top_ - base_ - 1;
        *out = array_.elementAt(index);
        array_.removeAt(index);
        --top_;
        return true;
    }
    void clear()
    {
        array_.removeAll();
        top_ = base_;
    }
    SizeT getCount() const { return top_ - base_; }

private:
    CSimpleArray2<T, SizeT> array_;
    SizeT top_ = 0;
    SizeT base_ = 0;
};

} // namespace qpe
