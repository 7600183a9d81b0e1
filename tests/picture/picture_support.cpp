/*
 * Builds packed bitmaps whose every pixel colour is known, and turns DIBs, PNGs, JPEGs and
 * metafiles back into rows of RGB values that a test can compare with them. The shape given to
 * makeBitmap decides header, colour table and pixel layout, and the expected colours are worked
 * out in the same loop that writes the bytes. The PNG and JPEG readers go through libpng and
 * libjpeg, while DIBs and metafiles are drawn by GDI onto a white canvas whose memory is then
 * read. A reader reports undecodable input as an empty image, so callers check the width before
 * they look at pixels.
 */
#include "picture_support.h"

#include "foundation/owners.h"
#include "picture/layout/dib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>

namespace qpe::test {

namespace {

// The odd multipliers give each of the 256 possible indices a different value in each component,
// even after the cast wraps modulo 256, so a wrong index shows up as a wrong colour. Index 5 gives
// red 5 * 53 + 17 = 282, stored as 26, with green 74 and blue 89.
Rgb paletteColor(unsigned i)
{
    return {static_cast<std::uint8_t>(i * 53 + 17), static_cast<std::uint8_t>(i * 97 + 101),
            static_cast<std::uint8_t>(i * 29 + 200)};
}

// Appends the object's bytes as they lie in memory, so T must be a plain structure whose layout is
// already the file layout.
template <typename T>
void put(std::vector<std::uint8_t>& bytes, const T& value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

} // namespace

// Width, height and block must be at least 1, and a header size may not exceed that of
// BITMAPV5HEADER. A core shape must stay bottom-up, since its header holds an unsigned height and
// cannot mark the other order.
TestBitmap makeBitmap(const BitmapShape& shape)
{
    TestBitmap bitmap;
    bitmap.shape = shape;
    const unsigned bits = shape.bits;
    // A listed count shortens the table: 4 bits with colorsUsed 3 store 3 entries, with 0 all 16.
    // A core header has no field for the count, so its table is always full.
    const unsigned entries = bits <= 8 ? (shape.colorsUsed && !shape.core ? shape.colorsUsed : 1u << bits) : 0;
    // Rows are padded to whole 32-bit units: 7 pixels of 24 bits are 168 bits, (168 + 31) / 32 = 6
    // units, hence 24 bytes for 21 bytes of pixels.
    const std::size_t stride = (bits * shape.width + 31) / 32 * 4;
    auto& bytes = bitmap.bytes;
    if (shape.core) {
        put(bytes, BITMAPCOREHEADER{sizeof(BITMAPCOREHEADER), static_cast<WORD>(shape.width),
                                    static_cast<WORD>(shape.height), 1, static_cast<WORD>(bits)});
        for (unsigned i = 0; i < entries; ++i) {
            const Rgb c = paletteColor(i);
            // Table entries are stored blue first.
            put(bytes, RGBTRIPLE{c.b, c.g, c.r});
        }
    } else {
        // A later header begins with the fields of the 40-byte one; its masks (red, green, blue, alpha) follow them.
        BITMAPV5HEADER header{};
        header.bV5Size = shape.headerSize;
        header.bV5Width = shape.width;
        // A negative height is how an info header says that its first stored row is the top one.
        header.bV5Height = shape.rows == Rows::topDown ? -shape.height : shape.height;
        header.bV5Planes = 1;
        header.bV5BitCount = static_cast<WORD>(bits);
        // alphaBitFields only counts together with bitFields. The literal 6 is BI_ALPHABITFIELDS.
        header.bV5Compression = !shape.bitFields ? BI_RGB : shape.alphaBitFields ? 6 : BI_BITFIELDS;
        header.bV5ClrUsed = shape.colorsUsed;
        header.bV5SizeImage =
            shape.sizeImage == kExactImageSize ? static_cast<DWORD>(stride * shape.height) : shape.sizeImage;
        header.bV5CSType = 0x73524742; // 'sRGB'
        const std::uint32_t masks16[] = {0xF800, 0x07E0, 0x001F, 0};
        // Red sits in the lowest byte here, where a plain 32-bit bitmap has blue; a reader that
        // ignores the masks therefore swaps the two.
        const std::uint32_t masks32[] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};
        const std::uint32_t* masks = bits == 16 ? masks16 : masks32;
        // These must be set before the header bytes are copied below. A 52-byte header is the
        // 40-byte one plus exactly these three masks; longer ones go on with alpha.
        if (shape.bitFields && shape.headerSize > sizeof(BITMAPINFOHEADER)) {
            header.bV5RedMask = masks[0];
            header.bV5GreenMask = masks[1];
            header.bV5BlueMask = masks[2];
        }
        const auto* fields = reinterpret_cast<const std::uint8_t*>(&header);
        bytes.insert(bytes.end(), fields, fields + shape.headerSize);
        // A 40-byte header has no room for masks, so they stand between it and the pixels: three
        // of them in 12 bytes, or four in 16 with the zero alpha mask.
        if (shape.bitFields && shape.headerSize == sizeof(BITMAPINFOHEADER)) {
            const auto* maskBytes = reinterpret_cast<const std::uint8_t*>(masks);
            bytes.insert(bytes.end(), maskBytes, maskBytes + (shape.alphaBitFields ? 16 : 12));
        }
        for (unsigned i = 0; i < entries; ++i) {
            const Rgb c = paletteColor(i);
            put(bytes, RGBQUAD{c.b, c.g, c.r, 0});
        }
    }

