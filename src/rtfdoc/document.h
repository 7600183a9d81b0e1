#pragma once
// The editable RTF document. While a job runs, its body goes, already as RTF, into a temporary file; what must
// stand before the body (information, tables, page set-up, default format) is collected meanwhile. At the end the
// document writes itself through any writer: the head first, then the body copied back, then the closing brace.

#include "foundation/owners.h"
#include "rtfdoc/buffered_writer.h"
#include "rtfdoc/color_table.h"
#include "rtfdoc/dib_wmf_wrapper.h"
#include "rtfdoc/document_parts.h"
#include "rtfdoc/font_table.h"
#include "rtfdoc/paragraph_format.h"
#include "rtfdoc/picture.h"
#include "rtfdoc/style_sheet.h"
#include "rtfdoc/text_format.h"
#include "rtfdoc/writer.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qpe {

enum class RTFFieldKind : std::uint32_t
{
    page = 0,
    numPages = 1,
    date = 2,
    time = 3,
};

// Copies a whole file, from its start, to the writer in blocks of 10,240 bytes. seekFailed when the file cannot be
// rewound, readFault when it cannot be read to its end.
WinError CopyFileToWriter(std::FILE* file, IRTFWriter* writer);

class CRTFDocument : public IRTFWritable
{
public:
    CRTFDocument();
    CRTFDocument(const CRTFDocument&) = delete;
    CRTFDocument& operator=(const CRTFDocument&) = delete;
    ~CRTFDocument();

    // Creates the body file in tempFolder (null: the system's temporary folder) and readies every part. A
    // document opened again starts as a new one.
    WinError open(const wchar_t* tempFolder);
    // Deletes the body file and empties the tables. Always ok.
    WinError close();
    WinError setDoNotBalanceSBCSAndDBCS(bool on);
    // alreadyAssigned once a page or section break has been written.
    WinError setPageSetup(const CRTFPageSetupInfo& setup);

    WinError prepare() override;
    WinError write(IRTFWriter* writer) override;
    // prepare, then the whole document into a new file.
    WinError saveToFile(const wchar_t* path);

    // Breaks.
    WinError pageBreak();
    WinError newSection(const CRTFPageSetupInfo& setup);

    // Header and footer groups: one of each per section.
    WinError beginHeader();
    WinError endHeader();
    WinError beginFooter();
    WinError endFooter();
    WinError closeHeaderFooter();

    WinError pushTextFormat();
    WinError popTextFormat();
    WinError pushParagraphFormat();
    WinError popParagraphFormat();

    // Paragraphs and text.
    WinError newParagraph();
    WinError writeParagraphMark();
    WinError endParagraph();
    WinError writeLineBreak();
    WinError writeText(const wchar_t* text);
    WinError writeText(const wchar_t* text, bool spaceAsNbsp);
    WinError writeText(const wchar_t* text, std::size_t length);
    WinError writeText(const wchar_t* text, std::size_t length, bool spaceAsNbsp);
    WinError writeTab();
    // A tab that shows no underline, strike-through or shading.
    WinError writePlainTab();

    // A page-number, page-count, date or time field; only inside a header or footer. result: the text shown
    // until the reader updates the field (null: "1").
    WinError insertField(RTFFieldKind kind, const char* result);
    WinError beginFitText(std::uint64_t width);
    WinError endFitText();
    WinError writeBlankSpace(std::uint64_t height);
    // Blank space in groups of at most largestChunk twips (the last one takes the rest).
    WinError writeBlankSpace(std::uint64_t height, std::uint64_t largestChunk);

    WinError writePicture(RTFPictureFormat format, const RTFPictureInfo& info, const void* data, std::size_t size);

    std::uint64_t getPageCount() const { return pageCount_; }
    CRTFStyleSheet& getStyleSheet() { return styleSheet_; }
    CRTFPageSetupInfo& getSectionPageSetup() { return sectionPageSetup_; }
    CRTFParagraphFormatState& getParagraphFormat() { return paragraphFormat_; }
    CRTFTextFormatState& getTextFormat() { return currentTextFormat_; }
    const CRTFTextFormatState& getDefaultTextFormat() const { return defaultTextFormat_; }
    CColorTable& getColorTable() { return colorTable_; }
    CRTFFontTable& getFontTable() { return fontTable_; }
    CRTFDocumentInfo& getInfo() { return info_; }
    // Text, a picture or a line break since the last paragraph mark.
    bool isContentWritten() const { return contentWritten_; }
    bool isOpen() const { return bodyFile_ != nullptr; }

private:
    // What RTF restores when a header or footer group ends.
    struct GroupState
    {
        CRTFParagraphFormatState::Snapshot paragraph;
        bool contentWritten;
    };

    IRTFWriter* body() { return &*bodyWriter_; }
    WinError writeMarkup(const char* markup) { return body()->writeControlWord(markup); }
    // The character format follows a "\plain" that was written.
    void followPlain();
    WinError writePageBreakText();
    WinError beginGroupOf(bool& open, bool& written, std::optional<GroupState>& outside, const char* markup);
    WinError endGroupOf(bool& open, bool& written, std::optional<GroupState>& outside);
    std::string pictureHeader(RTFPictureFormat format, const RTFPictureInfo& info);

    std::optional<CRTFBufferedWriter> bodyWriter_;
    std::wstring bodyPath_;
    std::wstring tempFolder_;
    UniqueStdFile bodyFile_;
    CColorTable colorTable_;
    CRTFFontTable fontTable_;
    CRTFStyleSheet styleSheet_;
    CRTFDocumentInfo info_;
    CRTFDocumentProperties properties_;
    CRTFPageSetupInfo documentPageSetup_;
    CRTFPageSetupInfo sectionPageSetup_;
    CRTFTextFormatState defaultTextFormat_;
    CRTFTextFormatState currentTextFormat_;
    std::uint64_t pageCount_ = 0;
    bool headerOpen_ = false;
    bool footerOpen_ = false;
    bool headerWritten_ = false;
    bool footerWritten_ = false;
    bool doNotBalanceSBCSAndDBCS_ = false;
    CDibWmfWrapper dibWmfWrapper_;
    std::uint64_t nextShapeId_ = 1;
    CRTFParagraphFormatState paragraphFormat_;
    std::vector<CRTFTextFormatState> textFormatStack_;
    std::vector<CRTFParagraphFormatState> paragraphFormatStack_;
    std::optional<GroupState> outsideHeader_;
    std::optional<GroupState> outsideFooter_;
    bool contentWritten_ = false;
    bool fitTextOpen_ = false;
};

} // namespace qpe
