#include "console.h"

#include "text.h"

namespace qpe::host {
namespace {

constexpr ULONGLONG kQuietMilliseconds = 1000;
constexpr ULONGLONG kRefreshMilliseconds = 200;

bool isConsole(HANDLE stream)
{
    DWORD mode = 0;
    return stream && stream != INVALID_HANDLE_VALUE && GetFileType(stream) == FILE_TYPE_CHAR &&
           GetConsoleMode(stream, &mode);
}

} // namespace

void writeText(HANDLE stream, const std::wstring& text)
{
    DWORD done = 0;
    if (isConsole(stream)) {
        WriteConsoleW(stream, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
        return;
    }
    const std::string bytes = toUtf8(text);
    WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
}

Progress::Progress(HANDLE stream, ULONGLONG logInterval)
    : stream_(stream), console_(isConsole(stream)), logInterval_(logInterval), start_(GetTickCount64())
{}

void Progress::pageRead(std::uint32_t page, std::uint32_t sent)
{
    show(L"page " + std::to_wstring(page) + L", " + std::to_wstring(sent) + L" exported");
}

void Progress::bytesWritten(std::uint64_t bytes)
{
    show(L"writing the document: " + std::to_wstring(bytes / 1024) + L" KB");
}

void Progress::show(const std::wstring& text)
{
    const ULONGLONG now = GetTickCount64();
    if (!console_) {
        // A log, or a program that reads what the host says, gets a whole line now and then.
        if (now - start_ < logInterval_ || now - shownAt_ < logInterval_)
            return;
        shownAt_ = now;
        writeText(stream_, L"rtfhost: " + text + L"\n");
        return;
    }
    if (now - start_ < kQuietMilliseconds || now - shownAt_ < kRefreshMilliseconds)
        return;
    shownAt_ = now;
    std::wstring line = L"\r" + text;
    if (text.size() < shownLength_)
        line.append(shownLength_ - text.size(), L' ');
    shownLength_ = text.size();
    writeText(stream_, line);
}

void Progress::clear()
{
    if (!shownLength_)
        return;
    writeText(stream_, L"\r" + std::wstring(shownLength_, L' ') + L"\r");
    shownLength_ = 0;
}

} // namespace qpe::host
