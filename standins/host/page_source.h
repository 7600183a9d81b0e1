#pragma once
// The pages of the inputs, one at a time and in order: a page file, the page files of a folder in name order (numbers
// in names as numbers), or
// the lines of a page stream. A stream is read as it is consumed, so a long one is never held whole.

#include "foundation/owners.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qpe::host {

struct Page
{
    std::uint32_t number = 0; // counted from 1 over all inputs
    std::wstring input;       // the file the page comes from
    std::uint32_t line = 0;   // its line in a stream; 0 for a page file
    std::wstring file;        // a page file, handed over by its path; empty for a page of a stream
    std::string bytes;        // a page of a stream

    // "INPUT: page N" or "INPUT: page N (line L)", for messages.
    std::wstring where() const;
};

// Reads a stream of pages, one per line, skipping blank lines and a leading byte-order mark.
class PageStream
{
public:
    explicit PageStream(std::wstring path);
    // The next page's text and its line number; none at the end.
    std::optional<std::pair<std::string, std::uint32_t>> next();

private:
    bool fill();

    std::wstring path_;
    UniqueFile file_;
    std::string buffer_;
    std::size_t at_ = 0;      // where the next line starts
    std::size_t scanned_ = 0; // the buffer up to here holds no line end after at_
    std::uint32_t line_ = 0;
    bool ended_ = false;
};

struct FileIdentity
{
    std::uint32_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

class PageSource
{
public:
    // Checks that every input exists and lists the folders; throws HostError naming the first input that does not
    // exist or is a folder without page files.
    explicit PageSource(std::span<const std::wstring> inputs);
    PageSource(const PageSource&) = delete;
    PageSource& operator=(const PageSource&) = delete;
    ~PageSource();

    std::optional<Page> next();

    // The file of the inputs that is the file at `path` under whatever name, if any.
    std::optional<std::wstring> fileSameAs(const std::wstring& path) const;

private:
    struct Input
    {
        enum class Kind
        {
            pageFile,
            folder,
            stream,
        } kind;
        std::wstring path;
        std::vector<std::wstring> files; // what it reads: itself, or a folder's page files
    };

    bool openNextInput();

    std::vector<Input> inputs_;
    std::size_t nextInput_ = 0;
    std::vector<std::wstring> files_; // page files still to come from the current input
    std::size_t nextFile_ = 0;
    std::unique_ptr<PageStream> stream_;
    std::wstring streamPath_;
    std::uint32_t streamPages_ = 0;
    std::uint32_t number_ = 0;
};

// The page files of a folder, in name order.
std::vector<std::wstring> pageFilesOf(const std::wstring& folder);

// Name order as a person reads it: runs of digits compare as numbers (page-2 before page-10), letters without case.
bool comesBefore(const std::wstring& a, const std::wstring& b);

// The whole content of a file.
std::string readWholeFile(const std::wstring& path);

} // namespace qpe::host
