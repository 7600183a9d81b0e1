#include "export/base/file_types.h"

namespace qpe {

FileTypeList::FileTypeList() = default;

void FileTypeList::fill(std::uint32_t value, const wchar_t* pattern, const wchar_t* extension, const wchar_t* title,
                        const wchar_t* filterName)
{
    auto entry = std::make_unique<Entry>();
    QPEFileType& record = entry->record;
    record.structSize = sizeof(QPEFileType);
    record.value4 = value;
    // The strings are not moved once their buffers are handed out: the entry lives on the heap.
    const auto keep = [&](std::size_t slot, const wchar_t* text) -> wchar_t* {
        if (!text)
            return nullptr;
        entry->texts[slot] = text;
        return entry->texts[slot].data();
    };
    record.filterPattern = keep(0, pattern);
    record.defaultExtension = keep(1, extension);
    record.dialogTitle = keep(2, title);
    record.filterName = keep(3, filterName);

    std::vector<QPEFileType*> pointers{&entry->record};
    std::vector<std::unique_ptr<Entry>> entries;
    entries.push_back(std::move(entry));
    entries_ = std::move(entries);
    pointers_ = std::move(pointers);
    list_.structSize = sizeof(QPEFileTypeList);
    list_.count = static_cast<std::uint16_t>(pointers_.size());
    list_.fileTypes = pointers_.data();
}

} // namespace qpe
