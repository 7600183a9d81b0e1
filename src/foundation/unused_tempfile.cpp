/*
 * Implements a read and write stream over a uniquely named temporary file, for wide and narrow
 * file names. The overloaded helpers hide the difference between the two name forms, so the
 * template code is written once. Nearly all operations pass through ensureOpen, which makes the
 * file on demand; close and remove do not. Using the stream after close therefore starts a new
 * file under a new name, not the old one.
 */
#include "foundation/unused_tempfile.h"

#include "foundation/syscalls.h"
#include "foundation/tempfile.h"
#include "foundation/text.h"

#include <string>

namespace qpe {

namespace {

// TemporaryFolder gives a folder shorter than MAX_PATH characters, or none.
bool tempFolder(wchar_t* folder)
{
    const std::wstring found = TemporaryFolder();
    SafeCopy(folder, MAX_PATH, found.c_str());
    return !found.empty();
}

bool tempFolder(char* folder)
{
    const DWORD n = GetTempPathA(MAX_PATH, folder);
    // When the buffer is too small, GetTempPathA returns the size it needs, so a result of
    // MAX_PATH or more is a failure.
    return n > 0 && n < MAX_PATH;
}

bool createUniqueFile(const wchar_t* folder, wchar_t* name)
{
    return CreateUniqueTempFileW(folder, L"wqt", name, MAX_PATH);
}

bool createUniqueFile(const char* folder, char* name)
{
    return CreateUniqueTempFileA(folder, "wqt", name, MAX_PATH);
}

HANDLE openFile(const wchar_t* name, DWORD flags)
{
    // The file already exists once its unique name has been made, so CREATE_ALWAYS truncates and
    // opens it where CREATE_NEW would fail.
    return percall::CreateFileAW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, flags, nullptr);
}

HANDLE openFile(const char* name, DWORD flags)
{
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, flags, nullptr);
}

BOOL deleteFile(const wchar_t* name)
{
    return percall::DeleteFileAW(name);
}

BOOL deleteFile(const char* name)
{
    return DeleteFileA(name);
}

} // namespace

template <typename Char>
CTempFileStream<Char>::CTempFileStream(bool deleteOnClose, const Char* folder) : deleteOnClose_(deleteOnClose)
{
    if (folder)
        SafeCopy(folder_, MAX_PATH, folder);
}

template <typename Char>
CTempFileStream<Char>::~CTempFileStream()
{
    close();
}

template <typename Char>
bool CTempFileStream<Char>::ensureOpen()
{
    if (file_)
        return true;
    Char folder[MAX_PATH] = {};
    if (folder_[0])
        SafeCopy(folder, MAX_PATH, folder_);
    else if (!tempFolder(folder)) {
        error_ = Error::noTempName;
        return false;
    }
    if (!createUniqueFile(folder, name_)) {
        // An empty name tells remove that there is nothing to delete.
        name_[0] = Char{};
        error_ = Error::noTempName;
        return false;
    }
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (deleteOnClose_ ? FILE_FLAG_DELETE_ON_CLOSE : 0);
    file_.reset(openFile(name_, flags));
    if (!file_) {
        // The unique file is already on disk and would stay behind if it could not be opened.
        deleteFile(name_);
        error_ = Error::notOpen;
        return false;
    }
    error_ = Error::none;
    return true;
}

template <typename Char>
bool CTempFileStream<Char>::transferSize(std::size_t size, std::size_t count, DWORD* bytes)
{
    // Dividing avoids overflow in the product: with size 8, MAXDWORD / 8 is 536870911, so a count
    // of 536870912 is refused.
    if (size != 0 && count > MAXDWORD / size) {
        error_ = Error::tooLarge;
        return false;
    }
    *bytes = static_cast<DWORD>(size * count);
    return ensureOpen();
}

template <typename Char>
std::size_t CTempFileStream<Char>::write(const void* data, std::size_t size, std::size_t count)
{
    DWORD bytes = 0;
    // A request of zero bytes still makes the file but moves nothing; returning here also keeps a
    // size of 0 from the division below.
    if (!transferSize(size, count, &bytes) || bytes == 0)
        return 0;
    DWORD written = 0;
    if (!WriteFile(file_.get(), data, bytes, &written, nullptr))
        return 0;
    // A partly moved item is not counted: 10 bytes with size 4 give 2, although the file position
    // has advanced by 10.
    return written / size;
}

template <typename Char>
std::size_t CTempFileStream<Char>::read(void* data, std::size_t size, std::size_t count)
{
    DWORD bytes = 0;
    if (!transferSize(size, count, &bytes) || bytes == 0)
        return 0;
    DWORD read = 0;
    if (!ReadFile(file_.get(), data, bytes, &read, nullptr))
        return 0;
    // At the end of the file ReadFile succeeds with 0 bytes, so 0 items can mean the end as well
    // as a failure.
    return read / size;
}

template <typename Char>
bool CTempFileStream<Char>::seek(std::int64_t offset, DWORD origin)
{
    if (!ensureOpen())
        return false;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return SetFilePointerEx(file_.get(), distance, nullptr, origin) != FALSE;
}

template <typename Char>
std::int64_t CTempFileStream<Char>::tell()
{
    if (!ensureOpen())
        return -1;
    LARGE_INTEGER zero{}, position{};
    if (!SetFilePointerEx(file_.get(), zero, &position, FILE_CURRENT))
        return -1;
    return position.QuadPart;
}

template <typename Char>
bool CTempFileStream<Char>::flush()
{
    return ensureOpen() && FlushFileBuffers(file_.get()) != FALSE;
}

template <typename Char>
void CTempFileStream<Char>::close()
{
    file_.reset();
}

template <typename Char>
bool CTempFileStream<Char>::remove()
{
    // The handle shares nothing, so the file cannot be deleted by name while it is open.
    close();
    if (!name_[0])
        return false;
    // With deleteOnClose_ the close has already deleted the file, so a failing deleteFile still
    // counts as removed.
    const bool removed = deleteFile(name_) != FALSE || deleteOnClose_;
    name_[0] = Char{};
    return removed;
}

// The member definitions are visible only here, so other files can link just these two
// instantiations.
template class CTempFileStream<wchar_t>;
template class CTempFileStream<char>;

} // namespace qpe
