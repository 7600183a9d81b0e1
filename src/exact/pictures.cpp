// Pictures: a picture-frame shape whose "pib" property holds the picture as a Windows metafile. The page model hands
// the picture over as a bitmap; the columns that lie outside the page's text area are cut away, and the rest is
// drawn into a memory metafile at screen resolution and written as hex.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"
#include "foundation/owners.h"
#include "foundation/syscalls.h"
#include "picture/cropper.h"
#include "picture/layout/dib.h"

#include <wrl/client.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr float kTwipsPerInch = 1440.0f;
constexpr float kInchesPerMeter = 39.37f;
constexpr std::uint16_t kFullScale = 100;
// The metafile version that "\wmetafile" names: the mapping mode MM_ANISOTROPIC.
constexpr int kMetafileMappingMode = 6;
// A double or triple border line of a picture is drawn at least this wide.
constexpr Twips kThinnestDoubleLine = 40;
constexpr Twips kThinnestTripleLine = 80;
// Crop amounts of the natural size become the units of the shape's crop properties.
constexpr float kCropUnitsPerTwip = 21.414f;

// Types 0 and 1, like 7, hold nothing to load.
bool holdsNoPicture(std::uint32_t type)
{
    return type == QPE_PICTURE_NONE || type == 0 || type == 1;
}

// A single-precision length truncated toward zero, kept inside 32 bits.
Twips truncTwips(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<Twips>(value);
}

// Dots per inch of a resolution in pixels per metre, or 0 when the header gives none.
float dotsPerInch(LONG pixelsPerMeter)
{
    return pixelsPerMeter > 0 ? std::ceil(static_cast<float>(pixelsPerMeter) / kInchesPerMeter) : 0.0f;
}

// A checked view of the bitmap in a locked block. A bitmap that the check refuses (an empty block, an unknown header
// size, depth or compression, a colour table larger than the depth can address, or a part outside the block) fails
// with badArgument.
DibLayout checkedLayout(const void* data, std::size_t size)
{
    DibLayout layout;
    if (checkDib(data, size, layout) != WinError::ok)
        fail(Status::badArgument);
    return layout;
}

// A bitmap whose copy for GDI does not check is as bad an argument as one that does not check itself.
void prepareForGdi(GdiDib& normal, const void* data, const DibLayout& layout, DibRowOrder order)
{
    if (normal.prepare(data, layout, order) != WinError::ok)
        fail(Status::badArgument);
}

// A movable block holding the bytes, as the picture record keeps them.
UniqueGlobal movableCopy(const std::vector<std::uint8_t>& bytes)
{
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size()));
    if (!block)
        fail(Status::outOfMemory);
    const GlobalLock<std::uint8_t> target(block.get());
    if (!target)
        fail(Status::outOfMemory);
    std::memcpy(target.get(), bytes.data(), bytes.size());
    return block;
}

} // namespace

Status RTFPageFormatter::writePictureObject(IPageObject* object, Twips xOffset, bool lastChild)
{
    return guardedNoMemoryFails([&] {
        required(object);
        ComPtr<IPagePicture> picture;
        checkHr(object->QueryInterface(IID_PPV_ARGS(&picture)));
        std::uint32_t type = QPE_PICTURE_NONE;
        if (FAILED(picture->getPictureType(&type)))
            type = QPE_PICTURE_NONE;
        check(preparePicture(object, picture.Get(), xOffset));
        if (currentPicture.outsideText)
            return;

        check(openObjectShape(object, xOffset));
        // Only the last picture of an area stands in front of the text, and never a metafile.
        check(writeShapeType(ShapeKind::PictureFrame, !(lastChild && type != QPE_PICTURE_EMF)));
        check(writeLockAspectRatio(false));
        check(writePreferRelativeResize(false));

        ComPtr<IPageFormat> format;
        checkHr(object->getFormat(&format));
        if (format) {
            // The frame's outline is the border's first side; its answers are not trusted, and what is not
            // answered stays at its default.
            COLORREF fill = kWhite;
            ComPtr<IPageBorder> border;
            if (FAILED(format->getBorder(&border)) || !border) {
                check(writeLineOn(false));
            } else {
                COLORREF answered = kWhite;
                if (SUCCEEDED(border->getFillColor(&answered)))
                    fill = answered;
                COLORREF color = 0;
                Twips width = 0;
                std::uint32_t style = 0;
                ComPtr<IPageLine> side;
                if (SUCCEEDED(border->getSide(QPE_SIDE_TOP, &side)) && side) {
                    if (FAILED(side->getColor(&color)))
                        color = 0;
                    if (FAILED(side->getStyle(&style)))
                        style = 0;
                    if (FAILED(side->getWidth(&width)))
                        width = 0;
                }
                side.Reset();
                border.Reset();
                if (strokesOf(style) == QPE_LINE_DOUBLE)
                    width = std::max(width, kThinnestDoubleLine);
                else if (strokesOf(style) == QPE_LINE_TRIPLE)
                    width = std::max(width, kThinnestTripleLine);
                check(writeLineOn(true));
                check(writeLineColor(color));
                check(writeLineStyle(style));
                check(writeLineWidth(width));
            }
            // A picture that casts a shadow is filled, so that the shadow does not show through it.
            if (untrustedShadowOf(*format.Get()).on) {
                check(writeFilled(true));
                if (fill == kWhite)
                    check(writeFillColor(kWhite));
            }
            check(writeShapeShadow(format.Get()));
        }

        if (!holdsNoPicture(type) && currentPicture.data) {
            check(writeString("{\\sp{\\sn pib}{\\sv {"));
            check(writePicture(picture.Get()));
            check(writeString("}}}"));
        }
        check(endShape());
    });
}

