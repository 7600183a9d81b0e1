#pragma once
// A Windows metafile built around a packed bitmap, so that a bitmap can be embedded where RTF readers expect a
// metafile: a header and the records that stretch the bitmap over the window, the bitmap, and the closing records.

#include "foundation/status.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qpe {

class CDibWmfWrapper
{
public:
    static constexpr std::size_t kHeadSize = 84;
    static constexpr std::size_t kTailSize = 16;

    // Fills in the fixed records.
    WinError init();
    // The bitmap, borrowed until the next setDib.
    void setDib(const void* dib, std::size_t size);
    // The size the bitmap is drawn at; 0 for the bitmap's own.
    void setWidth(std::uint16_t width) { widthOverride_ = width; }
    void setHeight(std::uint16_t height) { heightOverride_ = height; }
    // Completes the head for the bitmap: noJob without one, invalidParameter when its layout does not fit its
    // block, badFormat when its header is not a BITMAPINFOHEADER.
    WinError build();

    const void* getHead(std::size_t* size) const;
    const void* getTail(std::size_t* size) const;
    // Metafile records are whole 16-bit words: a bitmap of an odd size is followed by one zero byte.
    std::size_t getPadding() const { return dibSize_ & 1; }
    // Head, bitmap, padding and tail; 2 (file not found) when the file cannot be made.
    WinError saveToFile(const wchar_t* path) const;

private:
    const void* dib_ = nullptr;
    std::size_t dibSize_ = 0;
    std::array<std::uint8_t, kHeadSize> head_{};
    std::array<std::uint8_t, kTailSize> tail_{};
    std::uint16_t widthOverride_ = 0;
    std::uint16_t heightOverride_ = 0;
};

} // namespace qpe
