#pragma once
// Lines for the user on the standard streams, and the progress line of a long export on a terminal.

#include <cstdint>
#include <string>
#include <windows.h>

namespace qpe::host {

// Writes the text as it stands: to a console in its characters, elsewhere as UTF-8.
void writeText(HANDLE stream, const std::wstring& text);

// The progress of a long export. On a terminal one line keeps being rewritten, after the first second; elsewhere a
// whole line comes every `logInterval` milliseconds. A short export prints nothing but its result.
class Progress
{
public:
    static constexpr ULONGLONG kLogInterval = 5000;

    explicit Progress(HANDLE stream, ULONGLONG logInterval = kLogInterval);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress() { clear(); }

    void pageRead(std::uint32_t page, std::uint32_t sent);
    void bytesWritten(std::uint64_t bytes);
    // Removes the line, before anything else is written to the stream.
    void clear();

private:
    void show(const std::wstring& text);

    HANDLE stream_;
    bool console_;
    ULONGLONG logInterval_;
    ULONGLONG start_;
    ULONGLONG shownAt_ = 0;
    std::size_t shownLength_ = 0;
};

} // namespace qpe::host
