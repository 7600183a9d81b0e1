#pragma once
// Writes the picture of a line element: its bytes from the page model, converted where a reader shows another
// format better, scaled to the size the report gave it, with the report object's border and link.

#include "foundation/owners.h"
#include "foundation/status.h"
#include "picture/blob.h"
#include "picture/image_converter.h"
#include "rtfdoc/document.h"

#include <qpe/linemodel.h>
#include <qpe/pagemodel.h>

#include <cstdint>
#include <string>
#include <windows.h>

namespace qpe {

// What a picture of one type is turned into.
enum class PictureConversion : std::uint32_t
{
    none = 0, // for bitmaps: an enhanced metafile
    jpeg = 1,
    png = 2,
};

// A scale in percent that cannot be computed is 100.
inline constexpr std::int32_t kFullScale = 100;
// Bitmaps are given 96 pixels per inch, written as pixels per metre.
inline constexpr std::int32_t kPixelsPerMetre = 3779;

// Scale of a bitmap whose header says `pixels` wide at `pixelsPerInch`, shown `naturalTwips` wide.
std::int32_t BitmapScale(std::int32_t pixels, double pixelsPerInch, std::int32_t naturalTwips);
// Scale of an enhanced metafile from its header's frame (0.01 mm); 100 when the header is short or the frame empty.
void MetafileScales(const std::uint8_t* data, std::size_t size, std::int32_t naturalWidth, std::int32_t naturalHeight,
                    std::int32_t& scaleX, std::int32_t& scaleY);
// Sets both resolution fields of a packed bitmap's info header to kPixelsPerMetre (a core header has none) and
// gives the scales; 100 for what cannot be computed.
void DibScales(std::uint8_t* data, std::size_t size, std::int32_t naturalWidth, std::int32_t naturalHeight,
               std::int32_t& scaleX, std::int32_t& scaleY);
// The border words of a report object's format; false when it has no border.
bool ReadPictureBorders(IPageObject* object, RTFPictureInfo& info);

class CPictureHandler
{
public:
    explicit CPictureHandler(CRTFDocument& document);
    CPictureHandler(const CPictureHandler&) = delete;
    CPictureHandler& operator=(const CPictureHandler&) = delete;
    ~CPictureHandler();

    WinError initialize();
    void terminate();
    void setDibConversion(std::uint32_t mode) { dibConversion_ = static_cast<PictureConversion>(mode); }
    void setEmfConversion(std::uint32_t mode) { emfConversion_ = static_cast<PictureConversion>(mode); }
    void setNoHyperlink(bool on) { noHyperlink = on; }

    WinError writePicture(IPagePicture* picture, ILineElement* element);

    std::uint64_t getPictureCount() const { return counter_; }
    bool hasPlaceholder() const { return !placeholder_.empty(); }
    bool isDumping() const { return dump_; }

private:
    // One picture as the page model gives it; nothing of it stays after the call that writes it.
    struct Fetched;

    WinError load(IPagePicture* picture, ILineElement* element, Fetched& fetched) const;
    WinError place(ILineElement* element, Fetched& fetched);
    WinError placePlaceholder(const Fetched& fetched, RTFPictureInfo& info);
    WinError placeConverted(Fetched& fetched, RTFPictureInfo& info);
    void dumpFetched(const Fetched& fetched) const;
    void dumpConverted(const wchar_t* extension) const;

    CRTFDocument& document_;
    PictureConversion emfConversion_ = PictureConversion::none;
    PictureConversion dibConversion_ = PictureConversion::none;
    std::uint64_t counter_ = 0;
    std::wstring dumpFolder_;
    bool dump_ = false;
    IImageConverter* converter_ = nullptr;
    // Kept from picture to picture, so that its block is reused.
    CBlob converted_;
    bool noBitmapSearch = false;
    bool noHyperlink = false;
    CBlob placeholder_;
};

} // namespace qpe