    const std::size_t pixelOffset = bytes.size();
    // The new bytes are zero, which the 1- and 4-bit cases rely on because they OR their pixels
    // in. Row padding and the fourth byte of 32-bit pixels stay 0 too.
    bytes.resize(pixelOffset + stride * shape.height);
    bitmap.pixels.resize(static_cast<std::size_t>(shape.width) * shape.height);
    for (int y = 0; y < shape.height; ++y) {
        // y counts from the top of the picture. With 5 bottom-up rows, y = 0 is stored as row 4,
        // the last in memory.
        const int stored = shape.rows == Rows::topDown ? y : shape.height - 1 - y;
        std::uint8_t* row = bytes.data() + pixelOffset + stride * stored;
        for (int x = 0; x < shape.width; ++x) {
            // Pixels of one square share bx and by and so one colour: with block 6, columns 6 to
            // 11 all have bx = 1.
            const unsigned bx = x / shape.block, by = y / shape.block;
            Rgb& expected = bitmap.pixels[static_cast<std::size_t>(y) * shape.width + x];
            if (bits <= 8) {
                // The remainder keeps the index inside a short table: bx = 2, by = 1 gives 6 + 5 +
                // 2 = 13, which is entry 1 of 3.
                const unsigned index = (bx * 3 + by * 5 + bx * by) % entries;
                expected = paletteColor(index);
                // Below 8 bits the leftmost pixel takes the highest bits of its byte. At 4 bits, x
                // = 3 is the low half of byte 1; at 1 bit, x = 9 is bit 6 of byte 1.
                if (bits == 8)
                    row[x] = static_cast<std::uint8_t>(index);
                else if (bits == 4)
                    row[x / 2] |= static_cast<std::uint8_t>(index << ((x % 2) ? 0 : 4));
                else
                    row[x / 8] |= static_cast<std::uint8_t>(index << (7 - x % 8));
            } else if (bits == 16) {
                const unsigned r = (bx * 7 + by * 3) % 32, b = (bx * 13 + by) % 32;
                if (shape.bitFields) {
                    // Green has 6 bits in the 5-6-5 layout, hence the range of 64 and the shift by
                    // only 2 when widened.
                    const unsigned g = (bx * 5 + by * 11) % 64;
                    const auto pixel = static_cast<std::uint16_t>(r << 11 | g << 5 | b);
                    std::memcpy(row + 2 * x, &pixel, 2);
                    // Widening by shifts leaves the low bits 0, so a full red of 31 is expected as
                    // 248 where GDI may draw 255. sameColour allows for that.
                    expected = {static_cast<std::uint8_t>(r << 3), static_cast<std::uint8_t>(g << 2),
                                static_cast<std::uint8_t>(b << 3)};
                } else {
                    const unsigned g = (bx * 5 + by * 11) % 32;
                    // 5-5-5 is what 16 bits mean without masks; the top bit stays 0.
                    const auto pixel = static_cast<std::uint16_t>(r << 10 | g << 5 | b);
                    std::memcpy(row + 2 * x, &pixel, 2);
                    expected = {static_cast<std::uint8_t>(r << 3), static_cast<std::uint8_t>(g << 3),
                                static_cast<std::uint8_t>(b << 3)};
                }
            } else {
                // The casts keep the low 8 bits, so values wrap instead of saturating: bx = 30, by
                // = 0 gives blue 200 - 210, stored as 246.
                expected = {static_cast<std::uint8_t>(bx * 37 + by * 11),
                            static_cast<std::uint8_t>(bx * 13 + by * 59 + 100),
                            static_cast<std::uint8_t>(200 - bx * 7 - by * 23)};
                std::uint8_t* p = row + (bits / 8) * x;
                if (bits == 32 && shape.bitFields) {
                    p[0] = expected.r, p[1] = expected.g, p[2] = expected.b;
                } else {
                    p[0] = expected.b, p[1] = expected.g, p[2] = expected.r;
                }
            }
        }
    }
    return bitmap;
}

std::vector<NamedShape> acceptedBitmaps(int width, int height)
{
    const auto shape = [&](unsigned bits) {
        BitmapShape s;
        s.bits = bits;
        s.width = width;
        s.height = height;
        return s;
    };
    // Takes the shape by value, so each change applies to a copy and every entry below differs
    // from the defaults only in what its lambda sets.
    const auto with = [](BitmapShape s, auto change) {
        change(s);
        return s;
    };
    return {
        {"1 bit, colours used 0", shape(1)},
        {"4 bits, colours used 0", shape(4)},
        {"8 bits, colours used 0", shape(8)},
        {"4 bits, short table", with(shape(4), [](auto& s) { s.colorsUsed = 3; })},
        {"8 bits, short table", with(shape(8), [](auto& s) { s.colorsUsed = 5; })},
        {"8 bits, full table listed", with(shape(8), [](auto& s) { s.colorsUsed = 256; })},
        {"8 bits, top-down", with(shape(8), [](auto& s) { s.rows = Rows::topDown; })},
        {"16 bits, 5-5-5", shape(16)},
        {"24 bits", shape(24)},
        {"24 bits, top-down", with(shape(24), [](auto& s) { s.rows = Rows::topDown; })},
        {"32 bits", shape(32)},
        {"8 bits, 12-byte core header", with(shape(8), [](auto& s) { s.core = true; })},
        {"24 bits, 12-byte core header", with(shape(24), [](auto& s) { s.core = true; })},
        {"16 bits, 52-byte header with masks", with(shape(16), [](auto& s) { s.headerSize = 52, s.bitFields = true; })},
        {"32 bits, 56-byte header with alpha masks",
         with(shape(32), [](auto& s) { s.headerSize = 56, s.bitFields = s.alphaBitFields = true; })},
        {"8 bits, 108-byte header", with(shape(8), [](auto& s) { s.headerSize = 108; })},
        {"24 bits, 108-byte header", with(shape(24), [](auto& s) { s.headerSize = 108; })},
        {"4 bits, 124-byte header", with(shape(4), [](auto& s) { s.headerSize = 124; })},
        {"32 bits, 124-byte header with masks",
         with(shape(32), [](auto& s) { s.headerSize = 124, s.bitFields = true; })},
        {"16 bits, bit fields, image size 0", with(shape(16), [](auto& s) { s.bitFields = true; })},
        {"16 bits, bit fields, image size right",
         with(shape(16), [](auto& s) { s.bitFields = true, s.sizeImage = kExactImageSize; })},
        {"16 bits, bit fields, image size too large",
         with(shape(16), [](auto& s) { s.bitFields = true, s.sizeImage = 0x7FFFFFF0; })},
        {"32 bits, bit fields, image size 0", with(shape(32), [](auto& s) { s.bitFields = true; })},
        {"32 bits, bit fields, image size too large",
         with(shape(32), [](auto& s) { s.bitFields = true, s.sizeImage = 0x7FFFFFF0; })},
        {"32 bits, alpha bit fields behind the header",
         with(shape(32), [](auto& s) { s.bitFields = s.alphaBitFields = true; })},
        {"24 bits, image size too large", with(shape(24), [](auto& s) { s.sizeImage = 0x7FFFFFF0; })},
    };
}

bool sameColour(const Rgb& drawn, const Rgb& own, unsigned bits)
{
    // A 5-bit component leaves 3 low bits open, a difference of up to 7. Other depths carry full
    // 8-bit colours and must match exactly.
    const int slack = bits == 16 ? 7 : 0;
    const auto within = [&](std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}) <= slack; };
    return within(drawn.r, own.r) && within(drawn.g, own.g) && within(drawn.b, own.b);
}

