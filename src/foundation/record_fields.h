#pragma once
// Reading host records. A host record starts with the size its writer knew; the module never reads a byte beyond it.
// Every field of a host record is read through fieldOr.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qpe {

template <typename Record>
std::size_t recordSize(const Record* record)
{
    return record ? record->structSize : 0;
}

template <typename Record, typename Field>
std::size_t fieldOffset(const Record* record, Field Record::*member)
{
    // Only the field's address is formed; nothing is read.
    return static_cast<std::size_t>(reinterpret_cast<const std::byte*>(&(record->*member)) -
                                    reinterpret_cast<const std::byte*>(record));
}

// True when the record's size covers the whole field.
template <typename Record, typename Field>
bool covers(const Record* record, Field Record::*member)
{
    return record && recordSize(record) >= fieldOffset(record, member) + sizeof(Field);
}

// The field's value, or fallback when the record's size does not reach it. A number that the size covers only in
// part takes the covered bytes and zeros for the rest; a pointer that it does not cover whole is absent (fallback).
template <typename Record, typename Field>
Field fieldOr(const Record* record, Field Record::*member, std::type_identity_t<Field> fallback)
{
    static_assert(std::is_trivially_copyable_v<Field> && !std::is_array_v<Field>);
    if (!record)
        return fallback;
    const std::size_t offset = fieldOffset(record, member);
    const std::size_t size = recordSize(record);
    if (size <= offset)
        return fallback;
    const std::size_t available = size - offset;
    if (available >= sizeof(Field))
        return record->*member;
    if constexpr (std::is_pointer_v<Field>) {
        return fallback;
    } else {
        Field value{};
        std::memcpy(&value, reinterpret_cast<const std::byte*>(record) + offset, available);
        return value;
    }
}

} // namespace qpe
