#include "export/base/options.h"

#include <cstdlib>
#include <cstring>
#include <windows.h>

namespace qpe {

namespace {

constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD kWritable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

// The end of the region that holds address when the process may read it (and, with needWrite, write it); else 0.
// The memory manager is asked instead of the memory being probed, so that no guard page is consumed and no fault is
// taken.
std::uintptr_t AccessibleRegionEnd(std::uintptr_t address, bool needWrite)
{
    MEMORY_BASIC_INFORMATION region{};
    if (!VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof(region)))
        return 0;
    const DWORD protect = region.Protect;
    if (region.State != MEM_COMMIT || (protect & (PAGE_GUARD | PAGE_NOACCESS)) || !(protect & kReadable))
        return 0;
    if (needWrite && !(protect & kWritable))
        return 0;
    return reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
}

bool IsAccessibleMemory(const void* block, std::size_t size, bool needWrite)
{
    auto address = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t end = address + size;
    if (end < address)
        return false;
    while (address < end) {
        address = AccessibleRegionEnd(address, needWrite);
        if (address == 0)
            return false;
    }
    return true;
}

std::size_t SizeByVersion(const std::uint16_t* record)
{
    if (!record || !IsAccessibleMemory(record, sizeof(std::uint16_t), false) || *record == 0)
        return 0;
    return kOptionsRecordSize;
}

OptionsBlock CopyBySizeRule(const void* record)
{
    OptionsBlock copy = NewOptionsBlock();
    if (!copy)
        return copy;
    const auto* version = static_cast<const std::uint16_t*>(record);
    const std::size_t size = SizeByVersion(version);
    if (size && IsAccessibleMemory(record, size, false))
        std::memcpy(copy.get(), record, size);
    copy->version = kOptionsVersion;
    return copy;
}

} // namespace

bool IsAccessibleRecord(const void* record, std::uint32_t size, bool needWrite)
{
    return record && IsAccessibleMemory(record, size, needWrite);
}

bool IsAccessibleText(const char* text)
{
    // Region by region, so that the terminator is looked for only where reading is allowed.
    auto address = reinterpret_cast<std::uintptr_t>(text);
    while (address != 0) {
        const std::uintptr_t end = AccessibleRegionEnd(address, false);
        if (end == 0)
            return false;
        if (std::memchr(reinterpret_cast<const void*>(address), 0, end - address))
            return true;
        address = end;
    }
    return false;
}

bool NormalizeRTFOptionsVersion(std::uint16_t* record)
{
    if (!IsAccessibleRecord(record, sizeof(std::uint16_t), true) || *record == 0)
        return false;
    if (*record > kOptionsVersion)
        *record = kOptionsVersion;
    return true;
}

std::size_t RTFOptionsSize(const std::uint16_t* record)
{
    return SizeByVersion(record);
}

std::size_t RTFEditableOptionsSize(const std::uint16_t* record)
{
    return SizeByVersion(record);
}

bool NormalizeRTFEditableOptionsVersion(std::uint16_t* record)
{
    if (!IsAccessibleRecord(record, sizeof(std::uint16_t), true))
        return false;
    if (*record > kOptionsVersion)
        *record = kOptionsVersion;
    return true;
}

std::size_t EditableOptionsRecordSize(const std::uint16_t* record)
{
    return SizeByVersion(record);
}

bool IsValidOptionsRecord(const void* record)
{
    return IsAccessibleRecord(record, sizeof(std::uint16_t), false) && *static_cast<const std::uint16_t*>(record) >= 1;
}

OptionsBlock NewOptionsBlock()
{
    OptionsBlock block(static_cast<QPEFormatOptions*>(std::calloc(1, kOptionsRecordSize)));
    if (block)
        block->version = kOptionsVersion;
    return block;
}

QPERTFEditableOptions DefaultRTFEditableOptions()
{
    QPERTFEditableOptions options{};
    options.version = kOptionsVersion;
    return options;
}

OptionsBlock CopyRTFOptions(const void* record)
{
    return CopyBySizeRule(record);
}

OptionsBlock CopyRTFEditableOptions(const void* record)
{
    return CopyBySizeRule(record);
}

OptionsBlock CopyRTFOptionsA2W(const void* record)
{
    return CopyBySizeRule(record);
}

Status CopyFormatOptions(std::int32_t formatIndex, const void* record, OptionsBlock& copy)
{
    switch (static_cast<FormatIndex>(formatIndex)) {
    case FormatIndex::exact:
        copy = CopyRTFOptions(record);
        break;
    case FormatIndex::editable:
        copy = CopyRTFEditableOptions(record);
        break;
    default:
        return Status::badArgument;
    }
    return copy ? Status::ok : Status::outOfMemory;
}

Status SerializeFormatOptions(std::int32_t formatIndex, const void* record, OptionsBlock& copy, std::uint16_t* size)
{
    const Status status = CopyFormatOptions(formatIndex, record, copy);
    if (size)
        *size = succeeded(status) ? kOptionsRecordSize : 0;
    return status;
}

void FreeRTFOptions(void* record)
{
    std::free(record);
}

void FreeRTFEditableOptions(void* record)
{
    std::free(record);
}

} // namespace qpe
