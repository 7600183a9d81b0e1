#pragma once
// The paragraph styles of the document: the Normal style and one style for each distinct set of tab stops that a
// header or footer line needs. Style numbers of added styles count up from 15.

#include "rtfdoc/tab_stop.h"
#include "rtfdoc/writer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qpe {

class CRTFDocument;

enum class RTFStyleKind : std::uint32_t
{
    normal = 0,
    character = 1,
    paragraph = 2,
};

class CRTFStyleSheet : public IRTFWritable
{
public:
    class CRTFStyle : public IRTFWritable
    {
    public:
        CRTFStyle(RTFStyleKind kind, std::uint64_t number, bool custom) : number_(number), kind_(kind), custom_(custom)
        {}
        virtual ~CRTFStyle() = default;

        bool addTab(const TabStop& tab) { return InsertTabStop(tabs_, tab); }
        void setTabs(const TabStopArray& tabs);
        // Null removes the name.
        void setName(const wchar_t* name);
        void setSize(int points) { fontSize_ = static_cast<float>(points); }
        const TabStopArray& getTabs() const { return tabs_; }
        TabStopArray& getTabs() { return tabs_; }
        std::uint64_t getNumber() const { return number_; }
        RTFStyleKind getKind() const { return kind_; }
        float getFontSize() const { return fontSize_; }
        const wchar_t* getName() const { return name_ ? name_->c_str() : nullptr; }

        // Kind, name (a nameless style first), custom styles first, size, then tab positions.
        int compare(const CRTFStyle& other) const;
        // The style's tab stops and size, as a paragraph carries them after its "\s" word.
        WinError writeFormatting(IRTFWriter* writer) const;

        WinError prepare() override { return WinError::ok; }
        WinError write(IRTFWriter* writer) override;

    private:
        std::uint64_t number_;
        RTFStyleKind kind_;
        std::optional<std::wstring> name_;
        bool custom_;
        float fontSize_ = 10.0f;
        TabStopArray tabs_;
    };

    CRTFStyleSheet() = default;
    virtual ~CRTFStyleSheet() = default;

    // Empties the sheet; with a document, adds the Normal style at the document's default size in whole points.
    WinError init(const CRTFDocument* document);
    void clear();
    // A new custom paragraph style with the next number; name may be null.
    WinError addParagraphStyle(const wchar_t* name, CRTFStyle** out);
    // The first style, in the order added, whose tab positions are these.
    bool findStyleByTabs(const TabStopArray& tabs, CRTFStyle** out) const;
    bool hasStyle(std::uint64_t number) const;

    WinError prepare() override { return WinError::ok; }
    WinError write(IRTFWriter* writer) override;

private:
    static constexpr std::uint64_t kFirstCustomNumber = 15;

    std::vector<std::unique_ptr<CRTFStyle>> styles_;
    std::uint64_t nextStyleNumber_ = kFirstCustomNumber;
};

using CRTFStyle = CRTFStyleSheet::CRTFStyle;

} // namespace qpe
