#include "host_error.h"
#include "page_source.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace qpe::host {
namespace {

std::vector<std::wstring> describe(PageSource& source)
{
    std::vector<std::wstring> pages;
    while (auto page = source.next()) {
        std::wstring text = page->where();
        text += page->file.empty() ? L" = " + std::wstring(page->bytes.begin(), page->bytes.end()) : L" file";
        pages.push_back(text);
    }
    return pages;
}

TEST(Inputs, FoldersGiveTheirPageFilesInNameOrderAndStreamsTheirLines)
{
    const ScratchFolder scratch;
    const std::wstring folder = scratch.path(L"report");
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const auto* name : {L"b.EPF", L"a.epf", L"c.epfx", L"notes.txt", L"C.epf"})
        writeFile(folder + L"\\" + name, "{}");
    CreateDirectoryW((folder + L"\\d.epf").c_str(), nullptr);
    const std::wstring stream = scratch.path(L"pages.jsonl");
    writeFile(stream, "\xEF\xBB\xBF{\"number\": 1}\r\n\n   \n{\"number\": 2}\n{\"number\": 3}");
    const std::wstring single = scratch.path(L"one.epf");
    writeFile(single, "{}");

    const std::vector<std::wstring> inputs{folder, stream, single};
    PageSource source(inputs);
    EXPECT_EQ(describe(source), (std::vector<std::wstring>{
                                    folder + L"\\a.epf: page 1 file",
                                    folder + L"\\b.EPF: page 2 file",
                                    folder + L"\\C.epf: page 3 file",
                                    stream + L": page 4 (line 1) = {\"number\": 1}",
                                    stream + L": page 5 (line 4) = {\"number\": 2}",
                                    stream + L": page 6 (line 5) = {\"number\": 3}",
                                    single + L": page 7 file",
                                }));
}

TEST(Inputs, ALongLineIsOnePage)
{
    const ScratchFolder scratch;
    const std::wstring stream = scratch.path(L"long.jsonl");
    const std::string line(200000, 'x');
    writeFile(stream, line + "\n" + line + "y\n");
    PageStream pages(stream);
    EXPECT_EQ(pages.next()->first, line);
    EXPECT_EQ(pages.next()->first, line + "y");
    EXPECT_FALSE(pages.next());
}

TEST(Inputs, NamesAnInputThatGivesNoPages)
{
    const ScratchFolder scratch;
    const std::wstring empty = scratch.path(L"empty");
    CreateDirectoryW(empty.c_str(), nullptr);
    const std::wstring blank = scratch.path(L"blank.jsonl");
    writeFile(blank, "\n \n");
    const struct
    {
        std::wstring input;
        const wchar_t* says;
    } cases[] = {
        {scratch.path(L"missing.epf"), L"no such file or folder"},
        {empty, L"holds no .epf page files"},
        {blank, L"holds no pages"},
    };
    for (const auto& c : cases) {
        try {
            const std::vector<std::wstring> inputs{c.input};
            PageSource source(inputs);
            describe(source);
            ADD_FAILURE() << testing::PrintToString(c.input);
        } catch (const HostError& e) {
            EXPECT_EQ(e.subject(), c.input);
            EXPECT_EQ(e.what(), c.says);
        }
    }
}

} // namespace
} // namespace qpe::host
