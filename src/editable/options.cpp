// The editable format's options: from the host's record, its option string or the options dialog, the record copies
// and the INI form.

#include "editable/exporter.h"

#include "export/base/options.h"
#include "foundation/options.h"
#include "foundation/printf.h"
#include "foundation/record_fields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qpe {

namespace {

// The option string follows these bytes of the init record.
constexpr std::uint16_t kInitInfoWithOptionString = 264;

// A host with a shorter record has no such fields, and reading them would run past its end. A size
// of 264 fails the test and 265 passes; a null record fails as well.
bool hasOptionStringField(const QPEFormatInitInfo* info)
{
    return info && info->structSize > kInitInfoWithOptionString;
}

} // namespace

// Bitmaps are to become JPEG and enhanced metafiles PNG. Of the steps in the handler's initialize,
// a converter that cannot be created is what fails it; an unreadable placeholder does not. Any
// failure is reported as cancelled.
Status RTFEditableExporter::setUpPictureHandler()
{
    pictureHandler.setDibConversion(static_cast<std::uint32_t>(PictureConversion::jpeg));
    pictureHandler.setEmfConversion(static_cast<std::uint32_t>(PictureConversion::png));
    return pictureHandler.initialize() == WinError::ok ? Status::ok : Status::cancelled;
}

// The context carries a pointer to the exporter's own options, so the dialog works on the values
// that the host's record and option string have set before. Any result but ok counts as a
// cancelled dialog.
Status RTFEditableExporter::runOptionsDialog(bool disablePageRange)
{
    EditableOptionsDialogContext context{&options, disablePageRange ? 1u : 0u};
    return RunEditableOptionsDialog(resourceModule, parentWindow, &context) == WinError::ok ? Status::ok
                                                                                            : Status::cancelled;
}

// The host's record is taken first, so that the dialog starts from its values. The picture handler
// is set up after the dialog, and not at all when that was cancelled.
Status RTFEditableExporter::initFormat(const void* formatOptions, DEVMODEW*)
{
    SetRTFEditableOptions(static_cast<const QPERTFEditableOptions*>(formatOptions));
    Status s = Status::ok;
    if (getPromptForOptions())
        s = runOptionsDialog(false);
    if (s == Status::ok)
        s = setUpPictureHandler();
    return recordStatus(s == Status::ok ? Status::ok : Status::cancelled);
}

// The sources are applied in the order record, option string, dialog, so a later one overrides an
// earlier one. The dialog appears when prompting is on and the host passed no record; a host that
// passes one is taken to have chosen.
Status RTFEditableExporter::initFormatEx(const void* formatOptions, DEVMODEW*, const QPEFormatInitInfo* info)
{
    SetRTFEditableOptions(static_cast<const QPERTFEditableOptions*>(formatOptions));
    const char* optionString = fieldOr(info, &QPEFormatInitInfo::optionString, nullptr);
    if (hasOptionStringField(info) && fieldOr(info, &QPEFormatInitInfo::hasOptionString, 0u) != 0 && optionString)
        parseOptionString(optionString);
    Status s = Status::ok;
    if (getPromptForOptions() && !formatOptions) {
        bool disablePageRange = false;
        if (hasOptionStringField(info)) {
            // The string may have been parsed above already. Parsing it again sets the same two
            // fields to the same values, and a null string returns at once.
            parseOptionString(optionString);
            disablePageRange = fieldOr(info, &QPEFormatInitInfo::disablePageRange, 0u) != 0;
        }
        s = runOptionsDialog(disablePageRange);
    }
    if (s == Status::ok)
        s = setUpPictureHandler();
    return recordStatus(s == Status::ok ? Status::ok : Status::cancelled);
}

// Just the two names below are taken from the string. A name that is absent leaves its field as it
// was, and text that cannot be parsed changes nothing.
void RTFEditableExporter::parseOptionString(const char* text)
{
    if (!text || !*text)
        return;
    COptionsMap map;
    // The length handed over includes the terminating zero.
    if (!map.parseText(text, std::strlen(text) + 1))
        return;
    const auto take = [&](const wchar_t* name, std::uint32_t& field) {
        // The comparison is exact: "true" gives 1, while "TRUE", "yes" or "1" give 0.
        if (const wchar_t* value = map.getString(name))
            field = std::wcscmp(value, L"true") == 0 ? 1 : 0;
    };
    take(L"ExportPageBreaks", options.exportPageBreaks);
    take(L"RemoveHyperlink", options.removeHyperlink);
}

// ---- Record copies -----------------------------------------------------------------------------------------------

