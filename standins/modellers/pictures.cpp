// Picture bytes: handed on as the page gives them, or rendered into a packed DIB when a JPEG or a metafile is asked
// for as a bitmap.

#include "objects.h"

#include "foundation/owners.h"
#include "picture/layout/metafile_records.h"

#include <gdiplus.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace qpe::modellers {
namespace {

using Microsoft::WRL::ComPtr;

// A rendered bitmap is at most this many pixels each way.
constexpr int32_t kMaxRenderSide = 8192;
// Metafiles are rendered at screen resolution, 96 dots per inch.
constexpr int32_t kTwipsPerPixel = 15;
// The key that opens a placeable Windows metafile, and that header's size.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;

[[noreturn]] void cannotRender()
{
    throw Failure{HRESULT_FROM_WIN32(ERROR_INVALID_DATA)};
}

size_t rowBytes(int32_t width)
{
    return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
}

// A packed 24-bit bottom-up DIB with room for its pixels.
std::vector<uint8_t> newDib(int32_t width, int32_t height)
{
    const size_t imageSize = rowBytes(width) * static_cast<size_t>(height);
    std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + imageSize);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(imageSize);
    std::memcpy(dib.data(), &header, sizeof header);
    return dib;
}

// A session of the caller's, or one for this rendering alone.
class GdiplusUse
{
public:
    explicit GdiplusUse(RenderSession* shared)
    {
        if (!shared) {
            own_.emplace();
            shared = &*own_;
        }
        shared->start();
    }

private:
    std::optional<RenderSession> own_;
};

class GdiplusBitmap
{
public:
    explicit GdiplusBitmap(IStream* stream)
    {
        if (Gdiplus::DllExports::GdipCreateBitmapFromStream(stream, &bitmap_) != Gdiplus::Ok)
            cannotRender();
    }
    GdiplusBitmap(const GdiplusBitmap&) = delete;
    GdiplusBitmap& operator=(const GdiplusBitmap&) = delete;
    ~GdiplusBitmap() { Gdiplus::DllExports::GdipDisposeImage(bitmap_); }
    Gdiplus::GpBitmap* get() const { return bitmap_; }

private:
    Gdiplus::GpBitmap* bitmap_ = nullptr;
};

std::vector<uint8_t> decodeJpeg(const std::vector<uint8_t>& jpeg, RenderSession* session)
{
    const GdiplusUse gdiplus(session);
    // The stream comes with its one reference, which the owner takes over; MinGW's ComPtr::Attach would add another
    // and leave the stream, with its copy of the picture, behind.
    ComPtr<IStream> stream;
    *stream.GetAddressOf() = SHCreateMemStream(jpeg.data(), static_cast<UINT>(jpeg.size()));
    if (!stream)
        throw std::bad_alloc();
    GdiplusBitmap bitmap(stream.Get());
    UINT width = 0, height = 0;
    auto* image = reinterpret_cast<Gdiplus::GpImage*>(bitmap.get());
    Gdiplus::DllExports::GdipGetImageWidth(image, &width);
    Gdiplus::DllExports::GdipGetImageHeight(image, &height);
    if (width == 0 || height == 0 || width > kMaxRenderSide || height > kMaxRenderSide)
        cannotRender();

    Gdiplus::GpRect rect(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData pixels{};
    if (Gdiplus::DllExports::GdipBitmapLockBits(bitmap.get(), &rect, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB,
                                                &pixels) != Gdiplus::Ok)
        cannotRender();
    std::vector<uint8_t> dib = newDib(static_cast<int32_t>(width), static_cast<int32_t>(height));
    const size_t row = rowBytes(static_cast<int32_t>(width));
    uint8_t* target = dib.data() + sizeof(BITMAPINFOHEADER);
    const auto* source = static_cast<const uint8_t*>(pixels.Scan0);
    for (UINT y = 0; y < height; ++y)
        std::memcpy(target + (height - 1 - y) * row, source + static_cast<ptrdiff_t>(y) * pixels.Stride,
                    size_t{width} * 3);
    Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap.get(), &pixels);
    return dib;
}

