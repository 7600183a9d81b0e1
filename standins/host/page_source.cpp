/*
 * Turns the command line's inputs into numbered pages and supplies the file helpers this needs.
 * PageSource checks its inputs and lists folders when it is built, then next() works through them:
 * it hands out the current input's page files by path, or pulls lines from a PageStream, and moves
 * on through openNextInput() when both are used up. PageStream keeps only the unread part of its
 * file in a buffer that fill() extends. Failures surface as HostError with the path concerned, and
 * opening or reading a stream can still fail in the middle of a run.
 */
#include "page_source.h"

#include "host_error.h"

#include <algorithm>
#include <cwctype>

namespace qpe::host {
namespace {

// 65536 bytes, the most that one ReadFile call is asked for.
constexpr DWORD kReadChunk = 1 << 16;

// Compares the tail of the path without case, so "A.EPF" has the extension ".epf".
bool hasExtension(const std::wstring& path, std::wstring_view extension)
{
    // Without this check the subtraction below would wrap around for a path shorter than the
    // extension.
    if (path.size() < extension.size())
        return false;
    return CompareStringOrdinal(path.data() + path.size() - extension.size(), static_cast<int>(extension.size()),
                                extension.data(), static_cast<int>(extension.size()), TRUE) == CSTR_EQUAL;
}

// An empty line counts as blank too, since all_of holds for an empty range.
bool isBlank(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// Shares the file for reading only, so opening fails while another program has it open for
// writing, and no one can start writing to it while the handle is held.
UniqueFile openForReading(const std::wstring& path)
{
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        throw HostError(L"cannot be read: " + systemMessage(GetLastError()), path);
    return file;
}

// The number that a run of digits spells, as its digits without leading zeros: two runs compare by length first.
std::wstring_view significantDigits(std::wstring_view run)
{
    // "007" gives "7", while "000" gives an empty view, which is shorter than any other number and
    // so sorts first.
    const auto first = run.find_first_not_of(L'0');
    return first == std::wstring_view::npos ? std::wstring_view() : run.substr(first);
}

// Returns `at` itself when no digit stands there, and the text's size when the run reaches the
// end.
std::size_t digitRunEnd(std::wstring_view text, std::size_t at)
{
    while (at < text.size() && std::iswdigit(text[at]))
        ++at;
    return at;
}

// Negative, zero or positive as `a` comes before, with or after `b`: runs of digits as numbers, the rest without case.
int compareNaturally(std::wstring_view a, std::wstring_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::iswdigit(a[i]) && std::iswdigit(b[j])) {
            const std::size_t iEnd = digitRunEnd(a, i), jEnd = digitRunEnd(b, j);
            const auto x = significantDigits(a.substr(i, iEnd - i)), y = significantDigits(b.substr(j, jEnd - j));
            // With leading zeros gone, the longer run is the larger number, so digits are never
            // converted and a run of any length cannot overflow. For "page-2" and "page-10" the
            // sizes are 1 and 2, which puts page-2 first.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            // Runs of equal length order as text just as they do as numbers.
            if (const int order = x.compare(y))
                return order;
            // The runs may differ in length through leading zeros, as "07" and "7" do, so each
            // side skips to its own end.
            i = iEnd;
            j = jEnd;
            continue;
        }
        const wint_t x = std::towlower(a[i]), y = std::towlower(b[j]);
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // One text has run out here. The one with characters left comes after: "page" against "page-1"
    // gives 0 - 1 = -1. Both at their end gives 0.
    return (i < a.size()) - (j < b.size());
}

// The volume and file index of an existing file, which tell it apart from every other whatever its name.
std::optional<FileIdentity> identityOf(const std::wstring& path)
{
    // Asking for attributes only and sharing everything lets this succeed on a file that others
    // are using. FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be opened as well.
    const UniqueFile file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || !GetFileInformationByHandle(file.get(), &information))
        return std::nullopt;
    // The index comes in two 32-bit halves; the high one must be widened before the shift. Halves
    // 1 and 2 make 0x100000002.
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

} // namespace

std::wstring Page::where() const
{
    // The line is added only for a page of a stream, where it is at least 1.
    std::wstring text = input + L": page " + std::to_wstring(number);
    if (line)
        text += L" (line " + std::to_wstring(line) + L")";
    return text;
}

bool comesBefore(const std::wstring& a, const std::wstring& b)
{
    // "page-07" and "page-7" compare as equal here and fall through to the plain comparison, which
    // puts "page-07" first. std::sort needs such a strict order, and with it the page order does
    // not depend on how the system lists the folder.
    if (const int order = compareNaturally(a, b))
        return order < 0;
    // Names that differ only in case or in leading zeros still have one order.
    return a < b;
}

std::string readWholeFile(const std::wstring& path)
{
    const UniqueFile file = openForReading(path);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        throw HostError(L"cannot be read: " + systemMessage(GetLastError()), path);
    // Sizes up to 4294967295 bytes pass, the largest that a 32-bit length can hold.
    if (size.QuadPart > 0xFFFFFFFFLL)
        throw HostError(L"is larger than a page can be (4 GB)", path);
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t at = 0;
    while (at < bytes.size()) {
        DWORD read = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, kReadChunk));
        if (!ReadFile(file.get(), bytes.data() + at, wanted, &read, nullptr))
            throw HostError(L"cannot be read: " + systemMessage(GetLastError()), path);
        // The file ended before the size reported above; the resize below then drops the unfilled
        // rest.
        if (read == 0)
            break;
        at += read;
    }
    bytes.resize(at);
    return bytes;
}

