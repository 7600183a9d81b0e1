#pragma once
// Options records: the 24-byte blocks in which a format's options travel between host and module, the checks every
// reader applies to one, and the options text of the editable format. Blocks handed to the host come from malloc
// and go back through free (QPEFreeFormatOptions).

#include "foundation/owners.h"
#include "foundation/status.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <qpe/records.h>

namespace qpe {

inline constexpr std::size_t kOptionsRecordSize = 24;
inline constexpr std::uint16_t kOptionsVersion = 1;

enum class FormatIndex : std::int32_t
{
    exact = 0,
    editable = 1,
};

// ---- Checks ----------------------------------------------------------------------------------------------------
// False for null, and when the process cannot read (and, with needWrite, write) all size bytes at record.
bool IsAccessibleRecord(const void* record, std::uint32_t size, bool needWrite);
// False for null, and when the process cannot read every byte of text up to and with its terminating zero.
bool IsAccessibleText(const char* text);
// A page-exact record: false unless its version is readable and writable and not 0; a version above 1 is lowered to 1
// in the caller's record.
bool NormalizeRTFOptionsVersion(std::uint16_t* record);
// The bytes of the record that are taken: 0 for null or version 0, else 24.
std::size_t RTFOptionsSize(const std::uint16_t* record);
std::size_t RTFEditableOptionsSize(const std::uint16_t* record);
// An editable record: accepts version 0, lowers a version above 1 to 1; false only when it is not accessible.
bool NormalizeRTFEditableOptionsVersion(std::uint16_t* record);
// A second form of the editable size rule.
std::size_t EditableOptionsRecordSize(const std::uint16_t* record);
// Accessible for reading, with a version of at least 1.
bool IsValidOptionsRecord(const void* record);

// ---- Blocks ----------------------------------------------------------------------------------------------------
using OptionsBlock = UniqueMalloc<QPEFormatOptions>;

// A new zero-filled block with version 1; null when no memory can be had.
OptionsBlock NewOptionsBlock();
QPERTFEditableOptions DefaultRTFEditableOptions();

// A new block holding the first RTFOptionsSize bytes of record, with version 1. Null only when no memory.
OptionsBlock CopyRTFOptions(const void* record);
OptionsBlock CopyRTFEditableOptions(const void* record);
// The page-exact copy that narrow hosts use: the same rule.
OptionsBlock CopyRTFOptionsA2W(const void* record);
// By format index: 0 the page-exact form, 1 the editable form; any other index 5.
Status CopyFormatOptions(std::int32_t formatIndex, const void* record, OptionsBlock& copy);
Status SerializeFormatOptions(std::int32_t formatIndex, const void* record, OptionsBlock& copy, std::uint16_t* size);

void FreeRTFOptions(void* record);
void FreeRTFEditableOptions(void* record);

// ---- Options text of the editable format --------------------------------------------------------------------------
// Writes "ExportPageBreaks" and "RemoveHyperlink" as options text; a null buffer or a size of 0 only measures.
// length receives the bytes with the NUL. 5 when the buffer is too small, 2 when memory runs out.
Status EditableOptionsToText(const QPERTFEditableOptions& options, char* buffer, std::uint32_t bufferSize,
                             std::uint32_t* length);
// Reads options text over the defaults into options. 2 when the text cannot be read or memory runs out.
Status EditableOptionsFromText(const char* text, QPERTFEditableOptions& options);

} // namespace qpe
