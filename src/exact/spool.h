#pragma once
// The body of a page-exact document is held in temporary files until the document head is known. The files form a
// grid: a head row with one node per page, and below each page node a column with one node per further horizontal
// page. At the end of the job the grid is copied to the host column by column and deleted.

#include "foundation/owners.h"
#include "foundation/status.h"

#include <cstdint>
#include <memory>
#include <string>

struct QPEJobInfo;

namespace qpe {

class SpoolNode;
// Copies one page column (the node and every node below it) to the host's write callback.
Status SpoolCopyToOutput(SpoolNode* node, const QPEJobInfo* jobInfo, void* buffer, std::uint32_t bufferSize);

class SpoolNode
{
public:
    SpoolNode(std::uint32_t level, std::uint32_t column) : level_(level), column_(column) {}
    SpoolNode(const SpoolNode&) = delete;
    SpoolNode& operator=(const SpoolNode&) = delete;
    ~SpoolNode();

    Status open();
    Status append(const void* bytes, std::uint32_t count);
    Status close();
    // An append that also reports a failed positioning at the end of the file.
    Status writeChecked(const void* bytes, std::uint32_t count);
    // An append of at most 65,535 bytes that names the disk-full and bad-length errors.
    Status appendShort(const void* bytes, std::uint16_t count);

    std::uint32_t level() const { return level_; }
    std::uint32_t column() const { return column_; }
    bool created() const { return created_; }
    const std::string& path() const { return path_; }

    SpoolNode* right() const { return right_.get(); }
    SpoolNode* down() const { return down_.get(); }
    SpoolNode* left() const { return left_; }
    SpoolNode* up() const { return up_; }

    // Groups that the bytes written into this node have opened and not yet closed, so that a page that fails
    // half-way can be closed off and the document stays well formed.
    int openGroups() const { return openGroups_; }
    void trackGroups(const char* bytes, std::uint32_t count);

private:
    friend class TempFileSpool;
    friend Status SpoolCopyToOutput(SpoolNode* node, const QPEJobInfo* jobInfo, void* buffer, std::uint32_t bufferSize);

    std::string path_;
    UniqueFile handle_;
    // Each node owns the nodes to its right and below; left and up point back.
    std::unique_ptr<SpoolNode> right_;
    std::unique_ptr<SpoolNode> down_;
    SpoolNode* left_ = nullptr;
    SpoolNode* up_ = nullptr;
    std::uint32_t level_;
    std::uint32_t column_;
    bool created_ = false;
    int openGroups_ = 0;
    bool afterBackslash_ = false;
};

class TempFileSpool
{
public:
    TempFileSpool() = default;
    TempFileSpool(const TempFileSpool&) = delete;
    TempFileSpool& operator=(const TempFileSpool&) = delete;
    ~TempFileSpool();

    Status init();
    Status nextPage();
    Status moveDown();
    Status moveLeft();
    Status moveUp();
    Status goUpToLevel(std::uint32_t level);
    Status goDownToLevel(std::uint32_t level, bool create);
    Status goToLevel(std::uint32_t level, bool create);
    SpoolNode* currentNode() const { return current_; }
    SpoolNode* head() const { return head_.get(); }
    // The head-row node of the current column.
    SpoolNode* currentPageNode() const;

    Status copyToOutput(const QPEJobInfo* jobInfo, bool reinit, void* buffer, std::uint32_t bufferSize);
    void clear();

private:
    Status makeCurrent(SpoolNode* node);

    std::unique_ptr<SpoolNode> head_;
    SpoolNode* current_ = nullptr;
};

} // namespace qpe
