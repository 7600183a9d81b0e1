// Pictures of line elements: fetched, converted, scaled to their size in the report, bordered and linked.

#include "editable/pictures.h"

#include "editable/exporter.h"
#include "foundation/dib.h"
#include "foundation/files.h"
#include "foundation/printf.h"

#include <qpe/ids.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

constexpr std::size_t kDumpFolderChars = 260;
// Twips of a pixel at 96 pixels per inch.
constexpr double kTwipsPerPixel = 15.0;
constexpr double kTwipsPerMillimetre = 56.6929;
constexpr double kInchesPerMetre = 39.370078740157474;
// Offsets in an enhanced metafile's header and a bitmap's info header.
constexpr std::size_t kEmfFrameOffset = 24;
constexpr std::size_t kEmfFrameEnd = 40;
constexpr std::size_t kDibXResolutionOffset = 24;
constexpr std::size_t kDibYResolutionOffset = 28;
constexpr std::size_t kBitmapFileHeaderBytes = 14;

// IPageLine::getStyle: strokes in the low four bits, the dash in bits 16 to 19.
constexpr std::uint32_t kStrokeSingle = 1;
constexpr std::uint32_t kStrokeDouble = 2;
constexpr std::uint32_t kStrokeTriple = 3;
constexpr std::uint32_t kDashDash = 2;
constexpr std::uint32_t kDashDot = 3;

// A variable counts as set when it has a value that is not empty. The value is read into a buffer of its own size.
std::wstring environmentValue(const wchar_t* name)
{
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed <= 1)
        return {};
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), needed);
    if (length == 0 || length >= needed)
        return {};
    value.resize(length);
    return value;
}

bool environmentSet(const wchar_t* name)
{
    return !environmentValue(name).empty();
}

std::wstring tempFolder()
{
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    return folder;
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
    if (size.QuadPart >= 0x100000000LL)
        return WinError::notEnoughMemory;
    const auto bytes = static_cast<DWORD>(size.QuadPart);
    std::uint8_t* block = blob.prepare(bytes);
    if (bytes && !block)
        return WinError::notEnoughMemory;
    DWORD read = 0;
    if (bytes && (!ReadFile(file.get(), block, bytes, &read, nullptr) || read != bytes))
        return winErrorFrom(GetLastError() ? GetLastError() : ERROR_READ_FAULT);
    blob.setSize(bytes);
    return WinError::ok;
}

std::int16_t low16(std::int32_t scale)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(scale) & 0xFFFF));
}

std::int32_t readInt32(const std::uint8_t* data, std::size_t offset)
{
    std::int32_t value = 0;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

std::uint64_t borderWord(IPageLine* side)
{
    std::int32_t width = 0;
    std::uint32_t style = 0;
    if (FAILED(side->getWidth(&width)) || FAILED(side->getStyle(&style)))
        return 0;
    RTFBorderStyle kind = RTFBorderStyle::none;
    switch (style & 0xF) {
    case kStrokeSingle: {
        const std::uint32_t dash = (style >> 16) & 0xF;
        kind = dash == kDashDash  ? RTFBorderStyle::dash
               : dash == kDashDot ? RTFBorderStyle::dot
                                  : RTFBorderStyle::single;
        break;
    }
    case kStrokeDouble:
    case kStrokeTriple:
        kind = RTFBorderStyle::doubled;
        break;
    default:
        return 0;
    }
    return MakeBorder(static_cast<std::uint32_t>(width < 0 ? 0 : width), kind);
}

const wchar_t* fetchedExtension(std::uint32_t type)
{
    switch (static_cast<PagePictureType>(type)) {
    case PagePictureType::wmf:
        return L"wmf";
    case PagePictureType::emf:
        return L"emf";
    case PagePictureType::dib:
        return L"bmp";
    default:
        return L"jpg";
    }
}

const wchar_t* convertedExtension(RTFPictureFormat format)
{
    switch (format) {
    case RTFPictureFormat::emf:
        return L"emf";
    case RTFPictureFormat::png:
        return L"png";
    default:
        return L"jpg";
    }
}

std::uint32_t pixelsOf(std::int32_t twips)
{
    const auto pixels = static_cast<std::int32_t>(twips * (1.0 / kTwipsPerPixel));
    return pixels > 0 ? static_cast<std::uint32_t>(pixels) : 0;
}

} // namespace

std::int32_t BitmapScale(std::int32_t pixels, double pixelsPerInch, std::int32_t naturalTwips)
{
    if (pixels == 0 || pixelsPerInch <= 0)
        return kFullScale;
    const auto shown = static_cast<std::int64_t>(static_cast<float>(std::abs(pixels) / pixelsPerInch * 1440.0));
    if (shown <= 0)
        return kFullScale;
    return static_cast<std::int32_t>(100.0 / static_cast<double>(shown) * naturalTwips);
}

