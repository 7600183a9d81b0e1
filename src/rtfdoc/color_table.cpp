/*
 * Keeps each distinct colour once, in a vector for the output order and a map for looking up its
 * index. The two must change together, as an index is the colour's place in the vector.
 */
#include "rtfdoc/color_table.h"

#include "foundation/guard.h"

#include <cstdio>

namespace qpe {

WinError CColorTable::init()
{
    clear();
    // The table must be empty here for black and white to get indices 0 and 1.
    addColor(RGB(0, 0, 0));
    addColor(RGB(255, 255, 255));
    return WinError::ok;
}

void CColorTable::clear()
{
    colors_.clear();
    colorIndex_.clear();
}

std::uint32_t CColorTable::addColor(COLORREF color)
{
    // The size before the push is the new colour's index; a colour already present keeps its old
    // one. After init, the first new colour gets 2.
    const auto [at, added] = colorIndex_.try_emplace(color, static_cast<std::uint32_t>(colors_.size()));
    if (added)
        colors_.push_back(color);
    return at->second;
}

std::uint32_t CColorTable::findColor(COLORREF color) const
{
    const auto at = colorIndex_.find(color);
    return at == colorIndex_.end() ? kNoIndex : at->second;
}

WinError CColorTable::write(IRTFWriter* writer)
{
    if (!writer)
        return WinError::invalidParameter;
    return guardedWinNoMemoryPassedOn([&] {
        // The lone semicolon is the automatic entry 0, so black, at index 0, becomes RTF colour 1.
        check(writer->writeControlWord("{\\colortbl;"));
        for (const COLORREF color : colors_) {
            char entry[64];
            std::snprintf(entry, sizeof entry, "\\red%d\\green%d\\blue%d;", GetRValue(color), GetGValue(color),
                          GetBValue(color));
            check(writer->writeControlWord(entry));
        }
        check(writer->writeControlWord("}\r\n"));
    });
}

} // namespace qpe
