#pragma once
// The converter and the releaser that walk the record descriptions.

#include "export/narrow/record_table.h"
#include "foundation/guard.h"

#include <array>
#include <cstring>
#include <memory>
#include <qpe/records.h>
#include <vector>

namespace qpe {

// The largest narrow record the bridge knows.
inline constexpr std::size_t kLargestNarrowRecord = 392;
inline constexpr std::size_t kPointerBytes = sizeof(void*);
// The value that some kinds of QPEHostRecord72a refer to.
inline constexpr std::size_t kKeptValueBytes = 16;

// A narrow record's known bytes, read once: a host record shorter than its known size leaves the rest zero, and no
// byte beyond the host's own size word is ever read.
class Readable
{
public:
    Readable(const void* record, std::size_t knownSize);

    // The host's size word as it stands.
    std::size_t hostSize() const { return hostSize_; }
    const std::byte* bytes() const { return bytes_.data(); }

    template <typename T>
    T number(std::size_t offset) const
    {
        T value{};
        std::memcpy(&value, bytes_.data() + offset, sizeof value);
        return value;
    }
    // A pointer that the host's size does not cover whole is absent.
    const void* pointer(std::size_t offset) const;

private:
    std::array<std::byte, kLargestNarrowRecord> bytes_{};
    std::size_t hostSize_ = 0;
    std::size_t available_ = 0;
};

// Records nested deeper than this fail their conversion, as a cycle does: each level takes its own stack frame, and
// no host nests its records anywhere near as deep.
inline constexpr std::size_t kDeepestNesting = 300;

// One conversion of a narrow record with everything it refers to. A record met again while its own conversion is
// still under way would recurse without end, so it fails the conversion; so does a chain deeper than
// kDeepestNesting.
class Conversion
{
public:
    // The new wide record; null only for a null narrow record. A record that cannot be converted is thrown as a bad
    // argument (fail), a failed allocation as std::bad_alloc, after what was made is released.
    std::byte* convert(RecordId id, const void* narrow, ConversionContext context = {});
    // A new wide text, or null for a null text (and, when emptyIsNull, an empty one).
    wchar_t* text(const void* narrow, bool emptyIsNull = false);

private:
    void take(const RecordLayout& layout, const Field& field, const Readable& source, std::byte* wide,
              const ConversionContext& context);
    void takeArray(const Field& field, const Readable& source, std::byte* wide, const ConversionContext& context);

    std::vector<const void*> path_;
};

// Field access on the bytes of a wide record.
template <typename T>
T readAt(const std::byte* record, std::size_t offset)
{
    T value{};
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}
template <typename T>
void writeAt(std::byte* record, std::size_t offset, T value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

// Releases what a wide record owns, and then the record itself.
void destroyRecord(RecordId id, void* wide) noexcept;

struct RecordRelease
{
    RecordId id;
    void operator()(std::byte* wide) const noexcept { destroyRecord(id, wide); }
};
// A wide record with everything it owns.
using RecordOwner = std::unique_ptr<std::byte, RecordRelease>;
// Releases what a wide record owns; the record stays.
void releaseContents(RecordId id, void* wide) noexcept;

// The whole conversion as one call: null for a null record and for one that cannot be converted.
std::byte* convertRecord(RecordId id, const void* narrow, ConversionContext context = {}) noexcept;

// The kind of a wide record of wideSize bytes that has a back pointer; none for null.
RecordId kindBehind(const void* wide, std::size_t wideSize) noexcept;

// The narrow record that a wide record of wideSize bytes with a back pointer was made from; null for null.
const void* narrowBehind(const void* wide, std::size_t wideSize) noexcept;
// The same for a wide record of the given kind; null also for a kind without a back pointer.
const void* narrowSourceOf(RecordId id, const void* wide) noexcept;

// Zero-fills a wide record and sets its size word.
std::byte* initRecord(RecordId id, void* wide) noexcept;

// True when value40 of the record says that the text kinds are meant (10 and 11).
bool IsTextKind(const QPEHostRecord56a* record);

} // namespace qpe