void PixelCheck::compare(const Rgb& drawn, const Rgb& own, unsigned bits, int x, int y)
{
    // The count rises only when the colours differ. The first mismatch makes it 1 and goes on to
    // write the text; later ones are counted and leave here.
    if (sameColour(drawn, own, bits) || ++wrong > 1)
        return;
    const auto text = [](const Rgb& c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    first = "first at column " + std::to_string(x) + ", row " + std::to_string(y) + ": " + text(drawn) + " for " +
            text(own);
}

// The blob refers to the vector's memory, so the vector must outlive it and must not be resized
// meanwhile.
CBlob blobOf(const std::vector<std::uint8_t>& bytes)
{
    CBlob blob;
    blob.attachBorrowed(bytes.data(), bytes.size());
    return blob;
}

Image decodePng(const CBlob& png, unsigned* paletteEntries)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.getData(), png.getSize()))
        return {};
    // Has to come before format is overwritten: until then it describes the file, afterwards the
    // requested output. The count is 0 for a PNG without a palette.
    if (paletteEntries)
        *paletteEntries = (image.format & PNG_FORMAT_FLAG_COLORMAP) ? image.colormap_entries : 0;
    image.format = PNG_FORMAT_RGB;
    Image result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    // A row stride of 0 means tightly packed rows, which fits the three-byte Rgb. With no
    // background given, transparent pixels are blended onto the buffer, which is black after the
    // resize.
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return result;
}

