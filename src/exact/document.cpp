// Assembly of the document at the end of the job, and the font and colour registries that the object writers fill
// while pages arrive.

#include "exact/formatter.h"

#include "foundation/guard.h"
#include "rtfdoc/encoder.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>

namespace qpe {

namespace {

constexpr std::uint32_t kLongInfoGroup = 32768;
constexpr wchar_t kDocumentWords[] = L"\\gutter0\\windowctrl\\ftnbj\\viewkind1\\viewscale100\\sectd\\linex0\\sbknone";
constexpr wchar_t kNoBalanceWord[] = L"\\dntblnsbdb";

std::wstring widen(const char* ascii)
{
    return std::wstring(ascii, ascii + std::strlen(ascii));
}

// The whole text, encoded piece by piece; hadUnicode tells whether a "\u" escape was written.
std::string encodeWhole(const wchar_t* text, std::size_t length, const wchar_t* passThrough, bool* hadUnicode)
{
    std::string encoded;
    char buffer[RTFPageFormatter::kEscapeBufferSize];
    std::size_t done = 0;
    while (done < length) {
        std::size_t consumed = 0, written = 0;
        bool unicode = false;
        if (EncodeTextToRTF(text + done, length - done, buffer, sizeof buffer, &consumed, &written, false, &unicode,
                            passThrough) != WinError::ok ||
            consumed == 0)
            break;
        encoded.append(buffer, written);
        done += consumed;
    }
    if (hadUnicode)
        *hadUnicode = encoded.find("\\u") != std::string::npos;
    return encoded;
}

const wchar_t* familyWord(BYTE pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case FF_DONTCARE:
        return L"nil";
    case FF_ROMAN:
        return L"roman";
    case FF_SWISS:
        return L"swiss";
    case FF_MODERN:
        return L"modern";
    case FF_SCRIPT:
        return L"script";
    case FF_DECORATIVE:
        return L"decor";
    default:
        return L"nil";
    }
}

template <typename Field>
bool initInfoCovers(const QPEFormatInitInfo* info, std::size_t offset)
{
    return info && info->structSize >= offset + sizeof(Field);
}

} // namespace

std::uint8_t QueryFontCharset(const RTFPageFormatter& formatter, const LOGFONTW* logFont)
{
    if (!logFont)
        return DEFAULT_CHARSET;
    UniqueFont font(formatter.platform.createFontIndirect ? formatter.platform.createFontIndirect(logFont)
                                                          : CreateFontIndirectW(logFont));
    UniqueDC dc(CreateCompatibleDC(nullptr));
    if (!font || !dc)
        return logFont->lfCharSet;
    SelectObjectGuard selected(dc.get(), font.get());
    return static_cast<std::uint8_t>(GetTextCharset(dc.get()));
}

Status RTFPageFormatter::writeDocument()
{
    // A body that lost bytes cannot become a sound document.
    if (bodyLoss != Status::ok)
        return bodyLoss;
    return guardedNoMemoryFails([&] {
        directColumn = 0;
        wchar_t codePage[16] = L"0";
        if (!GetLocaleInfoW(localeA, LOCALE_IDEFAULTANSICODEPAGE, codePage, 16))
            codePage[0] = L'0', codePage[1] = L'\0';
        const std::wstring header = L"{\\rtf1\\ansi\\ansicpg" + std::wstring(codePage) + L"\\deff0\\deflang1033";
        check(writeDirect(header.c_str(), static_cast<std::uint16_t>(header.size())));
        check(writeFontTable());
        check(writeColorTable());
        check(writeExtraHeaderGroups());
        const std::wstring info = buildInfoGroup();
        if (info.size() < kLongInfoGroup)
            check(writeDirect(info.c_str(), static_cast<std::uint16_t>(info.size())));
        else
            check(writeDirectLong(info.c_str(), static_cast<std::uint32_t>(info.size())));
        check(writeDocumentFormat());
        check(flushBuffer());
        if (bodyLoss != Status::ok)
            fail(bodyLoss);
        check(spool.copyToOutput(jobInfo, /*reinit=*/false, outputBuffer.bytes.data(), outputBuffer.capacity));
        check(writeDirect(L"}", 1));
    });
}

