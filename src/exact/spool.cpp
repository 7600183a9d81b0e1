#include "exact/spool.h"

#include "foundation/guard.h"
#include "foundation/record_fields.h"
#include "foundation/tempfile.h"

#include <qpe/records.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qpe {

namespace {

constexpr char kSpoolPrefix[] = "%rtf";
constexpr std::size_t kTempNameSize = 513;
constexpr DWORD kLargestWrite = 0x7FFFFFFF;
constexpr std::uint32_t kLargestCopyBuffer = 65535;

} // namespace

SpoolNode::~SpoolNode()
{
    handle_.reset();
    if (created_ && !path_.empty())
        DeleteFileA(path_.c_str());
}

Status SpoolNode::open()
{
    if (!created_) {
        char folder[MAX_PATH + 1] = {};
        if (!GetTempPathA(MAX_PATH, folder))
            return Status::shortWrite;
        // The name is made in the string that keeps it, so that nothing is allocated once the file exists: a file
        // whose name could not be kept would stay behind. The new file stays open, as the node keeps it.
        std::string name;
        UniqueFile made;
        bool named = false;
        if (const Status s = guardedNoMemoryOutOfMemory([&] {
                name.resize(kTempNameSize);
                named = CreateUniqueTempFileOpenA(folder, kSpoolPrefix, name.data(), name.size(), made);
            });
            s != Status::ok)
            return s;
        if (!named)
            return Status::shortWrite;
        name.resize(std::strlen(name.c_str()));
        path_ = std::move(name);
        handle_ = std::move(made);
        created_ = true;
        return Status::ok;
    }
    if (!handle_) {
        handle_.reset(CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle_)
            return Status::failed;
    }
    return Status::ok;
}

Status SpoolNode::append(const void* bytes, std::uint32_t count)
{
    if (!bytes || count == 0)
        return Status::ok;
    if (!handle_) {
        if (const Status s = open(); s != Status::ok)
            return s;
        SetFilePointer(handle_.get(), 0, nullptr, FILE_END);
    }
    const auto* data = static_cast<const char*>(bytes);
    while (count > 0) {
        const DWORD piece = std::min<DWORD>(count, kLargestWrite);
        DWORD written = 0;
        if (!WriteFile(handle_.get(), data, piece, &written, nullptr))
            return Status::failed;
        if (written != piece)
            return Status::shortWrite;
        data += piece;
        count -= piece;
    }
    return Status::ok;
}

Status SpoolNode::close()
{
    handle_.reset();
    return Status::ok;
}

namespace {

constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// The high bit of each byte of `word` that equals `c`, exactly: no carry crosses from one byte to the next.
std::uint64_t bytesEqualTo(std::uint64_t word, unsigned char c)
{
    const std::uint64_t x = word ^ (kEveryByte * c);
    return ~(((x & kLowBits) + kLowBits) | x | kLowBits);
}

} // namespace

// The words and text of the body pass here (the hex digits of pictures, which hold neither a brace nor a backslash,
// do not), so it is read eight bytes at a time: a stretch without a brace or a backslash is passed over whole, and
// the marks of one that has some are taken in order from one mask. A byte after a backslash is a control symbol: an
// escaped brace or backslash opens and closes nothing.
void SpoolNode::trackGroups(const char* bytes, std::uint32_t count)
{
    std::uint32_t i = 0;
    while (i < count) {
        if (afterBackslash_) {
            afterBackslash_ = false;
            ++i;
            continue;
        }
        if (count - i >= sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, sizeof word);
            const std::uint64_t backslashes = bytesEqualTo(word, '\\');
            const std::uint64_t opens = bytesEqualTo(word, '{');
            // Bytes are read from memory lowest first, so the lowest mark is the first byte.
            for (std::uint64_t marks = backslashes | opens | bytesEqualTo(word, '}'); marks != 0;) {
                const std::uint64_t mark = marks & (~marks + 1);
                marks ^= mark;
                if (backslashes & mark) {
                    // The escaped byte is the next one: in this word, or the first of the next.
                    const std::uint64_t next = mark << 8;
                    marks &= ~next;
                    afterBackslash_ = next == 0;
                } else if (opens & mark) {
                    ++openGroups_;
                } else if (openGroups_ > 0) {
                    --openGroups_;
                }
            }
            i += sizeof word;
            continue;
        }
        const char c = bytes[i++];
        if (c == '\\')
            afterBackslash_ = true;
        else if (c == '{')
            ++openGroups_;
        else if (c == '}' && openGroups_ > 0)
            --openGroups_;
    }
}

TempFileSpool::~TempFileSpool()
{
    clear();
}

void TempFileSpool::clear()
{
    // Iteratively, so that no number of pages or horizontal pages deepens the stack.
    std::unique_ptr<SpoolNode> page = std::move(head_);
    current_ = nullptr;
    while (page) {
        std::unique_ptr<SpoolNode> below = std::move(page->down_);
        while (below) {
            std::unique_ptr<SpoolNode> next = std::move(below->down_);
            below.reset();
            below = std::move(next);
        }
        std::unique_ptr<SpoolNode> next = std::move(page->right_);
        if (next)
            next->left_ = nullptr;
        page.reset();
        page = std::move(next);
    }
}

