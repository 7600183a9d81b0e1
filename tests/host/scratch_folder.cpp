/*
 * Gives a test a folder on the real disk and simple helpers to fill, list and read it. The
 * constructor picks a name, clears whatever lies there and creates the folder; the destructor
 * removes it through the same recursive helper. Failures to set up or to write throw, so a test
 * does not go on without its files.
 */
#include "scratch_folder.h"

#include "foundation/owners.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace qpe::host {
namespace {

// Works from the leaves up, because RemoveDirectoryW takes only an empty folder. Where the folder
// does not exist, the search finds nothing and the rest does no harm.
void removeTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found{};
    {
        // The inner scope closes this search before the folder is removed; an open one would hold
        // on to it.
        const UniqueFindFile search(FindFirstFileW((folder + L"\\*").c_str(), &found));
        if (search) {
            do {
                const std::wstring name = found.cFileName;
                // Following "." would recurse into the same folder without end.
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring path = folder + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeTree(path);
                else
                    DeleteFileW(path.c_str());
            } while (FindNextFileW(search.get(), &found));
        }
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

ScratchFolder::ScratchFolder()
{
    static std::atomic<unsigned> made{0};
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    // The process id separates test programs running together, the counter the folders within one.
    root_ =
        std::wstring(temp) + L"rtfhost-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(made++);
    removeTree(root_);
    if (!CreateDirectoryW(root_.c_str(), nullptr))
        throw std::runtime_error("no scratch folder");
}

ScratchFolder::~ScratchFolder()
{
    removeTree(root_);
}

std::vector<std::wstring> ScratchFolder::names() const
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const UniqueFindFile search(FindFirstFileW((root_ + L"\\*").c_str(), &found));
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..")
                names.push_back(name);
        } while (FindNextFileW(search.get(), &found));
    }
    std::sort(names.begin(), names.end());
    return names;
}

void writeFile(const std::wstring& path, const std::string& bytes)
{
    const UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error("cannot write a test file");
}

std::string readFile(const std::wstring& path)
{
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return "(missing)";
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with zero bytes, hence the second condition.
    while (ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) && read)
        bytes.append(chunk, read);
    return bytes;
}

} // namespace qpe::host
