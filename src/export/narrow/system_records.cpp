#include "export/narrow/system_records.h"

#include "export/base/options.h"
#include "export/narrow/blocks.h"
#include "foundation/guard.h"
#include "foundation/record_fields.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace qpe {

namespace {

constexpr std::size_t kNameChars = 32; // device, form and face names, terminator included
constexpr std::size_t kFileTypeListSize = sizeof(QPEFileTypeList);
constexpr std::size_t kFileTypeSize = sizeof(QPEFileType);

// A fixed narrow name of up to 32 bytes, not always terminated, as at most 31 wide characters and a terminator.
bool convertName(const char* name, wchar_t* out, DWORD flags)
{
    const int length = static_cast<int>(strnlen(name, kNameChars));
    wchar_t converted[kNameChars + 1] = {};
    if (length > 0 &&
        MultiByteToWideChar(narrowCodePage(), flags, name, length, converted, static_cast<int>(kNameChars)) == 0)
        return false;
    std::wmemcpy(out, converted, kNameChars - 1);
    out[kNameChars - 1] = L'\0';
    return true;
}

// A new zero-filled narrow record as large as the wide one says it is, and at least knownSize, with its size word set.
template <typename Narrow, typename Wide>
BlockOwner<Narrow> narrowRecordFor(const Wide* wide, std::size_t knownSize)
{
    const std::size_t size = std::max<std::size_t>(recordSize(wide), knownSize);
    BlockOwner<Narrow> record(reinterpret_cast<Narrow*>(allocateBlock(size)));
    record->structSize = static_cast<std::uint16_t>(size);
    return record;
}

} // namespace

DEVMODEW* A2WDevMode(const DEVMODEA* narrow) noexcept
{
    constexpr std::size_t kThroughSize = offsetof(DEVMODEA, dmSize) + sizeof(WORD);
    if (!IsAccessibleRecord(narrow, kThroughSize, false))
        return nullptr;
    return guardedValue<DEVMODEW*>(nullptr, [&]() -> DEVMODEW* {
        DEVMODEA source{};
        const std::size_t size = std::min<std::size_t>(narrow->dmSize, sizeof source);
        if (!IsAccessibleRecord(narrow, static_cast<std::uint32_t>(size), false))
            return nullptr;
        std::memcpy(&source, narrow, size);
        BlockOwner<DEVMODEW> owner(allocateBlockOf<DEVMODEW>(1));
        DEVMODEW& wide = *owner;
        // An unconvertible name stays empty; the settings still count.
        convertName(reinterpret_cast<const char*>(source.dmDeviceName), wide.dmDeviceName, 0);
        convertName(reinterpret_cast<const char*>(source.dmFormName), wide.dmFormName, 0);
        wide.dmSpecVersion = source.dmSpecVersion;
        wide.dmDriverVersion = source.dmDriverVersion;
        wide.dmSize = sizeof(DEVMODEW);
        wide.dmDriverExtra = 0;
        wide.dmFields = source.dmFields;
        // Orientation, paper size, length and width, scale, copies, default source and print quality.
        static_assert(offsetof(DEVMODEA, dmColor) - offsetof(DEVMODEA, dmOrientation) == 16);
        std::memcpy(&wide.dmOrientation, &source.dmOrientation, 16);
        wide.dmColor = source.dmColor;
        wide.dmDuplex = source.dmDuplex;
        wide.dmYResolution = source.dmYResolution;
        wide.dmTTOption = source.dmTTOption;
        wide.dmCollate = source.dmCollate;
        wide.dmLogPixels = source.dmLogPixels;
        wide.dmBitsPerPel = source.dmBitsPerPel;
        wide.dmPelsWidth = source.dmPelsWidth;
        wide.dmPelsHeight = source.dmPelsHeight;
        wide.dmDisplayFlags = source.dmDisplayFlags;
        wide.dmDisplayFrequency = source.dmDisplayFrequency;
        return owner.release();
    });
}

bool A2WLogFont(LOGFONTW* out, const LOGFONTA* in) noexcept
{
    static_assert(offsetof(LOGFONTA, lfFaceName) == 28 && offsetof(LOGFONTW, lfFaceName) == 28);
    std::memcpy(out, in, offsetof(LOGFONTA, lfFaceName));
    return convertName(in->lfFaceName, out->lfFaceName, MB_ERR_INVALID_CHARS);
}

QPEFileTypeA* W2AFileType(const QPEFileType* wide) noexcept
{
    if (!wide)
        return nullptr;
    return guardedValue<QPEFileTypeA*>(nullptr, [&]() -> QPEFileTypeA* {
        BlockOwner<QPEFileTypeA> entry = narrowRecordFor<QPEFileTypeA>(wide, kFileTypeSize);
        entry->value4 = fieldOr(wide, &QPEFileType::value4, 0);
        const struct
        {
            wchar_t* QPEFileType::*from;
            char* QPEFileTypeA::*to;
        } texts[] = {{&QPEFileType::text8, &QPEFileTypeA::text8},
                     {&QPEFileType::dialogTitle, &QPEFileTypeA::dialogTitle},
                     {&QPEFileType::filterName, &QPEFileTypeA::filterName},
                     {&QPEFileType::filterPattern, &QPEFileTypeA::filterPattern},
                     {&QPEFileType::defaultExtension, &QPEFileTypeA::defaultExtension}};
        for (const auto& text : texts) {
            const wchar_t* source = fieldOr(wide, text.from, nullptr);
            if (source && !W2AString(nullptr, source, &(entry.get()->*text.to))) {
                FreeFileTypeA(entry.get());
                return nullptr;
            }
        }
        return entry.release();
    });
}

QPEFileTypeListA* W2AFileTypeList(a2wConverter* /*bridge*/, const QPEFileTypeList* wide) noexcept
{
    if (!wide)
        return nullptr;
    return guardedValue<QPEFileTypeListA*>(nullptr, [&]() -> QPEFileTypeListA* {
        BlockOwner<QPEFileTypeListA> list = narrowRecordFor<QPEFileTypeListA>(wide, kFileTypeListSize);
        list->count = fieldOr(wide, &QPEFileTypeList::count, 0);
        QPEFileType** entries = fieldOr(wide, &QPEFileTypeList::fileTypes, nullptr);
        if (list->count != 0 && entries) {
            list->fileTypes = allocateBlockOf<QPEFileTypeA*>(list->count);
            for (std::uint16_t i = 0; i < list->count; ++i) {
                list->fileTypes[i] = W2AFileType(entries[i]);
                if (!list->fileTypes[i]) {
                    FreeFileTypeListA(list.release());
                    return nullptr;
                }
            }
        }
        return list.release();
    });
}

void FreeFileTypeA(QPEFileTypeA* entry) noexcept
{
    if (!entry)
        return;
    for (char* text :
         {entry->text8, entry->dialogTitle, entry->filterName, entry->filterPattern, entry->defaultExtension})
        releaseBlock(text);
}

void FreeFileTypeListA(QPEFileTypeListA* list) noexcept
{
    if (!list)
        return;
    if (list->fileTypes) {
        for (std::uint16_t i = 0; i < list->count; ++i) {
            FreeFileTypeA(list->fileTypes[i]);
            releaseBlock(list->fileTypes[i]);
        }
        releaseBlock(list->fileTypes);
    }
    releaseBlock(list);
}

} // namespace qpe
