#pragma once
// The converter behind IImageConverter: one per export handle, used by one thread at a time. Its JPEG and PNG output
// buffers survive from one picture to the next.

#include "picture/image_converter.h"
#include "picture/layout/dib.h"

#include <cstdio>
#include <memory>
#include <vector>
#include <windows.h>

#include <jpeglib.h>

namespace qpe {

class CImageConverter;

// The library's standard error manager, with the way back to the converter for the error exit.
struct JpegErrorManager
{
    jpeg_error_mgr standard;
    CImageConverter* converter;
};

class CImageConverter final : public IImageConverter
{
public:
    CImageConverter();
    ~CImageConverter() override;

    WinError initConverter(std::uint32_t flags) override;
    WinError termConverter() override;
    WinError dibToJpeg(const CBlob& dib, CBlob& jpeg) override;
    WinError dibToEmf(const CBlob& dib, CBlob& emf, std::int32_t widthTwips, std::int32_t heightTwips) override;
    WinError dibToPng(const CBlob& dib, CBlob& png) override;
    WinError emfToJpeg(const CBlob& emf, CBlob& jpeg, std::uint32_t colour, std::uint32_t widthPx,
                       std::uint32_t heightPx, bool findDib, bool* dibFound, BITMAPINFOHEADER* dibHeader) override;
    WinError emfToDib(const CBlob& emf, CBlob& dib, std::uint32_t colour, std::uint32_t widthPx, std::uint32_t heightPx,
                      bool findDib, bool* dibFound) override;
    WinError emfToPng(const CBlob& emf, CBlob& png, std::uint32_t colour, std::uint32_t widthPx, std::uint32_t heightPx,
                      bool findDib, bool* dibFound, BITMAPINFOHEADER* dibHeader) override;
    WinError dibToDepth(const CBlob& dib, CBlob& out, std::uint32_t bits) override;
    WinError convertDibPixels(const void* src, std::size_t srcSize, void* dst, std::size_t dstSize,
                              std::int32_t dstBits, bool srcBgr, bool dstBgr) override;

    // The JPEG error exit: the failure stays recorded for the converter's lifetime.
    void markJpegFailed() noexcept { jpegFailed_ = true; }
    // The libpng write callback's sink: grows in whole steps and keeps its block for the next picture.
    void appendPng(const std::uint8_t* bytes, std::size_t count);
    // For tests of the buffer policy.
    std::size_t jpegBufferCapacity() const noexcept { return jpegCapacity_; }

private:
    using Encoder = WinError (CImageConverter::*)(const CBlob& dib, CBlob& encoded);

    bool wants(std::uint32_t flag) const { return flags_ == kConvertAll || (flags_ & flag) != 0; }
    void compressRows(const std::uint8_t* dib, const DibLayout& layout);
    void encodePng(const std::uint8_t* dib, const DibLayout& layout);
    // The metafile drawn into a bitmap, which encode turns into a JPEG or PNG; with the header of a bitmap found in it.
    WinError emfToEncoded(Encoder encode, const CBlob& emf, CBlob& encoded, std::uint32_t colour, std::uint32_t widthPx,
                          std::uint32_t heightPx, bool findDib, bool* dibFound, BITMAPINFOHEADER* dibHeader);

    bool jpegFailed_ = false;
    std::uint32_t flags_ = 0;
    std::unique_ptr<jpeg_compress_struct> jpeg_;
    std::unique_ptr<JpegErrorManager> jpegErrors_;
    std::unique_ptr<std::uint8_t[]> jpegBuffer_;
    std::size_t jpegCapacity_ = 0;
    std::size_t jpegLength_ = 0;
    std::vector<std::uint8_t> pngBuffer_;
};

} // namespace qpe
