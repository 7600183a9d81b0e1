#pragma once
// No export path uses this: a temporary file stream over the unique temporary files.

#include "foundation/tempfile.h"

#include <cstddef>
#include <cstdint>
#include <windows.h>

namespace qpe {

// A temporary file stream, made on first use in the temporary folder (or a given one) under a unique name with the
// prefix "wqt", opened with CREATE_ALWAYS and no sharing, and deleted when closed if asked at construction.
// Char is wchar_t or char: the form of the file name.
template <typename Char>
class CTempFileStream
{
public:
    enum class Error : std::uint32_t
    {
        none = 0,
        noTempName = 1,
        tooLarge = 3, // a request above 4,294,967,295 bytes
        notOpen = 4,
    };

    // folder: where to make the file, with its final separator; null for the temporary folder.
    explicit CTempFileStream(bool deleteOnClose, const Char* folder = nullptr);
    CTempFileStream(const CTempFileStream&) = delete;
    CTempFileStream& operator=(const CTempFileStream&) = delete;
    ~CTempFileStream();

    // Whole items moved.
    std::size_t write(const void* data, std::size_t size, std::size_t count);
    std::size_t read(void* data, std::size_t size, std::size_t count);
    bool seek(std::int64_t offset, DWORD origin); // FILE_BEGIN, FILE_CURRENT or FILE_END
    std::int64_t tell();
    bool flush();
    void close();
    // Closes and deletes the file.
    bool remove();
    Error lastError() const { return error_; }
    // Empty until the file is made.
    const Char* name() const { return name_; }

private:
    bool ensureOpen();
    bool transferSize(std::size_t size, std::size_t count, DWORD* bytes);

    UniqueFile file_;
    bool deleteOnClose_;
    Char folder_[MAX_PATH] = {};
    Char name_[MAX_PATH] = {};
    Error error_ = Error::none;
};

using CTempFileStreamW = CTempFileStream<wchar_t>;
using CTempFileStreamA = CTempFileStream<char>;

} // namespace qpe
