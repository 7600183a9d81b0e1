// Debug outputs: a copy of every page's bytes, and a raw-text file that shows in a grid of fixed-width characters
// where the text of each line's elements stands on the page.

#include "editable/exporter.h"
#include "editable/settings.h"

#include "foundation/files.h"
#include "foundation/guard.h"
#include "foundation/printf.h"
#include "foundation/settings.h"

#include <algorithm>

using Microsoft::WRL::ComPtr;

namespace qpe {

namespace {

// Writes the debug files that the registry switches on: raw page bytes through dumpEpfPage, and a
// text grid that is built line by line. For the grid, dumpElementText hands the runs of an element
// to placeRawText, which puts them at their column in rawTextLine, and flushRawTextLine writes
// that buffer out. The page separators use the same buffer, so a line must be flushed before a
// page ends or its text is lost. With no raw-text file open, the grid calls return at once.
constexpr std::uint32_t kLowestCharsPerInch = 12;
constexpr double kTwipsPerInch = 1440.0;
// CR, LF and the terminating zero after the characters of a line.
constexpr std::size_t kLineEndChars = 3;

} // namespace

void EditableDebugOutputs::closeDebugOutputs()
{
    rawTextFile.reset();
    rawTextLine = std::wstring();
    // readDebugSettings leaves the fields alone when its key cannot be opened, so without this
    // reset a later job would go on dumping with the earlier job's settings.
    dumpEpfs = false;
    epfDumpPath.clear();
}

void EditableDebugOutputs::readDebugSettings()
{
    CWin32RegistryLocation key(HKEY_LOCAL_MACHINE, kEditableDebugKey, KEY_READ);
    if (key.open() != WinError::ok)
        return;
    BOOL dump = FALSE;
    if (key.getBool(L"DumpEPFs", &dump) == WinError::ok) {
        dumpEpfs = dump != FALSE;
        WideArray path;
        // If no path is read, dumpEpfs can stay set with an empty path; dumpEpfPage then writes
        // nothing.
        if (dumpEpfs && key.getString(L"EPFDumpPath", path) == WinError::ok && path)
            epfDumpPath = path.get();
    }
    DWORD cpi = 0;
    key.getDWORD(L"CPI", &cpi);
    // Only the low 16 bits count, and 12 is the least: 5 gives 12, 65541 (low half 5) gives 12
    // too, and 16 stays 16. This must come before the buffer is reserved, since rawTextLineChars
    // depends on it.
    charsPerInch = std::max<std::uint32_t>(cpi & 0xFFFF, kLowestCharsPerInch);
    WideArray name;
    if (key.getString(L"RawTextFileName", name) == WinError::ok && name) {
        const wchar_t* trimmed = TrimBlanks(name.get());
        // Binary mode keeps the wide characters and the CR LF pairs exactly as written; an
        // existing file is emptied.
        if (trimmed && *trimmed)
            rawTextFile.reset(_wfopen(trimmed, L"wb"));
    }
    if (rawTextFile)
        ensureRawTextLine(rawTextLineChars());
    key.close();
}

bool EditableDebugOutputs::ensureRawTextLine(std::size_t characters)
{
    return guardedCompleted([&] { rawTextLine.reserve(characters); });
}

void EditableDebugOutputs::dumpEpfPage(const void* data, std::uint32_t size, std::uint32_t pageNumber) const
{
    if (!dumpEpfs || epfDumpPath.empty() || !data || size == 0)
        return;
    // The path is put straight before the file name with no separator added: "dump\" gives
    // "dump\epf_page_3.epf", while "dump" gives "dumpepf_page_3.epf".
    const std::wstring path =
        WideFormat(L"%sepf_page_%lu.epf", epfDumpPath.c_str(), static_cast<unsigned long>(pageNumber));
    WriteWholeFile(path.c_str(), data, size);
}

void EditableDebugOutputs::writeRawText(const std::wstring& text)
{
    if (rawTextFile && !text.empty())
        std::fwrite(text.data(), sizeof(wchar_t), text.size(), rawTextFile.get());
}

// Puts text at the column that matches x, given in twips. At 20 characters per inch a line is 9 *
// 20 = 180 columns wide, and x = 2880 (two inches) gives column 40. A negative x counts as column
// 0, and text that starts beyond the grid is dropped.
void EditableDebugOutputs::placeRawText(const wchar_t* text, std::int32_t x)
{
    if (!rawTextFile || !text)
        return;
    // The characters of a line leave room for CR, LF and the terminating zero.
    const std::size_t width = rawTextLineChars() - kLineEndChars;
    const auto column = static_cast<std::int64_t>(x / kTwipsPerInch * charsPerInch);
    const std::size_t c = column < 0 ? 0 : static_cast<std::size_t>(column);
    if (c >= width)
        return;
    std::wstring_view piece(text);
    // Cuts at the right edge: at width 180, 25 characters from column 170 keep their first 10.
    if (c + piece.size() > width)
        piece = piece.substr(0, width - c);
    if (rawTextLine.size() < c)
        rawTextLine.append(c - rawTextLine.size(), L' ');
    // Drops whatever already stood at this column or after it, so later text replaces the
    // overlapped tail instead of moving it right.
    rawTextLine.resize(c);
    rawTextLine.append(piece);
}

void EditableDebugOutputs::dumpElementText(ILineElement* element)
{
    if (!rawTextFile || !element)
        return;
    std::uint32_t picture = 0;
    // An element that cannot say whether it is a picture is left out as well.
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
        // The next run starts where this one ends in the grid, not on the page: 10 characters at
        // 20 per inch advance x by 720 twips, which is 10 columns.
        x += static_cast<std::int64_t>(SysStringLen(text.get()) * kTwipsPerInch / charsPerInch);
    };
    std::uint32_t runList = 0, count = 0;
    element->hasRunList(&runList);
    // Such an element hands out its runs itself; for others they come from its text object.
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
    if (!rawTextFile)
        return;
    // An empty buffer still gives a CR LF, so a line without text shows as a blank line in the
    // file.
    rawTextLine.append(L"\r\n");
    writeRawText(rawTextLine);
    rawTextLine.clear();
}

// Fills rawTextLine with a rule of dashes around the label and number, replacing its content. At
// width 180 with no label and number 7, used is 3, so 88 dashes lead, the three blanks and the
// digit bring the line to 92, and 88 more fill it up. Number 0 prints no digits.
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
    // Matters for a label longer than the grid, which is cut here; otherwise the line already has
    // this width.
    line.resize(width);
    rawTextLine = line + L"\r\n";
}

void EditableDebugOutputs::beginRawTextPage()
{
    if (!rawTextFile)
        return;
    formatRawTextSeparator(nullptr, 0);
    writeRawText(rawTextLine);
    rawTextLine.clear();
}

void EditableDebugOutputs::endRawTextPage(std::uint32_t pageNumber)
{
    if (!rawTextFile)
        return;
    formatRawTextSeparator(nullptr, pageNumber);
    writeRawText(rawTextLine);
    rawTextLine.clear();
}

} // namespace qpe
