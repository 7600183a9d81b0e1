/*
 * Builds the bytes that go before and after a packed bitmap to make it a Windows metafile, without
 * copying the bitmap. init lays down the fixed records, setDib lends the bitmap, and build fills
 * in the sizes and extents that depend on it. That order matters: init wipes what build wrote, and
 * a new bitmap or drawing size needs another build. The complete metafile is head, bitmap, padding
 * and tail, in that sequence, and the bitmap must stay alive until it has been written.
 */
#include "rtfdoc/dib_wmf_wrapper.h"

#include "foundation/owners.h"
#include "picture/layout/dib.h"

#include <cstdio>
#include <limits>
#include <memory>

namespace qpe {

namespace {

constexpr std::uint16_t kMetaSetMapMode = 0x0103;
constexpr std::uint16_t kMetaSetWindowOrg = 0x020B;
constexpr std::uint16_t kMetaSetWindowExt = 0x020C;
constexpr std::uint16_t kMetaSetStretchBltMode = 0x0107;
constexpr std::uint16_t kMetaStretchDib = 0x0F43;
constexpr std::uint16_t kMetaEof = 0x0000;
constexpr std::uint16_t kAnisotropic = 8;  // MM_ANISOTROPIC
constexpr std::uint16_t kHalftone = 4;     // STRETCH_HALFTONE
constexpr std::uint16_t kBlackOnWhite = 1; // STRETCH_ANDSCANS
constexpr std::uint32_t kSourceCopy = 0x00CC0020;
constexpr std::size_t kInfoHeaderSize = 40; // BITMAPINFOHEADER
// The fixed part of a STRETCHDIB record before its bitmap, in bytes.
constexpr std::size_t kStretchDibFixed = 28;
constexpr WinError kFileNotFound = winErrorFrom(2);

// Head offsets of the values that depend on the bitmap.
constexpr std::size_t kMtSize = 6;
// These offsets follow from the records init writes, so adding or resizing a record there moves
// them. The 18-byte header and records of 8, 10, 10 and 10 bytes put STRETCHDIB at 56; its 28
// fixed bytes end at 84, which is kHeadSize.
constexpr std::size_t kMtMaxRecord = 12;
// Metafile records store parameters in the reverse of the GDI call's order, so Y comes before X
// and height before width.
constexpr std::size_t kWindowExtY = 42;
constexpr std::size_t kWindowExtX = 44;
constexpr std::size_t kStretchSize = 56;
constexpr std::size_t kSourceHeight = 68;
constexpr std::size_t kSourceWidth = 70;
constexpr std::size_t kDestHeight = 76;
constexpr std::size_t kDestWidth = 78;

template <std::size_t N>
void put16(std::array<std::uint8_t, N>& block, std::size_t at, std::uint16_t value)
{
    // Low byte first whatever the host's byte order, as metafiles require.
    block[at] = static_cast<std::uint8_t>(value);
    block[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

template <std::size_t N>
void put32(std::array<std::uint8_t, N>& block, std::size_t at, std::uint32_t value)
{
    put16(block, at, static_cast<std::uint16_t>(value));
    put16(block, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// A record of `words` 16-bit words: its size, its function and its parameters.
template <std::size_t N>
std::size_t putRecord(std::array<std::uint8_t, N>& block, std::size_t at, std::uint32_t words, std::uint16_t function,
                      std::initializer_list<std::uint16_t> parameters)
{
    // The size counts itself and the function, 3 words in all, so `words` must be 3 plus the
    // number of parameters. The return value is the offset of the next record.
    put32(block, at, words);
    put16(block, at + 4, function);
    at += 6;
    for (const auto p : parameters) {
        put16(block, at, p);
        at += 2;
    }
    return at;
}

} // namespace

WinError CDibWmfWrapper::init()
{
    head_.fill(0);
    tail_.fill(0);
    put16(head_, 0, 1);      // in memory
    put16(head_, 2, 9);      // header words
    put16(head_, 4, 0x0300); // version
    std::size_t at = 18;
    at = putRecord(head_, at, 4, kMetaSetMapMode, {kAnisotropic});
    at = putRecord(head_, at, 5, kMetaSetWindowOrg, {0, 0});
    at = putRecord(head_, at, 5, kMetaSetWindowExt, {0, 0});
    at = putRecord(head_, at, 5, kMetaSetStretchBltMode, {kHalftone, 0});
    // Just the function and raster operation are set here. The record's size and extents wait for
    // build, while the colour usage and both origins stay 0 from the fill, meaning RGB colours
    // drawn from corner to corner.
    put16(head_, at + 4, kMetaStretchDib);
    put32(head_, at + 6, kSourceCopy);

    // Puts the stretch mode back to the device context default, then ends the metafile: 10 + 6
    // bytes fill the tail exactly.
    at = putRecord(tail_, 0, 5, kMetaSetStretchBltMode, {kBlackOnWhite, 0});
    putRecord(tail_, at, 3, kMetaEof, {});
    return WinError::ok;
}

void CDibWmfWrapper::setDib(const void* dib, std::size_t size)
{
    dib_ = dib;
    dibSize_ = size;
}

WinError CDibWmfWrapper::build()
{
    // The head is not touched until every check has passed, so a failed build leaves its earlier
    // contents.
    if (!dib_ || dibSize_ == 0)
        return WinError::noJob;
    DibLayout layout;
    if (const auto status = checkDib(dib_, dibSize_, layout); !succeeded(status))
        return status;
    if (layout.headerSize != kInfoHeaderSize)
        return WinError::badFormat;
    const std::size_t padded = dibSize_ + getPadding();
    // Sizes are counted in 16-bit words of 32 bits.
    if (padded > 2 * static_cast<std::size_t>(std::numeric_limits<std::uint32_t>::max()) - 2 * kHeadSize)
        return WinError::invalidParameter;

    const auto width = static_cast<std::uint16_t>(layout.width);
    const auto height = static_cast<std::uint16_t>(layout.rows);
    // The overrides change the window and the destination together, while the source keeps the
    // bitmap's own size. A bitmap 100 pixels wide with a width of 300 is thus stretched to 300 and
    // still fills the window.
    const auto windowWidth = widthOverride_ ? widthOverride_ : width;
    const auto windowHeight = heightOverride_ ? heightOverride_ : height;
    // STRETCHDIB is also the largest record, as the others take at most 5 words. A bitmap of 1065
    // bytes is padded to 1066, giving a record of (1066 + 28) / 2 = 547 words and a file of (1066
    // + 100) / 2 = 583.
    const auto stretchWords = static_cast<std::uint32_t>((padded + kStretchDibFixed) / 2);
    put32(head_, kMtSize, static_cast<std::uint32_t>((padded + kHeadSize + kTailSize) / 2));
    put32(head_, kMtMaxRecord, stretchWords);
    put16(head_, kWindowExtY, windowHeight);
    put16(head_, kWindowExtX, windowWidth);
    put32(head_, kStretchSize, stretchWords);
    put16(head_, kSourceHeight, height);
    put16(head_, kSourceWidth, width);
    put16(head_, kDestHeight, windowHeight);
    put16(head_, kDestWidth, windowWidth);
    return WinError::ok;
}

const void* CDibWmfWrapper::getHead(std::size_t* size) const
{
    if (size)
        *size = head_.size();
    return head_.data();
}

const void* CDibWmfWrapper::getTail(std::size_t* size) const
{
    if (size)
        *size = tail_.size();
    return tail_.data();
}

WinError CDibWmfWrapper::saveToFile(const wchar_t* path) const
{
    if (!path || !dib_)
        return WinError::invalidParameter;
    UniqueStdFile file(_wfopen(path, L"wb"));
    if (!file)
        return kFileNotFound;
    const std::uint8_t pad = 0;
    // Writing stops at the first part that falls short, which leaves an incomplete file at the
    // path. For an even size the padding write asks for 0 bytes and returns 0, so it counts as
    // done.
    const bool written = std::fwrite(head_.data(), 1, head_.size(), file.get()) == head_.size() &&
                         std::fwrite(dib_, 1, dibSize_, file.get()) == dibSize_ &&
                         std::fwrite(&pad, 1, getPadding(), file.get()) == getPadding() &&
                         std::fwrite(tail_.data(), 1, tail_.size(), file.get()) == tail_.size();
    return written ? WinError::ok : WinError::writeFault;
}

} // namespace qpe
