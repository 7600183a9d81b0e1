/*
 * Keeps sets of tab stops sorted and unique by position, compares them and writes single stops as
 * RTF words. Insertion and comparison both rely on that order, so an array filled by other means
 * has to pass through NormalizeTabStops first.
 */
#include "rtfdoc/tab_stop.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace qpe {

// Has the signature that qsort and bsearch expect; both pointers must point to a TabStop.
int CompareTabStops(const void* a, const void* b)
{
    return static_cast<const TabStop*>(a)->compare(*static_cast<const TabStop*>(b));
}

void NormalizeTabStops(TabStopArray& tabs)
{
    // The sort must be stable: unique keeps the first of equal neighbours, which is then the one
    // that came first in the input.
    std::stable_sort(tabs.begin(), tabs.end());
    tabs.erase(std::unique(tabs.begin(), tabs.end()), tabs.end());
}

bool InsertTabStop(TabStopArray& tabs, const TabStop& tab)
{
    // The binary search needs a sorted array. For 1440 in {720, 2160} it stops at 2160, and the
    // new stop goes in before it.
    const auto at = std::lower_bound(tabs.begin(), tabs.end(), tab);
    if (at != tabs.end() && *at == tab)
        return false;
    tabs.insert(at, tab);
    return true;
}

bool CompareTabArrays(const TabStopArray& a, const TabStopArray& b, int* result)
{
    // {720, 1440} against {720, 2160} gives -1 at the second stop; {720} against {720, 1440} gives
    // -1 by the counts.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (const int c = a[i].compare(b[i]); c != 0) {
            *result = c;
            return true;
        }
    }
    *result = a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    return true;
}

WinError WriteTabStop(const TabStop& tab, IRTFWriter* writer)
{
    if (!writer)
        return WinError::invalidParameter;
    std::string_view kindWord;
    switch (tab.getKind()) {
    case TabStopKind::right:
        kindWord = "\\tqr";
        break;
    case TabStopKind::center:
        kindWord = "\\tqc";
        break;
    case TabStopKind::decimal:
        kindWord = "\\tqdec";
        break;
    // A left tab is RTF's default and has no kind word.
    default:
        break;
    }
    // Every line of a listing has its stops, so the word is put together without the runtime's formatter.
    constexpr std::string_view kPosition = "\\tx";
    char word[64];
    char* end = std::copy(kindWord.begin(), kindWord.end(), word);
    end = std::copy(kPosition.begin(), kPosition.end(), end);
    end = std::to_chars(end, word + sizeof word, tab.getPosition()).ptr;
    // to_chars writes no terminator, so the length goes along.
    return writer->writeControlWord(word, static_cast<std::size_t>(end - word));
}

} // namespace qpe
