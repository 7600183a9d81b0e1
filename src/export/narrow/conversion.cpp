/*
 * Turns a host's narrow record, with the records, texts and arrays it refers to, into one wide
 * tree, and frees such a tree again; the RecordLayout of the kind drives both. Conversion::convert
 * copies the host's bytes through a Readable, places the plain ones, then has take fill the
 * pointer fields, which comes back to convert for nested records. releaseContents walks the same
 * fields, so a change in what take stores needs its match there. Failures travel as exceptions
 * while owners free the half-made tree, and convertRecord turns them into null.
 */
#include "export/narrow/conversion.h"

#include "export/base/options.h"
#include "export/narrow/blocks.h"
#include "export/narrow/system_records.h"

#include <algorithm>
#include <new>

namespace qpe {

namespace {

// Behind a record that can travel back to the host: the narrow record it was made from, then its own kind, so that
// an adapter handed one of several records of the same size knows which it is.
std::size_t backPointerOffset(std::size_t wideSize)
{
    return wideSize;
}

std::size_t kindOffset(std::size_t wideSize)
{
    // The back pointer comes first, then the kind in a slot of pointer size. With 8-byte pointers,
    // a wide record of 72 bytes has its back pointer at 72, its kind at 80 and its trailer at 88.
    return wideSize + kPointerBytes;
}

std::size_t behindRecord(const RecordLayout& layout)
{
    return layout.backPointer ? kPointerBytes + kPointerBytes : 0;
}

std::size_t blockSize(const RecordLayout& layout)
{
    return layout.wideSize + behindRecord(layout) + layout.trailer;
}

std::size_t trailerOffset(const RecordLayout& layout)
{
    return layout.wideSize + behindRecord(layout);
}

std::uint32_t countOf(const Field& field, const std::byte* wide)
{
    // Reads the wide record, not the host's, so that conversion and release go by the same number.
    // The count must therefore keep its value for as long as the record owns the array.
    return field.countBytes == 4 ? readAt<std::uint32_t>(wide, field.countAt)
                                 : readAt<std::uint16_t>(wide, field.countAt);
}

const Case* caseOf(const Field& field, const std::byte* wide)
{
    const auto kind = readAt<std::uint16_t>(wide, field.kindAt);
    const auto found =
        std::find_if(field.cases.begin(), field.cases.end(), [&](const Case& c) { return c.kind == kind; });
    // A kind that no case lists gives null: take then leaves the field null, and release frees
    // nothing for it.
    return found == field.cases.end() ? nullptr : &*found;
}

std::size_t pointersOf(const Field& field)
{
    // A texts field covers a run of adjacent pointers, which are cleared, filled and released
    // together; the other ways of taking use a single pointer.
    return field.take == Take::texts || field.take == Take::textsEmptyNull ? field.texts : 1;
}

// Pops the record off the conversion's path when its conversion ends, however it ends.
class PathEntry
{
public:
    PathEntry(std::vector<const void*>& path, const void* record) : path_(path) { path_.push_back(record); }
    // A copy would pop the path a second time and remove the entry of an enclosing record.
    PathEntry(const PathEntry&) = delete;
    PathEntry& operator=(const PathEntry&) = delete;
    ~PathEntry() { path_.pop_back(); }

private:
    std::vector<const void*>& path_;
};

} // namespace

Readable::Readable(const void* record, std::size_t knownSize)
{
    // A record the process may not read, wholly or as far as its size word says, cannot be converted.
    std::uint16_t size = 0;
    if (!IsAccessibleRecord(record, sizeof size, false))
        fail(Status::badArgument);
    std::memcpy(&size, record, sizeof size);
    hostSize_ = size;
    // The smallest of three limits wins: for a known size of 72, a host size of 100 copies 72
    // bytes, and a host size of 40 copies 40 and leaves the other 32 zero.
    available_ = std::min<std::size_t>({hostSize_, knownSize, bytes_.size()});
    if (!IsAccessibleRecord(record, static_cast<std::uint32_t>(available_), false))
        fail(Status::badArgument);
    std::memcpy(bytes_.data(), record, available_);
}

const void* Readable::pointer(std::size_t offset) const
{
    // With 60 bytes available, an 8-byte pointer at offset 56 would end at 64. It counts as null,
    // although half of it was copied.
    if (offset + kPointerBytes > available_)
        return nullptr;
    return number<const void*>(offset);
}

std::byte* Conversion::convert(RecordId id, const void* narrow, ConversionContext context)
{
    if (!narrow)
        return nullptr;
    // Only records still being converted are on the path, so one record reached twice side by side
    // is no cycle: it is converted twice, into two separate wide records.
    if (path_.size() >= kDeepestNesting || std::find(path_.begin(), path_.end(), narrow) != path_.end())
        fail(Status::badArgument);
    const PathEntry entry(path_, narrow);

    const RecordLayout& layout = layoutOf(id);
    const Readable source(narrow, layout.narrowSize);
    // From here on a throw releases the block through destroyRecord, which reads the pointer
    // fields. No step that can fail may therefore come between the copy of the host's bytes and
    // the clearing of those fields, or the host's own pointers would be freed.
    RecordOwner owner(allocateBlock(blockSize(layout)), RecordRelease{id});
    std::byte* wide = owner.get();

    if (layout.moves.empty()) {
        // Without moves both forms share one arrangement of fields, and the shorter size bounds
        // the copy.
        std::memcpy(wide, source.bytes(), std::min(layout.narrowSize, layout.wideSize));
    } else {
        for (const Move& move : layout.moves)
            std::memcpy(wide + move.wide, source.bytes() + move.narrow, move.length);
    }
    // A gate blanks a range of the wide record when the host's size word is below its minimum:
    // with a minimum of 64, a host size of 56 clears the bytes from gate.from up to, but not
    // including, gate.to.
    for (const SizeGate& gate : layout.gates) {
        if (source.hostSize() < gate.minimumSize)
            std::memset(wide + gate.from, 0, gate.to - gate.from);
    }
    // The host's pointers were copied with the plain bytes; from here on these fields hold what the record owns.
    for (const Field& field : layout.fields)
        std::memset(wide + field.wide, 0, pointersOf(field) * kPointerBytes);
    // The copy may have brought the narrow size along, so the size word is set after it.
    writeAt<std::uint16_t>(wide, 0, layout.wideSize);
    if (layout.backPointer) {
        writeAt(wide, backPointerOffset(layout.wideSize), narrow);
        writeAt(wide, kindOffset(layout.wideSize), id);
    }

    if (layout.before)
        layout.before(*this, source, wide, context);
    // take reads counts, kinds and flags from the wide record, so the plain bytes and the before
    // hook must come first. The after hook finds the fields filled.
    for (const Field& field : layout.fields)
        take(layout, field, source, wide, context);
    if (layout.after)
        layout.after(*this, source, wide, context);
    return owner.release();
}

wchar_t* Conversion::text(const void* narrow, bool emptyIsNull)
{
    const auto* text = static_cast<const char*>(narrow);
    if (!text)
        return nullptr;
    wchar_t* copy = nullptr;
    if (!A2WString(nullptr, text, &copy))
        fail(Status::badArgument);
    // The empty text is recognised after conversion, so the copy already made has to be released
    // here.
    if (emptyIsNull && *copy == L'\0') {
        releaseBlock(copy);
        return nullptr;
    }
    return copy;
}

void Conversion::take(const RecordLayout& layout, const Field& field, const Readable& source, std::byte* wide,
                      const ConversionContext& context)
{
    const void* host = source.pointer(field.narrow);
    switch (field.take) {
    case Take::texts:
    case Take::textsEmptyNull:
        // Each copy is stored in the record as soon as it is made. If the third text fails, the
        // first two are already in their fields and are released with the record.
        for (std::size_t i = 0; i < field.texts; ++i)
            writeAt(wide, field.wide + i * kPointerBytes,
                    text(source.pointer(field.narrow + i * kPointerBytes), field.take == Take::textsEmptyNull));
        return;
    case Take::record:
        writeAt(wide, field.wide, convert(field.target, host, context));
        return;
    // Unlike a plain record field, one whose size word is too small does not fail the conversion;
    // the field stays null.
    case Take::wholeRecord:
        // The host's size word is trusted only once all the bytes it must cover are known to be readable.
        if (const std::size_t size = layoutOf(field.target).narrowSize;
            IsAccessibleRecord(host, static_cast<std::uint32_t>(size), false) && Readable(host, 2).hostSize() >= size)
            writeAt(wide, field.wide, convert(field.target, host, context));
        return;
    case Take::recordIfFlag:
        if (readAt<std::uint32_t>(wide, field.flagAt) != 0)
            writeAt(wide, field.wide, convert(field.target, host, context));
        return;
    case Take::records:
    case Take::recordsOrNull:
    case Take::values:
        takeArray(field, source, wide, context);
        return;
    case Take::choice:
        if (const Case* selected = caseOf(field, wide); selected && host) {
            // The host's own pointer is passed on without being owned, so release must leave it
            // alone.
            if (selected->pick == Pick::pointer) {
                writeAt(wide, field.wide, host);
            } else if (selected->pick == Pick::value16) {
                // The record keeps the value behind its own bytes, so that its release has nothing more to free.
                if (!IsAccessibleRecord(host, kKeptValueBytes, false))
                    fail(Status::badArgument);
                std::byte* kept = wide + trailerOffset(layout);
                std::memcpy(kept, host, kKeptValueBytes);
                // The field now points into the record's own block, so the bytes of such a record
                // cannot be moved to another block without setting this pointer again.
                writeAt(wide, field.wide, kept);
            } else {
                writeAt(wide, field.wide, convert(selected->target, host, context));
            }
        }
        return;
    case Take::devMode:
        if (host) {
            DEVMODEW* copy = A2WDevMode(static_cast<const DEVMODEA*>(host));
            if (!copy)
                fail(Status::badArgument);
            // The copy belongs to the record from here on, and release hands it to releaseBlock.
            writeAt(wide, field.wide, copy);
        }
        return;
    case Take::dropped:
        return;
    }
}

void Conversion::takeArray(const Field& field, const Readable& source, std::byte* wide,
                           const ConversionContext& context)
{
    const std::uint32_t count = countOf(field, wide);
    const void* host = source.pointer(field.narrow);
    // A count with a null array is accepted: the count stays in the record beside a null field,
    // which is why release tests the array before it walks it.
    if (count == 0 || !host)
        return;
    const std::size_t elementBytes = field.take == Take::values ? field.elementBytes : kPointerBytes;
    if (!IsAccessibleRecord(host, static_cast<std::uint32_t>(std::size_t{count} * elementBytes), false))
        fail(Status::badArgument);
    // Values are copied as plain bytes in one block; nothing inside them is followed or converted.
    if (field.take == Take::values) {
        const std::size_t bytes = std::size_t{count} * field.elementBytes;
        std::byte* values = allocateBlock(bytes);
        std::memcpy(values, host, bytes);
        writeAt(wide, field.wide, values);
        return;
    }
    // The array belongs to the record before its elements are made, so that a failure releases what was made.
    void** elements = allocateBlockOf<void*>(count);
    writeAt(wide, field.wide, elements);
    const auto* hostElements = static_cast<const void* const*>(host);
    // The slots start as null. If element 2 of 5 fails, release meets two records and three nulls,
    // and destroyRecord accepts null.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!hostElements[i]) {
            if (field.take == Take::recordsOrNull)
                continue;
            fail(Status::badArgument);
        }
        // Each element gets its own copy of the context, so its index reaches the hooks of that
        // element without changing the caller's context.
        ConversionContext element = context;
        element.index = i;
        elements[i] = convert(field.target, hostElements[i], element);
    }
}