// The picture's place on its horizontal page, its natural size and the part of it that lies in the text area.
Status RTFPageFormatter::preparePicture(IPageObject* object, IPagePicture* picture, Twips xOffset)
{
    return guardedNoMemoryFails([&] {
        required(object);
        required(picture);
        std::uint32_t type = 0;
        checkHr(picture->getPictureType(&type));

        currentPicture = CurrentPicture{};
        Twips x = 0, y = 0, width = 0, height = 0;
        if (FAILED(object->getPosition(&x, &y)))
            x = y = 0;
        if (FAILED(object->getSize(&width, &height)))
            width = height = 0;
        currentPicture.x = clampTwips(static_cast<std::int64_t>(x) - xOffset);
        currentPicture.y = y;
        currentPicture.width = width;
        currentPicture.height = height;
        if (holdsNoPicture(type))
            return;

        check(loadPictureData(picture));
        if (!currentPicture.data)
            return;
        PictureBitmapSize bitmap;
        check(measurePicture(picture, &bitmap));
        check(cutPictureToTextArea(bitmap));
    });
}

// The natural size: as the picture gives it, or for a bitmap from its pixels and resolution. A bitmap is kept in the
// form that GDI and the crop read alike, whatever header it came with; `bitmap` is its size in pixels (0 otherwise).
Status RTFPageFormatter::measurePicture(IPagePicture* picture, PictureBitmapSize* bitmap)
{
    return guardedNoMemoryFails([&] {
        if (FAILED(picture->getNaturalSize(&currentPicture.naturalWidth, &currentPicture.naturalHeight)))
            currentPicture.naturalWidth = currentPicture.naturalHeight = 0;
        if (currentPicture.kind != QPE_PICTURE_DIB)
            return;
        GdiDib normal;
        {
            const GlobalLock<std::uint8_t> dib(currentPicture.data.get());
            if (!dib)
                fail(Status::outOfMemory);
            prepareForGdi(normal, dib.get(), checkedLayout(dib.get(), dib.size()), DibRowOrder::asStored);
        }
        if (!normal.copy().empty())
            currentPicture.data = movableCopy(normal.copy());
        const GlobalLock<std::uint8_t> dib(currentPicture.data.get());
        if (!dib)
            fail(Status::outOfMemory);
        const DibLayout layout = checkedLayout(dib.get(), dib.size());
        std::memcpy(&currentPicture.dibHeader, dib.get(), sizeof currentPicture.dibHeader);
        bitmap->columns = layout.width;
        bitmap->rows = layout.rows;

        float dpiX = dotsPerInch(currentPicture.dibHeader.biXPelsPerMeter);
        float dpiY = dotsPerInch(currentPicture.dibHeader.biYPelsPerMeter);
        if (dpiX <= 0) {
            const WindowDC screen;
            dpiX = screen ? static_cast<float>(GetDeviceCaps(screen.get(), LOGPIXELSX)) : 96.0f;
            dpiY = screen ? static_cast<float>(GetDeviceCaps(screen.get(), LOGPIXELSY)) : 96.0f;
        } else if (dpiY <= 0) {
            dpiY = dpiX; // a header with only a horizontal resolution has square pixels
        }
        currentPicture.naturalWidth = truncTwips(static_cast<float>(layout.width) * kTwipsPerInch / dpiX);
        currentPicture.naturalHeight = truncTwips(static_cast<float>(layout.rows) * kTwipsPerInch / dpiY);
    });
}