// GDI plays a metafile's records as their fields say; only a metafile whose every record checks out is played.
UniqueEnhMetaFile enhancedMetafile(const Picture& picture)
{
    const std::vector<uint8_t>& bytes = picture.data;
    if (picture.type == QPE_PICTURE_EMF)
        return UniqueEnhMetaFile(checkEnhancedMetafile(bytes.data(), bytes.size()) == WinError::ok
                                     ? SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data())
                                     : nullptr);

    size_t skip = 0;
    uint32_t key = 0;
    if (bytes.size() >= kPlaceableHeaderSize) {
        std::memcpy(&key, bytes.data(), sizeof key);
        if (key == kPlaceableKey)
            skip = kPlaceableHeaderSize;
    }
    // Twips to hundredths of a millimetre.
    METAFILEPICT frame{MM_ANISOTROPIC, MulDiv(picture.naturalWidth, 2540, 1440),
                       MulDiv(picture.naturalHeight, 2540, 1440), nullptr};
    if (checkWindowsMetafile(bytes.data() + skip, bytes.size() - skip) != WinError::ok)
        return UniqueEnhMetaFile();
    return UniqueEnhMetaFile(
        SetWinMetaFileBits(static_cast<UINT>(bytes.size() - skip), bytes.data() + skip, nullptr, &frame));
}

std::vector<uint8_t> renderMetafile(const Picture& picture)
{
    const UniqueEnhMetaFile metafile = enhancedMetafile(picture);
    if (!metafile)
        cannotRender();
    const auto side = [](int32_t twips) { return std::clamp(twips / kTwipsPerPixel, 1, kMaxRenderSide); };
    const int32_t width = side(picture.naturalWidth), height = side(picture.naturalHeight);

    std::vector<uint8_t> dib = newDib(width, height);
    const WindowDC screen;
    UniqueDC dc(CreateCompatibleDC(screen.get()));
    if (!dc)
        cannotRender();
    void* bits = nullptr;
    UniqueBitmap bitmap(
        CreateDIBSection(dc.get(), reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits)
        cannotRender();
    {
        const SelectObjectGuard select(dc.get(), bitmap.get());
        const RECT area{0, 0, width, height};
        PatBlt(dc.get(), 0, 0, width, height, WHITENESS);
        if (!PlayEnhMetaFile(dc.get(), metafile.get(), &area))
            cannotRender();
        GdiFlush();
    }
    std::memcpy(dib.data() + sizeof(BITMAPINFOHEADER), bits, dib.size() - sizeof(BITMAPINFOHEADER));
    return dib;
}

} // namespace

RenderSession::~RenderSession()
{
    if (started_)
        Gdiplus::GdiplusShutdown(token_);
}

void RenderSession::start()
{
    const std::lock_guard lock(lock_);
    if (started_)
        return;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok)
        cannotRender();
    started_ = true;
}

const std::vector<uint8_t>* pictureData(const Page& page, const Picture& picture, uint32_t format)
{
    const bool nothing = picture.type == QPE_PICTURE_NONE || picture.type == 0 || picture.type == 1;
    if (nothing || picture.data.empty())
        return nullptr;
    if (format == picture.type)
        return &picture.data;
    const bool renderable =
        picture.type == QPE_PICTURE_JPEG || picture.type == QPE_PICTURE_EMF || picture.type == QPE_PICTURE_WMF;
    if (format != QPE_PICTURE_DIB || !renderable)
        throw Failure{HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)};

    const std::lock_guard lock(page.renderLock);
    if (const auto found = page.rendered.find(&picture); found != page.rendered.end())
        return &found->second;
    std::vector<uint8_t> dib =
        picture.type == QPE_PICTURE_JPEG ? decodeJpeg(picture.data, page.renderSession.get()) : renderMetafile(picture);
    return &page.rendered.emplace(&picture, std::move(dib)).first->second;
}

} // namespace qpe::modellers