void releaseContents(RecordId id, void* record) noexcept
{
    if (!record)
        return;
    auto* wide = static_cast<std::byte*>(record);
    const RecordLayout& layout = layoutOf(id);
    // The hook runs while the fields still hold their pointers. It can also be handed a half-made
    // record, because a failed conversion ends here too, so it must cope with fields that were not
    // filled yet.
    if (layout.release)
        layout.release(wide);
    for (const Field& field : layout.fields) {
        // The pointers are not cleared after their release, so the contents of a record may be
        // released only once unless it is set up anew.
        void* owned = readAt<void*>(wide, field.wide);
        switch (field.take) {
        case Take::texts:
        case Take::textsEmptyNull:
            for (std::size_t i = 0; i < field.texts; ++i)
                releaseBlock(readAt<void*>(wide, field.wide + i * kPointerBytes));
            break;
        case Take::record:
        case Take::wholeRecord:
        case Take::recordIfFlag:
            // The flag of a recordIfFlag field need not be read again: where it was 0, or a
            // wholeRecord was turned down, the field is null.
            destroyRecord(field.target, owned);
            break;
        case Take::records:
        case Take::recordsOrNull:
            if (owned) {
                auto** elements = static_cast<void**>(owned);
                for (std::uint32_t i = 0, count = countOf(field, wide); i < count; ++i)
                    destroyRecord(field.target, elements[i]);
                releaseBlock(owned);
            }
            break;
        case Take::values:
        case Take::devMode:
            releaseBlock(owned);
            break;
        case Take::choice:
            // Only a converted record is owned here. The other picks hold the host's pointer or
            // one into this very block, and freeing either would corrupt the heap.
            if (const Case* selected = caseOf(field, wide); selected && selected->pick == Pick::record)
                destroyRecord(selected->target, owned);
            break;
        case Take::dropped:
            break;
        }
    }
}

