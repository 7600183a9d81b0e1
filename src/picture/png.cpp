// Bitmap to PNG: palette bitmaps stay palette images, the others become 8-bit RGB.

#include "foundation/guard.h"
#include "picture/converter.h"

#include <algorithm>
#include <cstdio>
#include <png.h>
#include <vector>

namespace qpe {

// libpng's callbacks. Errors leave libpng by a thrown status, so no jump buffer is used.
void my_png_write_data(png_structp png, png_bytep data, png_size_t length)
{
    auto* converter = static_cast<CImageConverter*>(png_get_io_ptr(png));
    if (!converter)
        png_error(png, "NULL write buffer");
    converter->appendPng(data, length);
}

void my_png_flush_data(png_structp png)
{
    png_warning(png, "Unexpected operation: my_png_flush_data() called");
}

[[noreturn]] void my_png_error(png_structp, png_const_charp message)
{
    if (message)
        std::printf("[tarnwick:PNGConverter] ERROR MESSAGE: %s\r\n", message);
    fail(WinError::generalFailure);
}

void my_png_warning(png_structp, png_const_charp message)
{
    if (message)
        std::printf("[tarnwick:PNGConverter] : WARNING : %s\r\n", message);
}

namespace {

// The write and info structures of one conversion.
class PngWriter
{
public:
    PngWriter()
    {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png_) {
            png_permit_mng_features(png_, PNG_FLAG_MNG_EMPTY_PLTE);
            info_ = png_create_info_struct(png_);
        }
    }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter() { png_destroy_write_struct(&png_, &info_); }

    explicit operator bool() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

std::uint32_t largestIndex(const std::uint8_t* dib, const DibLayout& layout)
{
    std::uint32_t largest = 0;
    const auto width = static_cast<std::uint32_t>(layout.width);
    for (std::uint32_t row = 0; row < layout.rows; ++row) {
        const std::uint8_t* pixels = dib + layout.pixelOffset + std::size_t{row} * layout.stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t index = layout.bitCount == 8   ? pixels[x]
                                        : layout.bitCount == 4 ? (pixels[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F
                                                               : (pixels[x / 8] >> (7 - x % 8)) & 1;
            largest = std::max(largest, index);
        }
    }
    return largest;
}

} // namespace

void CImageConverter::encodePng(const std::uint8_t* dib, const DibLayout& layout)
{
    PngWriter writer;
    if (!writer)
        fail(WinError::notEnoughMemory);
    png_set_write_fn(writer.png(), this, my_png_write_data, my_png_flush_data);
    png_set_error_fn(writer.png(), this, my_png_error, my_png_warning);
    pngBuffer_.clear();

    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    int transforms = PNG_TRANSFORM_BGR;
    std::vector<png_color> palette;
    if (layout.bitCount <= 8) {
        colorType = PNG_COLOR_TYPE_PALETTE;
        bitDepth = layout.bitCount;
        transforms = PNG_TRANSFORM_IDENTITY;
        // Pixels whose index lies beyond the bitmap's table are black, as in every other conversion, and the
        // palette covers them so that the file stays valid.
        palette.resize(std::max(layout.colorCount, largestIndex(dib, layout) + 1), png_color{0, 0, 0});
        for (std::uint32_t i = 0; i < layout.colorCount; ++i) {
            RGBQUAD color{};
            dibColor(dib, layout, i, color);
            palette[i] = png_color{color.rgbRed, color.rgbGreen, color.rgbBlue};
        }
        png_set_PLTE(writer.png(), writer.info(), palette.data(), static_cast<int>(palette.size()));
    } else if (layout.bitCount != 24) {
        fail(WinError::invalidParameter);
    }

    // libpng copies each row before it transforms it, so the bitmap is only read.
    std::vector<png_bytep> rows(layout.rows);
    auto* pixels = const_cast<std::uint8_t*>(dib) + layout.pixelOffset;
    for (std::uint32_t line = 0; line < layout.rows; ++line)
        rows[line] = pixels + std::size_t{layout.storedRow(line)} * layout.stride;
    png_set_IHDR(writer.png(), writer.info(), static_cast<png_uint_32>(layout.width), layout.rows, bitDepth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(writer.png(), writer.info(), rows.data());
    png_write_png(writer.png(), writer.info(), transforms, nullptr);
}

WinError CImageConverter::dibToPng(const CBlob& dib, CBlob& png)
{
    if (dib.empty())
        return WinError::invalidParameter;
    // Any exception but a status of its own, a failed allocation included, is one more failure of the encoder.
    return guardedWinNoMemoryFails([&] {
        DibLayout layout;
        check(checkDib(dib.getData(), dib.getSize(), layout));
        if (layout.encoded())
            fail(WinError::notImplemented);
        const std::uint8_t* source = dib.getData();
        CBlob reduced;
        if (layout.bitCount == 16 || layout.bitCount == 32) {
            check(dibToDepth(dib, reduced, 24));
            source = reduced.getData();
            check(checkDib(reduced.getData(), reduced.getSize(), layout));
        }
        encodePng(source, layout);
        png.assign(pngBuffer_.data(), pngBuffer_.size());
    });
}

} // namespace qpe
