#pragma once
// A narrow copy of a wide text argument, for the ANSI function that a chooser calls on the Windows 9x family.

#include <windows.h>

#include <climits>
#include <cstddef>
#include <cwchar>
#include <memory>
#include <new>

namespace qpe::detail {

// Null stays null; ok() says whether the text converted.
class NarrowName
{
public:
    // The whole text, in as many bytes as it takes; not ok when it does not convert or its copy cannot be had.
    NarrowName(UINT codePage, const wchar_t* text) : null_(!text)
    {
        if (!text)
            return;
        const std::size_t length = std::wcslen(text);
        const int chars = length < INT_MAX ? static_cast<int>(length) + 1 : 0; // with the terminator
        const int needed = chars > 0 ? WideCharToMultiByte(codePage, 0, text, chars, nullptr, 0, nullptr, nullptr) : 0;
        if (needed > 0)
            bytes_.reset(new (std::nothrow) char[static_cast<std::size_t>(needed) + 1]);
        ok_ = bytes_ && WideCharToMultiByte(codePage, 0, text, chars, bytes_.get(), needed, nullptr, nullptr) > 0;
        if (ok_)
            bytes_[static_cast<std::size_t>(needed)] = '\0';
    }
    // Only the first length characters of text, in fewer than size bytes; not ok when they do not convert into them.
    NarrowName(UINT codePage, const wchar_t* text, std::size_t length, std::size_t size)
        : null_(!text), bytes_(new char[size]())
    {
        if (text && length > 0) {
            ok_ = length < size && WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), bytes_.get(),
                                                       static_cast<int>(size - 1), nullptr, nullptr) > 0;
        }
    }
    bool ok() const { return ok_; }
    const char* get() const { return null_ ? nullptr : bytes_.get(); }

private:
    bool null_;
    bool ok_ = true;
    std::unique_ptr<char[]> bytes_;
};

} // namespace qpe::detail
