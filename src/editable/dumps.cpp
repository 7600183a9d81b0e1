// Debug outputs: a copy of every page's bytes, and a raw-text file that shows in a grid of fixed-width characters
// where the text of each line's elements stands on the page.

#include "editable/exporter.h"
#include "editable/settings.h"

#include "foundation/files.h"
#include "foundation/printf.h"
#include "foundation/settings.h"

#include <algorithm>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

constexpr std::uint32_t kLowestCharsPerInch = 12;
constexpr double kTwipsPerInch = 1440.0;
// CR, LF and the terminating zero after the characters of a line.
constexpr std::size_t kLineEndChars = 3;

} // namespace

void EditableDebugOutputs::close()
{
    rawTextFile_.reset();
    rawTextLine_ = std::wstring();
    dumpEpfs_ = false;
    epfDumpPath_.clear();
}

void EditableDebugOutputs::read()
{
    CWin32RegistryLocation key(HKEY_LOCAL_MACHINE, kEditableDebugKey, KEY_READ);
    if (key.open() != WinError::ok)
        return;
    BOOL dump = FALSE;
    if (key.getBool(L"DumpEPFs", &dump) == WinError::ok) {
        dumpEpfs_ = dump != FALSE;
        WideArray path;
        if (dumpEpfs_ && key.getString(L"EPFDumpPath", path) == WinError::ok && path)
            epfDumpPath_ = path.get();
    }
    DWORD cpi = 0;
    key.getDWORD(L"CPI", &cpi);
    charsPerInch_ = std::max<std::uint32_t>(cpi & 0xFFFF, kLowestCharsPerInch);
    WideArray name;
    if (key.getString(L"RawTextFileName", name) == WinError::ok && name) {
        const wchar_t* trimmed = TrimBlanks(name.get());
        if (trimmed && *trimmed)
            rawTextFile_.reset(_wfopen(trimmed, L"wb"));
    }
    if (rawTextFile_)
        ensureRawTextLine(rawTextLineChars());
    key.close();
}

bool EditableDebugOutputs::ensureRawTextLine(std::size_t characters)
{
    try {
        rawTextLine_.reserve(characters);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void EditableDebugOutputs::dumpEpfPage(const void* data, std::uint32_t size, std::uint32_t pageNumber) const
{
    if (!dumpEpfs_ || epfDumpPath_.empty() || !data || size == 0)
        return;
    const std::wstring path =
        WideFormat(L"%sepf_page_%lu.epf", epfDumpPath_.c_str(), static_cast<unsigned long>(pageNumber));
    WriteWholeFile(path.c_str(), data, size);
}

void EditableDebugOutputs::writeRawText(const std::wstring& text)
{
    if (rawTextFile_ && !text.empty())
        std::fwrite(text.data(), sizeof(wchar_t), text.size(), rawTextFile_.get());
}

void EditableDebugOutputs::placeRawText(const wchar_t* text, std::int32_t x)
{
    if (!rawTextFile_ || !text)
        return;
    // The characters of a line leave room for CR, LF and the terminating zero.
    const std::size_t width = rawTextLineChars() - kLineEndChars;
    const auto column = static_cast<std::int64_t>(x / kTwipsPerInch * charsPerInch_);
    const std::size_t c = column < 0 ? 0 : static_cast<std::size_t>(column);
    if (c >= width)
        return;
    std::wstring_view piece(text);
    if (c + piece.size() > width)
        piece = piece.substr(0, width - c);
    if (rawTextLine_.size() < c)
        rawTextLine_.append(c - rawTextLine_.size(), L' ');
    rawTextLine_.resize(c);
    rawTextLine_.append(piece);
}

void EditableDebugOutputs::dumpElementText(ILineElement* element)
{
    if (!rawTextFile_ || !element)
        return;
    std::uint32_t picture = 0;
    if (FAILED(element->isPicture(&picture)) || picture)
        return;
    std::int32_t left = 0;
    element->getBounds(nullptr, &left, nullptr, nullptr);
    double x = left;
    const auto place = [&](IPageRun* run) {
        UniqueBstr text;
        if (!run || FAILED(run->getText(text.put())) || !text)
            return;
        placeRawText(text.get(), static_cast<std::int32_t>(x));
        x += static_cast<std::int64_t>(SysStringLen(text.get()) * kTwipsPerInch / charsPerInch_);
    };
    std::uint32_t runList = 0, count = 0;
    element->hasRunList(&runList);
    if (runList) {
        element->getRunCount(&count);
        for (std::uint32_t i = 0; i < count; ++i) {
            ComPtr<IPageRun> run;
            if (SUCCEEDED(element->getRun(i, &run)))
                place(run.Get());
        }
        return;
    }
    ComPtr<ILineElementText> text;
    if (FAILED(element->getText(&text)) || !text)
        return;
    text->getRunCount(&count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ComPtr<IPageRun> run;
        if (SUCCEEDED(text->getRun(i, &run)))
            place(run.Get());
    }
}

void EditableDebugOutputs::flushRawTextLine()
{
    if (!rawTextFile_)
        return;
    rawTextLine_.append(L"\r\n");
    writeRawText(rawTextLine_);
    rawTextLine_.clear();
}

void EditableDebugOutputs::formatRawTextSeparator(const wchar_t* text, std::uint32_t number)
{
    const std::size_t width = rawTextLineChars() - kLineEndChars;
    const std::wstring label = text ? text : L"";
    const std::wstring digits = number ? std::to_wstring(number) : std::wstring();
    const auto used = static_cast<std::int64_t>(label.size() + digits.size() + 2);
    const std::int64_t dashes = std::max<std::int64_t>(0, (static_cast<std::int64_t>(width) - used) / 2);
    std::wstring line(static_cast<std::size_t>(dashes), L'-');
    line += L' ';
    line += label;
    line += L' ';
    line += digits;
    line += L' ';
    if (line.size() < width)
        line.append(width - line.size(), L'-');
    line.resize(width);
    rawTextLine_ = line + L"\r\n";
}

void EditableDebugOutputs::beginRawTextPage()
{
    if (!rawTextFile_)
        return;
    formatRawTextSeparator(nullptr, 0);
    writeRawText(rawTextLine_);
    rawTextLine_.clear();
}

void EditableDebugOutputs::endRawTextPage(std::uint32_t pageNumber)
{
    if (!rawTextFile_)
        return;
    formatRawTextSeparator(nullptr, pageNumber);
    writeRawText(rawTextLine_);
    rawTextLine_.clear();
}

} // namespace qpe