Status TempFileSpool::init()
{
    if (head_)
        return Status::ok;
    return guardedNoMemoryOutOfMemory([&] {
        head_ = std::make_unique<SpoolNode>(0, 0);
        current_ = head_.get();
    });
}

SpoolNode* TempFileSpool::currentPageNode() const
{
    SpoolNode* node = current_;
    while (node && node->up_)
        node = node->up_;
    return node;
}

Status TempFileSpool::makeCurrent(SpoolNode* node)
{
    if (node == current_)
        return Status::ok;
    const Status s = current_ ? current_->close() : Status::ok;
    if (s != Status::ok)
        return s;
    current_ = node;
    return Status::ok;
}

Status TempFileSpool::nextPage()
{
    if (!current_)
        return Status::badArgument;
    current_->close();
    SpoolNode* page = currentPageNode();
    return guardedNoMemoryOutOfMemory([&] {
        if (!page->right_) {
            page->right_ = std::make_unique<SpoolNode>(0, page->column_ + 1);
            page->right_->left_ = page;
        }
        current_ = page->right_.get();
    });
}

Status TempFileSpool::moveDown()
{
    if (!current_)
        return Status::badArgument;
    current_->close();
    return guardedNoMemoryOutOfMemory([&] {
        if (!current_->down_) {
            current_->down_ = std::make_unique<SpoolNode>(current_->level_ + 1, current_->column_);
            current_->down_->up_ = current_;
        }
        current_ = current_->down_.get();
    });
}

Status TempFileSpool::goUpToLevel(std::uint32_t level)
{
    if (!current_)
        return Status::badArgument;
    if (current_->level_ < level)
        return Status::notAvailable;
    SpoolNode* node = current_;
    while (node && node->level_ != level)
        node = node->up_;
    if (!node)
        return Status::badArgument;
    return makeCurrent(node);
}

Status TempFileSpool::goDownToLevel(std::uint32_t level, bool create)
{
    if (!current_ || current_->level_ > level)
        return Status::badArgument;
    SpoolNode* start = current_;
    SpoolNode* node = start;
    while (node->level_ < level) {
        if (!node->down_) {
            if (!create)
                return Status::notAvailable;
            current_ = node;
            const Status s = moveDown();
            current_ = start;
            if (s != Status::ok)
                return s;
        }
        node = node->down_.get();
    }
    if (node != start) {
        start->close();
        current_ = node;
    }
    return Status::ok;
}

Status TempFileSpool::copyToOutput(const QPEJobInfo* jobInfo, bool reinit, void* buffer, std::uint32_t bufferSize)
{
    for (SpoolNode* page = head_.get(); page; page = page->right_.get()) {
        if (const Status s = SpoolCopyToOutput(page, jobInfo, buffer, bufferSize); s != Status::ok)
            return s;
    }
    clear();
    return reinit ? init() : Status::ok;
}

namespace {

// One node's file to the host, in pieces of the copy buffer's size.
void copyNode(SpoolNode& node, HANDLE file, QPEOutputCallback output, void* context, char* buffer,
              std::uint32_t bufferSize)
{
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(file, &length) || SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        fail(Status::badArgument);
    std::uint64_t remaining = static_cast<std::uint64_t>(length.QuadPart);
    while (remaining > 0) {
        const DWORD piece = static_cast<DWORD>(std::min<std::uint64_t>(remaining, bufferSize));
        DWORD read = 0;
        if (!ReadFile(file, buffer, piece, &read, nullptr) || read != piece)
            fail(Status::badArgument);
        std::uint16_t written = 0;
        const std::uint32_t result = output(context, 0, static_cast<std::uint16_t>(piece), &written, buffer);
        if (result != 0)
            fail(statusFrom(static_cast<std::int32_t>(result)));
        if (written != piece)
            fail(Status::shortWrite);
        remaining -= piece;
    }
    check(node.close());
}

} // namespace

Status SpoolCopyToOutput(SpoolNode* node, const QPEJobInfo* jobInfo, void* buffer, std::uint32_t bufferSize)
{
    // The host's record may be shorter than ours: nothing beyond its size is read.
    const auto output = fieldOr(jobInfo, &QPEJobInfo::outputCallback, nullptr);
    if (!output)
        return Status::badArgument;
    void* const context = fieldOr(jobInfo, &QPEJobInfo::context, nullptr);
    std::vector<char> ownBuffer;
    char* copyBuffer = static_cast<char*>(buffer);
    // The host takes at most 65,535 bytes a call.
    std::uint32_t copySize = std::min(bufferSize, kLargestCopyBuffer);
    if (!copyBuffer || copySize == 0) {
        for (copySize = kLargestCopyBuffer; copySize > 0; copySize /= 2) {
            if (guardedCompleted([&] { ownBuffer.resize(copySize); }))
                break;
        }
        if (copySize == 0)
            return Status::outOfMemory;
        copyBuffer = ownBuffer.data();
    }
    return guardedNoMemoryOutOfMemory([&] {
        // The page's own node, then its horizontal pages, in a loop so that no column deepens the stack.
        for (; node; node = node->down()) {
            check(node->open());
            copyNode(*node, node->handle_.get(), output, context, copyBuffer, copySize);
        }
    });
}

} // namespace qpe
