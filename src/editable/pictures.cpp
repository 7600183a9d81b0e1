// Pictures of line elements: fetched, converted, scaled to their size in the report, bordered and linked.

#include "editable/pictures.h"

#include "editable/exporter.h"
#include "foundation/files.h"
#include "foundation/printf.h"
#include "foundation/tempfile.h"
#include "picture/layout/dib.h"

#include <qpe/ids.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

// A folder name for dumps must be shorter than this. The path buffers hold MAX_PATH * 2 = 520
// characters, so the file name still fits behind the longest folder.
constexpr std::size_t kDumpFolderChars = 260;
// Twips of a pixel at 96 pixels per inch.
constexpr double kTwipsPerPixel = 15.0;
// The largest side of a drawn metafile: 8,192 pixels square is 192 MB of 24-bit pixels.
constexpr std::uint32_t kMostRenderedPixels = 8192;
// An inch has 1440 twips and 25.4 millimetres: 1440 / 25.4 = 56.6929.
constexpr double kTwipsPerMillimetre = 56.6929;
constexpr double kInchesPerMetre = 39.370078740157474;

// A variable counts as set when it has a value that is not empty. The value is read into a buffer of its own size.
std::wstring environmentValue(const wchar_t* name)
{
    // This call counts the terminating zero, so an empty value gives 1 and a variable that is not
    // set gives 0. Both return an empty string.
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed <= 1)
        return {};
    std::wstring value(needed, L'\0');
    // On success this call returns the length without the zero, which is less than needed. A
    // result of needed or more means the value grew between the two calls, and it is then treated
    // as not set.
    const DWORD length = GetEnvironmentVariableW(name, value.data(), needed);
    if (length == 0 || length >= needed)
        return {};
    value.resize(length);
    return value;
}

// Whatever text the variable holds switches the option on, "0" included.
bool environmentSet(const wchar_t* name)
{
    return !environmentValue(name).empty();
}

// The whole file, opened without sharing.
WinError ReadFileToBlob(const wchar_t* path, CBlob& blob)
{
    UniqueFile file(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return winErrorFrom(GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        return winErrorFrom(GetLastError());
    // ReadFile takes a 32-bit count, so a file of 4294967296 bytes or more cannot be read in one
    // call and is refused.
    if (size.QuadPart >= 0x100000000LL)
        return WinError::notEnoughMemory;
    const auto bytes = static_cast<DWORD>(size.QuadPart);
    std::uint8_t* block = blob.prepare(bytes);
    // An empty file is no error: a null block is accepted for 0 bytes, the read is skipped and the
    // blob ends up empty.
    if (bytes && !block)
        return WinError::notEnoughMemory;
    DWORD read = 0;
    // A read that ends early without an error code still has to fail, hence the fallback to
    // ERROR_READ_FAULT.
    if (bytes && (!ReadFile(file.get(), block, bytes, &read, nullptr) || read != bytes))
        return winErrorFrom(GetLastError() ? GetLastError() : ERROR_READ_FAULT);
    blob.setSize(bytes);
    return WinError::ok;
}

// The picture's scale fields are 16 bits wide. The low half is kept without clamping: 100 stays
// 100, and 70000 becomes 70000 - 65536 = 4464.
std::int16_t low16(std::int32_t scale)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(scale) & 0xFFFF));
}

// Returns 0 for a side that has no border, cannot be read or has another stroke count;
// ReadPictureBorders takes 0 as no border. A triple line is drawn as a double one, and the dash
// pattern matters for single lines alone.
std::uint64_t borderWord(IPageLine* side)
{
    std::int32_t width = 0;
    std::uint32_t style = 0;
    if (FAILED(side->getWidth(&width)) || FAILED(side->getStyle(&style)))
        return 0;
    RTFBorderStyle kind = RTFBorderStyle::none;
    switch (QPE_LINE_STYLE_STROKES(style)) {
    case QPE_LINE_SINGLE: {
        const std::uint32_t dash = QPE_LINE_STYLE_DASH(style);
        kind = dash == QPE_DASH_DASH  ? RTFBorderStyle::dash
               : dash == QPE_DASH_DOT ? RTFBorderStyle::dot
                                      : RTFBorderStyle::single;
        break;
    }
    case QPE_LINE_DOUBLE:
    case QPE_LINE_TRIPLE:
        kind = RTFBorderStyle::doubled;
        break;
    default:
        return 0;
    }
    return MakeBorder(static_cast<std::uint32_t>(width < 0 ? 0 : width), kind);
}

