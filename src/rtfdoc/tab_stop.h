#pragma once
// One tab stop: a position in twips from the left margin and a kind. Sets of tab stops are kept in position order.

#include "rtfdoc/writer.h"

#include <cstdint>
#include <vector>

namespace qpe {

enum class TabStopKind : std::uint32_t
{
    left = 0,
    right = 1,
    center = 2,
    decimal = 3,
};

class TabStop
{
public:
    TabStop() = default;
    TabStop(std::uint64_t position, TabStopKind kind) : position_(position), kind_(kind) {}

    std::uint64_t getPosition() const { return position_; }
    void setPosition(std::uint64_t position) { position_ = position; }
    TabStopKind getKind() const { return kind_; }

    // By position only.
    int compare(const TabStop& other) const
    {
        return position_ < other.position_ ? -1 : position_ > other.position_ ? 1 : 0;
    }
    bool operator<(const TabStop& other) const { return compare(other) < 0; }
    bool operator>(const TabStop& other) const { return compare(other) > 0; }
    bool operator==(const TabStop& other) const { return compare(other) == 0; }

private:
    std::uint64_t position_ = 0;
    TabStopKind kind_ = TabStopKind::left;
};

// Ordered by position, one tab stop per position.
using TabStopArray = std::vector<TabStop>;

int CompareTabStops(const void* a, const void* b);

// Sorts by position and keeps the first tab stop of each position.
void NormalizeTabStops(TabStopArray& tabs);

// Adds a tab stop at a position not yet present, keeping the order; false when the position is taken.
bool InsertTabStop(TabStopArray& tabs, const TabStop& tab);

// -1 or 1 at the first position that differs, else the sign of the difference of the counts; kinds are not
// compared. Always true.
bool CompareTabArrays(const TabStopArray& a, const TabStopArray& b, int* result);

// "\tx" with the position, preceded by the word of a right, centre or decimal tab.
WinError WriteTabStop(const TabStop& tab, IRTFWriter* writer);

} // namespace qpe
