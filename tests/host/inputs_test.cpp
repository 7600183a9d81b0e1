/*
 * Tests how the host turns its inputs into one numbered run of pages. PageSource walks folders,
 * .jsonl streams and single files in the order given; PageStream reads the lines of one stream,
 * and comesBefore sets the order within a folder. The tests write real files into a scratch folder
 * and compare the pages that next() hands out until it returns nothing. They also cover finding
 * the output among the inputs, very long lines and inputs without pages, which end in a HostError.
 */
#include "host_error.h"
#include "page_source.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace qpe::host {
namespace {

// Reads the source to its end. A page with a file name stands for that file; one without carries
// its bytes, which are widened one by one and so must be ASCII here.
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
    // Only three of these count. The ending matches in any letter case, but c.epfx must stay out
    // even though a Windows search for *.epf can find it through its short name.
    for (const auto* name : {L"b.EPF", L"a.epf", L"c.epfx", L"notes.txt", L"C.epf"})
        writeFile(folder + L"\\" + name, "{}");
    // A folder with the right ending is not a page file.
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

TEST(Inputs, NumbersInNamesOrderAsNumbers)
{
    // Each name comes before the next.
    const std::vector<std::wstring> ordered{L"page-1.epf",
                                            L"page-2.epf",
                                            L"Page-3.epf",
                                            L"page-10.epf",
                                            L"page-010b.epf",
                                            L"page-11.epf",
                                            L"page-99999999999999999999.epf",
                                            L"page-100000000000000000000.epf",
                                            L"page.epf",
                                            L"pages.epf"};
    // Each pair of neighbours is asked both ways, so an order that answers true for everything
    // fails. The two longest numbers do not fit in 64 bits, and 10 and 010 are equal as numbers,
    // so the text after them decides: "." comes before "b".
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_TRUE(comesBefore(ordered[i], ordered[i + 1])) << testing::PrintToString(ordered[i]);
        EXPECT_FALSE(comesBefore(ordered[i + 1], ordered[i])) << testing::PrintToString(ordered[i]);
    }
    // Names equal but for case or leading zeros still have one order.
    EXPECT_NE(comesBefore(L"a-01.epf", L"A-1.epf"), comesBefore(L"A-1.epf", L"a-01.epf"));

    const ScratchFolder scratch;
    for (const auto* name : {L"page-10.epf", L"page-9.epf", L"page-1.epf"})
        writeFile(scratch.path(name), "{}");
    // Ordered as plain text, page-10 would come before page-9.
    EXPECT_EQ(pageFilesOf(scratch.root()),
              (std::vector<std::wstring>{scratch.path(L"page-1.epf"), scratch.path(L"page-9.epf"),
                                         scratch.path(L"page-10.epf")}));
}

TEST(Inputs, FindsTheOutputAmongTheInputsUnderAnyName)
{
    const ScratchFolder scratch;
    CreateDirectoryW(scratch.path(L"pages").c_str(), nullptr);
    writeFile(scratch.path(L"pages\\p1.epf"), "{}");
    writeFile(scratch.path(L"pages\\p2.epf"), "{}");
    writeFile(scratch.path(L"one.epf"), "{}");
    writeFile(scratch.path(L"more.jsonl"), "{}\n");
    writeFile(scratch.path(L"other.rtf"), "");
    const std::vector<std::wstring> inputs{scratch.path(L"pages"), scratch.path(L"one.epf"),
                                           scratch.path(L"more.jsonl")};
    const PageSource source(inputs);
    // The answer is the input's own spelling, not the one asked about, so that a message can name
    // the input as the host knows it.
    EXPECT_EQ(source.fileSameAs(scratch.path(L"pages\\..\\pages\\P2.EPF")), scratch.path(L"pages\\p2.epf"));
    EXPECT_EQ(source.fileSameAs(scratch.path(L"ONE.epf")), scratch.path(L"one.epf"));
    EXPECT_EQ(source.fileSameAs(scratch.path(L"more.jsonl")), scratch.path(L"more.jsonl"));
    // This file exists but is no input, while the next one does not exist at all; both give no
    // match.
    EXPECT_EQ(source.fileSameAs(scratch.path(L"other.rtf")), std::nullopt);
    EXPECT_EQ(source.fileSameAs(scratch.path(L"new.rtf")), std::nullopt);
}

TEST(Inputs, ALongLineIsOnePage)
{
    const ScratchFolder scratch;
    const std::wstring stream = scratch.path(L"long.jsonl");
    const std::string line(200000, 'x');
    // The second line is one character longer, so a reader that returned the first line again
    // would be noticed.
    writeFile(stream, line + "\n" + line + "y\n");
    PageStream pages(stream);
    EXPECT_EQ(pages.next()->first, line);
    EXPECT_EQ(pages.next()->first, line + "y");
    // The break after the last line does not start another, empty page.
    EXPECT_FALSE(pages.next());
}

TEST(Inputs, AVeryLongLineIsReadInLinearTime)
{
    const ScratchFolder scratch;
    const std::wstring stream = scratch.path(L"long.jsonl");
    // 64 MB: a search that starts again from the line's start after every read takes tens of seconds here.
    const std::size_t length = std::size_t{64} << 20;
    writeFile(stream, std::string(length, 'x') + "\n{}\n");
    PageStream pages(stream);
    // The clock starts after the file has been written, so only the reading is timed, in
    // milliseconds.
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(pages.next()->first.size(), length);
    // The short line after the long one must come out whole, so nothing read past the first break
    // is lost.
    EXPECT_EQ(pages.next()->first, "{}");
    EXPECT_LT(GetTickCount64() - start, 4000u);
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
            // Construction and reading are both inside the try, so the test does not depend on
            // which of them finds the problem. The line after describe is reached only when
            // nothing was thrown.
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