// A metafile is drawn at screen resolution, each side at most kMostRenderedPixels; the picture's words still give
// its natural size, so that a reader scales a picture drawn smaller.
std::uint32_t pixelsOf(std::int32_t twips)
{
    // 1440 twips give 96 pixels, and 150000 give 10000, which is cut to 8192. Fewer than 15 twips
    // come to less than a pixel and give 0, as do negative lengths.
    const auto pixels = static_cast<std::int32_t>(twips * (1.0 / kTwipsPerPixel));
    return pixels > 0 ? std::min(static_cast<std::uint32_t>(pixels), kMostRenderedPixels) : 0;
}

} // namespace

// Gives the percentage that brings a bitmap from its size at the given resolution to its natural
// size in the report. 200 pixels at 96 per inch show as 3000 twips; a natural width of 1500 then
// gives 50. No pixels or no resolution gives full scale instead of a division by zero.
std::int32_t BitmapScale(std::int32_t pixels, double pixelsPerInch, std::int32_t naturalTwips)
{
    if (pixels == 0 || pixelsPerInch <= 0)
        return kFullScale;
    // The height of a top-down bitmap is negative, hence the absolute value. The step through
    // float rounds a product such as 2999.9999999999995 to 3000 before the fraction is cut off.
    const auto shown = static_cast<std::int64_t>(static_cast<float>(std::abs(pixels) / pixelsPerInch * 1440.0));
    if (shown <= 0)
        return kFullScale;
    return static_cast<std::int32_t>(100.0 / static_cast<double>(shown) * naturalTwips);
}

// The frame of an enhanced metafile is given in hundredths of a millimetre. A frame 2540 wide is
// 25.4 mm or 1439 whole twips, so a natural width of 2880 gives a scale of 200.
void MetafileScales(const std::uint8_t* data, std::size_t size, std::int32_t naturalWidth, std::int32_t naturalHeight,
                    std::int32_t& scaleX, std::int32_t& scaleY)
{
    scaleX = scaleY = kFullScale;
    constexpr std::size_t kFrameOffset = offsetof(ENHMETAHEADER, rclFrame);
    RECTL frame{};
    // Bytes that end before the frame does are not read at all, and both scales stay full.
    if (!data || size < kFrameOffset + sizeof frame)
        return;
    // Copied out because the bytes carry no promise of being aligned for a RECTL.
    std::memcpy(&frame, data + kFrameOffset, sizeof frame);
    // An empty or reversed frame gives no positive size to divide by and so keeps full scale.
    const auto scale = [](std::int64_t extent, std::int32_t natural) {
        const double twips = std::floor(static_cast<double>(extent) / 100.0 * kTwipsPerMillimetre);
        if (twips <= 0)
            return kFullScale;
        return static_cast<std::int32_t>(100.0 / twips * natural);
    };
    // Subtracted in 64 bits, since corners near both ends of the 32-bit range would overflow.
    scaleX = scale(std::int64_t{frame.right} - frame.left, naturalWidth);
    scaleY = scale(std::int64_t{frame.bottom} - frame.top, naturalHeight);
}

// Besides working out the scales, this changes the bitmap itself: the resolution in its header is
// overwritten, so that the header and the scales rest on the same resolution. That is why data is
// not const. Bytes that checkDib refuses are left alone and keep full scale.
void DibScales(std::uint8_t* data, std::size_t size, std::int32_t naturalWidth, std::int32_t naturalHeight,
               std::int32_t& scaleX, std::int32_t& scaleY)
{
    scaleX = scaleY = kFullScale;
    DibLayout layout;
    if (!data || checkDib(data, size, layout) != WinError::ok)
        return;
    // The older core header has no resolution fields. Writing at these offsets would overwrite the
    // colours or pixels behind it.
    if (!layout.core) {
        std::memcpy(data + offsetof(BITMAPINFOHEADER, biXPelsPerMeter), &kPixelsPerMetre, sizeof kPixelsPerMetre);
        std::memcpy(data + offsetof(BITMAPINFOHEADER, biYPelsPerMeter), &kPixelsPerMetre, sizeof kPixelsPerMetre);
    }
    // Turns pixels per metre into the pixels per inch that BitmapScale expects; an inch is 1 /
    // 39.37 of a metre.
    const double resolution = kPixelsPerMetre / kInchesPerMetre;
    // A bitmap stored top-down is as high as its rows.
    scaleX = BitmapScale(layout.width, resolution, naturalWidth);
    scaleY = BitmapScale(static_cast<std::int32_t>(layout.rows), resolution, naturalHeight);
}