Status RTFPageFormatter::writeFontTable()
{
    if (registries.fonts.empty())
        return Status::ok;
    return guardedNoMemoryFails([&] {
        check(writeDirect(L"{\\fonttbl", 9));
        for (const FormatterFontEntry& entry : registries.fonts) {
            const LOGFONTW& font = entry.logFont;
            std::wstring family = familyWord(font.lfPitchAndFamily);
            const std::uint8_t charset =
                font.lfCharSet == DEFAULT_CHARSET ? QueryFontCharset(*this, &font) : font.lfCharSet;
            family += L"\\fcharset" + std::to_wstring(charset);
            if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH)
                family += L"\\fprq1";
            // A hyphen in a face name is part of the name.
            bool hadUnicode = false;
            const std::string name =
                encodeWhole(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE), L"-", &hadUnicode);
            const std::wstring piece = L"{\\f" + std::to_wstring(entry.index) + L"\\f" + family +
                                       (hadUnicode ? L" \\uc1 " : L" ") + widen(name.c_str()) + L";}";
            check(writeDirect(piece.c_str(), static_cast<std::uint16_t>(piece.size())));
        }
        check(writeDirect(L"}", 1));
    });
}

Status RTFPageFormatter::writeColorTable()
{
    if (registries.colors.empty())
        return Status::ok;
    return guardedNoMemoryFails([&] {
        check(writeDirect(L"{\\colortbl;", 11));
        for (const FormatterColorEntry& entry : registries.colors) {
            const std::wstring piece = L"\\red" + std::to_wstring(entry.red) + L"\\green" +
                                       std::to_wstring(entry.green) + L"\\blue" + std::to_wstring(entry.blue) + L";";
            check(writeDirect(piece.c_str(), static_cast<std::uint16_t>(piece.size())));
        }
        check(writeDirect(L"}", 1));
    });
}

Status RTFPageFormatter::writeExtraHeaderGroups()
{
    return Status::ok;
}

std::wstring RTFPageFormatter::buildInfoGroup() const
{
    const wchar_t* title = nullptr;
    if (initInfoCovers<wchar_t*>(initInfo, offsetof(QPEFormatInitInfo, documentTitle)))
        title = initInfo->documentTitle;
    const std::size_t length = title ? std::wcslen(title) : 0;
    // The title's hyphens follow the setting as the last text written on this thread read it, in this job or an
    // earlier one. That text read it only when it held a hyphen itself; when it did not, the title reads it in its
    // stead.
    if (hyphenReadOwed && length && std::wmemchr(title, L'-', length)) {
        useOriginalHyphen = ReadUseOriginalHyphen();
        hyphenReadOwed = false;
    }
    const std::string encoded = title ? encodeWhole(title, length, nullptr, nullptr) : std::string();
    return L"{\\info{\\title " + widen(encoded.c_str()) +
           L"}{\\author Vantrel Reports}{\\doccomm Powered By Vantrel}{\\company Ostrevik}}";
}

Status RTFPageFormatter::writeDocumentFormat()
{
    return guardedNoMemoryFails([&] {
        std::uint32_t noBalance = 0;
        ReadRTFRegistryDWORD(HKEY_LOCAL_MACHINE, kExactSettingsKey, L"DoNotBalanceSBCSAndDBCS", &noBalance);
        check(writePaperSize());
        check(writeMargin(L'l', static_cast<std::int32_t>(documentSetup.leftMargin)));
        check(writeMargin(L'r', static_cast<std::int32_t>(documentSetup.rightMargin)));
        check(writeMargin(L't', static_cast<std::int32_t>(documentSetup.topMargin)));
        check(writeMargin(L'b', static_cast<std::int32_t>(documentSetup.bottomMargin)));
        std::wstring words = kDocumentWords;
        if (noBalance == 1)
            words += kNoBalanceWord;
        check(writeDirect(words.c_str(), static_cast<std::uint16_t>(words.size())));
    });
}

Status RTFPageFormatter::writePaperSize()
{
    return guardedNoMemoryFails([&] {
        const DEVMODEW* devMode = nullptr;
        if (initInfoCovers<DEVMODEW*>(initInfo, offsetof(QPEFormatInitInfo, devMode)))
            devMode = initInfo->devMode;
        if (devMode && devMode->dmOrientation == DMORIENT_LANDSCAPE)
            check(writeDirect(L"\\landscape", 10));
        const std::wstring width = L"\\paperw" + std::to_wstring(static_cast<std::int32_t>(documentSetup.width));
        check(writeDirect(width.c_str(), static_cast<std::uint16_t>(width.size())));
        const std::wstring height = L"\\paperh" + std::to_wstring(static_cast<std::int32_t>(documentSetup.height));
        check(writeDirect(height.c_str(), static_cast<std::uint16_t>(height.size())));
    });
}

