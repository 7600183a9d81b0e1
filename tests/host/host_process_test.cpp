// The host program as a user runs it, beside a stand-in module that writes an account of what it was handed.

#include "scratch_folder.h"

#include "foundation/owners.h"

#include <gtest/gtest.h>

#include <vector>

namespace qpe::host {
namespace {

std::wstring programFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// A copy of the host beside the stand-in module, so that it loads that one.
const std::wstring& hostProgram()
{
    // The initialiser runs once per test process, at the first call. FALSE lets the copy replace
    // one left by an earlier run, so the tests never use an outdated host.
    static const std::wstring host = [] {
        const std::wstring copy = programFolder() + L"\\fake_module\\rtfhost.exe";
        CopyFileW((programFolder() + L"\\rtfhost.exe").c_str(), copy.c_str(), FALSE);
        return copy;
    }();
    return host;
}

struct HostRun
{
    // This start value differs from each exit code the tests expect, so a host that did not start
    // cannot pass for one that ran.
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;
    std::string errors;
};

// Turns an expected line into UTF-8, the encoding in which the host's error output is compared.
std::string utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), size, nullptr, nullptr);
    result.pop_back();
    return result;
}

// Runs the host to its end with the scratch folder as its current directory and collects the exit
// code and both output streams. Arguments are put in quotes without escaping, so none may hold a
// quote or end in a backslash. An empty argument arrives as "" and still counts as one.
HostRun run(const ScratchFolder& scratch, const std::vector<std::wstring>& arguments)
{
    std::wstring command = L"\"" + hostProgram() + L"\"";
    for (const auto& argument : arguments)
        command += L" \"" + argument + L"\"";
    // The child can use the two files only if their handles are inheritable and CreateProcessW is
    // also told to inherit.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const std::wstring outPath = scratch.path(L"stdout.txt"), errorPath = scratch.path(L"stderr.txt");
    HostRun result;
    {
        // Both files close at the end of this block, before they are read and deleted. While these
        // handles are open, DeleteFileW would fail, since they do not share deletion.
        const UniqueFile out(
            CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
        const UniqueFile errors(
            CreateFileW(errorPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out.get();
        startup.hStdError = errors.get();
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into its command line, hence data() on a string that is not
        // const. The scratch folder as current directory makes a relative name such as x.rtf land
        // there.
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, scratch.root().c_str(),
                            &startup, &process)) {
            ADD_FAILURE() << "the host did not start";
            return result;
        }
        const UniqueHandle processHandle(process.hProcess), thread(process.hThread);
        // There is no time limit, so a host that hangs also hangs the test.
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &result.exitCode);
    }
    result.out = readFile(outPath);
    result.errors = readFile(errorPath);
    // Removed so that scratch.names() lists only the test's own files and what the host left
    // behind.
    DeleteFileW(outPath.c_str());
    DeleteFileW(errorPath.c_str());
    return result;
}

bool ansiCanSpell(const std::wstring& text)
{
    // Without WC_NO_BEST_FIT_CHARS Windows may swap a letter for a similar one without setting
    // lossy, and the path would name another file. A failed conversion returns 0 and counts as not
    // spellable.
    BOOL lossy = FALSE;
    char buffer[MAX_PATH * 2];
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, buffer, sizeof buffer, nullptr, &lossy) >
               0 &&
           !lossy;
}

