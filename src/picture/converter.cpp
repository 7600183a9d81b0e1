/*
 * Sets up and tears down the state that the encoders share, and converts bitmaps between pixel
 * depths. initConverter builds the JPEG compressor, which keeps a pointer to its error manager;
 * termConverter therefore destroys the compressor first, then the manager, and drops the output
 * buffers. CreateImageConverter and ReleaseImageConverter wrap this pair for callers that hold
 * just the interface.
 */
#include "picture/converter.h"

#include "foundation/guard.h"
#include "picture/jpeg_destination.h"
#include "picture/pixels.h"

namespace qpe {

namespace {

constexpr std::size_t kPngGrowthStep = 10240;

PixelOrder orderOf(bool redFirst)
{
    return redFirst ? PixelOrder::rgb : PixelOrder::bgr;
}

} // namespace

CImageConverter::CImageConverter() = default;

CImageConverter::~CImageConverter()
{
    termConverter();
}

WinError CImageConverter::initConverter(std::uint32_t flags)
{
    // Only a live compressor blocks a second call; after flags that ask for no JPEG the call may
    // be repeated.
    if (jpeg_)
        return WinError::alreadyInitialised;
    return guardedWinNoMemoryOutOfMemory([&] {
        flags_ = flags;
        if (wants(kConvertJpeg)) {
            auto errors = std::make_unique<JpegErrorManager>();
            auto jpeg = std::make_unique<jpeg_compress_struct>();
            // The error manager is filled in before the compressor is created, since creation
            // itself can report errors through it. The members take both over only after success,
            // so jpeg_ stays null when creation fails.
            jpeg->err = jpeg_std_error(&errors->standard);
            errors->standard.error_exit = JpegErrorExit;
            errors->converter = this;
            // The compressor is created for the interface of the headers this module was built with.
            jpeg_create_compress(jpeg.get());
            jpegErrors_ = std::move(errors);
            jpeg_ = std::move(jpeg);
        }
        if (wants(kConvertJpeg) || wants(kConvertMetafile))
            pngBuffer_.clear();
    });
}

WinError CImageConverter::termConverter()
{
    if (jpeg_) {
        jpeg_destroy_compress(jpeg_.get());
        jpeg_.reset();
        jpegErrors_.reset();
    }
    // Swapping with an empty vector gives the memory back, which clear would not. The whole method
    // tolerates a second run: ReleaseImageConverter terminates first, then the destructor does so
    // again.
    std::vector<std::uint8_t>().swap(pngBuffer_);
    jpegBuffer_.reset();
    jpegCapacity_ = 0;
    jpegLength_ = 0;
    return WinError::ok;
}

void CImageConverter::appendPng(const std::uint8_t* bytes, std::size_t count)
{
    const std::size_t needed = pngBuffer_.size() + count;
    // Reserves whole steps beyond the need: 10000 bytes reserve 10240, and exactly 10240 reserve
    // 20480.
    if (pngBuffer_.capacity() < needed)
        pngBuffer_.reserve((needed / kPngGrowthStep + 1) * kPngGrowthStep);
    pngBuffer_.insert(pngBuffer_.end(), bytes, bytes + count);
}

WinError CImageConverter::dibToDepth(const CBlob& dib, CBlob& out, std::uint32_t bits)
{
    // Only the size is reset, so a block already in out can be reused. Status ok with size 0 tells
    // the caller that the bitmap has the wanted depth already.
    out.setSize(0);
    if (dib.empty() || (bits != 24 && bits != 32))
        return WinError::invalidParameter;
    return guardedWinNoMemoryOutOfMemory([&] {
        DibLayout layout;
        check(checkDib(dib.getData(), dib.getSize(), layout));
        if (layout.bitCount == bits)
            return;
        const std::size_t total = convertedSize(layout, bits);
        if (total == 0)
            fail(WinError::invalidParameter);
        std::uint8_t* target = out.prepare(total);
        check(convertPixels(dib.getData(), dib.getSize(), target, total, static_cast<std::int32_t>(bits),
                            PixelOrder::bgr, PixelOrder::bgr));
        out.setSize(total);
    });
}

WinError CImageConverter::convertDibPixels(const void* src, std::size_t srcSize, void* dst, std::size_t dstSize,
                                           std::int32_t dstBits, bool srcBgr, bool dstBgr)
{
    return convertPixels(src, srcSize, dst, dstSize, dstBits, orderOf(srcBgr), orderOf(dstBgr));
}

WinError CreateImageConverter(IImageConverter** out, std::uint32_t flags)
{
    if (!out)
        return WinError::invalidParameter;
    *out = nullptr;
    auto* converter = new (std::nothrow) CImageConverter;
    if (!converter)
        return WinError::notEnoughMemory;
    *out = converter;
    return converter->initConverter(flags);
}

void ReleaseImageConverter(IImageConverter** converter)
{
    if (!converter || !*converter)
        return;
    (*converter)->termConverter();
    std::unique_ptr<IImageConverter> owner(*converter);
    *converter = nullptr;
}

} // namespace qpe