// Cuts the picture to the text area of its horizontal page: the frame is narrowed, the natural size's crop amounts
// are set and a bitmap loses the columns that lie outside. A picture with nothing inside is not drawn.
Status RTFPageFormatter::cutPictureToTextArea(const PictureBitmapSize& bitmap)
{
    return guardedNoMemoryFails([&] {
        const std::int64_t leftEdge = pageSetup.leftMargin;
        const std::int64_t rightEdge = static_cast<std::int64_t>(pageSetup.width) - pageSetup.rightMargin;
        const std::int64_t left = currentPicture.x,
                           right = static_cast<std::int64_t>(currentPicture.x) + currentPicture.width;
        if (left >= leftEdge && right <= rightEdge)
            return;
        if (currentPicture.width <= 0) {
            currentPicture.outsideText = true;
            return;
        }
        const float frameWidth = static_cast<float>(currentPicture.width);
        const float leftFraction = left < leftEdge ? static_cast<float>(leftEdge - left) / frameWidth : 0.0f;
        const float rightFraction = right > rightEdge ? static_cast<float>(right - rightEdge) / frameWidth : 0.0f;
        if (leftFraction + rightFraction >= 1.0f) {
            currentPicture.outsideText = true;
            return;
        }
        currentPicture.cropLeft = truncTwips(static_cast<float>(currentPicture.naturalWidth) * leftFraction);
        currentPicture.cropRight = truncTwips(static_cast<float>(currentPicture.naturalWidth) * rightFraction);
        const Twips cutLeft = truncTwips(frameWidth * leftFraction);
        const Twips cutRight = truncTwips(frameWidth * rightFraction);
        // Rounded in single precision, a cut can take the frame past the ends of the range of a length.
        currentPicture.width = clampTwips(std::int64_t{currentPicture.width} - cutLeft - cutRight);
        currentPicture.x = clampTwips(std::int64_t{currentPicture.x} + cutLeft);

        if (currentPicture.kind != QPE_PICTURE_DIB)
            return;
        // The columns cut away on the right are counted whole, as on the left; every column lies in the bitmap.
        const float columns = static_cast<float>(bitmap.columns);
        const std::int64_t lastInBitmap = bitmap.columns - 1;
        const std::int64_t firstColumn =
            leftFraction > 0 ? std::clamp<std::int64_t>(truncTwips(columns * leftFraction), 0, lastInBitmap) : 0;
        const std::int64_t lastColumn =
            rightFraction > 0 ? std::clamp<std::int64_t>(
                                    bitmap.columns - std::int64_t{truncTwips(rightFraction * columns)}, 0, lastInBitmap)
                              : lastInBitmap;
        const GlobalLock<std::uint8_t> dib(currentPicture.data.get());
        if (!dib)
            fail(Status::outOfMemory);
        CDibCropper cropper;
        cropper.setDib(dib.get(), dib.size());
        // Without a cut copy the whole bitmap is drawn in the narrowed frame.
        HGLOBAL cut = nullptr;
        if (cropper.cropToGlobal(static_cast<std::uint64_t>(firstColumn), static_cast<std::uint64_t>(lastColumn), 0,
                                 bitmap.rows - 1, &cut) == WinError::ok)
            currentPicture.croppedDib.reset(cut);
    });
}

Status RTFPageFormatter::loadPictureData(IPagePicture* picture)
{
    return guardedNoMemoryFails([&] {
        required(picture);
        if (currentPicture.data)
            releasePictureData();
        // Whatever the picture holds, it is asked for as a bitmap.
        currentPicture.kind = QPE_PICTURE_DIB;

        UniqueSafeArray array;
        checkHr(picture->getData(QPE_PICTURE_DIB, array.put()));
        // A picture without bytes, or with an empty array of them, keeps an empty record: its frame is drawn
        // without a picture in it.
        if (!array) {
            currentPicture.kind = QPE_PICTURE_NONE;
            return;
        }
        void* bytes = nullptr;
        checkHr(SafeArrayAccessData(array.get(), &bytes));
        struct Unaccess
        {
            SAFEARRAY* array;
            ~Unaccess() { SafeArrayUnaccessData(array); }
        } unaccess{array.get()};
        const UINT elementSize = SafeArrayGetElemsize(array.get());
        LONG lower = 0, upper = 0;
        checkHr(SafeArrayGetLBound(array.get(), 1, &lower));
        checkHr(SafeArrayGetUBound(array.get(), 1, &upper));
        const std::int64_t count = static_cast<std::int64_t>(upper) - lower + 1;
        if (count <= 0 || elementSize == 0) {
            currentPicture.kind = QPE_PICTURE_NONE;
            return;
        }
        const auto size = static_cast<SIZE_T>(count) * elementSize;

        UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
        if (!block)
            fail(Status::outOfMemory);
        {
            const GlobalLock<std::uint8_t> target(block.get());
            if (!target)
                fail(Status::outOfMemory);
            std::memcpy(target.get(), bytes, size);
        }
        currentPicture.data = std::move(block);
    });
}