// Returns false and leaves info untouched when the object, its format or its border cannot be had.
// Otherwise the sides fill the border words, and the result tells whether at least one of them is
// not 0.
bool ReadPictureBorders(IPageObject* object, RTFPictureInfo& info)
{
    ComPtr<IPageFormat> format;
    ComPtr<IPageBorder> border;
    std::uint32_t count = 0;
    if (!object || FAILED(object->getFormat(&format)) || !format || FAILED(format->getBorder(&border)) || !border ||
        FAILED(border->getSideCount(&count)))
        return false;
    // The order of this table is the order in which the sides are read: top, right, bottom, left.
    // Sides beyond the fourth are ignored.
    std::uint64_t RTFPictureInfo::*const words[] = {&RTFPictureInfo::borderTop, &RTFPictureInfo::borderRight,
                                                    &RTFPictureInfo::borderBottom, &RTFPictureInfo::borderLeft};
    for (std::uint32_t i = 0; i < count && i < std::size(words); ++i) {
        ComPtr<IPageLine> side;
        if (FAILED(border->getSide(i, &side)) || !side)
            continue;
        // The picture has room for one border colour, so the top side's stands for the whole
        // frame.
        if (i == 0) {
            COLORREF color = 0;
            if (SUCCEEDED(side->getColor(&color)))
                info.borderColor = color;
        }
        info.*words[i] = borderWord(side.Get());
    }
    info.hasBorder = info.borderTop || info.borderRight || info.borderBottom || info.borderLeft;
    return info.hasBorder;
}

namespace {

// The bytes of one picture, accessed from the array the page model handed over until the picture is written.
class FetchedBytes
{
public:
    FetchedBytes() = default;
    // A copy would release the same access a second time in its destructor, so copying is ruled
    // out.
    FetchedBytes(const FetchedBytes&) = delete;
    FetchedBytes& operator=(const FetchedBytes&) = delete;
    // Members are destroyed after this body has run, so the array still exists when its data is
    // released. data_ is set after a successful access alone, which keeps the two calls paired.
    ~FetchedBytes()
    {
        if (array_ && data_)
            SafeArrayUnaccessData(array_.get());
    }