void MetafileScales(const std::uint8_t* data, std::size_t size, std::int32_t naturalWidth, std::int32_t naturalHeight,
                    std::int32_t& scaleX, std::int32_t& scaleY)
{
    scaleX = scaleY = kFullScale;
    if (!data || size < kEmfFrameEnd)
        return;
    const std::int32_t left = readInt32(data, kEmfFrameOffset);
    const std::int32_t top = readInt32(data, kEmfFrameOffset + 4);
    const std::int32_t right = readInt32(data, kEmfFrameOffset + 8);
    const std::int32_t bottom = readInt32(data, kEmfFrameOffset + 12);
    const auto scale = [](std::int64_t extent, std::int32_t natural) {
        const double twips = std::floor(static_cast<double>(extent) / 100.0 * kTwipsPerMillimetre);
        if (twips <= 0)
            return kFullScale;
        return static_cast<std::int32_t>(100.0 / twips * natural);
    };
    scaleX = scale(std::int64_t{right} - left, naturalWidth);
    scaleY = scale(std::int64_t{bottom} - top, naturalHeight);
}

void DibScales(std::uint8_t* data, std::size_t size, std::int32_t naturalWidth, std::int32_t naturalHeight,
               std::int32_t& scaleX, std::int32_t& scaleY)
{
    scaleX = scaleY = kFullScale;
    DibLayout layout;
    if (!data || checkDib(data, size, layout) != WinError::ok)
        return;
    if (!layout.core) {
        std::memcpy(data + kDibXResolutionOffset, &kPixelsPerMetre, sizeof kPixelsPerMetre);
        std::memcpy(data + kDibYResolutionOffset, &kPixelsPerMetre, sizeof kPixelsPerMetre);
    }
    const double resolution = kPixelsPerMetre / kInchesPerMetre;
    // A bitmap stored top-down is as high as its rows.
    scaleX = BitmapScale(layout.width, resolution, naturalWidth);
    scaleY = BitmapScale(static_cast<std::int32_t>(layout.rows), resolution, naturalHeight);
}

bool ReadPictureBorders(IPageObject* object, RTFPictureInfo& info)
{
    ComPtr<IPageFormat> format;
    ComPtr<IPageBorder> border;
    std::uint32_t count = 0;
    if (!object || FAILED(object->getFormat(&format)) || !format || FAILED(format->getBorder(&border)) || !border ||
        FAILED(border->getSideCount(&count)))
        return false;
    std::uint64_t RTFPictureInfo::*const words[] = {&RTFPictureInfo::borderTop, &RTFPictureInfo::borderRight,
                                                    &RTFPictureInfo::borderBottom, &RTFPictureInfo::borderLeft};
    for (std::uint32_t i = 0; i < count && i < std::size(words); ++i) {
        ComPtr<IPageLine> side;
        if (FAILED(border->getSide(i, &side)) || !side)
            continue;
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

CPictureHandler::CPictureHandler(CRTFDocument& document) : document_(document), dumpFolder_(tempFolder()) {}

CPictureHandler::~CPictureHandler()
{
    releaseBytes();
    ReleaseImageConverter(&converter_);
}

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
        if (folder.size() < kDumpFolderChars) {
            dumpFolder_ = folder;
            dump_ = true;
        }
    }
    if (environmentSet(L"RTFE_DONT_LOOK_4_DIB_IN_EMF"))
        noBitmapSearch_ = true;
    return WinError::ok;
}

void CPictureHandler::terminate()
{
    ReleaseImageConverter(&converter_);
    releaseBytes();
    picture_ = nullptr;
    element_ = nullptr;
    type_ = 0;
    naturalWidth_ = naturalHeight_ = 0;
    top_ = left_ = right_ = bottom_ = 0;
    loaded_ = false;
    scaleX_ = scaleY_ = kFullScale;
    counter_ = 0;
    dump_ = false;
    url_.reset();
    dumpFolder_ = tempFolder();
}

void CPictureHandler::releaseBytes()
{
    if (bytes_ && data_)
        SafeArrayUnaccessData(bytes_.get());
    data_ = nullptr;
    byteCount_ = 0;
    bytes_.reset();
}

WinError CPictureHandler::writePicture(IPagePicture* picture, ILineElement* element)
{
    if (!picture || !element)
        return WinError::invalidParameter;
    picture_ = picture;
    element_ = element;
    struct Release
    {
        CPictureHandler& handler;
        ~Release() { handler.releaseBytes(); }
    } release{*this};
    if (const WinError e = load(); e != WinError::ok || !loaded_)
        return e;
    ++counter_;
    dumpFetched();
    return place();
}

