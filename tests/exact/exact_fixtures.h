#pragma once
// What the page-exact tests share: a host whose write callback collects the document, a formatter whose state the
// tests can see, and registry roots of the test's own.

#include "exact/formatter.h"

#include <qpe/records.h>

#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>

namespace qpe::test {

// The host side of a job: every byte handed to the write callback, piece by piece.
struct CapturedOutput
{
    std::string bytes;
    std::vector<std::size_t> pieces;
    // The call (counted from 1) that fails, and how: a nonzero result, or a count written that falls short.
    int failAtCall = 0;
    std::uint32_t failResult = 0;
    std::uint16_t shortWrite = 0;

    QPEJobInfo job{};

    CapturedOutput()
    {
        job.structSize = sizeof job;
        job.context = this;
        job.outputCallback = &CapturedOutput::write;
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    static std::uint32_t write(void* context, std::uint32_t, std::uint16_t length, std::uint16_t* written,
                               const void* data)
    {
        auto& self = *static_cast<CapturedOutput*>(context);
        self.pieces.push_back(length);
        if (static_cast<int>(self.pieces.size()) == self.failAtCall) {
            if (self.failResult)
                return self.failResult;
            *written = self.shortWrite;
            return 0;
        }
        self.bytes.append(static_cast<const char*>(data), length);
        *written = length;
        return 0;
    }
};

// The parts of a formatter's own state that the tests read or set, since no public operation shows them: the
// tables of the document head, the body buffer, the settings, the page's margins and the current picture.
struct FormatterState
{
    FormatterRegistries& registries;
    std::vector<Twips>& defaultTabStops;
    FormatterOutputBuffer& outputBuffer;
    std::uint16_t& directColumn;
    Twips& reduceFontSizeBy;
    FormatterPlatform& platform;
    bool& areaWidthOverride;
    IPageContents*& currentContents;
    PageSetup& pageSetup;
    CurrentPicture& currentPicture;
};

// A formatter with a small body buffer, its state in view, and the body it wrote read back.
class ProbeFormatter : public RTFPageFormatter
{
public:
    explicit ProbeFormatter(const QPEFormatInitInfo* initInfo = nullptr, std::uint32_t capacity = 16384)
        : RTFPageFormatter(initInfo, 0x409, 0x409, capacity)
    {}

    FormatterState state{.registries = registries,
                         .defaultTabStops = defaultTabs.stops,
                         .outputBuffer = outputBuffer,
                         .directColumn = directColumn,
                         .reduceFontSizeBy = reduceFontSizeBy,
                         .platform = platform,
                         .areaWidthOverride = areaWidthOverride,
                         .currentContents = currentContents,
                         .pageSetup = pageSetup,
                         .currentPicture = currentPicture};

    // The body as the host would get it, without the document head.
    std::string body()
    {
        flushBuffer();
        CapturedOutput out;
        getSpool().copyToOutput(&out.job, /*reinit=*/true, nullptr, 0);
        return out.bytes;
    }
};

// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER of the test's own, empty, for the life of the object.
class RegistrySandbox
{
public:
    RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;
    ~RegistrySandbox();

    void setString(HKEY root, const wchar_t* name, const wchar_t* value);
    void setDWORD(HKEY root, const wchar_t* name, DWORD value);
    // Exactly these bytes, also a text without its terminator.
    void set(HKEY root, const wchar_t* name, DWORD type, const void* data, DWORD size);
    void remove(HKEY root, const wchar_t* name);

private:
    HKEY settingsKey(HKEY root);
    std::wstring base_;
    HKEY machine_ = nullptr;
    HKEY user_ = nullptr;
};

std::string readFile(const std::string& path);

} // namespace qpe::test
