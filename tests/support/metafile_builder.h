#pragma once
// Metafiles built record by record, so that a test hands GDI, the module or the stand-in exactly the records it
// means: an enhanced metafile's header, its records and its end record, or a standard metafile's header, records and
// end record. Sizes and counts of the whole are filled in by finish(); the fields of each record are the test's.
//
//   const std::string emf = EmfBuilder(4).add(EMR_DELETEOBJECT, Fields().u32(1)).finish();

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qpe::test {

// Little-endian fields, one after another.
class Fields
{
public:
    Fields& u8(std::uint8_t value) { return raw(&value, sizeof value); }
    Fields& u16(std::uint16_t value) { return raw(&value, sizeof value); }
    Fields& u32(std::uint32_t value) { return raw(&value, sizeof value); }
    Fields& i32(std::int32_t value) { return raw(&value, sizeof value); }
    Fields& zeros(std::size_t count)
    {
        bytes_.append(count, '\0');
        return *this;
    }
    Fields& raw(const void* data, std::size_t size)
    {
        bytes_.append(static_cast<const char*>(data), size);
        return *this;
    }
    Fields& raw(const std::string& data) { return raw(data.data(), data.size()); }

    const std::string& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

// A packed bitmap: a 40-byte header, a grey table for depths up to 8 bits, then rows of a simple pattern.
inline std::string PackedDib(std::int32_t width, std::int32_t height, std::uint16_t bits = 24)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    const std::uint32_t colors = bits <= 8 ? 1u << bits : 0;
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -std::int64_t{height} : height);
    header.biSizeImage = static_cast<DWORD>(stride * rows);
    Fields dib;
    dib.raw(&header, sizeof header);
    for (std::uint32_t i = 0; i < colors; ++i) {
        const auto grey = static_cast<std::uint8_t>(i * 255 / (colors - 1));
        dib.u8(grey).u8(grey).u8(grey).u8(0);
    }
    for (std::size_t i = 0; i < stride * rows; ++i)
        dib.u8(static_cast<std::uint8_t>(i * 37 + 11));
    return dib.bytes();
}

// An enhanced metafile of a frame in hundredths of a millimetre, with a handle table of `handles` places.
class EmfBuilder
{
public:
    explicit EmfBuilder(std::uint16_t handles = 8, RECTL frame = {0, 0, 2540, 2540}) : handles_(handles)
    {
        ENHMETAHEADER header{};
        header.iType = EMR_HEADER;
        header.nSize = sizeof header;
        header.rclBounds = {0, 0, frame.right * 96 / 2540, frame.bottom * 96 / 2540};
        header.rclFrame = frame;
        header.dSignature = ENHMETA_SIGNATURE;
        header.nVersion = 0x10000;
        header.nHandles = handles;
        header.szlDevice = {1024, 768};
        header.szlMillimeters = {271, 203};
        header.szlMicrometers = {271000, 203000};
        bytes_.assign(reinterpret_cast<const char*>(&header), sizeof header);
        records_ = 1;
    }

    // A record of `type` whose fields after its type and size are `body`, padded with zeros to a multiple of 4.
    EmfBuilder& add(std::uint32_t type, const Fields& body)
    {
        std::string fields = body.bytes();
        fields.append((4 - fields.size() % 4) % 4, '\0');
        const auto size = static_cast<std::uint32_t>(sizeof(EMR) + fields.size());
        return addRecord(Fields().u32(type).u32(size).raw(fields).bytes());
    }
    // A whole record as it stands, its size field included.
    EmfBuilder& addRecord(const std::string& record)
    {
        bytes_ += record;
        ++records_;
        return *this;
    }

    // The end record, and the header's byte and record counts.
    std::string finish() const
    {
        std::string bytes = bytes_ + Fields().u32(EMR_EOF).u32(20).u32(0).u32(16).u32(20).bytes();
        const auto total = static_cast<std::uint32_t>(bytes.size());
        const std::uint32_t records = records_ + 1;
        std::memcpy(bytes.data() + offsetof(ENHMETAHEADER, nBytes), &total, sizeof total);
        std::memcpy(bytes.data() + offsetof(ENHMETAHEADER, nRecords), &records, sizeof records);
        return bytes;
    }

    std::uint16_t handles() const { return handles_; }

private:
    std::string bytes_;
    std::uint32_t records_ = 0;
    std::uint16_t handles_;
};

// A standard metafile in memory with a handle table of `objects` places.
class WmfBuilder
{
public:
    explicit WmfBuilder(std::uint16_t objects = 8) : objects_(objects) {}

    // A record of `function` whose parameters are `parameters`, padded with a zero byte to whole words.
    WmfBuilder& add(std::uint16_t function, const Fields& parameters)
    {
        std::string fields = parameters.bytes();
        fields.append(fields.size() % 2, '\0');
        const auto words = static_cast<std::uint32_t>(3 + fields.size() / 2);
        return addRecord(Fields().u32(words).u16(function).raw(fields).bytes());
    }
    WmfBuilder& addRecord(const std::string& record)
    {
        records_ += record;
        largest_ = std::max<std::uint32_t>(largest_, static_cast<std::uint32_t>(record.size() / 2));
        return *this;
    }

    std::string finish() const
    {
        const std::string body = records_ + Fields().u32(3).u16(0).bytes();
        METAHEADER header{};
        header.mtType = 1;
        header.mtHeaderSize = sizeof header / 2;
        header.mtVersion = 0x0300;
        header.mtSize = static_cast<DWORD>((sizeof header + body.size()) / 2);
        header.mtNoObjects = objects_;
        header.mtMaxRecord = std::max<std::uint32_t>(largest_, 3);
        return std::string(reinterpret_cast<const char*>(&header), sizeof header) + body;
    }

private:
    std::string records_;
    std::uint32_t largest_ = 0;
    std::uint16_t objects_;
};

