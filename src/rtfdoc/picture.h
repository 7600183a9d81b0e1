#pragma once
// A picture handed to the document: its format, and the record of its size, scaling, crop and border.

#include <cstdint>
#include <windows.h>

namespace qpe {

enum class RTFPictureFormat : std::uint32_t
{
    dib = 1, // a packed bitmap, wrapped into a metafile
    wmf = 2,
    emf = 3,
    jpeg = 4,
    png = 5,
};

// The low 16 bits of a border value; the width in twips stands in bits 16 to 31.
enum class RTFBorderStyle : std::uint32_t
{
    none = 0,
    single = 1,
    doubled = 2,
    dash = 3,
    dot = 4,
};

constexpr std::uint64_t MakeBorder(std::uint32_t widthTwips, RTFBorderStyle style)
{
    return (static_cast<std::uint64_t>(widthTwips) << 16) | static_cast<std::uint32_t>(style);
}

struct RTFPictureInfo
{
    std::uint64_t width = 0; // "\picw", and the extent given to a wrapped bitmap
    std::uint64_t height = 0;
    std::int16_t scaleX = 100; // percent
    std::int16_t scaleY = 100;
    std::int32_t cropLeft = 0;
    std::int32_t cropRight = 0;
    std::int32_t cropTop = 0;
    std::int32_t cropBottom = 0;
    bool hasBorder = false;
    COLORREF borderColor = 0;
    std::uint64_t borderLeft = 0; // MakeBorder(width, style)
    std::uint64_t borderTop = 0;
    std::uint64_t borderRight = 0;
    std::uint64_t borderBottom = 0;
};

} // namespace qpe
