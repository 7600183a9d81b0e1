// Bitmap to baseline JPEG.

#include "foundation/guard.h"
#include "picture/converter.h"
#include "picture/jpeg_destination.h"
#include "picture/pixels.h"

#include <vector>

namespace qpe {

namespace {

constexpr int kQualityOneBit = 50;
constexpr int kQuality = 75;
// The compressor takes blue, green, red, 0 pixels, the order of the bitmap's own pixels widened to 4 bytes.
constexpr unsigned kJpegPixelBytes = 4;

} // namespace

void CImageConverter::compressRows(const std::uint8_t* dib, const DibLayout& layout)
{
    jpeg_compress_struct& info = *jpeg_;
    // Needed before each picture: it sets the written count back to 0 and may replace jpegBuffer_.
    check(SetMemoryDestination(&info, &jpegBuffer_, &jpegCapacity_));
    info.image_width = static_cast<JDIMENSION>(layout.width);
    info.image_height = layout.rows;
    // Set before jpeg_set_defaults, which picks the JPEG colour space from it. The DCT method and
    // the quality come after that call, which would overwrite them.
    info.in_color_space = JCS_EXT_BGRX;
    info.input_components = kJpegPixelBytes;
    jpeg_set_defaults(&info);
    info.dct_method = JDCT_FLOAT;
    jpeg_set_quality(&info, layout.bitCount == 1 ? kQualityOneBit : kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);

    std::vector<std::uint8_t> row(static_cast<std::size_t>(layout.width) * kJpegPixelBytes);
    JSAMPROW rows[] = {row.data()};
    for (std::uint32_t line = 0; line < layout.rows; ++line) {
        convertRow(dib, layout, layout.storedRow(line), row.data(), kJpegPixelBytes, PixelOrder::bgr, PixelOrder::bgr);
        const JDIMENSION before = info.next_scanline;
        jpeg_write_scanlines(&info, rows, 1);
        // An unchanged next_scanline means the library did not take the row; going on would drop
        // that line from the picture.
        if (info.next_scanline == before)
            fail(WinError::notEnoughMemory);
    }
    jpeg_finish_compress(&info);
    // Read only after jpeg_finish_compress, which writes out the last partly filled page.
    jpegLength_ = MemoryDestinationWritten(&info);
}

WinError CImageConverter::dibToJpeg(const CBlob& dib, CBlob& jpeg)
{
    if (!jpeg_)
        return WinError::notInitialised;
    if (dib.empty())
        return WinError::invalidParameter;
    DibLayout layout;
    if (const auto status = checkDib(dib.getData(), dib.getSize(), layout); status != WinError::ok)
        return status;
    if (layout.encoded())
        return WinError::notImplemented;
    // termConverter does not reset this flag, so initialising the converter again does not bring
    // JPEG output back.
    if (jpegFailed_)
        return WinError::generalFailure;
    const auto status = guardedWinNoMemoryOutOfMemory([&] {
        compressRows(dib.getData(), layout);
        // Copied rather than handed over, so that jpegBuffer_ stays for the next picture.
        jpeg.assign(jpegBuffer_.get(), jpegLength_);
    });
    // Brings the compressor back to its idle state, so a failure such as lack of memory does not
    // block the next picture.
    if (status != WinError::ok)
        jpeg_abort_compress(jpeg_.get());
    return status;
}

} // namespace qpe
