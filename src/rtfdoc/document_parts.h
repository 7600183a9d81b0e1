#pragma once
// The small parts that stand before the body: the information group, the document-wide properties and the page
// set-up of the document or of one section.

#include "rtfdoc/writer.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace qpe {

class CRTFDocumentInfo : public IRTFWritable
{
public:
    CRTFDocumentInfo() = default;
    virtual ~CRTFDocumentInfo() = default;

    // invalidParameter for a null or empty name or value.
    WinError addUserProperty(const wchar_t* name, const wchar_t* value);

    WinError prepare() override { return WinError::ok; }
    WinError write(IRTFWriter* writer) override;

private:
    WinError writeUserProperties(IRTFWriter* writer) const;

    // Absent texts are empty.
    std::wstring title_;
    std::wstring author_;
    std::wstring subject_;
    std::wstring company_;
    std::wstring comment_;
    std::time_t creationTime_ = 0;
    // Name, value, name, value, ...
    std::vector<std::wstring> userProperties_;
};

class CRTFDocumentProperties : public IRTFWritable
{
public:
    WinError prepare() override { return WinError::ok; }
    WinError write(IRTFWriter* writer) override;

private:
    std::uint32_t defaultLanguage_ = 1033;
    std::uint32_t defaultLanguageFE_ = 1033;
    std::uint32_t ansiCodePage_ = 1252;
    std::uint64_t defaultTab_ = 0;
};

class CRTFPageSetupInfo : public IRTFWritable
{
public:
    // US Letter, one-inch margins, portrait.
    CRTFPageSetupInfo() = default;
    CRTFPageSetupInfo(std::uint64_t width, std::uint64_t height, std::uint64_t leftMargin, std::uint64_t rightMargin,
                      std::uint64_t topMargin, std::uint64_t bottomMargin, bool landscape)
        : width_(width), height_(height), leftMargin_(leftMargin), rightMargin_(rightMargin), topMargin_(topMargin),
          bottomMargin_(bottomMargin), landscape_(landscape)
    {}

    void copyFrom(const CRTFPageSetupInfo& other) { *this = other; }
    bool isEqual(const CRTFPageSetupInfo& other) const;

    std::uint64_t getWidth() const { return width_; }
    std::uint64_t getHeight() const { return height_; }
    std::uint64_t getLeftMargin() const { return leftMargin_; }
    std::uint64_t getRightMargin() const { return rightMargin_; }
    std::uint64_t getTopMargin() const { return topMargin_; }
    std::uint64_t getBottomMargin() const { return bottomMargin_; }
    bool isLandscape() const { return landscape_; }

    WinError prepare() override { return WinError::ok; }
    // The section's page words; the header stands at the top margin and the footer at the bottom margin.
    WinError write(IRTFWriter* writer) override;

private:
    std::uint64_t width_ = 12240;
    std::uint64_t height_ = 15840;
    std::uint64_t leftMargin_ = 1440;
    std::uint64_t rightMargin_ = 1440;
    std::uint64_t topMargin_ = 1440;
    std::uint64_t bottomMargin_ = 1440;
    bool landscape_ = false;
};

} // namespace qpe
