// Text runs: each run is a group of its own that restates its whole character format, then its text or a tab. A run
// with a link of its own is wrapped in a HYPERLINK field.

#include "exact/formatter.h"
#include "exact/words.h"

#include "foundation/guard.h"
#include "foundation/owners.h"
#include "foundation/record_fields.h"
#include "foundation/syscalls.h"

#include <wrl/client.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <optional>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

constexpr LONG kBoldWeight = 700;
// Weights above this are written bold.
constexpr LONG kHeaviestRegularWeight = 500;
// Half-points of a run whose size rounds to nothing.
constexpr std::uint32_t kFallbackHalfPoints = 20;
// The automatic colour, entry 0 of the colour table.
constexpr const char* kAutomaticColor = "\\cf0 ";

// Each 4-bit field of the style word means "on" only when it holds exactly 1: the flag of that field.
bool styleField(std::uint32_t style, std::uint32_t flag)
{
    return (style & flag * 0xFu) == flag;
}

// The host's device context, when its record covers the field.
HDC measuringContext(const QPEJobInfo* jobInfo)
{
    return fieldOr(jobInfo, &QPEJobInfo::deviceContext, nullptr);
}

// The average character width of a face in the host's context, measured at the font mapper's default height since
// the LOGFONTW carries none. Without a context, a font or metrics there is no width, and the run keeps its normal
// spacing.
std::optional<LONG> averageCharWidth(HDC dc, HFONT(WINAPI* createFontIndirect)(const LOGFONTW*),
                                     const LOGFONTW& logFont)
{
    if (!dc || !createFontIndirect)
        return std::nullopt;
    const UniqueFont font(createFontIndirect(&logFont));
    if (!font)
        return std::nullopt;
    const SelectObjectGuard selected(dc, font.get());
    if (!selected)
        return std::nullopt;
    TEXTMETRICW metrics{};
    if (!percall::GetTextMetricsAW(dc, &metrics))
        return std::nullopt;
    return metrics.tmAveCharWidth;
}

} // namespace

Status RTFPageFormatter::fontToLogFont(IPageFont* font, LOGFONTW* logFont)
{
    return guardedNoMemoryFails([&] {
        required(font);
        required(logFont);
        std::uint32_t charSet = 0, weight = 0, pitchAndFamily = 0, style = 0;
        checkHr(font->getCharSet(&charSet));
        logFont->lfCharSet = static_cast<BYTE>(charSet);
        checkHr(font->getWeight(&weight));
        logFont->lfWeight = static_cast<LONG>(weight);
        checkHr(font->getPitchAndFamily(&pitchAndFamily));
        logFont->lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
        checkHr(font->getStyle(&style));

        // A face name that cannot be read leaves the caller's.
        UniqueBstr face;
        if (SUCCEEDED(font->getFaceName(face.put())) && SysStringLen(face.get()) > 0) {
            const std::size_t length = std::min<std::size_t>(SysStringLen(face.get()), LF_FACESIZE - 1);
            std::wmemcpy(logFont->lfFaceName, face.get(), length);
            logFont->lfFaceName[length] = L'\0';
            logFont->lfFaceName[LF_FACESIZE - 1] = L'\0';
        }

        if (styleField(style, QPE_FONT_ITALIC))
            logFont->lfItalic = 1;
        if (styleField(style, QPE_FONT_UNDERLINE))
            logFont->lfUnderline = 1;
        if (styleField(style, QPE_FONT_STRIKE))
            logFont->lfStrikeOut = 1;
        if (styleField(style, QPE_FONT_BOLD))
            logFont->lfWeight = kBoldWeight;

        checkHr(font->getWeight(&weight));
        if (static_cast<std::uint32_t>(logFont->lfWeight) < weight)
            logFont->lfWeight = static_cast<LONG>(weight);
    });
}

Status RTFPageFormatter::writeCharSpacing(std::int32_t expansion)
{
    return writeWords(*this, "\\expnd", expansion, " ");
}

Status RTFPageFormatter::writeFormattedRun(IPageRun* run, bool endsParagraph)
{
    return guardedNoMemoryFails([&] {
        required(run);
        Twips spacing = 0;
        checkHr(run->getCharSpacing(&spacing));
        LOGFONTW logFont{};
        std::uint32_t size = 0;
        {
            ComPtr<IPageFont> font;
            checkHr(run->getFont(&font));
            check(fontToLogFont(font.Get(), &logFont));
            checkHr(font->getSize(&size));
        }
        if (size > static_cast<std::uint32_t>(reduceFontSizeBy) + 10)
            size -= static_cast<std::uint32_t>(reduceFontSizeBy);
        check(registerFont(&logFont));

        COLORREF color = kNoColor;
        checkHr(run->getColor(&color));
        // A run without a colour of its own takes the automatic one rather than white.
        const bool automaticColor = color == kNoColor;
        if (!automaticColor)
            check(registerColor(color));

        std::uint32_t readingOrder = QPE_READING_LEFT_TO_RIGHT;
        ComPtr<IPageRun2> run2;
        if (SUCCEEDED(run->QueryInterface(IID_PPV_ARGS(&run2))) && run2 && FAILED(run2->getReadingOrder(&readingOrder)))
            readingOrder = QPE_READING_LEFT_TO_RIGHT;
        UniqueBstr link;
        ComPtr<IPageRun3> run3;
        if (SUCCEEDED(run->QueryInterface(IID_PPV_ARGS(&run3))) && run3)
            checkHr(run3->getHyperlink(link.put()));

        check(beginHyperlink(link.get()));
        check(writeString("{"));
        check(writeString(readingOrder == QPE_READING_RIGHT_TO_LEFT ? "\\rtlch " : "\\ltrch"));

        const FormatterFontEntry* entry = findFont(registries.fonts, logFont.lfFaceName);
        const unsigned fontNumber = entry ? entry->index : 0;
        check(writeWords(*this, "\\f", fontNumber, " "));
        check(writeWords(*this, "\\kerning2 \\dbch \\af", fontNumber, " \\hich \\af", fontNumber, " \\loch \\af",
                         fontNumber, " "));
        check(writeString(logFont.lfWeight > kHeaviestRegularWeight ? "\\b" : "\\b0"));
        check(writeString(logFont.lfItalic ? "\\i" : "\\i0"));
        check(writeString(logFont.lfUnderline ? "\\ul" : "\\ul0"));
        check(writeString(logFont.lfStrikeOut ? "\\strike" : "\\strike0"));
        std::uint32_t halfPoints = size / 10;
        if (halfPoints == 0)
            halfPoints = kFallbackHalfPoints;
        check(countFontSize(halfPoints));
        check(writeWords(*this, "\\fs", halfPoints, " "));

        if (automaticColor)
            check(writeString(kAutomaticColor));
        else
            check(writeColorRef(color));

        if (spacing != 0) {
            if (const std::optional<LONG> average =
                    averageCharWidth(measuringContext(jobInfo), platform.createFontIndirect, logFont))
                check(writeCharSpacing(static_cast<std::int32_t>((static_cast<std::int64_t>(spacing) - *average) / 5)));
        }

        std::uint32_t tab = 0;
        checkHr(run->isTab(&tab));
        if (tab) {
            check(writeString("\\tab"));
        } else {
            UniqueBstr text;
            checkHr(run->getText(text.put()));
            check(writeEscapedText(text.get()));
        }
        check(writeString(endsParagraph ? "\\par}" : "}"));
        check(endHyperlink(link.get()));
    });
}

} // namespace qpe