TEST(Host, HandsTheWantedPagesOfEveryInputOverWithTheOptions)
{
    const ScratchFolder scratch;
    CreateDirectoryW(scratch.path(L"pages").c_str(), nullptr);
    writeFile(scratch.path(L"pages\\a.epf"), "first");
    writeFile(scratch.path(L"pages\\b.epf"), "second");
    // Pages are numbered across all inputs: the folder gives 1 and 2, and this stream gives 3 to
    // 5, as its blank line is not a page. The range 2-4 therefore starts in the folder and ends
    // within the stream.
    writeFile(scratch.path(L"more.jsonl"), "third\n\nfourth\nfifth\n");
    const std::wstring out = scratch.path(L"Ausgabe ✓.rtf");

    // Page 4 must carry the last-page flag although "fifth" follows it, because it is the last
    // page wanted.
    const HostRun result = run(scratch, {L"--format", L"editable", L"--pages", L"2-4", L"--page-breaks",
                                         L"--remove-hyperlinks", L"--title", L"Grüße ✓", L"--landscape", L"-o", out,
                                         scratch.path(L"pages"), scratch.path(L"more.jsonl")});
    EXPECT_EQ(result.exitCode, 0u) << result.errors;
    EXPECT_EQ(result.errors, "");
    // The editable record: version, range on, 2 to 4, page breaks, no hyperlinks. The format refuses page files,
    // so the file of page 2 comes as bytes.
    EXPECT_EQ(readFile(out), "form=W format=1 size=392 title=Grüße ✓ honour=1 prompt=0 landscape=1 "
                             "options=1,1,2,4,1,1\n"
                             "page 2 last=0 memory second\n"
                             "page 3 last=0 memory third\n"
                             "page 4 last=1 memory fourth\n");
}

TEST(Host, GoesThroughTheNarrowFunctionsWhenAsked)
{
    const ScratchFolder scratch;
    const std::wstring cyrillic = scratch.path(L"страница.epf");
    writeFile(scratch.path(L"plain.epf"), "plain");
    writeFile(cyrillic, "cyrillic");
    const std::wstring out = scratch.path(L"narrow.rtf");

    // Without --format the host uses format 0, and without options the record is version 1
    // followed by five zeros.
    const HostRun result =
        run(scratch, {L"--narrow", L"--title", L"Report", L"-o", out, scratch.path(L"plain.epf"), cyrillic});
    EXPECT_EQ(result.exitCode, 0u) << result.errors;
    // A path that the code page cannot spell reaches the module as the page's bytes.
    const std::string road = ansiCanSpell(cyrillic) ? "file" : "memory";
    EXPECT_EQ(readFile(out), "form=A format=0 size=392 title=Report honour=1 prompt=0 landscape=0 "
                             "options=1,0,0,0,0,0\n"
                             "page 1 last=0 file plain\n"
                             "page 2 last=1 " +
                                 road + " cyrillic\n");
}