WinError CPictureHandler::load()
{
    loaded_ = false;
    foundBitmap_ = false;
    // Nothing of the picture before stays when a call fails.
    type_ = 0;
    naturalWidth_ = naturalHeight_ = 0;
    top_ = left_ = right_ = bottom_ = 0;
    picture_->getPictureType(&type_);
    picture_->getNaturalSize(&naturalWidth_, &naturalHeight_);
    element_->getBounds(&top_, &left_, &right_, &bottom_);
    // Each picture has its own link or none.
    url_.reset();
    if (!noHyperlink_) {
        ComPtr<IPageObject> object;
        UniqueBstr link;
        if (SUCCEEDED(element_->getObject(&object)) && object && SUCCEEDED(object->getHyperlink(link.put())) && link &&
            SysStringLen(link.get()) > 0) {
            BSTR text = link.get();
            WideArray normalised;
            if (NormalizeHyperlink(&text, normalised) == WinError::ok && normalised && normalised[0])
                url_ = normalised.get();
        }
    }
    if (!placeholder_.empty()) {
        loaded_ = true;
        return WinError::ok;
    }
    if (type_ < static_cast<std::uint32_t>(PagePictureType::wmf) ||
        type_ > static_cast<std::uint32_t>(PagePictureType::jpeg))
        return WinError::ok;
    if (const HRESULT hr = picture_->getData(type_, bytes_.put()); FAILED(hr))
        return FromHresult(hr);
    if (!bytes_)
        return WinError::ok;
    LONG lower = 0, upper = -1;
    if (const HRESULT hr = SafeArrayGetLBound(bytes_.get(), 1, &lower); FAILED(hr))
        return FromHresult(hr);
    if (const HRESULT hr = SafeArrayGetUBound(bytes_.get(), 1, &upper); FAILED(hr))
        return FromHresult(hr);
    void* data = nullptr;
    if (const HRESULT hr = SafeArrayAccessData(bytes_.get(), &data); FAILED(hr))
        return FromHresult(hr);
    data_ = static_cast<std::uint8_t*>(data);
    byteCount_ = upper >= lower ? static_cast<std::size_t>(std::int64_t{upper} - lower + 1) : 0;
    loaded_ = true;
    return WinError::ok;
}

WinError CPictureHandler::place()
{
    RTFPictureInfo info;
    info.width = static_cast<std::uint64_t>(right_ > left_ ? right_ - left_ : 0);
    info.height = static_cast<std::uint64_t>(bottom_ > top_ ? bottom_ - top_ : 0);
    ComPtr<IPageObject> object;
    if (SUCCEEDED(element_->getObject(&object)) && object)
        ReadPictureBorders(object.Get(), info);

    CRTFTextFormatState& format = document_.getTextFormat();
    bool fieldOpen = false;
    if (url_) {
        if (const WinError e = format.beginHyperlinkField(url_->c_str()); e != WinError::ok)
            return e;
        fieldOpen = true;
    }
    const WinError written = placeholder_.empty() ? placeConverted(info) : placePlaceholder(info);
    if (fieldOpen)
        if (const WinError e = format.endHyperlinkField(); e != WinError::ok && written == WinError::ok)
            return e;
    return written;
}

WinError CPictureHandler::placePlaceholder(RTFPictureInfo& info)
{
    if (environmentSet(L"RTFE_CNVRT_PLCHLDR_2_PNG")) {
        if (!converter_)
            return WinError::notInitialised;
        bool found = false;
        BITMAPINFOHEADER header{};
        if (const WinError e = converter_->emfToPng(placeholder_, converted_, colour_, pixelsOf(naturalWidth_),
                                                    pixelsOf(naturalHeight_), false, &found, &header);
            e != WinError::ok)
            return e;
        return document_.writePicture(RTFPictureFormat::png, info, converted_.getData(), converted_.getSize());
    }
    std::int32_t sx = kFullScale, sy = kFullScale;
    MetafileScales(placeholder_.getData(), placeholder_.getSize(), naturalWidth_, naturalHeight_, sx, sy);
    info.scaleX = low16(sx);
    info.scaleY = low16(sy);
    return document_.writePicture(RTFPictureFormat::emf, info, placeholder_.getData(), placeholder_.getSize());
}

