#pragma once
// Bitmaps with a known picture for the picture tests, readers of what the converter makes, and blocks that end at a
// page that cannot be read.

#include "guarded_memory.h"
#include "picture/blob.h"

#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>

namespace qpe::test {

struct Rgb
{
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

enum class Rows
{
    bottomUp,
    topDown,
};

struct BitmapShape
{
    unsigned bits = 24;
    int width = 7;
    int height = 5;
    Rows rows = Rows::bottomUp;
    bool core = false;             // a 12-byte core header
    std::uint32_t colorsUsed = 0;  // palette entries listed in the header (0 = all)
    bool bitFields = false;        // 16 bits as 5-6-5, 32 bits with red and blue exchanged, both through masks
    int block = 1;                 // the picture is made of block × block squares of one colour
    std::uint32_t headerSize = 40; // 40, or a later info header (52, 56, 108, 124) that holds the masks itself
    bool alphaBitFields = false;   // bit fields given as BI_ALPHABITFIELDS, with an alpha mask of 0
    std::uint32_t sizeImage = 0;   // the header's image size; kExactImageSize for the pixel bytes
};

// BitmapShape::sizeImage for an image size equal to the bytes of the pixel rows.
constexpr std::uint32_t kExactImageSize = 0xFFFFFFFF;

// A packed bitmap and the colour of each of its pixels, row by row from the top.
struct TestBitmap
{
    BitmapShape shape;
    std::vector<std::uint8_t> bytes;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * shape.width + x]; }
};

TestBitmap makeBitmap(const BitmapShape& shape);

// Bitmaps that the layout check accepts, one of each kind that GDI reads differently: every depth, a full and a short
// colour table, every header size, bit fields with an image size of 0, right and too large, both row orders.
struct NamedShape
{
    const char* name;
    BitmapShape shape;
};
std::vector<NamedShape> acceptedBitmaps(int width, int height);

// Whether a drawn colour is the bitmap's own. 16-bit components have 5 or 6 bits, which GDIs widen to 8 in their own
// ways: the bits below those may differ.
bool sameColour(const Rgb& drawn, const Rgb& own, unsigned bits);

// Counts the pixels drawn in other colours than their own, and describes the first.
struct PixelCheck
{
    int wrong = 0;
    std::string first;
    void compare(const Rgb& drawn, const Rgb& own, unsigned bits, int x, int y);
};

// The packed bitmap as a borrowed blob.
CBlob blobOf(const std::vector<std::uint8_t>& bytes);

// Decoded pictures, row by row from the top.
struct Image
{
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Empty images when the bytes do not decode.
Image decodePng(const CBlob& png, unsigned* paletteEntries = nullptr);
Image decodeJpeg(const CBlob& jpeg, unsigned* firstLuminanceQuantum = nullptr);
// Any packed bitmap, through GDI.
Image decodeDib(const CBlob& dib);
// Plays an enhanced metafile into width × height pixels.
Image playMetafile(const CBlob& emf, int width, int height);
// Plays a Windows metafile recorded in device pixels into a white canvas of width × height pixels.
Image playWinMetafile(const std::vector<std::uint8_t>& wmf, int width, int height);

// Bytes copied so that they end where an inaccessible page begins, and a blob that borrows them.
class GuardedBlock : public GuardedCopy
{
public:
    explicit GuardedBlock(const std::vector<std::uint8_t>& bytes) : GuardedCopy(bytes.data(), bytes.size()) {}
    CBlob blob() const;
};

} // namespace qpe::test
