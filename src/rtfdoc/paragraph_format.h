#pragma once
// The paragraph formatting of the paragraph being begun, with a control word for every change. RTF paragraph
// properties belong at the start of a paragraph, so every change is refused once the paragraph has content.

#include "rtfdoc/color_table.h"
#include "rtfdoc/style_sheet.h"
#include "rtfdoc/tab_stop.h"
#include "rtfdoc/writer.h"

#include <cstdint>
#include <windows.h>

namespace qpe {

class CRTFDocument;

class CRTFParagraphFormatState
{
public:
    CRTFParagraphFormatState() = default;
    // A copy holds the format only, without the attachments and the line spacing in force.
    CRTFParagraphFormatState(const CRTFParagraphFormatState& other) { copyFormat(other); }
    CRTFParagraphFormatState& operator=(const CRTFParagraphFormatState& other)
    {
        copyFormat(other);
        return *this;
    }

    WinError attach(IRTFWriter* writer, CColorTable* colorTable, CRTFDocument* document);
    // Attached, and no content since the last paragraph mark.
    bool canWrite() const;

    WinError setBackgroundColor(COLORREF color);
    // Tab stops closer than 29 twips to the one before are moved on to 30 twips after it.
    WinError setTabs(const TabStopArray& tabs);
    // Null takes the style away.
    WinError setStyle(CRTFStyle* style);
    WinError setRightToLeft(bool on);
    WinError setFirstIndent(std::int32_t twips);
    WinError setLeftIndent(std::int32_t twips);
    WinError setRightIndent(std::int32_t twips);
    WinError setSpaceBefore(std::uint64_t twips);
    WinError setSpaceAfter(std::uint64_t twips);
    WinError setExactLineSpacing(std::uint64_t twips);
    WinError setLineSpacingMultiple(float multiple);
    // Adds and writes a tab stop at a position not yet set.
    WinError addTab(std::uint64_t position, TabStopKind kind);
    // Every value back to its default through the setters, then "\pard".
    WinError reset();

    // Follows a "\pard" that was written: RTF's paragraph defaults, without output, except that the line spacing last
    // written stays in force.
    void reinitialize();
    // The state of a new document: RTF's paragraph defaults and single line spacing.
    void clear();

    void copyFormat(const CRTFParagraphFormatState& other);
    void copyAll(const CRTFParagraphFormatState& other);
    WinError apply(const CRTFParagraphFormatState& other);
    int compare(const CRTFParagraphFormatState& other) const;

    // Everything RTF keeps for the paragraph, the line spacing in force included; restored without output when a
    // group that changed it ends.
    struct Snapshot;
    Snapshot snapshot() const;
    void restore(const Snapshot& saved);

    COLORREF getBackgroundColor() const { return values_.backgroundColor; }
    const TabStopArray& getTabs() const { return values_.tabs; }
    CRTFStyle* getStyle() const { return values_.style; }
    bool isRightToLeft() const { return values_.rightToLeft; }
    std::int32_t getFirstIndent() const { return values_.firstIndent; }
    std::int32_t getLeftIndent() const { return values_.leftIndent; }
    std::int32_t getRightIndent() const { return values_.rightIndent; }
    std::uint64_t getSpaceBefore() const { return values_.spaceBefore; }
    std::uint64_t getSpaceAfter() const { return values_.spaceAfter; }
    std::uint64_t getExactLineSpacing() const { return values_.exactLineSpacing; }
    float getLineSpacingMultiple() const { return lineSpacingMultiple_; }
    bool isExactSpacingActive() const { return exactSpacingActive_; }

private:
    struct Values
    {
        COLORREF backgroundColor = kNoColor;
        TabStopArray tabs;
        CRTFStyle* style = nullptr;
        bool rightToLeft = false;
        std::int32_t firstIndent = 0;
        std::int32_t leftIndent = 0;
        std::int32_t rightIndent = 0;
        std::uint64_t spaceBefore = 0;
        std::uint64_t spaceAfter = 0;
        std::uint64_t exactLineSpacing = 0;
    };

    WinError emit(const char* word);
    template <typename T>
    WinError setValue(T Values::*field, T value, const char* word);

    Values values_;
    float lineSpacingMultiple_ = 1.0f;
    bool exactSpacingActive_ = false;
    IRTFWriter* writer_ = nullptr;
    CColorTable* colorTable_ = nullptr;
    CRTFDocument* document_ = nullptr;

public:
    struct Snapshot
    {
        Values values;
        float lineSpacingMultiple;
        bool exactSpacingActive;
    };
};

} // namespace qpe