namespace {

// The zeroes matter when a shorter record is copied in: fields beyond its end then read as 0. The
// block comes from calloc, so it has to be released with free.
QPERTFEditableOptions* newZeroedRecord()
{
    return static_cast<QPERTFEditableOptions*>(std::calloc(1, sizeof(QPERTFEditableOptions)));
}

// On success the caller owns the new block. On failure out is left untouched, and a record whose
// size cannot be told is refused as badArgument.
Status copyRecord(const void* record, void** out)
{
    if (!out)
        return Status::badArgument;
    const std::size_t size = RTFEditableOptionsSize(static_cast<const std::uint16_t*>(record));
    if (size == 0)
        return Status::badArgument;
    auto* copy = newZeroedRecord();
    if (!copy)
        return Status::outOfMemory;
    // Bounded by both sides: a longer record is cut to the known layout, and a shorter one is not
    // read past its end.
    std::memcpy(copy, record, std::min(size, sizeof(QPERTFEditableOptions)));
    *out = copy;
    return Status::ok;
}

} // namespace

// Both directions copy the bytes unchanged; no text is converted on the way.
Status CopyRTFEditableOptionsA2W(const void* record, void** out)
{
    return copyRecord(record, out);
}

Status CopyRTFEditableOptionsW2A(const void* record, void** out)
{
    return copyRecord(record, out);
}

// The outputs are cleared before the record is looked at. A null record therefore succeeds with a
// null block, size 0 and flag 1, and a failed allocation leaves the same values behind.
Status SerializeRTFEditableOptions(const void* record, std::uint32_t, void** out, std::uint16_t* size,
                                   std::uint32_t* flag)
{
    if (!out || !size || !flag)
        return Status::badArgument;
    *out = nullptr;
    *size = 0;
    *flag = 1;
    if (!record)
        return Status::ok;
    auto* copy = newZeroedRecord();
    if (!copy)
        return Status::outOfMemory;
    const std::size_t taken = RTFEditableOptionsSize(static_cast<const std::uint16_t*>(record));
    std::memcpy(copy, record, std::min(taken, sizeof(QPERTFEditableOptions)));
    // The block now has the full current layout whatever the source's length was, so its version
    // has to say so. Keeping the source's version would make a reader work out the wrong size.
    copy->version = kOptionsVersion;
    *out = copy;
    *size = sizeof(QPERTFEditableOptions);
    return Status::ok;
}

// ---- INI form ----------------------------------------------------------------------------------------------------

namespace {

constexpr const wchar_t* kIniSection = L"RTFEditableOptions";

// Pairs a key with the member it stands for. Writer and reader walk the same table, so an option
// added there is both saved and loaded.
struct IniField
{
    const wchar_t* key;
    std::uint32_t QPERTFEditableOptions::*field;
};

constexpr IniField kIniFields[] = {
    {L"exportPageRange", &QPERTFEditableOptions::exportPageRange},
    {L"firstPageNo", &QPERTFEditableOptions::firstPageNo},
    {L"lastPageNo", &QPERTFEditableOptions::lastPageNo},
    {L"exportPageBreaks", &QPERTFEditableOptions::exportPageBreaks},
    {L"removeHyperlink", &QPERTFEditableOptions::removeHyperlink},
};

} // namespace

// Stops at the first key that cannot be written; the keys before it stay in the file.
WinError WriteRTFEditableOptionsToIni(const wchar_t* iniPath, const QPERTFEditableOptions* options)
{
    if (!iniPath || !options)
        return WinError::invalidParameter;
    for (const auto& f : kIniFields) {
        // The largest 32-bit value, 4294967295, takes ten characters and the terminating zero, so
        // 16 are enough.
        wchar_t text[16] = {};
        WidePrintf(text, std::size(text), L"%lu", static_cast<unsigned long>(options->*f.field));
        if (!WritePrivateProfileStringW(kIniSection, f.key, text, iniPath))
            return winErrorFrom(GetLastError());
    }
    return WinError::ok;
}

// The current value of a field is the default for its key, so a missing file, section or key
// leaves the field as it was. The caller has to fill the record with sensible values first.
WinError ReadRTFEditableOptionsFromIni(const wchar_t* iniPath, QPERTFEditableOptions* options)
{
    if (!iniPath || !options)
        return WinError::invalidParameter;
    for (const auto& f : kIniFields)
        options->*f.field = GetPrivateProfileIntW(kIniSection, f.key, static_cast<INT>(options->*f.field), iniPath);
    return WinError::ok;
}

} // namespace qpe
