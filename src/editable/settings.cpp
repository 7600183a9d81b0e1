#include "editable/settings.h"

#include "editable/exporter.h"
#include "foundation/files.h"
#include "foundation/status.h"

namespace qpe {

namespace {

constexpr DWORD kDefaultErrorFactor = 300;
constexpr DWORD kMaxErrorFactor = 1440;

// A value under HKEY_LOCAL_MACHINE, else under HKEY_CURRENT_USER.
template <typename Value, typename Read>
bool readMachineThenUser(Read read, const wchar_t* name, Value* value)
{
    return succeeded(read(HKEY_LOCAL_MACHINE, kEditableSettingsKey, name, value)) ||
           succeeded(read(HKEY_CURRENT_USER, kEditableSettingsKey, name, value));
}

} // namespace

void ReadPageHeightSettings(RTFEditableExporter& exporter)
{
    BOOL eliminate = FALSE;
    if (!readMachineThenUser(RegReadBool, kEliminateBlankLinesValue, &eliminate))
        return;
    DWORD factor = kDefaultErrorFactor;
    if (eliminate) {
        DWORD stored = 0;
        if (readMachineThenUser(RegReadDWORD, kPageHeightErrorFactorValue, &stored))
            factor = (stored == 0 || stored > kMaxErrorFactor) ? kDefaultErrorFactor : stored;
    }
    exporter.setPageHeightOptions(eliminate != FALSE, static_cast<std::uint16_t>(factor));
}

} // namespace qpe
