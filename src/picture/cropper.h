#pragma once
// Cuts a rectangle of pixels out of a packed bitmap. Bounds are inclusive pixels, top counted from the top of the
// picture; right and bottom beyond the bitmap are taken as its last column and row.

#include "foundation/status.h"
#include "picture/layout/dib.h"

#include <cstdint>
#include <vector>
#include <windows.h>

namespace qpe {

class CDibCropper
{
public:
    // The bitmap stays the caller's and must outlive the crops.
    void setDib(const void* dib, std::size_t size);

    // A movable global block holding the cut bitmap (40-byte header, colour table, rows); the caller frees it.
    // 87 for a bad rectangle or header, 120 for run-length pixels, 8 when no memory is had.
    WinError cropToGlobal(std::uint64_t left, std::uint64_t right, std::uint64_t top, std::uint64_t bottom,
                          HGLOBAL* out) const;
    // The same into ordinary memory.
    WinError cropToBuffer(std::uint64_t left, std::uint64_t right, std::uint64_t top, std::uint64_t bottom,
                          std::vector<std::uint8_t>& out) const;

private:
    struct Cut
    {
        DibLayout layout;
        std::uint32_t left, top, width, height;
        std::size_t stride, size;
    };
    WinError plan(std::uint64_t left, std::uint64_t right, std::uint64_t top, std::uint64_t bottom, Cut& cut) const;
    void fill(const Cut& cut, std::uint8_t* target) const;

    const std::uint8_t* dib_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace qpe
