#pragma once
// A small strict RTF reader for tests. It refuses what a careful reader would stumble over (unbalanced groups,
// bytes after the last brace, fonts, colours or styles used but not defined, stray 8-bit bytes, odd hex data) and
// gives each stretch of text with the formatting RTF's group rules have in force for it.
//
//   const auto doc = qpe::test::ParseRtf(bytes);          // throws qpe::test::RtfError
//   const auto* run = doc.runWith(L"Total");               // the run holding this text
//   EXPECT_TRUE(run->chars.bold);
//   EXPECT_EQ(doc.fonts.at(run->chars.font).name, L"Arial");
//
// Text is decoded: "\'hh" (code page 1252), "\uN" with its fallback skipped, "\tab" and raw TAB as L'\t', "\par"
// as L'\n', "\line" as U+2028, "\page" as L'\f', "\~" as U+00A0, "\_" as U+2011, "\-" as U+00AD.

#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qpe::test {

class RtfError : public std::runtime_error
{
public:
    RtfError(const std::string& what, std::size_t offset)
        : std::runtime_error(what + " at byte " + std::to_string(offset)), offset_(offset)
    {}
    std::size_t offset() const { return offset_; }

private:
    std::size_t offset_;
};

struct RtfCharFormat
{
    int font = 0;      // the table's number; \plain gives the default font
    int fontSize = 24; // half-points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;      // \cf: 0 automatic, else the table's number
    int background = 0; // \chcbpat
    int expand = 0;     // \expnd, quarter points
    int expandTwips = 0;
    bool operator==(const RtfCharFormat&) const = default;
};

struct RtfTab
{
    int position = 0;
    char kind = 'l'; // l, r, c, d (decimal)
    bool operator==(const RtfTab&) const = default;
};

inline void PrintTo(const RtfTab& tab, std::ostream* out)
{
    *out << tab.kind << tab.position;
}

struct RtfParaFormat
{
    int style = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0; // \sl: negative for exact
    bool lineMultiple = false;
    int shading = 0; // \cbpat
    bool rightToLeft = false;
    std::vector<RtfTab> tabs;
    bool operator==(const RtfParaFormat&) const = default;
};

// Where text stands: "body", "header", "footer", "shape".
struct RtfRun
{
    std::wstring text;
    std::string part = "body";
    int field = -1; // index into fields while inside a field result
    int shape = -1; // index into shapes while inside a shape's text
    RtfCharFormat chars;
    RtfParaFormat para;
    int section = 0; // counts \sect
    int page = 0;    // counts \page and \sect
};

struct RtfField
{
    std::wstring instruction;
    std::wstring result;
    std::string part;
    RtfCharFormat chars; // in force where the field begins
};

struct RtfPicture
{
    std::string format; // the keyword: jpegblip, pngblip, emfblip, wmetafile8, dibitmap...
    std::vector<std::uint8_t> data;
    std::string part;
    int field = -1;
    std::map<std::string, long long> words;         // numeric words of the \pict group: picw, picscalex, brdrw...
    std::map<std::string, std::wstring> properties; // {\sp{\sn name}{\sv value}}
};

// A drawing shape ({\shp ...}): its properties and the part it stands in; its text is in runs of part "shape".
struct RtfShape
{
    std::string part;
    std::map<std::string, std::wstring> properties;
};

struct RtfFont
{
    std::wstring name;
    std::string family; // fnil, froman, fswiss...
    int charset = 0;
};

struct RtfColor
{
    int red = 0;
    int green = 0;
    int blue = 0;
    bool automatic = false;
};

struct RtfStyle
{
    std::wstring name;
    bool character = false;
    int fontSize = 0;
    std::vector<RtfTab> tabs;
};

struct RtfSection
{
    std::map<std::string, long long> words; // pgwsxn, pghsxn, marglsxn... as last given in the section
    bool landscape = false;
};

struct RtfDocument
{
    std::map<int, RtfFont> fonts;
    std::vector<RtfColor> colors; // index 0 is the automatic colour
    std::map<int, RtfStyle> styles;
    int defaultFont = 0;
    std::map<std::string, std::wstring> info;
    std::vector<RtfRun> runs;
    std::vector<RtfField> fields;
    std::vector<RtfPicture> pictures;
    std::vector<RtfShape> shapes;
    std::vector<RtfSection> sections{1};
    // Every control word outside the tables, in order, with its parameter when it has one ("b", "fs20", "sl-40").
    std::vector<std::string> words;

    // All text of a part, in order.
    std::wstring text(std::string_view part = "body") const;
    // The first run of a part whose text contains this; null when none does.
    const RtfRun* runWith(std::wstring_view text, std::string_view part = "") const;
    // The colour of a table number as 0x00BBGGRR, or -1 for the automatic colour.
    long long colorRef(int number) const;
};

RtfDocument ParseRtf(std::string_view rtf);

} // namespace qpe::test
