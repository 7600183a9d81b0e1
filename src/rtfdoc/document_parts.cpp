#include "rtfdoc/document_parts.h"

#include "foundation/guard.h"

#include <cstdio>

namespace qpe {

namespace {

WinError writeGroup(IRTFWriter* writer, const char* word, const std::wstring& text)
{
    return guardedWinNoMemoryPassedOn([&] {
        check(writer->beginGroup());
        check(writer->writeControlWord(word));
        check(writer->writeText(text.c_str(), text.size()));
        check(writer->endGroup());
    });
}

} // namespace

WinError CRTFDocumentInfo::addUserProperty(const wchar_t* name, const wchar_t* value)
{
    if (!name || !*name || !value || !*value)
        return WinError::invalidParameter;
    userProperties_.emplace_back(name);
    userProperties_.emplace_back(value);
    return WinError::ok;
}

WinError CRTFDocumentInfo::write(IRTFWriter* writer)
{
    if (!writer)
        return WinError::invalidParameter;
    return guardedWinNoMemoryPassedOn([&] {
        check(writer->writeControlWord("{\\info"));
        const std::pair<const char*, const std::wstring*> texts[] = {
            {"\\title", &title_},     {"\\author", &author_},   {"\\subject", &subject_},
            {"\\company", &company_}, {"\\comment", &comment_},
        };
        for (const auto& [word, text] : texts) {
            if (!text->empty())
                check(writeGroup(writer, word, *text));
        }
        if (creationTime_ > 0) {
            std::tm local{};
            if (localtime_s(&local, &creationTime_) == 0) {
                char words[96];
                std::snprintf(words, sizeof words, "{\\creatim\\yr%d\\mo%d\\dy%d\\hr%d\\min%d}", local.tm_year + 1900,
                              local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
                check(writer->writeControlWord(words));
            }
        }
        check(writer->writeControlWord("}\r\n"));
        check(writeUserProperties(writer));
    });
}

WinError CRTFDocumentInfo::writeUserProperties(IRTFWriter* writer) const
{
    if (userProperties_.empty())
        return WinError::ok;
    return guardedWinNoMemoryPassedOn([&] {
        check(writer->writeControlWord("{\\*\\userprops\r\n"));
        for (std::size_t i = 0; i + 1 < userProperties_.size(); i += 2) {
            const auto& name = userProperties_[i];
            const auto& value = userProperties_[i + 1];
            check(writer->writeControlWord("{\\propname"));
            check(writer->writeText(name.c_str(), name.size(), true));
            check(writer->writeControlWord("}\r\n\\proptype30\r\n"));
            check(writer->writeControlWord("{\\staticval"));
            check(writer->writeText(value.c_str(), value.size(), true));
            check(writer->writeControlWord("}\r\n"));
        }
        check(writer->writeControlWord("}\r\n"));
    });
}

WinError CRTFDocumentProperties::write(IRTFWriter* writer)
{
    if (!writer)
        return WinError::invalidParameter;
    char words[128];
    std::snprintf(words, sizeof words, "\\deflang%u\\deflangfe%u\\ansicpg%u\\deftab%llu\r\n", defaultLanguage_,
                  defaultLanguageFE_, ansiCodePage_, static_cast<unsigned long long>(defaultTab_));
    return writer->writeControlWord(words);
}

bool CRTFPageSetupInfo::isEqual(const CRTFPageSetupInfo& other) const
{
    return width_ == other.width_ && height_ == other.height_ && leftMargin_ == other.leftMargin_ &&
           rightMargin_ == other.rightMargin_ && topMargin_ == other.topMargin_ &&
           bottomMargin_ == other.bottomMargin_ && landscape_ == other.landscape_;
}

WinError CRTFPageSetupInfo::write(IRTFWriter* writer)
{
    if (!writer)
        return WinError::invalidParameter;
    using U = unsigned long long;
    char words[320];
    std::snprintf(words, sizeof words,
                  "\\pgwsxn%llu\\pghsxn%llu\\marglsxn%llu\\margrsxn%llu\\margtsxn%llu\\margbsxn%llu\\headery%llu"
                  "\\footery%llu%s\r\n",
                  U(width_), U(height_), U(leftMargin_), U(rightMargin_), U(topMargin_), U(bottomMargin_),
                  U(topMargin_), U(bottomMargin_), landscape_ ? "\\landscape" : "");
    return writer->writeControlWord(words);
}

} // namespace qpe
