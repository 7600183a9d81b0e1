#pragma once
// Empty temporary files and folders under names that no other process or thread is using:
// folder, prefix, a random number (hexadecimal), the process id (decimal), the thread id (hexadecimal), ".wqt".

#include "foundation/owners.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <windows.h>

namespace qpe {

// The system's temporary folder with its final separator; empty when the system gives none, or one too long for a
// path of MAX_PATH characters.
std::wstring TemporaryFolder();

// Creates the file (CREATE_NEW) and leaves its name in name; the caller opens it again. False after 256 attempts, or
// when folder and prefix make a name that does not fit in the buffer. No export path calls the narrow form.
bool CreateUniqueTempFileA(const char* folder, const char* prefix, char* name, std::size_t nameSize);
bool CreateUniqueTempFileW(const wchar_t* folder, const wchar_t* prefix, wchar_t* name, std::size_t nameChars);
// The same, but the file that CREATE_NEW made stays open in `file` (read and write access, shared with nobody), for a
// caller that would open it again at once: under Wine each opening of a file costs a round of the server.
bool CreateUniqueTempFileOpenA(const char* folder, const char* prefix, char* name, std::size_t nameSize,
                               UniqueFile& file);
// The same for a new folder; its name has no extension. No export path calls it.
bool CreateUniqueTempDirectory(const wchar_t* folder, const wchar_t* prefix, wchar_t* name, std::size_t nameChars);

namespace detail {
// The pause between colliding attempts, Sleep; tests put another in its place to count the pauses without waiting.
using SleepFunction = void (*)(DWORD milliseconds);
extern std::atomic<SleepFunction> tempFileSleep;
} // namespace detail

} // namespace qpe