TEST(Host, AFailureIsOneLineAndLeavesTheDestinationAsItWas)
{
    const ScratchFolder scratch;
    // What a page before the refused one left on the thread is not taken for the refused page's cause.
    writeFile(scratch.path(L"refused.jsonl"), "stale\nrefuse\nfine\n");
    // Here the module gives no error text of its own, so the cause in the expected line must come
    // from the COM error information.
    writeFile(scratch.path(L"explained.jsonl"), "fine\ncom-error\n");
    // Ending this job delivers half of the document before it fails, so a host that wrote straight
    // to the destination would leave a torn file.
    writeFile(scratch.path(L"ends.jsonl"), "fine\nfail-end\n");
    const std::wstring kept = scratch.path(L"kept.rtf");
    writeFile(kept, "keep me");
    // This file is never created beforehand, so a failed run must not leave it behind, not even
    // empty.
    const std::wstring absent = scratch.path(L"absent.rtf");
    CreateDirectoryW(scratch.path(L"pages").c_str(), nullptr);
    writeFile(scratch.path(L"pages\\p1.epf"), "fine");
    writeFile(scratch.path(L"pages\\p2.epf"), "fine");
    // Each row is a command line that must fail and the single line it must print. In the row with
    // --pages 5-6 the stream has only two pages, so nothing lies in the range. The last two rows
    // name an input as the output, once exactly and once through ".." and another letter case; the
    // message gives both spellings.
    const struct
    {
        std::vector<std::wstring> arguments;
        std::wstring destination;
        std::wstring line;
    } cases[] = {
        {{L"-o", kept, scratch.path(L"refused.jsonl")},
         kept,
         L"rtfhost: " + scratch.path(L"refused.jsonl") +
             L": page 2 (line 2): the module refused the page: status -1 (general failure): the fake refuses this "
             L"page\n"},
        {{L"-o", kept, scratch.path(L"explained.jsonl")},
         kept,
         L"rtfhost: " + scratch.path(L"explained.jsonl") +
             L": page 2 (line 2): the module refused the page: status -1 (general failure); fake component: rect: "
             L"not a rect\n"},
        {{L"-o", absent, scratch.path(L"ends.jsonl")},
         absent,
         L"rtfhost: " + absent + L": the document could not be written: status 3 (short write)\n"},
        {{L"--title", L"cancel", L"-o", kept, scratch.path(L"ends.jsonl")},
         kept,
         L"rtfhost: the options dialog was cancelled\n"},
        {{L"--pages", L"5-6", L"-o", kept, scratch.path(L"ends.jsonl")},
         kept,
         L"rtfhost: no page of the inputs lies in the page range\n"},
        {{L"-o", kept, scratch.path(L"ends.jsonl"), scratch.path(L"missing.epf")},
         kept,
         L"rtfhost: " + scratch.path(L"missing.epf") + L": no such file or folder\n"},
        // The output is one of the inputs, under its own name or another.
        {{L"-o", scratch.path(L"refused.jsonl"), scratch.path(L"refused.jsonl")},
         kept,
         L"rtfhost: " + scratch.path(L"refused.jsonl") + L": the document would replace the input " +
             scratch.path(L"refused.jsonl") + L"; give -o another file\n"},
        {{L"-o", scratch.path(L"pages\\..\\pages\\P2.epf"), scratch.path(L"pages")},
         kept,
         L"rtfhost: " + scratch.path(L"pages\\..\\pages\\P2.epf") + L": the document would replace the input " +
             scratch.path(L"pages\\p2.epf") + L"; give -o another file\n"},
    };
    // The rows share one folder, so a file left over from one run would show up in the check of
    // names after it.
    for (const auto& c : cases) {
        const HostRun result = run(scratch, c.arguments);
        EXPECT_EQ(result.exitCode, 1u);
        EXPECT_EQ(result.errors, utf8(c.line));
        EXPECT_EQ(readFile(kept), "keep me");
        EXPECT_EQ(readFile(absent), "(missing)");
        EXPECT_EQ(scratch.names(), (std::vector<std::wstring>{L"ends.jsonl", L"explained.jsonl", L"kept.rtf", L"pages",
                                                              L"refused.jsonl"}));
    }
    // These two inputs were also named as outputs, so they must still hold their first contents.
    EXPECT_EQ(readFile(scratch.path(L"refused.jsonl")), "stale\nrefuse\nfine\n");
    EXPECT_EQ(readFile(scratch.path(L"pages\\p2.epf")), "fine");
}

TEST(Host, AProcessEndedAbruptlyLeavesNoTemporaryOutput)
{
    const ScratchFolder scratch;
    // The first page is taken, so the job is under way when the second one ends the process.
    writeFile(scratch.path(L"dies.jsonl"), "fine\ndie\n");
    const HostRun result = run(scratch, {L"-o", scratch.path(L"out.rtf"), scratch.path(L"dies.jsonl")});
    EXPECT_EQ(result.exitCode, 9u);
    // Neither a temporary file nor out.rtf may remain, although the host had no chance to delete
    // anything.
    EXPECT_EQ(scratch.names(), std::vector<std::wstring>{L"dies.jsonl"});
}

TEST(Host, HelpAndUsage)
{
    const ScratchFolder scratch;
    const HostRun help = run(scratch, {L"--help"});
    EXPECT_EQ(help.exitCode, 0u);
    // A search backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the help free to change.
    EXPECT_EQ(help.out.rfind("usage: rtfhost [--format exact|editable]", 0), 0u) << help.out;

    const HostRun wrong = run(scratch, {L"--format", L"pdf", L"-o", L"x.rtf", L"in.epf"});
    // Wrong usage exits with 2, while failures in the work itself exit with 1.
    EXPECT_EQ(wrong.exitCode, 2u);
    EXPECT_EQ(wrong.errors, "rtfhost: --format is exact or editable, not 'pdf' (see rtfhost --help)\n");

    // The empty name must be refused as usage, before it is looked up as a path.
    const HostRun empty = run(scratch, {L"-o", L"x.rtf", L""});
    EXPECT_EQ(empty.exitCode, 2u);
    EXPECT_EQ(empty.errors, "rtfhost: an input is an empty name: give a .epf file, a folder or a .jsonl file (see "
                            "rtfhost --help)\n");
}

} // namespace
} // namespace qpe::host
