#pragma once
// The byte block in which pictures travel in and out of the converter.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qpe {

class CBlob
{
public:
    CBlob() = default;
    CBlob(const CBlob&) = delete;
    CBlob& operator=(const CBlob&) = delete;
    CBlob(CBlob&& other) noexcept;
    CBlob& operator=(CBlob&& other) noexcept;
    virtual ~CBlob();

    void clear() noexcept;
    // Owns the block from now on; capacity and size are its length.
    void attach(std::unique_ptr<std::uint8_t[]> block, std::size_t length) noexcept;
    // Shows bytes that belong to someone else, for reading; they are never freed here.
    void attachBorrowed(const void* block, std::size_t length) noexcept;
    // Forgets the block without freeing it; hands it over when it was owned.
    std::unique_ptr<std::uint8_t[]> detach() noexcept;

    void setSize(std::size_t size) noexcept { size_ = size <= capacity_ ? size : capacity_; }
    std::size_t getSize() const noexcept { return size_; }
    std::size_t getCapacity() const noexcept { return capacity_; }
    const std::uint8_t* getData() const noexcept { return data_; }
    bool empty() const noexcept { return !data_ || capacity_ == 0; }

    // A writable block of at least `needed` bytes: the present one when it is owned and large enough, else a new
    // one of exactly that size. The size becomes 0 until the writer sets it.
    std::uint8_t* prepare(std::size_t needed);
    // prepare, then copy `length` bytes in and set the size.
    void assign(const void* bytes, std::size_t length);

private:
    std::unique_ptr<std::uint8_t[]> owned_;
    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

} // namespace qpe