namespace {
struct JpegError : std::runtime_error
{
    JpegError() : std::runtime_error("jpeg") {}
};
// libjpeg requires that error_exit does not return, and its default handler ends the process.
// Throwing takes control back to decodeJpeg.
void throwOnJpegError(j_common_ptr)
{
    throw JpegError();
}
} // namespace

Image decodeJpeg(const CBlob& jpeg, unsigned* firstLuminanceQuantum)
{
    // Zeroed and declared outside the try block, so that the destroy call at the end can run
    // whichever step failed.
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    // Must follow jpeg_std_error, which fills in all handlers and would put the default back.
    errors.error_exit = throwOnJpegError;
    Image result;
    try {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.getData(), static_cast<unsigned long>(jpeg.getSize()));
        jpeg_read_header(&info, TRUE);
        // The tables are available once the header has been read. Slot 0 may be empty, which is
        // reported as 0.
        if (firstLuminanceQuantum)
            *firstLuminanceQuantum = info.quant_tbl_ptrs[0] ? info.quant_tbl_ptrs[0]->quantval[0] : 0;
        // Reading the header sets a default output colour space, so the choice belongs after it
        // and before decompression starts.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        result.width = static_cast<int>(info.output_width);
        result.height = static_cast<int>(info.output_height);
        result.pixels.resize(static_cast<std::size_t>(result.width) * result.height);
        while (info.output_scanline < info.output_height) {
            // Each call advances output_scanline, which both picks the next row and ends the loop.
            JSAMPROW row = reinterpret_cast<JSAMPROW>(&result.pixels[std::size_t{info.output_scanline} * result.width]);
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    } catch (const JpegError&) {
        // Drops rows decoded before the error, so a caller never gets half a picture.
        result = {};
    }
    jpeg_destroy_decompress(&info);
    return result;
}

