/*
 * Rebuilds a core-header bitmap with an info header, and turns little-endian record fields into
 * host order in place. The first lets checkDib measure the source and copies by the layout it
 * fills in; the second walks the letters that CDataFormatStringParser expands.
 */
#include "picture/unused_pixels.h"

#include "foundation/guard.h"
#include "picture/layout/dib.h"
#include "picture/unused_format_string.h"

#include <bit>
#include <cstring>
#include <utility>

namespace qpe {

WinError CoreDibToInfoDib(const CBlob& core, CBlob& info)
{
    return guardedWinNoMemoryOutOfMemory([&] {
        DibLayout layout;
        check(checkDib(core.getData(), core.getSize(), layout));
        if (!layout.core)
            fail(WinError::invalidParameter);
        const std::size_t tableBytes = std::size_t{layout.colorCount} * sizeof(RGBQUAD);
        const std::size_t total = sizeof(BITMAPINFOHEADER) + tableBytes + layout.pixelBytes;
        std::uint8_t* target = info.prepare(total);

        // biClrUsed stays 0, which for a bitmap with a colour table means the full number of
        // colours for its bit depth.
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = layout.width;
        header.biHeight = layout.height;
        header.biPlanes = layout.planes;
        header.biBitCount = layout.bitCount;
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(layout.pixelBytes);
        std::memcpy(target, &header, sizeof header);
        for (std::uint32_t i = 0; i < layout.colorCount; ++i) {
            RGBQUAD color{};
            dibColor(core.getData(), layout, i, color);
            std::memcpy(target + sizeof header + i * sizeof color, &color, sizeof color);
        }
        std::memcpy(target + sizeof header + tableBytes, core.getData() + layout.pixelOffset, layout.pixelBytes);
        // The size is set last, once header, table and pixels are all in place.
        info.setSize(total);
    });
}

WinError FixByteOrder(void* data, std::size_t size, const char* format)
{
    // The arguments are checked on every host, so a bad format fails on a little-endian one too.
    // Bytes beyond the described fields are left alone.
    CDataFormatStringParser parser;
    if (!data || !parser.parse(format) || parser.totalSize() > size)
        return WinError::invalidParameter;
    if constexpr (std::endian::native == std::endian::big) {
        auto* field = static_cast<std::uint8_t*>(data);
        for (const char letter : parser.expanded()) {
            const std::size_t bytes = CDataFormatStringParser::fieldSize(letter);
            // Swaps from both ends inwards: a 4-byte field takes two swaps and a single byte none.
            for (std::size_t i = 0; i < bytes / 2; ++i)
                std::swap(field[i], field[bytes - 1 - i]);
            field += bytes;
        }
    }
    return WinError::ok;
}

} // namespace qpe
