#pragma once
// Bitmaps with a known picture for the picture tests, readers of what the converter makes, and blocks that end at a
// page that cannot be read.

#include "picture/blob.h"

#include <cstdint>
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
    bool core = false;            // a 12-byte core header
    std::uint32_t colorsUsed = 0; // palette entries listed in the header (0 = all)
    bool bitFields = false;       // 16 bits as 5-6-5, 32 bits with red and blue exchanged, both through masks
    int block = 1;                // the picture is made of block × block squares of one colour
};

// A packed bitmap and the colour of each of its pixels, row by row from the top.
struct TestBitmap
{
    BitmapShape shape;
    std::vector<std::uint8_t> bytes;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * shape.width + x]; }
};

TestBitmap makeBitmap(const BitmapShape& shape);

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

// Bytes copied so that they end where an inaccessible page begins: a read past the end faults.
class GuardedBlock
{
public:
    explicit GuardedBlock(const std::vector<std::uint8_t>& bytes);
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;
    ~GuardedBlock();
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    CBlob blob() const;

private:
    std::uint8_t* base_ = nullptr;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace qpe::test
