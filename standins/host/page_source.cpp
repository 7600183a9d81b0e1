#include "page_source.h"

#include "host_error.h"

#include <algorithm>
#include <cwctype>

namespace qpe::host {
namespace {

constexpr DWORD kReadChunk = 1 << 16;

bool hasExtension(const std::wstring& path, std::wstring_view extension)
{
    if (path.size() < extension.size())
        return false;
    return CompareStringOrdinal(path.data() + path.size() - extension.size(), static_cast<int>(extension.size()),
                                extension.data(), static_cast<int>(extension.size()), TRUE) == CSTR_EQUAL;
}

bool isBlank(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

UniqueFile openForReading(const std::wstring& path)
{
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        throw HostError(L"cannot be read: " + systemMessage(GetLastError()), path);
    return file;
}

} // namespace

std::wstring Page::where() const
{
    std::wstring text = input + L": page " + std::to_wstring(number);
    if (line)
        text += L" (line " + std::to_wstring(line) + L")";
    return text;
}

std::string readWholeFile(const std::wstring& path)
{
    const UniqueFile file = openForReading(path);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        throw HostError(L"cannot be read: " + systemMessage(GetLastError()), path);
    if (size.QuadPart > 0xFFFFFFFFLL)
        throw HostError(L"is larger than a page can be (4 GB)", path);
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t at = 0;
    while (at < bytes.size()) {
        DWORD read = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, kReadChunk));
        if (!ReadFile(file.get(), bytes.data() + at, wanted, &read, nullptr))
            throw HostError(L"cannot be read: " + systemMessage(GetLastError()), path);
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
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    });
    std::vector<std::wstring> paths;
    const bool endsInSeparator = !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/');
    for (const auto& name : names)
        paths.push_back(folder + (endsInSeparator ? L"" : L"\\") + name);
    return paths;
}

PageStream::PageStream(std::wstring path) : path_(std::move(path)), file_(openForReading(path_)) {}

bool PageStream::fill()
{
    if (ended_)
        return false;
    buffer_.erase(0, at_);
    at_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kReadChunk);
    DWORD read = 0;
    if (!ReadFile(file_.get(), buffer_.data() + old, kReadChunk, &read, nullptr))
        throw HostError(L"cannot be read: " + systemMessage(GetLastError()), path_);
    buffer_.resize(old + read);
    ended_ = read == 0;
    return read > 0;
}

std::optional<std::pair<std::string, std::uint32_t>> PageStream::next()
{
    for (;;) {
        const std::size_t end = buffer_.find('\n', at_);
        if (end == std::string::npos && fill())
            continue;
        if (end == std::string::npos && at_ >= buffer_.size())
            return std::nullopt;
        const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
        std::string_view line(buffer_.data() + at_, stop - at_);
        at_ = end == std::string::npos ? buffer_.size() : end + 1;
        ++line_;
        if (line_ == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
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
        const auto kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Input::Kind::folder
                          : hasExtension(path, L".jsonl")         ? Input::Kind::stream
                                                                  : Input::Kind::pageFile;
        inputs_.push_back({kind, path});
    }
}

PageSource::~PageSource() = default;

bool PageSource::openNextInput()
{
    if (nextInput_ >= inputs_.size())
        return false;
    const Input& input = inputs_[nextInput_++];
    files_.clear();
    nextFile_ = 0;
    stream_.reset();
    switch (input.kind) {
    case Input::Kind::pageFile:
        files_.push_back(input.path);
        break;
    case Input::Kind::folder:
        files_ = pageFilesOf(input.path);
        if (files_.empty())
            throw HostError(L"holds no .epf page files", input.path);
        break;
    case Input::Kind::stream:
        stream_ = std::make_unique<PageStream>(input.path);
        streamPath_ = input.path;
        streamPages_ = 0;
        break;
    }
    return true;
}

std::optional<Page> PageSource::next()
{
    for (;;) {
        if (nextFile_ < files_.size()) {
            Page page;
            page.number = ++number_;
            page.input = page.file = files_[nextFile_++];
            return page;
        }
        if (stream_) {
            if (auto line = stream_->next()) {
                Page page;
                page.number = ++number_;
                page.input = streamPath_;
                page.line = line->second;
                page.bytes = std::move(line->first);
                ++streamPages_;
                return page;
            }
            stream_.reset();
            if (streamPages_ == 0)
                throw HostError(L"holds no pages", streamPath_);
        }
        if (!openNextInput())
            return std::nullopt;
    }
}

} // namespace qpe::host
