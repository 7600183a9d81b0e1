#include "arguments.h"
#include "export_module.h"
#include "host_error.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qpe::host {
namespace {

CommandLine parse(std::vector<std::wstring> arguments)
{
    return parseArguments(arguments);
}

TEST(Arguments, DefaultsToTheExactFormatWithEveryPage)
{
    const HostOptions options = parse({L"-o", L"out.rtf", L"a.epf", L"pages", L"s.jsonl"}).options;
    EXPECT_EQ(options.format, Format::exact);
    EXPECT_FALSE(options.pages);
    EXPECT_FALSE(options.title);
    EXPECT_FALSE(options.landscape || options.prompt || options.narrow || options.pageBreaks ||
                 options.removeHyperlinks);
    EXPECT_EQ(options.output, L"out.rtf");
    EXPECT_EQ(options.inputs, (std::vector<std::wstring>{L"a.epf", L"pages", L"s.jsonl"}));
}

TEST(Arguments, TakesEveryOptionInAnyOrder)
{
    const HostOptions options =
        parse({L"in", L"--format", L"editable", L"--pages", L"2-14", L"--page-breaks", L"--remove-hyperlinks",
               L"--title", L"Grüße -o", L"--landscape", L"--prompt", L"--narrow", L"-o", L"x.rtf", L"--", L"-in2"})
            .options;
    EXPECT_EQ(options.format, Format::editable);
    ASSERT_TRUE(options.pages);
    EXPECT_EQ(options.pages->first, 2u);
    EXPECT_EQ(options.pages->last, 14u);
    EXPECT_TRUE(options.pageBreaks && options.removeHyperlinks && options.landscape && options.prompt &&
                options.narrow);
    EXPECT_EQ(options.title, L"Grüße -o");
    EXPECT_EQ(options.output, L"x.rtf");
    EXPECT_EQ(options.inputs, (std::vector<std::wstring>{L"in", L"-in2"}));
}

TEST(Arguments, HelpNeedsNothingElse)
{
    EXPECT_TRUE(parse({L"--help"}).help);
    EXPECT_TRUE(parse({L"--format", L"exact", L"-h"}).help);
}

TEST(Arguments, RefusesWhatCannotBeRun)
{
    const struct
    {
        std::vector<std::wstring> arguments;
        const wchar_t* says;
    } cases[] = {
        {{L"a.epf"}, L"no output"},
        {{L"-o", L"out.rtf"}, L"no input"},
        {{L"-o", L"out.rtf", L"-o", L"b.rtf", L"a"}, L"twice"},
        {{L"a", L"-o"}, L"-o needs a value"},
        {{L"a", L"-o", L""}, L"-o needs a file name"},
        {{L"--format", L"pdf", L"-o", L"x", L"a"}, L"exact or editable"},
        {{L"--pages", L"3", L"-o", L"x", L"a"}, L"FIRST-LAST"},
        {{L"--pages", L"0-2", L"-o", L"x", L"a"}, L"FIRST-LAST"},
        {{L"--pages", L"2-", L"-o", L"x", L"a"}, L"FIRST-LAST"},
        {{L"--pages", L"x-2", L"-o", L"x", L"a"}, L"FIRST-LAST"},
        {{L"--pages", L"1-99999999999", L"-o", L"x", L"a"}, L"FIRST-LAST"},
        {{L"--pages", L"5-2", L"-o", L"x", L"a"}, L"ends before it begins"},
        {{L"--title"}, L"--title needs a value"},
        {{L"--page-breaks", L"-o", L"x", L"a"}, L"editable format"},
        {{L"--remove-hyperlinks", L"-o", L"x", L"a"}, L"editable format"},
        {{L"--pgaes", L"1-2", L"-o", L"x", L"a"}, L"unknown option --pgaes"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.arguments);
            ADD_FAILURE() << "accepted: " << testing::PrintToString(c.arguments);
        } catch (const UsageError& e) {
            EXPECT_NE(e.line().find(c.says), std::wstring::npos) << testing::PrintToString(e.line());
        }
    }
}

TEST(FormatRequest, LaysThePageRangeOutForEachFormat)
{
    HostOptions options;
    options.pages = PageRange{3, 9};
    const auto exact = formatRequest(options).options;
    ASSERT_TRUE(exact);
    QPERTFOptions exactRecord;
    std::memcpy(&exactRecord, &*exact, sizeof exactRecord);
    EXPECT_EQ(exactRecord.version, 1);
    EXPECT_EQ(exactRecord.exportPageRange, 1u);
    EXPECT_EQ(exactRecord.firstPageNo, 3u);
    EXPECT_EQ(exactRecord.lastPageNo, 9u);
    EXPECT_EQ(exactRecord.reserved8 | exactRecord.reserved12, 0u);

    options.format = Format::editable;
    options.removeHyperlinks = true;
    const auto editable = formatRequest(options).options;
    ASSERT_TRUE(editable);
    QPERTFEditableOptions editableRecord;
    std::memcpy(&editableRecord, &*editable, sizeof editableRecord);
    EXPECT_EQ(editableRecord.version, 1);
    EXPECT_EQ(editableRecord.exportPageRange, 1u);
    EXPECT_EQ(editableRecord.firstPageNo, 3u);
    EXPECT_EQ(editableRecord.lastPageNo, 9u);
    EXPECT_EQ(editableRecord.exportPageBreaks, 0u);
    EXPECT_EQ(editableRecord.removeHyperlink, 1u);
}

TEST(FormatRequest, LeavesTheChoiceToTheDialogWhenPromptingWithoutOptions)
{
    HostOptions options;
    options.prompt = true;
    EXPECT_FALSE(formatRequest(options).options);
    options.pages = PageRange{1, 1};
    EXPECT_TRUE(formatRequest(options).options);
    EXPECT_TRUE(formatRequest(HostOptions{}).options); // no dialog: every page, said outright
}

} // namespace
} // namespace qpe::host