    // `fetched` tells whether the picture has bytes; a null array holds none.
    WinError fetch(IPagePicture* picture, std::uint32_t type, bool& fetched)
    {
        // Cleared first, so that an early return, failed or not, tells the caller there is nothing
        // to write.
        fetched = false;
        if (const HRESULT hr = picture->getData(type, array_.put()); FAILED(hr))
            return FromHresult(hr);
        if (!array_)
            return WinError::ok;
        LONG lower = 0, upper = -1;
        if (const HRESULT hr = SafeArrayGetLBound(array_.get(), 1, &lower); FAILED(hr))
            return FromHresult(hr);
        if (const HRESULT hr = SafeArrayGetUBound(array_.get(), 1, &upper); FAILED(hr))
            return FromHresult(hr);
        void* data = nullptr;
        if (const HRESULT hr = SafeArrayAccessData(array_.get(), &data); FAILED(hr))
            return FromHresult(hr);
        data_ = static_cast<std::uint8_t*>(data);
        // Bounds 0 to 99 give 100 bytes. The difference is taken in 64 bits, because bounds far
        // apart would overflow a LONG, and an upper bound below the lower one gives 0.
        size_ = upper >= lower ? static_cast<std::size_t>(std::int64_t{upper} - lower + 1) : 0;
        fetched = true;
        return WinError::ok;
    }

    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    UniqueSafeArray array_;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// A conversion of a fetched picture: what the converter gives and the call that makes it.
struct ConversionCall
{
    // The references and pointers lead to objects of placeConverted, so a call record is of use
    // just while the conversion runs.
    IImageConverter& converter;
    const CBlob& fetched;
    CBlob& converted;
    std::int32_t naturalWidth;
    std::int32_t naturalHeight;
    bool findDib;
    // Filled by the metafile conversions when they search for a bitmap. If one is found,
    // placeConverted takes the scale from foundHeader and not from the frame.
    bool* foundBitmap;
    BITMAPINFOHEADER* foundHeader;
};

struct Conversion
{
    // Used when the conversion succeeded. If it failed or there is none, the picture is written in
    // its PictureKind's format.
    RTFPictureFormat to;
    const wchar_t* dumpExtension;
    WinError (*run)(const ConversionCall& call); // null: the picture goes as fetched
};

// How a picture's scale is found from its fetched bytes.
enum class ScaleRule
{
    full,
    metafile, // the frame, or the bitmap the conversion found in the metafile
    bitmap,   // the bitmap's size at the resolution set in its header
};

// A picture type: the format its fetched bytes are written in, its conversion for each conversion mode (none, JPEG,
// PNG), the rule for its scale and the extension of its dump as fetched.
struct PictureKind
{
    // Also the type handed to the page model when the bytes are fetched.
    std::uint32_t type; // IPagePicture::getPictureType
    RTFPictureFormat format;
    std::array<Conversion, 3> conversions;
    ScaleRule scale;
    const wchar_t* dumpExtension;
};

// The colour handed to the metafile conversions, which do not use it.
constexpr std::uint32_t kConversionColour = 0x00FFFFFF;

// With run null the format named here is not used; placeConverted writes such a picture in the
// format of its kind. One entry can therefore serve several picture types.
constexpr Conversion kAsFetched{RTFPictureFormat::wmf, nullptr, nullptr};

// The lambdas capture nothing, so they convert to plain function pointers and the tables can be
// constants. The pixel sizes come from pixelsOf and are bounded, which keeps a huge natural size
// from asking for a huge bitmap.
constexpr Conversion kEmfToJpeg{RTFPictureFormat::jpeg, L"jpg", [](const ConversionCall& c) {
                                    return c.converter.emfToJpeg(c.fetched, c.converted, kConversionColour,
                                                                 pixelsOf(c.naturalWidth), pixelsOf(c.naturalHeight),
                                                                 c.findDib, c.foundBitmap, c.foundHeader);
                                }};
constexpr Conversion kEmfToPng{RTFPictureFormat::png, L"png", [](const ConversionCall& c) {
                                   return c.converter.emfToPng(c.fetched, c.converted, kConversionColour,
                                                               pixelsOf(c.naturalWidth), pixelsOf(c.naturalHeight),
                                                               c.findDib, c.foundBitmap, c.foundHeader);
                               }};
// Stands in the place for no conversion: a bitmap then becomes a metafile and goes out as a plain
// bitmap just when that fails.
constexpr Conversion kDibToEmf{RTFPictureFormat::emf, L"emf", [](const ConversionCall& c) {
                                   return c.converter.dibToEmf(c.fetched, c.converted, c.naturalWidth, c.naturalHeight);
                               }};
constexpr Conversion kDibToJpeg{RTFPictureFormat::jpeg, L"jpg",
                                [](const ConversionCall& c) { return c.converter.dibToJpeg(c.fetched, c.converted); }};
constexpr Conversion kDibToPng{RTFPictureFormat::png, L"png",
                               [](const ConversionCall& c) { return c.converter.dibToPng(c.fetched, c.converted); }};

// WMF and JPEG pictures go out as fetched in all three modes. A new picture type needs its three
// conversions in the order that conversionIndex gives.
constexpr PictureKind kPictureKinds[] = {
    {QPE_PICTURE_WMF, RTFPictureFormat::wmf, {kAsFetched, kAsFetched, kAsFetched}, ScaleRule::full, L"wmf"},
    {QPE_PICTURE_EMF, RTFPictureFormat::emf, {kAsFetched, kEmfToJpeg, kEmfToPng}, ScaleRule::metafile, L"emf"},
    {QPE_PICTURE_DIB, RTFPictureFormat::dib, {kDibToEmf, kDibToJpeg, kDibToPng}, ScaleRule::bitmap, L"bmp"},
    {QPE_PICTURE_JPEG, RTFPictureFormat::jpeg, {kAsFetched, kAsFetched, kAsFetched}, ScaleRule::full, L"jpg"},
};

// The kind of a picture type that is fetched; null for any other type.
const PictureKind* pictureKindOf(std::uint32_t type)
{
    for (const PictureKind& kind : kPictureKinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

// The numbers are positions in PictureKind::conversions, so the two have to change together. A
// mode other than JPEG and PNG gives 0.
std::size_t conversionIndex(PictureConversion mode)
{
    switch (mode) {
    case PictureConversion::jpeg:
        return 1;
    case PictureConversion::png:
        return 2;
    default:
        return 0;
    }
}

} // namespace

// What load collects about one picture for dumpFetched and place. The natural size, the bounds and
// the link are also needed when a placeholder is written, but kind and bytes then stay empty.
struct CPictureHandler::Fetched
{
    std::uint32_t type = 0;
    const PictureKind* kind = nullptr; // null: a type that is not fetched
    std::int32_t naturalWidth = 0, naturalHeight = 0;
    std::int32_t top = 0, left = 0, right = 0, bottom = 0;
    std::wstring url; // empty: no link
    FetchedBytes bytes;
    // False together with an ok result means there is nothing to write, and writePicture then
    // skips the picture without an error.
    bool loaded = false;
};

CPictureHandler::CPictureHandler(CRTFDocument& document) : document_(document), dumpFolder_(TemporaryFolder()) {}

CPictureHandler::~CPictureHandler()
{
    ReleaseImageConverter(&converter_);
}

// Reads the environment and makes the converter. A converter that exists is kept, so a second call
// does not create another. If it cannot be made, the call returns before dumps are switched on.
WinError CPictureHandler::initialize()
{
    if (const std::wstring path = environmentValue(L"RTFE_PLACEHOLDER_EMF"); !path.empty()) {
        // A placeholder that cannot be read leaves the pictures as they are.
        if (ReadFileToBlob(path.c_str(), placeholder_) != WinError::ok)
            placeholder_.clear();
    }
    if (!converter_)
        if (const WinError e = CreateImageConverter(&converter_, kConvertAll); e != WinError::ok)
            return e;
    if (const std::wstring folder = environmentValue(L"RTFE_IMAGE_DUMP_FOLDER"); !folder.empty()) {
        // A name that is too long is ignored, and dumps then stay as they were.
        if (folder.size() < kDumpFolderChars) {
            // The file name is joined straight onto this text, so the value has to end in a
            // backslash: "D:\out" would give "D:\outimage_1.emf".
            dumpFolder_ = folder;
            dump_ = true;
        }
    }
    if (environmentSet(L"RTFE_DONT_LOOK_4_DIB_IN_EMF"))
        noBitmapSearch = true;
    return WinError::ok;
}

// Dump numbers start at 1 again afterwards and dumps are off until initialize turns them on. The
// placeholder, the conversion modes and noBitmapSearch are kept.
void CPictureHandler::terminate()
{
    ReleaseImageConverter(&converter_);
    counter_ = 0;
    dump_ = false;
    dumpFolder_ = TemporaryFolder();
}

// Loads, counts, dumps and then places the picture. The dump has to come before place, which may
// change the resolution in the fetched bitmap.
WinError CPictureHandler::writePicture(IPagePicture* picture, ILineElement* element)
{
    if (!picture || !element)
        return WinError::invalidParameter;
    Fetched fetched;
    if (const WinError e = load(picture, element, fetched); e != WinError::ok || !fetched.loaded)
        return e;
    // Counted before the dumps, so the first picture is number 1 and its fetched and converted
    // files share that number. Skipped pictures use up no number.
    ++counter_;
    dumpFetched(fetched);
    return place(element, fetched);
}

// A failing getter for the type, size or bounds does not stop the picture. An unknown type returns
// ok with loaded still false.
WinError CPictureHandler::load(IPagePicture* picture, ILineElement* element, Fetched& fetched) const
{
    picture->getPictureType(&fetched.type);
    picture->getNaturalSize(&fetched.naturalWidth, &fetched.naturalHeight);
    element->getBounds(&fetched.top, &fetched.left, &fetched.right, &fetched.bottom);
    if (!noHyperlink) {
        ComPtr<IPageObject> object;
        if (SUCCEEDED(element->getObject(&object)) && object)
            fetched.url = ObjectHyperlink(object.Get());
    }
    // The placeholder replaces the bytes of any picture, so nothing is fetched and the type no
    // longer matters. The sizes and the link had to be read before this point because the
    // placeholder uses them.
    if (!placeholder_.empty()) {
        fetched.loaded = true;
        return WinError::ok;
    }
    fetched.kind = pictureKindOf(fetched.type);
    if (!fetched.kind)
        return WinError::ok;
    return fetched.bytes.fetch(picture, fetched.type, fetched.loaded);
}

// Works out the displayed size and the borders, opens the hyperlink field if there is a link, and
// writes the picture inside it. Bounds from left 1000 to right 3000 give a width of 2000; reversed
// bounds give 0.
WinError CPictureHandler::place(ILineElement* element, Fetched& fetched)
{
    RTFPictureInfo info;
    info.width = static_cast<std::uint64_t>(fetched.right > fetched.left ? fetched.right - fetched.left : 0);
    info.height = static_cast<std::uint64_t>(fetched.bottom > fetched.top ? fetched.bottom - fetched.top : 0);
    ComPtr<IPageObject> object;
    if (SUCCEEDED(element->getObject(&object)) && object)
        ReadPictureBorders(object.Get(), info);

    CRTFTextFormatState& format = document_.getTextFormat();
    bool fieldOpen = false;
    if (!fetched.url.empty()) {
        if (const WinError e = format.beginHyperlinkField(fetched.url.c_str()); e != WinError::ok)
            return e;
        fieldOpen = true;
    }
    const WinError written = placeholder_.empty() ? placeConverted(fetched, info) : placePlaceholder(fetched, info);
    // The field is closed even when the picture failed, so the document does not keep an open
    // group. The picture's error takes precedence over an error from closing.
    if (fieldOpen)
        if (const WinError e = format.endHyperlinkField(); e != WinError::ok && written == WinError::ok)
            return e;
    return written;
}

// Writes the placeholder as it is, scaled from its frame to the picture's natural size, or as a
// PNG drawn at that size when the environment asks for it. The PNG needs no scale because its
// pixels already follow the natural size.
WinError CPictureHandler::placePlaceholder(const Fetched& fetched, RTFPictureInfo& info)
{
    if (environmentSet(L"RTFE_CNVRT_PLCHLDR_2_PNG")) {
        if (!converter_)
            return WinError::notInitialised;
        bool found = false;
        BITMAPINFOHEADER header{};
        if (const WinError e =
                converter_->emfToPng(placeholder_, converted_, kConversionColour, pixelsOf(fetched.naturalWidth),
                                     pixelsOf(fetched.naturalHeight), false, &found, &header);
            e != WinError::ok)
            return e;
        return document_.writePicture(RTFPictureFormat::png, info, converted_.getData(), converted_.getSize());
    }
    std::int32_t sx = kFullScale, sy = kFullScale;
    MetafileScales(placeholder_.getData(), placeholder_.getSize(), fetched.naturalWidth, fetched.naturalHeight, sx, sy);
    info.scaleX = low16(sx);
    info.scaleY = low16(sy);
    return document_.writePicture(RTFPictureFormat::emf, info, placeholder_.getData(), placeholder_.getSize());
}

// Needs fetched.kind to be set, which holds because place comes here without a placeholder and
// load then gives loaded pictures a kind.
WinError CPictureHandler::placeConverted(Fetched& fetched, RTFPictureInfo& info)
{
    // Only the kinds in the table are fetched.
    const PictureKind& kind = *fetched.kind;
    std::uint8_t* const data = fetched.bytes.data();
    const std::size_t size = fetched.bytes.size();
    CBlob bytes;
    // The blob borrows the memory and does not own it. fetched has to outlive it, and a change
    // DibScales makes to the bytes shows here too.
    bytes.attachBorrowed(data, size);

    // Bitmaps follow their own mode and the other types share the metafile mode. For WMF and JPEG
    // the mode makes no difference, since their three entries are the same.
    const PictureConversion mode = kind.type == QPE_PICTURE_DIB ? dibConversion_ : emfConversion_;
    const Conversion& conversion = kind.conversions[conversionIndex(mode)];
    bool foundBitmap = false;
    BITMAPINFOHEADER foundHeader{};
    bool converted = false;
    if (conversion.run && converter_) {
        const ConversionCall call{*converter_,           bytes,           converted_,   fetched.naturalWidth,
                                  fetched.naturalHeight, !noBitmapSearch, &foundBitmap, &foundHeader};
        // A failed or empty conversion is not an error. The picture is then written from the
        // fetched bytes in its own format.
        converted = conversion.run(call) == WinError::ok && !converted_.empty();
    }

    std::int32_t scaleX = kFullScale, scaleY = kFullScale;
    switch (kind.scale) {
    case ScaleRule::metafile:
        // If the metafile turned out to hold a bitmap, its frame no longer describes what is
        // written, so the bitmap's pixels count. 400 pixels at 96 per inch are 6000 twips; a
        // natural width of 3000 gives 50.
        if (converted && foundBitmap) {
            constexpr double kScreenPixelsPerInch = 96.0;
            scaleX = BitmapScale(foundHeader.biWidth, kScreenPixelsPerInch, fetched.naturalWidth);
            scaleY = BitmapScale(foundHeader.biHeight, kScreenPixelsPerInch, fetched.naturalHeight);
        } else {
            MetafileScales(data, size, fetched.naturalWidth, fetched.naturalHeight, scaleX, scaleY);
        }
        break;
    case ScaleRule::bitmap:
        // Comes after the conversion, so the converter works on the header as fetched and a bitmap
        // written unconverted carries the new resolution.
        DibScales(data, size, fetched.naturalWidth, fetched.naturalHeight, scaleX, scaleY);
        break;
    case ScaleRule::full:
        break;
    }
    info.scaleX = low16(scaleX);
    info.scaleY = low16(scaleY);
    if (converted) {
        dumpConverted(conversion.dumpExtension);
        return document_.writePicture(conversion.to, info, converted_.getData(), converted_.getSize());
    }
    return document_.writePicture(kind.format, info, data, size);
}

void CPictureHandler::dumpFetched(const Fetched& fetched) const
{
    const std::uint8_t* const data = fetched.bytes.data();
    const std::size_t size = fetched.bytes.size();
    // With a placeholder in use fetched.kind is null, so this test has to come before the
    // extension is read from it below.
    if (!dump_ || !placeholder_.empty() || !data)
        return;
    wchar_t path[MAX_PATH * 2] = {};
    WidePrintf(path, std::size(path), L"%simage_%lu.%s", dumpFolder_.c_str(), static_cast<unsigned long>(counter_),
               fetched.kind->dumpExtension);
    // Other types are complete files as fetched. A bitmap arrives without the file header that a
    // .bmp needs, so one is put in front of it below.
    if (fetched.type != QPE_PICTURE_DIB) {
        WriteWholeFile(path, data, size);
        return;
    }
    DibLayout layout;
    // The header must say where the pixels start. A 24-bit bitmap with a 40-byte header and no
    // palette starts at 14 + 40 = 54. If the bitmap does not check out, the size of the standard
    // info header is used.
    const std::size_t info =
        checkDib(data, size, layout) == WinError::ok ? layout.pixelOffset : sizeof(BITMAPINFOHEADER);
    // The bytes as fetched behind a file header, also when the bitmap does not check out.
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42; // "BM"
    header.bfSize = static_cast<DWORD>(sizeof header + size);
    header.bfOffBits = static_cast<DWORD>(sizeof header + info);
    std::vector<std::uint8_t> file(sizeof header + size);
    std::memcpy(file.data(), &header, sizeof header);
    std::memcpy(file.data() + sizeof header, data, size);
    WriteWholeFile(path, file.data(), file.size());
}

// Called after a successful conversion alone, so the extension is not null and converted_ holds
// this picture's result.
void CPictureHandler::dumpConverted(const wchar_t* extension) const
{
    if (!dump_)
        return;
    wchar_t path[MAX_PATH * 2] = {};
    WidePrintf(path, std::size(path), L"%sconverted_image_%lu.%s", dumpFolder_.c_str(),
               static_cast<unsigned long>(counter_), extension);
    WriteWholeFile(path, converted_.getData(), converted_.getSize());
}

} // namespace qpe