namespace {

// A white 32-bit top-down DIB section and a DC to draw into it.
struct Canvas
{
    // Members are destroyed in reverse order, the bitmap before its DC. The functions below
    // declare their selection guard after the canvas, so it ends before either.
    UniqueDC dc{CreateCompatibleDC(nullptr)};
    UniqueBitmap section;
    std::uint8_t* bits = nullptr;
    int width, height;

    Canvas(int w, int h) : width(w), height(h)
    {
        // The negative height puts the top row first, and 32-bit pixels need no row padding, so
        // pixel i starts at byte 4 * i.
        BITMAPINFOHEADER header{sizeof header, w, -h, 1, 32, BI_RGB};
        void* pixels = nullptr;
        section.reset(
            CreateDIBSection(dc.get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &pixels, nullptr, 0));
        bits = static_cast<std::uint8_t*>(pixels);
        // The pointer stays null when the section could not be created.
        if (bits)
            std::memset(bits, 0xFF, static_cast<std::size_t>(w) * h * 4);
    }
    Image image() const
    {
        // GDI may batch drawing calls; without the flush the memory could be read before they are
        // carried out.
        GdiFlush();
        Image result{width, height, {}};
        // Each pixel is stored as blue, green, red and an unused byte, so red is read from offset
        // 2.
        for (int i = 0; i < width * height; ++i)
            result.pixels.push_back({bits[4 * i + 2], bits[4 * i + 1], bits[4 * i]});
        return result;
    }
};

} // namespace

Image decodeDib(const CBlob& dib)
{
    DibLayout layout;
    // checkDib also fills in the layout used below. Bitmaps with a core header give an empty image
    // here, like those that fail the check.
    if (checkDib(dib.getData(), dib.getSize(), layout) != WinError::ok || layout.core)
        return {};
    Canvas canvas(layout.width, static_cast<int>(layout.rows));
    // image() reads through this pointer, so a canvas without memory must not get that far.
    if (!canvas.bits)
        return {};
    const SelectObjectGuard selected(canvas.dc.get(), canvas.section.get());
    SetDIBitsToDevice(canvas.dc.get(), 0, 0, layout.width, layout.rows, 0, 0, 0, layout.rows,
                      dib.getData() + layout.pixelOffset, reinterpret_cast<const BITMAPINFO*>(dib.getData()),
                      DIB_RGB_COLORS);
    return canvas.image();
}

Image playMetafile(const CBlob& emf, int width, int height)
{
    const UniqueEnhMetaFile metafile(SetEnhMetaFileBits(static_cast<UINT>(emf.getSize()), emf.getData()));
    if (!metafile)
        return {};
    Canvas canvas(width, height);
    const SelectObjectGuard selected(canvas.dc.get(), canvas.section.get());
    const RECT frame{0, 0, width, height};
    // GDI scales the metafile's frame to this rectangle, so the result has the requested size
    // whatever size was recorded.
    if (!PlayEnhMetaFile(canvas.dc.get(), metafile.get(), &frame))
        return {};
    return canvas.image();
}

Image playWinMetafile(const std::vector<std::uint8_t>& wmf, int width, int height)
{
    const UniqueMetaFile metafile(SetMetaFileBitsEx(static_cast<UINT>(wmf.size()), wmf.data()));
    if (!metafile)
        return {};
    Canvas canvas(width, height);
    const SelectObjectGuard selected(canvas.dc.get(), canvas.section.get());
    // Unlike the enhanced kind, this call takes no target rectangle. Nothing here sets a mapping,
    // so recorded coordinates land on canvas pixels one to one unless the metafile sets its own.
    if (!PlayMetaFile(canvas.dc.get(), metafile.get()))
        return {};
    return canvas.image();
}

// The blob borrows the guarded copy, so this block must outlive it.
CBlob GuardedBlock::blob() const
{
    CBlob blob;
    blob.attachBorrowed(data(), size());
    return blob;
}

} // namespace qpe::test
