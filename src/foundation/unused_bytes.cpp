#include "foundation/unused_bytes.h"

#include "foundation/guard.h"

#include <algorithm>
#include <cstring>

namespace qpe {

bool CBytesBuffer::reserve(std::size_t size)
{
    if (size <= bytes_.size())
        return true;
    if (size > static_cast<std::size_t>(-1) - step_)
        return false;
    return guardedCompleted([&] { bytes_.resize((size / step_ + 1) * step_, 0); });
}

bool CBytesBuffer::resize(std::size_t size)
{
    if (!reserve(size))
        return false;
    if (size < size_)
        std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(size),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(size_), 0);
    size_ = size;
    return true;
}

bool CBytesBuffer::append(const void* data, std::size_t size)
{
    if (size == 0)
        return true;
    if (!data || size > static_cast<std::size_t>(-1) - size_ || !reserve(size_ + size))
        return false;
    std::memcpy(bytes_.data() + size_, data, size);
    size_ += size;
    return true;
}

std::size_t CBytesBuffer::find(const void* pattern, std::size_t patternSize, std::size_t from) const
{
    if (!pattern || patternSize == 0 || from > size_ || patternSize > size_ - from)
        return kNotFound;
    const auto* first = bytes_.data() + from;
    const auto* last = bytes_.data() + size_;
    const auto* p = static_cast<const std::uint8_t*>(pattern);
    const auto* found = std::search(first, last, p, p + patternSize);
    return found == last ? kNotFound : static_cast<std::size_t>(found - bytes_.data());
}

std::size_t CBytesBuffer::replaceInPlace(const void* pattern, const void* replacement, std::size_t patternSize,
                                         bool all)
{
    std::size_t count = 0;
    for (std::size_t at = find(pattern, patternSize); at != kNotFound; at = find(pattern, patternSize, at)) {
        std::memcpy(bytes_.data() + at, replacement, patternSize);
        at += patternSize;
        ++count;
        if (!all)
            break;
    }
    return count;
}

CBytesBuffer CBytesBuffer::replaced(const void* pattern, std::size_t patternSize, const void* replacement,
                                    std::size_t replacementSize, bool all) const
{
    CBytesBuffer result(step_);
    std::size_t from = 0;
    for (std::size_t at = find(pattern, patternSize); at != kNotFound;) {
        result.append(bytes_.data() + from, at - from);
        result.append(replacement, replacementSize);
        from = at + patternSize;
        at = all ? find(pattern, patternSize, from) : kNotFound;
    }
    result.append(bytes_.data() + from, size_ - from);
    return result;
}

bool CBytesBuffer::insertGap(std::size_t size)
{
    if (size == 0)
        return true;
    if (size > static_cast<std::size_t>(-1) - size_ || !reserve(size_ + size))
        return false;
    std::memmove(bytes_.data() + size, bytes_.data(), size_);
    std::memset(bytes_.data(), 0, size);
    size_ += size;
    return true;
}

std::size_t PackPixels32To24(std::uint8_t* pixels, std::size_t pixelCount)
{
    for (std::size_t i = 0; i < pixelCount; ++i)
        std::memmove(pixels + 3 * i, pixels + 4 * i, 3);
    return 3 * pixelCount;
}

bool WidenUnits(const void* in, std::size_t count, std::size_t unitSize, std::uint16_t* out)
{
    if (unitSize != 1 && unitSize != 2 && unitSize != 4)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(in);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t unit = 0;
        std::memcpy(&unit, bytes + i * unitSize, unitSize);
        out[i] = static_cast<std::uint16_t>(unit);
    }
    return true;
}

bool NarrowUnits(const std::uint16_t* in, std::size_t count, std::size_t unitSize, void* out)
{
    if (unitSize != 1 && unitSize != 2 && unitSize != 4)
        return false;
    auto* bytes = static_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t unit = unitSize == 1 ? (in[i] & 0xFFu) : in[i];
        std::memcpy(bytes + i * unitSize, &unit, unitSize);
    }
    return true;
}

} // namespace qpe