std::vector<std::wstring> pageFilesOf(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    // A search that finds nothing, or cannot be started, leaves the list empty instead of
    // throwing. The PageSource constructor turns an empty list into an error.
    WIN32_FIND_DATAW found{};
    const UniqueFindFile search(FindFirstFileW((folder + L"\\*.epf").c_str(), &found));
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            // The pattern also matches longer extensions through short names; keep exactly ".epf".
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && hasExtension(name, L".epf"))
                names.push_back(name);
        } while (FindNextFileW(search.get(), &found));
    }
    // Sorted as bare names, before the folder is put in front, so that digits in the folder's path
    // play no part.
    std::sort(names.begin(), names.end(), comesBefore);
    std::vector<std::wstring> paths;
    const bool endsInSeparator = !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/');
    for (const auto& name : names)
        paths.push_back(folder + (endsInSeparator ? L"" : L"\\") + name);
    return paths;
}

// path_ is declared before file_ and so is initialised first; the file is opened from path_
// because the parameter has been moved from by then.
PageStream::PageStream(std::wstring path) : path_(std::move(path)), file_(openForReading(path_)) {}

bool PageStream::fill()
{
    if (ended_)
        return false;
    // Drops the lines already handed out, so the buffer holds little more than one unfinished line
    // and one read. scanned_ moves back by the same amount: with at_ 100 and scanned_ 150, they
    // become 0 and 50.
    buffer_.erase(0, at_);
    scanned_ -= at_;
    at_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kReadChunk);
    DWORD read = 0;
    if (!ReadFile(file_.get(), buffer_.data() + old, kReadChunk, &read, nullptr))
        throw HostError(L"cannot be read: " + systemMessage(GetLastError()), path_);
    // Cuts off the part of the chunk the read did not fill; otherwise its zero bytes would pass
    // for page text.
    buffer_.resize(old + read);
    ended_ = read == 0;
    return read > 0;
}

std::optional<std::pair<std::string, std::uint32_t>> PageStream::next()
{
    for (;;) {
        // A line longer than one read is searched only in what each read adds.
        const std::size_t end = buffer_.find('\n', scanned_);
        if (end == std::string::npos) {
            // Set before fill(), which rebases it, so the next search begins at the first new
            // byte.
            scanned_ = buffer_.size();
            if (fill())
                continue;
            // At the end of the file, whatever is left without a line end is still a last line;
            // only an empty rest ends the stream.
            if (at_ >= buffer_.size())
                return std::nullopt;
        }
        const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
        // A view into buffer_, valid only until the next fill(); the page is copied out of it on
        // return.
        std::string_view line(buffer_.data() + at_, stop - at_);
        at_ = scanned_ = end == std::string::npos ? buffer_.size() : end + 1;
        // Blank lines are counted too, so the number matches what an editor shows.
        ++line_;
        if (line_ == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The byte-order mark is already gone here, so a first line holding nothing else is
        // skipped as blank.
        if (!isBlank(line))
            return std::pair{std::string(line), line_};
    }
}

PageSource::PageSource(std::span<const std::wstring> inputs)
{
    for (const auto& path : inputs) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            throw HostError(L"no such file or folder", path);
        // The folder attribute is tested first, so a folder named "x.jsonl" is still read as a
        // folder. Any file without the .jsonl extension is taken as a page file, whatever it is
        // called.
        Input input{(attributes & FILE_ATTRIBUTE_DIRECTORY) ? Input::Kind::folder
                    : hasExtension(path, L".jsonl")         ? Input::Kind::stream
                                                            : Input::Kind::pageFile,
                    path,
                    {}};
        // A folder is listed now, so that every file the export reads is known before it starts.
        if (input.kind == Input::Kind::folder) {
            input.files = pageFilesOf(path);
            if (input.files.empty())
                throw HostError(L"holds no .epf page files", path);
        } else {
            input.files.push_back(path);
        }
        inputs_.push_back(std::move(input));
    }
}

PageSource::~PageSource() = default;

std::optional<std::wstring> PageSource::fileSameAs(const std::wstring& path) const
{
    // A path that does not exist yet has no identity and so matches no input. For one that does,
    // comparing identities also finds the same file behind another spelling or a hard link.
    const auto identity = identityOf(path);
    if (!identity)
        return std::nullopt;
    for (const auto& input : inputs_)
        for (const auto& file : input.files)
            if (identityOf(file) == identity)
                return file;
    return std::nullopt;
}

bool PageSource::openNextInput()
{
    if (nextInput_ >= inputs_.size())
        return false;
    const Input& input = inputs_[nextInput_++];
    // Clears what the previous input left, so that next() sees either files or a stream, never
    // both.
    files_.clear();
    nextFile_ = 0;
    stream_.reset();
    if (input.kind == Input::Kind::stream) {
        stream_ = std::make_unique<PageStream>(input.path);
        streamPath_ = input.path;
        streamPages_ = 0;
    } else {
        files_ = input.files;
    }
    return true;
}

std::optional<Page> PageSource::next()
{
    for (;;) {
        if (nextFile_ < files_.size()) {
            Page page;
            page.number = ++number_;
            // A page file is passed on by path alone: bytes stays empty and line stays 0.
            page.input = page.file = files_[nextFile_++];
            return page;
        }
        if (stream_) {
            if (auto line = stream_->next()) {
                Page page;
                // The count runs on across inputs: after two page files, the first page of a
                // stream is number 3, whatever its line.
                page.number = ++number_;
                page.input = streamPath_;
                page.line = line->second;
                page.bytes = std::move(line->first);
                ++streamPages_;
                return page;
            }
            stream_.reset();
            // Known only once the stream has been read to its end, so a stream of blank lines
            // fails here and not in the constructor.
            if (streamPages_ == 0)
                throw HostError(L"holds no pages", streamPath_);
        }
        if (!openNextInput())
            return std::nullopt;
    }
}

} // namespace qpe::host