// A 40-byte bitmap header and nothing behind it.
inline std::string InfoHeader(std::int32_t width, std::int32_t height, std::uint16_t bits,
                              std::uint32_t compression = BI_RGB)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = compression;
    return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

// An enhanced metafile of one bitmap blit (EMR_BITBLT, or a stretching blit or blend of an 8 x 4 source): the
// bitmap's header (as given) right behind the record's fixed fields, then its pixels.
inline std::string EmfBitBlt(const std::string& header, const std::string& pixels, std::uint32_t usage = DIB_RGB_COLORS,
                             std::uint32_t type = EMR_BITBLT)
{
    const bool stretched = type != EMR_BITBLT;
    const std::uint32_t infoAt = stretched ? sizeof(EMRSTRETCHBLT) : sizeof(EMRBITBLT);
    const auto infoBytes = static_cast<std::uint32_t>(header.size());
    const float transform[] = {1, 0, 0, 1, 0, 0};
    const std::uint32_t operation = type == EMR_ALPHABLEND ? 0x00FF0000 : SRCCOPY; // a blend at full opacity
    Fields f;
    f.zeros(16).i32(0).i32(0).i32(10).i32(10).u32(operation).i32(0).i32(0).raw(transform, sizeof transform);
    f.u32(0)
        .u32(usage)
        .u32(infoAt)
        .u32(infoBytes)
        .u32(infoAt + infoBytes)
        .u32(static_cast<std::uint32_t>(pixels.size()));
    if (stretched)
        f.i32(8).i32(4);
    f.raw(header).raw(pixels);
    return EmfBuilder(4).add(type, f).finish();
}

// A standard metafile of one stretched bitmap (raster operation, source size and place, destination size and place,
// the packed bitmap).
inline std::string WmfDibStretchBlt(const std::string& dib)
{
    return WmfBuilder(2)
        .add(META_DIBSTRETCHBLT, Fields().u32(SRCCOPY).u16(4).u16(8).u16(0).u16(0).u16(4).u16(8).u16(0).u16(0).raw(dib))
        .finish();
}

struct FaultingMetafile
{
    const char* name;
    const char* type; // "emf" or "wmf", as a page names it
    std::string bytes;
};

// Metafiles of a few records each that make the platform's player fault when it is handed them unchecked.
inline std::vector<FaultingMetafile> FaultingMetafiles()
{
    std::string uncounted = PackedDib(8, 4, 8);
    // An 11 x 7 bitmap whose rows the header calls run-length pixels.
    std::string runLength = PackedDib(11, 7, 8);
    const std::uint32_t rle8 = BI_RLE8, colors = 3;
    std::memcpy(runLength.data() + offsetof(BITMAPINFOHEADER, biCompression), &rle8, sizeof rle8);
    std::memcpy(runLength.data() + offsetof(BITMAPINFOHEADER, biClrUsed), &colors, sizeof colors);
    constexpr std::size_t kTableEnd = sizeof(BITMAPINFOHEADER) + 256 * 4;
    // As 16-bit palette indices, a table of an odd count is not a whole number of 32-bit units.
    std::string oddColors = PackedDib(8, 4, 8);
    const std::uint32_t odd = 239;
    std::memcpy(oddColors.data() + offsetof(BITMAPINFOHEADER, biClrUsed), &odd, sizeof odd);
    return {
        {"a blend of run-length pixels", "emf",
         EmfBitBlt(runLength.substr(0, kTableEnd), runLength.substr(kTableEnd), DIB_RGB_COLORS, EMR_ALPHABLEND)},
        {"an object deleted at the stock flag", "emf",
         EmfBuilder(4).add(EMR_DELETEOBJECT, Fields().u32(0x80000000)).finish()},
        {"figures of 0xFFFFFFFF points", "emf",
         EmfBuilder(4)
             .add(EMR_POLYPOLYGON16,
                  Fields().zeros(16).u32(1).u32(0xFFFFFFFF).u32(0xFFFFFFFF).u16(0).u16(0).u16(10).u16(10))
             .finish()},
        {"a blit of 65537 x 4 pixels in 49 KB", "emf", EmfBitBlt(InfoHeader(65537, 4, 24), std::string(49152, '\0'))},
        {"a palette made past the handle table", "emf",
         EmfBuilder(2).add(EMR_CREATEPALETTE, Fields().u32(5).u16(0x300).u16(1).u32(0xFF)).finish()},
        {"an object deleted at place 0xFFFF", "wmf",
         WmfBuilder(2).add(META_DELETEOBJECT, Fields().u16(0xFFFF)).finish()},
        {"a stretched 8-bit bitmap that does not count its colours", "wmf", WmfDibStretchBlt(uncounted)},
        {"a stretched bitmap of 239 palette indices", "wmf",
         WmfBuilder(2)
             .add(
                 META_STRETCHDIB,
                 Fields().u32(SRCCOPY).u16(DIB_PAL_COLORS).u16(4).u16(8).zeros(4).u16(4).u16(8).zeros(4).raw(oddColors))
             .finish()},
        {"a bitmap brush of 239 palette indices, selected", "wmf",
         WmfBuilder(2)
             .add(META_DIBCREATEPATTERNBRUSH, Fields().u16(BS_DIBPATTERN).u16(DIB_PAL_COLORS).raw(oddColors))
             .add(META_SELECTOBJECT, Fields().u16(0))
             .finish()},
    };
}

} // namespace qpe::test
