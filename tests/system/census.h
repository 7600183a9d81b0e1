#pragma once
// What a job may leave behind in the process: model objects, kernel handles and files in the temporary folder. Tests
// compare a census taken after a job with one taken before.

#include <filesystem>
#include <ostream>

namespace qpe::test {

struct Census
{
    long modelObjects = 0;
    unsigned long handles = 0;
    std::size_t temporaryFiles = 0;
    bool operator==(const Census&) const = default;
};

void PrintTo(const Census& census, std::ostream* out);

// Points this process's temporary folder (TMP and TEMP) at a new empty folder of its own and returns it; the folder
// is removed when the program ends.
std::filesystem::path UsePrivateTemporaryFolder();
Census TakeCensus();

} // namespace qpe::test
