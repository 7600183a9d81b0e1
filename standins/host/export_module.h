#pragma once
// The export module as the host sees it: a DLL found by path, whose functions are looked up by name, and one
// initialised export format of it, driven through either the wide or the narrow functions.

#include "arguments.h"

#include "foundation/owners.h"

#include <qpe/records.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace qpe::host {

// What the host hands to the format at its initialisation.
struct FormatRequest
{
    Format format = Format::exact;
    std::optional<QPEFormatOptions> options; // none: the format asks, or takes its defaults
    std::optional<std::wstring> title;
    bool landscape = false;
    bool prompt = false;
};

// The options record for the host's options; none when the dialog is to decide.
FormatRequest formatRequest(const HostOptions& options);

// One initialised format. The module stays initialised for as long as it lives.
class ExportFormat
{
public:
    virtual ~ExportFormat() = default;

    // The page range the format settled on (from the options or its dialog), when it has one.
    virtual std::optional<PageRange> pageRange() = 0;
    virtual std::uint32_t startJob(void* context, QPEOutputCallback output, HDC deviceContext) = 0;
    virtual std::uint32_t pageNeeded(std::uint32_t page, std::uint32_t& needed) = 0;
    virtual std::uint32_t processFile(std::uint32_t page, bool last, const std::wstring& path) = 0;
    virtual std::uint32_t processMemory(std::uint32_t page, bool last, const std::string& bytes) = 0;
    virtual std::uint32_t endJob() = 0;
    // The format's message for the last call; may be empty.
    virtual std::wstring errorText() = 0;
};

class ExportModule
{
public:
    // Throws HostError when the module cannot be loaded.
    explicit ExportModule(std::wstring path);

    // Initialises the module and the format; throws HostError when either fails.
    std::unique_ptr<ExportFormat> open(const FormatRequest& request, bool narrow);

    HMODULE handle() const { return module_.get(); }
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
    UniqueModule module_;
};

// The host's name for a status of the module.
std::wstring statusText(std::uint32_t status);

// A failed call for one line: its status, the format's message, the COM error information that a component left, and
// the causes found (empty ones are left out).
std::wstring failureText(std::uint32_t status, const std::wstring& formatMessage,
                         std::initializer_list<std::wstring> causes = {});

// Statuses that the host looks behind.
inline constexpr std::uint32_t kShortWrite = 3;

} // namespace qpe::host