void destroyRecord(RecordId id, void* wide) noexcept
{
    // The contents go first, because the pointers, counts and kinds needed to find them lie in the
    // block itself.
    releaseContents(id, wide);
    releaseBlock(wide);
}

std::byte* convertRecord(RecordId id, const void* narrow, ConversionContext context) noexcept
{
    // Each call starts a new Conversion with an empty path. The caller cannot tell a null record
    // from a failed one by the result.
    return guardedValue<std::byte*>(nullptr, [&] { return Conversion().convert(id, narrow, context); });
}

std::byte* initRecord(RecordId id, void* record) noexcept
{
    if (!record)
        return nullptr;
    auto* wide = static_cast<std::byte*>(record);
    const std::uint16_t size = layoutOf(id).wideSize;
    // Clears wideSize bytes and nothing behind them, so no back pointer or kind is set. Pointers
    // the record held are overwritten without being released.
    std::memset(wide, 0, size);
    writeAt(wide, 0, size);
    return wide;
}

RecordId kindBehind(const void* wide, std::size_t wideSize) noexcept
{
    if (!wide)
        return RecordId::none;
    // Nothing here checks that the record has a kind behind it. The caller must know that, and
    // must pass the exact wide size, as the offset follows from it alone.
    return readAt<RecordId>(static_cast<const std::byte*>(wide), kindOffset(wideSize));
}

const void* narrowBehind(const void* wide, std::size_t wideSize) noexcept
{
    if (!wide)
        return nullptr;
    // The result is the host's own record, not a copy, so it is of use only while the host keeps
    // that record.
    return readAt<const void*>(static_cast<const std::byte*>(wide), backPointerOffset(wideSize));
}

const void* narrowSourceOf(RecordId id, const void* wide) noexcept
{
    // The layout is asked first, because a record without a back pointer has no such bytes behind
    // it to read.
    const RecordLayout& layout = layoutOf(id);
    return layout.backPointer ? narrowBehind(wide, layout.wideSize) : nullptr;
}

} // namespace qpe
