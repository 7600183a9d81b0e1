#pragma once
// The command line of the host.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qpe::host {

enum class Format : std::int32_t
{
    exact = 0,
    editable = 1,
};

struct PageRange
{
    std::uint32_t first = 1;
    std::uint32_t last = 0; // 0: to the last page
};

struct HostOptions
{
    Format format = Format::exact;
    std::optional<PageRange> pages;
    bool pageBreaks = false;
    bool removeHyperlinks = false;
    std::optional<std::wstring> title;
    bool landscape = false;
    bool prompt = false;
    bool narrow = false;
    std::wstring output;
    std::vector<std::wstring> inputs;
};

struct CommandLine
{
    bool help = false;
    HostOptions options;
};

// Throws UsageError for a command line that cannot be run.
CommandLine parseArguments(std::span<const std::wstring> arguments);

extern const wchar_t* const kUsage;

} // namespace qpe::host
