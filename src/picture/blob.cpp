/*
 * Holds one byte block, owned or borrowed, behind a pointer, a capacity and a size. When owned_ is
 * empty the pointer shows borrowed bytes or nothing, so owned_ alone decides whether the block may
 * be written or freed here. Writers call prepare, fill the block and then set the size; assign
 * does all three.
 */
#include "picture/blob.h"

#include <cstring>
#include <utility>

namespace qpe {

CBlob::~CBlob() = default;

// The raw members are exchanged for zeros, since a defaulted move would leave the source pointing
// at a block it no longer owns.
CBlob::CBlob(CBlob&& other) noexcept
    : owned_(std::move(other.owned_)), data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)), size_(std::exchange(other.size_, 0))
{}

CBlob& CBlob::operator=(CBlob&& other) noexcept
{
    if (this != &other) {
        owned_ = std::move(other.owned_);
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void CBlob::clear() noexcept
{
    owned_.reset();
    data_ = nullptr;
    capacity_ = size_ = 0;
}

void CBlob::attach(std::unique_ptr<std::uint8_t[]> block, std::size_t length) noexcept
{
    clear();
    owned_ = std::move(block);
    data_ = owned_.get();
    capacity_ = size_ = data_ ? length : 0;
}

void CBlob::attachBorrowed(const void* block, std::size_t length) noexcept
{
    clear();
    // Never written through: prepare() replaces a borrowed block before anything is written.
    data_ = static_cast<std::uint8_t*>(const_cast<void*>(block));
    capacity_ = size_ = data_ ? length : 0;
}

std::unique_ptr<std::uint8_t[]> CBlob::detach() noexcept
{
    auto block = std::move(owned_);
    data_ = nullptr;
    capacity_ = size_ = 0;
    return block;
}

std::uint8_t* CBlob::prepare(std::size_t needed)
{
    if (!owned_ || capacity_ < needed) {
        // Allocated before clear, so a failed allocation leaves the old contents in place. A need
        // of 0 still gives a non-null block, with capacity 0.
        auto block = std::make_unique_for_overwrite<std::uint8_t[]>(needed ? needed : 1);
        clear();
        owned_ = std::move(block);
        data_ = owned_.get();
        capacity_ = needed;
    }
    size_ = 0;
    return data_;
}

// bytes must not point into this blob's own block, which prepare may free before the copy.
void CBlob::assign(const void* bytes, std::size_t length)
{
    auto* target = prepare(length);
    if (length)
        std::memcpy(target, bytes, length);
    size_ = length;
}

} // namespace qpe
