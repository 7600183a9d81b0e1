#pragma once
// The colours of the document, numbered in the order they are first used. A colour's RTF number is its index + 1,
// since entry 0 of the RTF table is the automatic colour.

#include "foundation/color.h"
#include "rtfdoc/writer.h"

#include <cstdint>
#include <map>
#include <vector>
#include <windows.h>

namespace qpe {

constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;

class CColorTable : public IRTFWritable
{
public:
    // Empties the table, then black and white take indices 0 and 1.
    WinError init();
    void clear();
    // The colour's index, given to it now when it is new.
    std::uint32_t addColor(COLORREF color);
    // kNoIndex when absent.
    std::uint32_t findColor(COLORREF color) const;
    std::size_t size() const { return colors_.size(); }

    WinError prepare() override { return WinError::ok; }
    WinError write(IRTFWriter* writer) override;

private:
    std::vector<COLORREF> colors_;
    std::map<COLORREF, std::uint32_t> colorIndex_;
};

} // namespace qpe
