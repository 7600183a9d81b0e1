#pragma once
// The file-type list that format initialisation hands to the host for its file dialog. The host reads the records;
// this object owns them and every text they point to.

#include <memory>
#include <qpe/records.h>
#include <string>
#include <vector>

namespace qpe {

class FileTypeList
{
public:
    // An empty list: structSize and count 0, no entries.
    FileTypeList();
    FileTypeList(const FileTypeList&) = delete;
    FileTypeList& operator=(const FileTypeList&) = delete;

    // Makes the list hold exactly one entry with copies of the given texts (null texts stay null).
    void fill(std::uint32_t value, const wchar_t* pattern, const wchar_t* extension, const wchar_t* title,
              const wchar_t* filterName);

    QPEFileTypeList* get() { return &list_; }
    const QPEFileTypeList* get() const { return &list_; }

private:
    struct Entry
    {
        QPEFileType record{};
        std::wstring texts[4];
    };
    QPEFileTypeList list_{};
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<QPEFileType*> pointers_;
};

} // namespace qpe