Status RTFPageFormatter::writeMargin(wchar_t letter, std::int32_t value)
{
    const std::wstring word = L"\\marg" + std::wstring(1, letter) + std::to_wstring(value);
    return writeDirect(word.c_str(), static_cast<std::uint16_t>(word.size()));
}

namespace {

// A page length of the model as a section word takes it: readers take 32-bit signed numbers, so a larger one is held
// at the end of that range.
std::string sectionLength(std::uint32_t value)
{
    return std::to_string(std::min<std::uint32_t>(value, INT32_MAX));
}

} // namespace

Status RTFPageFormatter::writeSectionPageSize(std::uint32_t height, std::uint32_t width)
{
    const std::string words = "\\pghsxn" + sectionLength(height) + "\\pgwsxn" + sectionLength(width);
    return writeString(words.c_str());
}

Status RTFPageFormatter::writeSectionMargins(std::uint32_t left, std::uint32_t right, std::uint32_t top,
                                             std::uint32_t bottom)
{
    // The header and footer sit at the top and bottom margins.
    const std::string words = "\\marglsxn" + sectionLength(left) + "\\margrsxn" + sectionLength(right) + "\\margtsxn" +
                              sectionLength(top) + "\\margbsxn" + sectionLength(bottom) + "\\headery" +
                              sectionLength(top) + "\\footery" + sectionLength(bottom);
    return writeString(words.c_str());
}

// ---- Registries ----

namespace {

// The key of a colour in the registry: its red, green and blue bytes, whatever the high byte holds.
std::uint32_t rgbKey(COLORREF color)
{
    return color & 0x00FFFFFFu;
}

} // namespace

Status RTFPageFormatter::registerFont(const LOGFONTW* logFont)
{
    return guardedNoMemoryOutOfMemory([&] {
        required(logFont);
        for (const FormatterFontEntry& entry : registries.fonts) {
            if (CompareStringOrdinal(entry.logFont.lfFaceName, -1, logFont->lfFaceName, -1, TRUE) == CSTR_EQUAL)
                return;
        }
        const std::uint32_t index = registries.fonts.empty() ? 0 : registries.fonts.back().index + 1;
        registries.fonts.push_back(FormatterFontEntry{index, *logFont});
        // The face name must be terminated within its field.
        registries.fonts.back().logFont.lfFaceName[LF_FACESIZE - 1] = L'\0';
    });
}

Status RTFPageFormatter::registerColor(COLORREF color)
{
    std::uint16_t index = 0;
    return getColorIndex(color, &index);
}

Status RTFPageFormatter::getColorIndex(COLORREF color, std::uint16_t* index)
{
    return guardedNoMemoryOutOfMemory([&] {
        if (const FormatterColorEntry* entry = registeredColor(color)) {
            if (index)
                *index = static_cast<std::uint16_t>(entry->index);
            return;
        }
        const std::uint32_t next = registries.colors.empty() ? 1 : registries.colors.back().index + 1;
        registries.colorPositions.emplace(rgbKey(color), registries.colors.size());
        try {
            registries.colors.push_back(
                FormatterColorEntry{next, GetRValue(color), GetGValue(color), GetBValue(color)});
        } catch (...) {
            registries.colorPositions.erase(rgbKey(color));
            throw;
        }
        if (index)
            *index = static_cast<std::uint16_t>(next);
    });
}

Status RTFPageFormatter::countFontSize(std::uint32_t size)
{
    return guardedNoMemoryOutOfMemory([&] {
        for (FormatterFontSizeEntry& entry : registries.fontSizes) {
            if (entry.size == size) {
                ++entry.count;
                return;
            }
        }
        registries.fontSizes.push_back(FormatterFontSizeEntry{size, 1});
    });
}

const FormatterColorEntry* RTFPageFormatter::registeredColor(COLORREF color) const
{
    const auto found = registries.colorPositions.find(rgbKey(color));
    return found == registries.colorPositions.end() ? nullptr : &registries.colors[found->second];
}

Status RTFPageFormatter::writeColorRef(COLORREF color)
{
    if (const FormatterColorEntry* entry = registeredColor(color)) {
        const std::string word = "\\cf" + std::to_string(entry->index) + " ";
        return writeString(word.c_str());
    }
    return Status::ok;
}

} // namespace qpe
