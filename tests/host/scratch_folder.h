#pragma once
// A folder of the test's own under the temporary folder, removed with everything in it.

#include <string>
#include <vector>
#include <windows.h>

namespace qpe::host {

class ScratchFolder
{
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    std::wstring path(const std::wstring& name) const { return root_ + L"\\" + name; }
    const std::wstring& root() const { return root_; }
    // The names in the folder, sorted.
    std::vector<std::wstring> names() const;

private:
    std::wstring root_;
};

void writeFile(const std::wstring& path, const std::string& bytes);
std::string readFile(const std::wstring& path);

} // namespace qpe::host
