#pragma once
// Wide exports of the test program itself, found by name in its own module as the bridge finds the module's: they
// record what reaches them.

#include <qpe/records.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qpe::test {

struct FakeWideModule
{
    std::int32_t initialisations = 0;
    std::uint32_t announcedVersion = 0;
    std::uint32_t initStatus = 0;
    std::uint32_t startStatus = 0;
    std::uint32_t endStatus = 0;
    const QPEFormatInitInfo* initInfo = nullptr;
    std::int32_t formatIndex = -1;
    QPEExportHandle handleToGive = reinterpret_cast<QPEExportHandle>(0x1000);
    QPEFileTypeList* fileTypes = nullptr;
    std::vector<QPEExportHandle> handles; // of every per-handle call, in order
    std::vector<const QPEJobInfo*> jobs;  // of every start
    std::wstring pagePath;
    bool pagePathWasNull = false;
    const wchar_t* errorText = nullptr;
    // Runs inside a memory page, as an exporter would call the job record's callbacks.
    std::function<std::uint32_t()> duringPage;
};

// Cleared for each test.
FakeWideModule& fakeModule();

} // namespace qpe::test
