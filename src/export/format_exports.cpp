// The format lists and the content type.

#include "export/boundary.h"
#include "export/format_table.h"
#include "foundation/text.h"

#include <qpe/exports.h>
#include <string_view>

namespace {

constexpr std::wstring_view kContentTypeW = L"application/rtf";
constexpr std::string_view kContentType = "application/rtf";

// The capacity counts characters and must leave room for the terminator. The content type has 15
// characters, so a capacity of 15 answers outOfMemory and 16 is the smallest that succeeds.
template <typename Char>
qpe::Status copyContentType(Char* buffer, std::uint32_t capacity, std::basic_string_view<Char> text)
{
    if (!buffer || capacity == 0)
        return qpe::Status::badArgument;
    if (capacity <= text.size())
        return qpe::Status::outOfMemory;
    // Both copy functions get a bare pointer and no length. That works because the views cover
    // whole string literals, whose terminator follows the last character; a view of part of a
    // string would not do here.
    if constexpr (sizeof(Char) == sizeof(wchar_t))
        qpe::SafeCopyW(buffer, capacity, text.data());
    else
        qpe::SafeCopyA(buffer, capacity, text.data());
    return qpe::Status::ok;
}

} // namespace

extern "C" {

const QPEExportFormatList* QPEGetExportFormatsExW(uint32_t localeId)
{
    return qpe::guardedValue<const QPEExportFormatList*>(nullptr, [&] { return qpe::GetFormatList(localeId); });
}

const QPEExportFormatList* QPEGetExportFormatsW(void)
{
    // The product locale is looked up inside the lambda, so that this call runs under the guard as
    // well as the building of the list.
    return qpe::guardedValue<const QPEExportFormatList*>(nullptr,
                                                         [] { return qpe::GetFormatList(GetProductLocale()); });
}

const QPEExportFormatListA* QPEGetExportFormatsEx(uint32_t localeId)
{
    return qpe::guardedValue<const QPEExportFormatListA*>(nullptr, [&] { return qpe::GetFormatListA(localeId); });
}

const QPEExportFormatListA* QPEGetExportFormats(void)
{
    return qpe::guardedValue<const QPEExportFormatListA*>(nullptr,
                                                          [] { return qpe::GetFormatListA(GetProductLocale()); });
}

uint32_t QPEGetContentTypeW(wchar_t* buffer, uint32_t bufferChars)
{
    // The template parameter follows from the buffer type, and the view must have the same
    // character type to compile.
    return qpe::exportStatus([&] { return copyContentType(buffer, bufferChars, kContentTypeW); });
}

uint32_t QPEGetContentType(char* buffer, uint32_t bufferSize)
{
    return qpe::exportStatus([&] { return copyContentType(buffer, bufferSize, kContentType); });
}

} // extern "C"
