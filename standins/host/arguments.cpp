/*
 * Turns the command line into a CommandLine, or throws UsageError with a message that names the
 * problem. One pass over the arguments fills the options, with small helpers converting the values
 * of --pages and --format. Rules that involve several options are checked after the pass, so the
 * order in which options are given does not matter to them.
 */
#include "arguments.h"

#include "host_error.h"

#include <charconv>
#include <string_view>

namespace qpe::host {

// Nothing ties this text to the comparisons in parseArguments, so a changed option has to be
// changed in both places.
const wchar_t* const kUsage =
    L"usage: rtfhost [--format exact|editable] [--pages FIRST-LAST] [--page-breaks] [--remove-hyperlinks]\n"
    L"               [--title TEXT] [--landscape] [--prompt] [--narrow] -o OUT.rtf INPUT...\n"
    L"\n"
    L"Exports report pages into one RTF document through rtfexport.dll.\n"
    L"\n"
    L"  INPUT                  a .epf file (one page), a folder (its .epf files in name order, numbers\n"
    L"                         in names as numbers: page-2 before page-10)\n"
    L"                         or a .jsonl file (one page per line)\n"
    L"  -o OUT.rtf             the document; it is replaced only when the whole export succeeds\n"
    L"  --format exact         positioned frames and shapes (the default)\n"
    L"  --format editable      paragraphs and tab stops\n"
    L"  --pages FIRST-LAST     export only these pages, counted from 1 over all inputs\n"
    L"  --page-breaks          editable: a page break after each report page\n"
    L"  --remove-hyperlinks    editable: no hyperlinks\n"
    L"  --title TEXT           the document's title (page-exact only: the editable format writes\n"
    L"                         no document information)\n"
    L"  --landscape            landscape paper\n"
    L"  --prompt               show the format's options dialog\n"
    L"  --narrow               use the module's narrow-character functions\n"
    L"  --help                 show this text\n"
    L"\n"
    L"Ctrl+C stops the export before the next page and leaves OUT.rtf as it was.\n"
    L"Exit status: 0 done, 1 failed (one line on stderr says why), 2 bad command line, 130 interrupted.\n";

namespace {

// Accepts digits only, so signs and blanks are refused and the narrowing to char loses nothing.
// Zero, an empty text and a number beyond 32 bits, such as 4294967296, are refused too; leading
// zeros are allowed. The whole option value is passed along just for the message.
std::uint32_t pageNumber(std::wstring_view text, const std::wstring& whole)
{
    std::string digits;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9')
            throw UsageError(L"--pages takes FIRST-LAST, page numbers from 1, not '" + whole + L"'");
        digits += static_cast<char>(c);
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value == 0)
        throw UsageError(L"--pages takes FIRST-LAST, page numbers from 1, not '" + whole + L"'");
    return value;
}

PageRange pageRange(const std::wstring& text)
{
    const auto dash = text.find(L'-');
    if (dash == std::wstring::npos)
        throw UsageError(L"--pages takes FIRST-LAST, not '" + text + L"'");
    // Splits at the first dash: "2-5" gives 2 and 5. In "1-2-3" the second part is "2-3", whose
    // dash pageNumber refuses, and "-5" or "5-" fails on its empty half. Equal numbers, as in
    // "3-3", select one page.
    const PageRange range{pageNumber(std::wstring_view(text).substr(0, dash), text),
                          pageNumber(std::wstring_view(text).substr(dash + 1), text)};
    if (range.last < range.first)
        throw UsageError(L"--pages " + text + L" ends before it begins");
    return range;
}

Format format(const std::wstring& text)
{
    if (text == L"exact")
        return Format::exact;
    if (text == L"editable")
        return Format::editable;
    throw UsageError(L"--format is exact or editable, not '" + text + L"'");
}

} // namespace

// The span must not contain the program's own name, which would be taken for an input. When
// --format, --pages or --title is repeated, the last one counts.
CommandLine parseArguments(std::span<const std::wstring> arguments)
{
    CommandLine command;
    HostOptions& options = command.options;
    bool hasOutput = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        // Takes the next argument and moves i onto it, so the loop does not read it again as an
        // option or input. The value is taken as it stands, even with a leading dash: "--title
        // --landscape" sets the title to "--landscape". The reference argument still names the
        // option, which the message relies on.
        const auto value = [&]() -> const std::wstring& {
            if (i + 1 >= arguments.size())
                throw UsageError(argument + L" needs a value");
            return arguments[++i];
        };
        if (argument.empty())
            throw UsageError(L"an input is an empty name: give a .epf file, a folder or a .jsonl file");
        // After "--" everything is an input, so a file named "-a.epf" can be given. A lone "-"
        // before that ends up as an unknown option.
        if (optionsEnded || argument[0] != L'-')
            options.inputs.push_back(argument);
        else if (argument == L"--")
            optionsEnded = true;
        else if (argument == L"--help" || argument == L"-h")
            command.help = true;
        else if (argument == L"--format")
            options.format = format(value());
        else if (argument == L"--pages")
            options.pages = pageRange(value());
        else if (argument == L"--page-breaks")
            options.pageBreaks = true;
        else if (argument == L"--remove-hyperlinks")
            options.removeHyperlinks = true;
        else if (argument == L"--title")
            options.title = value();
        else if (argument == L"--landscape")
            options.landscape = true;
        else if (argument == L"--prompt")
            options.prompt = true;
        else if (argument == L"--narrow")
            options.narrow = true;
        else if (argument == L"-o") {
            if (hasOutput)
                throw UsageError(L"-o is given twice");
            options.output = value();
            hasOutput = true;
            // The check for empty arguments at the top of the loop does not see values fetched by
            // value(), so an empty output name has to be caught here.
            if (options.output.empty())
                throw UsageError(L"-o needs a file name");
        } else
            throw UsageError(L"unknown option " + argument);
    }
    // Help needs neither input nor output, so it returns before those checks. A bad option
    // anywhere on the line has still thrown by now, even after --help.
    if (command.help)
        return command;
    if (!hasOutput)
        throw UsageError(L"no output: give -o OUT.rtf");
    if (options.inputs.empty())
        throw UsageError(L"no input: give a .epf file, a folder or a .jsonl file");
    // Has to wait for the end of the loop, since --format may come last: "--page-breaks --format
    // editable" is valid. If both options are wrong for the format, the message names
    // --page-breaks.
    if (options.format == Format::exact && (options.pageBreaks || options.removeHyperlinks))
        throw UsageError(std::wstring(options.pageBreaks ? L"--page-breaks" : L"--remove-hyperlinks") +
                         L" is an option of the editable format");
    return command;
}

} // namespace qpe::host
