#pragma once
// Replaces, for as long as it lives, the entry of one imported function in a loaded module's import address table,
// so that a test can fail the module's calls of it without the module knowing.
//
//   ImportPatch patch(module, "msvcrt.dll", "fwrite", reinterpret_cast<void*>(&FailingFwrite));
//   auto* original = patch.original();

#include <windows.h>

namespace qpe::test {

class ImportPatch
{
public:
    // Throws std::runtime_error when the module does not import the function from that library.
    ImportPatch(HMODULE module, const char* library, const char* function, void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    void* original() const { return original_; }

private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

} // namespace qpe::test
