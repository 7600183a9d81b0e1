#pragma once
// No export path uses these.
// Growable blocks of characters or bytes that grow in fixed steps and never shrink.

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <memory>
#include <new>

namespace qpe {

template <typename T>
class CBuffer
{
public:
    static constexpr std::size_t kMinimumBlock = 64;

    // The growth step: blockSize rounded down to a multiple of 64, and 64 for anything below 65.
    explicit CBuffer(std::size_t blockSize = kMinimumBlock)
        : blockSize_(blockSize < kMinimumBlock + 1 ? kMinimumBlock : blockSize / kMinimumBlock * kMinimumBlock)
    {}
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;
    virtual ~CBuffer() = default;

    bool append(const T* src, std::size_t n)
    {
        if (capacity_ - length_ < n) {
            if (n > static_cast<std::size_t>(-1) - length_ || !reserve(length_ + n))
                return false;
        }
        std::copy(src, src + n, data_.get() + length_);
        length_ += n;
        return true;
    }
    T* getData() { return data_.get(); }
    const T* getData() const { return data_.get(); }
    std::size_t getLength() const { return length_; }
    bool setLength(std::size_t n)
    {
        if (n > capacity_)
            return false;
        length_ = n;
        return true;
    }
    std::size_t getCapacity() const { return capacity_; }
    std::size_t getFreeSpace() const { return capacity_ - length_; }
    // Grows to the next multiple of the step strictly above n.
    bool reserve(std::size_t n)
    {
        if (capacity_ >= n)
            return true;
        if (n / blockSize_ + 1 > static_cast<std::size_t>(-1) / sizeof(T) / blockSize_)
            return false;
        const std::size_t newCapacity = (n / blockSize_ + 1) * blockSize_;
        std::unique_ptr<T[]> block(new (std::nothrow) T[newCapacity]);
        if (!block)
            return false;
        std::copy(data_.get(), data_.get() + length_, block.get());
        data_ = std::move(block);
        capacity_ = newCapacity;
        return true;
    }
    void resetLength() { length_ = 0; }
    void release()
    {
        data_.reset();
        capacity_ = 0;
        length_ = 0;
    }

protected:
    std::unique_ptr<T[]> data_;
    std::size_t capacity_ = 0;
    std::size_t length_ = 0;
    std::size_t blockSize_;
};

template <typename T>
class CAbstractCharBuffer : public CBuffer<T>
{
public:
    using CBuffer<T>::CBuffer;
    ~CAbstractCharBuffer() override = 0;

    virtual bool appendChar(T ch) { return this->append(&ch, 1); }
    // Concatenates: the NUL behind the previous string is dropped and the new one keeps its own.
    virtual bool appendString(const T* str) = 0;
    virtual bool appendNul()
    {
        const T nul{};
        return this->append(&nul, 1);
    }
    virtual void clear()
    {
        this->length_ = 0;
        if (this->data_)
            this->data_[0] = T{};
    }
    virtual void dropTrailingNul()
    {
        if (this->length_ > 0 && this->data_[this->length_ - 1] == T{})
            --this->length_;
    }
};

template <typename T>
CAbstractCharBuffer<T>::~CAbstractCharBuffer() = default;

class CTCHARBuffer : public CAbstractCharBuffer<wchar_t>
{
public:
    explicit CTCHARBuffer(std::size_t blockSize = kMinimumBlock) : CAbstractCharBuffer<wchar_t>(blockSize) {}
    ~CTCHARBuffer() override = default;

    bool appendString(const wchar_t* str) override
    {
        if (!str || !*str)
            return false;
        dropTrailingNul();
        return append(str, std::wcslen(str) + 1);
    }
};

} // namespace qpe