Status RTFPageFormatter::writePicture(IPagePicture* picture)
{
    return guardedNoMemoryFails([&] {
        required(picture);
        required(currentPicture.data.get());
        check(writeDibAsMetafile(picture, currentPicture.croppedDib ? currentPicture.croppedDib.get()
                                                                    : currentPicture.data.get()));
    });
}

// The bitmap is drawn at the picture's natural size in screen pixels; the picture group states that size in twips.
Status RTFPageFormatter::writeDibAsMetafile(IPagePicture* picture, HGLOBAL dib)
{
    return guardedNoMemoryFails([&] {
        required(picture);
        Twips width = 0, height = 0;
        checkHr(picture->getNaturalSize(&width, &height));

        MetafileRecording recording(percall::CreateMetaFileAW(nullptr));
        checkWin(recording.get());
        if (dib) {
            const GlobalLock<std::uint8_t> locked(dib);
            checkWin(locked.get());
            const DibLayout given = checkedLayout(locked.get(), locked.size());

            int targetWidth = 0, targetHeight = 0;
            {
                const WindowDC screen;
                checkWin(screen.get());
                targetWidth =
                    static_cast<int>(static_cast<double>(width) * GetDeviceCaps(screen.get(), LOGPIXELSX) / 1440.0);
                targetHeight =
                    static_cast<int>(static_cast<double>(height) * GetDeviceCaps(screen.get(), LOGPIXELSY) / 1440.0);
            }

            // The recorder copies the header's colour table and image size as they say, so it is handed a bitmap
            // whose header says what the block holds, with its rows bottom-up, as every reader draws them upright.
            GdiDib normal;
            prepareForGdi(normal, locked.get(), given, DibRowOrder::bottomUp);
            const std::uint8_t* bitmap = normal.data();
            const DibLayout& layout = normal.layout();
            const int drawn = platform.stretchDIBits(
                recording.get(), 0, 0, targetWidth, targetHeight, 0, 0, layout.width, static_cast<int>(layout.rows),
                bitmap + layout.pixelOffset, reinterpret_cast<const BITMAPINFO*>(bitmap), DIB_RGB_COLORS, SRCCOPY);
            checkWin(drawn != 0 && drawn != static_cast<int>(GDI_ERROR));
        }

        const UniqueMetaFile metafile(recording.finish());
        checkWin(metafile.get());
        const UINT size = checkWin(GetMetaFileBitsEx(metafile.get(), 0, nullptr));
        const UniqueGlobal bits(checkWin(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size)));
        {
            const GlobalLock<std::uint8_t> target(bits.get());
            checkWin(target.get());
            checkWin(GetMetaFileBitsEx(metafile.get(), size, target.get()));
        }
        check(writePictGroup(width, height, bits.get(), kFullScale, kFullScale, /*enhancedMetafile=*/false));
    });
}

Status RTFPageFormatter::writePictGroup(Twips width, Twips height, HGLOBAL block, std::uint16_t scaleX,
                                        std::uint16_t scaleY, bool enhancedMetafile)
{
    return guardedNoMemoryFails([&] {
        if (enhancedMetafile)
            check(writeString("\\pict\\emfblip"));
        else
            check(writeWords(*this, "\\pict\\wmetafile", kMetafileMappingMode));
        check(writeWords(*this, "\\picw", width));
        check(writeWords(*this, "\\pich", height));
        check(writeWords(*this, "\\picwgoal", width));
        check(writeWords(*this, "\\pichgoal", height));
        check(writeWords(*this, "\\picscalex", scaleX));
        check(writeWords(*this, "\\picscaley", scaleY));
        check(writeString(" "));
        const GlobalLock<std::uint8_t> bytes(required(block));
        checkWin(bytes.get());
        check(writeHexBytes(bytes.get(), static_cast<std::uint32_t>(bytes.size())));
    });
}

Status RTFPageFormatter::writeShapeCrop()
{
    return guardedNoMemoryFails([&] {
        const std::pair<const char*, Twips> amounts[] = {
            {"cropFromLeft", currentPicture.cropLeft},
            {"cropFromRight", currentPicture.cropRight},
            {"cropFromTop", currentPicture.cropTop},
            {"cropFromBottom", currentPicture.cropBottom},
        };
        for (const auto& [name, amount] : amounts) {
            if (amount != 0)
                check(writeShapeProperty(
                    *this, name,
                    static_cast<std::uint32_t>(truncTwips(static_cast<float>(amount) * kCropUnitsPerTwip))));
        }
    });
}

Status RTFPageFormatter::writePictCrop()
{
    return writeWords(*this, "\\piccropt", currentPicture.cropTop, "\\piccropb", currentPicture.cropBottom,
                      "\\piccropl", currentPicture.cropLeft, "\\piccropr", currentPicture.cropRight, " ");
}

} // namespace qpe
