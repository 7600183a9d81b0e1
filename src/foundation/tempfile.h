#pragma once
// Empty temporary files and folders under names that no other process or thread is using:
// folder, prefix, a random number (hexadecimal), the process id (decimal), the thread id (hexadecimal), ".wqt".

#include "foundation/owners.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <windows.h>

namespace qpe {

// Creates the file (CREATE_NEW) and leaves its name in name; the caller opens it again. False after 256 attempts, or
// when folder and prefix make a name that does not fit in the buffer.
bool CreateUniqueTempFileA(const char* folder, const char* prefix, char* name, std::size_t nameSize);
bool CreateUniqueTempFileW(const wchar_t* folder, const wchar_t* prefix, wchar_t* name, std::size_t nameChars);
// The same, but the file that CREATE_NEW made stays open in `file` (read and write access, shared with nobody), for a
// caller that would open it again at once: under Wine each opening of a file costs a round of the server.
bool CreateUniqueTempFileOpenA(const char* folder, const char* prefix, char* name, std::size_t nameSize,
                               UniqueFile& file);
// The same for a new folder; its name has no extension.
bool CreateUniqueTempDirectory(const wchar_t* folder, const wchar_t* prefix, wchar_t* name, std::size_t nameChars);

namespace detail {
// The pause between colliding attempts, Sleep; tests put another in its place to count the pauses without waiting.
using SleepFunction = void (*)(DWORD milliseconds);
extern std::atomic<SleepFunction> tempFileSleep;
} // namespace detail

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