WinError CPictureHandler::placeConverted(RTFPictureInfo& info)
{
    CBlob fetched;
    fetched.attachBorrowed(data_, byteCount_);
    RTFPictureFormat format = RTFPictureFormat::wmf;
    RTFPictureFormat convertedFormat = format;
    bool convertedOk = false;
    const auto convert = [&](RTFPictureFormat to, auto&& call) {
        if (converter_ && call() == WinError::ok && !converted_.empty()) {
            convertedOk = true;
            convertedFormat = to;
        }
    };
    const bool findDib = !noBitmapSearch_;
    switch (static_cast<PagePictureType>(type_)) {
    case PagePictureType::wmf:
        format = RTFPictureFormat::wmf;
        break;
    case PagePictureType::emf:
        format = RTFPictureFormat::emf;
        if (emfConversion_ == PictureConversion::jpeg)
            convert(RTFPictureFormat::jpeg, [&] {
                return converter_->emfToJpeg(fetched, converted_, colour_, pixelsOf(naturalWidth_),
                                             pixelsOf(naturalHeight_), findDib, &foundBitmap_, &foundHeader_);
            });
        else if (emfConversion_ == PictureConversion::png)
            convert(RTFPictureFormat::png, [&] {
                return converter_->emfToPng(fetched, converted_, colour_, pixelsOf(naturalWidth_),
                                            pixelsOf(naturalHeight_), findDib, &foundBitmap_, &foundHeader_);
            });
        break;
    case PagePictureType::dib:
        format = RTFPictureFormat::dib;
        if (dibConversion_ == PictureConversion::jpeg)
            convert(RTFPictureFormat::jpeg, [&] { return converter_->dibToJpeg(fetched, converted_); });
        else if (dibConversion_ == PictureConversion::png)
            convert(RTFPictureFormat::png, [&] { return converter_->dibToPng(fetched, converted_); });
        else
            convert(RTFPictureFormat::emf,
                    [&] { return converter_->dibToEmf(fetched, converted_, naturalWidth_, naturalHeight_); });
        break;
    case PagePictureType::jpeg:
        format = RTFPictureFormat::jpeg;
        break;
    }

    scaleX_ = scaleY_ = kFullScale;
    switch (static_cast<PagePictureType>(type_)) {
    case PagePictureType::emf:
        if (convertedOk && foundBitmap_) {
            constexpr double kScreenPixelsPerInch = 96.0;
            scaleX_ = BitmapScale(foundHeader_.biWidth, kScreenPixelsPerInch, naturalWidth_);
            scaleY_ = BitmapScale(foundHeader_.biHeight, kScreenPixelsPerInch, naturalHeight_);
        } else {
            MetafileScales(data_, byteCount_, naturalWidth_, naturalHeight_, scaleX_, scaleY_);
        }
        break;
    case PagePictureType::dib:
        DibScales(data_, byteCount_, naturalWidth_, naturalHeight_, scaleX_, scaleY_);
        break;
    default:
        break;
    }
    info.scaleX = low16(scaleX_);
    info.scaleY = low16(scaleY_);
    if (convertedOk) {
        dumpConverted(convertedFormat);
        return document_.writePicture(convertedFormat, info, converted_.getData(), converted_.getSize());
    }
    return document_.writePicture(format, info, data_, byteCount_);
}

void CPictureHandler::dumpFetched()
{
    if (!dump_ || !placeholder_.empty() || !data_)
        return;
    wchar_t path[MAX_PATH * 2] = {};
    WidePrintf(path, std::size(path), L"%simage_%lu.%s", dumpFolder_.c_str(), static_cast<unsigned long>(counter_),
               fetchedExtension(type_));
    if (static_cast<PagePictureType>(type_) != PagePictureType::dib) {
        WriteWholeFile(path, data_, byteCount_);
        return;
    }
    DibLayout layout;
    const std::size_t info =
        checkDib(data_, byteCount_, layout) == WinError::ok ? layout.infoBytes() : sizeof(BITMAPINFOHEADER);
    std::vector<std::uint8_t> file(kBitmapFileHeaderBytes + byteCount_);
    const std::uint32_t fileSize = static_cast<std::uint32_t>(file.size());
    const std::uint32_t zero = 0;
    const std::uint32_t bitsOffset = static_cast<std::uint32_t>(kBitmapFileHeaderBytes + info);
    file[0] = 'B';
    file[1] = 'M';
    std::memcpy(&file[2], &fileSize, 4);
    std::memcpy(&file[6], &zero, 4);
    std::memcpy(&file[10], &bitsOffset, 4);
    std::memcpy(&file[kBitmapFileHeaderBytes], data_, byteCount_);
    WriteWholeFile(path, file.data(), file.size());
}

void CPictureHandler::dumpConverted(RTFPictureFormat format)
{
    if (!dump_)
        return;
    wchar_t path[MAX_PATH * 2] = {};
    WidePrintf(path, std::size(path), L"%sconverted_image_%lu.%s", dumpFolder_.c_str(),
               static_cast<unsigned long>(counter_), convertedExtension(format));
    WriteWholeFile(path, converted_.getData(), converted_.getSize());
}

} // namespace qpe
