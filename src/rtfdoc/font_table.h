#pragma once
// The fonts of the document, numbered in the order they are first used; "Arial" is font 0, the default font.

#include "rtfdoc/writer.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qpe {

// Face names hold at most 31 characters; a longer name is cut there.
constexpr std::size_t kFaceNameChars = 32;

// Copies at most kFaceNameChars - 1 characters of name, terminated.
void CopyFaceName(std::array<wchar_t, kFaceNameChars>& to, const wchar_t* name);

// Face names, style names and link targets compare without regard to case.
int CompareNoCase(const wchar_t* a, const wchar_t* b);

enum class FontFamily : std::uint32_t
{
    nil = 0,
    roman = 1,
    swiss = 2,
    modern = 3,
    script = 4,
    decor = 5,
    tech = 6,
    bidi = 7,
};

class CRTFFontTable : public IRTFWritable
{
public:
    class RTFFontInfo : public IRTFWritable
    {
    public:
        explicit RTFFontInfo(std::uint64_t index) : index_(index) { CopyFaceName(faceName_, L"Arial"); }
        RTFFontInfo(const RTFFontInfo&) = default;
        RTFFontInfo& operator=(const RTFFontInfo&) = default;
        virtual ~RTFFontInfo() = default;

        WinError prepare() override { return WinError::ok; }
        WinError write(IRTFWriter* writer) override;

        // Face name without regard to case, then charset, family, pitch and PANOSE.
        int compare(const RTFFontInfo& other) const;

        std::uint64_t index_;
        std::array<wchar_t, kFaceNameChars> faceName_{};
        std::uint32_t charset_ = 0;
        std::uint32_t family_ = 0;
        std::uint32_t pitch_ = 0;
        std::array<std::uint8_t, 10> panose_{};
    };

    // Empties the table and adds "Arial" as font 0.
    WinError init();
    void clear();
    // False for a null or empty name. A name already present gives its index.
    bool addFont(const wchar_t* faceName, std::uint32_t charset, std::uint32_t family, std::uint32_t pitch,
                 const std::uint8_t* panose, std::size_t* index);
    bool findFont(const wchar_t* faceName, std::size_t* index) const;
    std::size_t size() const { return fonts_.size(); }
    const RTFFontInfo& font(std::size_t index) const { return *fonts_[index]; }

    WinError prepare() override { return WinError::ok; }
    WinError write(IRTFWriter* writer) override;

private:
    struct FaceNameLess
    {
        bool operator()(const std::wstring& a, const std::wstring& b) const
        {
            return CompareNoCase(a.c_str(), b.c_str()) < 0;
        }
    };

    std::vector<std::unique_ptr<RTFFontInfo>> fonts_;
    std::map<std::wstring, std::size_t, FaceNameLess> fontIndex_;
};

using RTFFontInfo = CRTFFontTable::RTFFontInfo;

} // namespace qpe
