// Reading a page from its JSON text. The text is parsed without recursion; the walk over report objects recurses,
// and stops at a fixed depth of nesting so that no page can exhaust the stack.

#include "lengths.h"
#include "page.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <charconv>
#include <string>
#include <utility>

namespace qpe::modellers {
namespace {

using rapidjson::Value;

// Groups, grids and sub-pages inside one another; real reports nest a handful deep.
constexpr int kMaxNesting = 32;
const std::string kNestingLimit = "objects nested at most " + std::to_string(kMaxNesting) + " deep";
// Brackets inside one another in the text, whatever they belong to.
constexpr int kMaxBrackets = 256;
// Positions of a grid's cell table, and the work of filling it from the cells' spans.
constexpr uint64_t kMaxGridPositions = 1u << 20;
// Needed besides the limit on positions, because overlapping cells visit the same position again
// and again. The limit of 4,194,304 visits is enough to cover the largest grid allowed, 1,048,576
// positions, four times over.
constexpr uint64_t kMaxGridFill = 1u << 22;
// Room for the parsed text of a typical page.
constexpr size_t kScratchSize = 1 << 18;

// Text that is not JSON, brackets nested too deep and values out of place all fail with this one
// code; only the message tells them apart.
const HRESULT kInvalidPage = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

// A value of the page that is not what its place asks for. The place is found from the value only when the page is
// refused, so that reading a page that is fine costs nothing for it.
struct Refusal
{
    // Points into the parsed document, so it is good only while that document lives. parsePage
    // therefore catches the refusal before its document goes out of scope.
    const Value* value;
    // A noun phrase, since parsePage builds the sentence "<place>: <expected> belongs here, not
    // <value>" around it.
    std::string expected;
};

// The value must be the one inside the document and not a copy, because placeOf finds it again by
// its address.
[[noreturn]] void refuse(const Value& value, std::string expected)
{
    throw Refusal{&value, std::move(expected)};
}

// Null means that the key is absent. A key that is present with a JSON null gives a pointer to
// that null, and the reader of the value decides what it means. FindMember needs an object, so
// callers check with asObject first.
const Value* member(const Value& object, const char* name)
{
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const Value& asObject(const Value& value)
{
    if (!value.IsObject())
        refuse(value, "an object");
    return value;
}

// A size of 0 accepts an array of whatever length; another size must be met exactly.
const Value& asArray(const Value& value, rapidjson::SizeType size = 0)
{
    if (!value.IsArray() || (size != 0 && value.Size() != size))
        refuse(value, size ? "an array of " + std::to_string(size) + " values" : "an array");
    return value;
}

int32_t asInt(const Value& value)
{
    // The test is on how the number is written as well as on its range: 3.0 is parsed as a
    // floating-point number and refused, and so is 2147483648, one past the largest value.
    if (!value.IsInt())
        refuse(value, "a whole number of 32 bits");
    return value.GetInt();
}

uint32_t asUint(const Value& value)
{
    if (!value.IsUint())
        refuse(value, "a whole number from 0, of 32 bits");
    return value.GetUint();
}

bool asBool(const Value& value)
{
    if (!value.IsBool())
        refuse(value, "true or false");
    return value.GetBool();
}

std::wstring asText(const Value& value)
{
    if (!value.IsString())
        refuse(value, "a string");
    const int length = static_cast<int>(value.GetStringLength());
    // MultiByteToWideChar reports a length of 0 as an error, so the empty string has to be
    // answered before the call.
    if (length == 0)
        return {};
    // UTF-16 takes no more units than UTF-8 takes bytes.
    std::wstring text(static_cast<size_t>(length), L'\0');
    const int wide = MultiByteToWideChar(CP_UTF8, 0, value.GetString(), length, text.data(), length);
    if (wide <= 0)
        refuse(value, "text in UTF-8");
    // Cuts off the units that were not needed. The two bytes of "é" become one unit, while a
    // character of four bytes becomes a surrogate pair of two.
    text.resize(static_cast<size_t>(wide));
    return text;
}

// The digit's value, or -1 for a character that is no hexadecimal digit.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

COLORREF asColor(const Value& value)
{
    if (value.IsNull())
        return QPE_COLOR_NONE;
    constexpr const char* kColor = "a colour \"#RRGGBB\" or null";
    // The length is tested before the characters are read, so the fixed positions 1 to 6 below lie
    // inside the string.
    if (!value.IsString() || value.GetStringLength() != 7 || value.GetString()[0] != '#')
        refuse(value, kColor);
    const char* s = value.GetString();
    for (int at = 1; at < 7; ++at)
        if (hexDigit(s[at]) < 0)
            refuse(value, kColor);
    // For "#FF8000" the pairs at 1, 3 and 5 give 255, 128 and 0. RGB puts red in the lowest byte,
    // so the result is 0x000080FF, the reverse of the order in the text. The loop above has ruled
    // out the -1 of hexDigit, which would spoil the sum.
    const auto byte = [&](int at) { return static_cast<BYTE>(hexDigit(s[at]) * 16 + hexDigit(s[at + 1])); };
    return RGB(byte(1), byte(3), byte(5));
}

// A name that stands for a code, or the code itself as a number.
struct Name
{
    const char* name;
    uint32_t code;
};

template <size_t N>
uint32_t asCode(const Value& value, const Name (&names)[N])
{
    // Numbers are taken without a look at the names, so a page can carry a code that has no name
    // here. Code that switches on the result needs a default case.
    if (value.IsUint())
        return value.GetUint();
    // Reached only by negative numbers, which keep their bit pattern: -1 becomes 4294967295.
    if (value.IsInt())
        return static_cast<uint32_t>(value.GetInt());
    if (value.IsString())
        for (const auto& [name, code] : names)
            if (value.GetString() == std::string_view(name))
                return code;
    // Built from the table, so a name added there shows up in the message too. For kDashes it
    // reads: a number or one of "solid", "dash", "dot".
    std::string expected = "a number or one of";
    const char* separator = " \"";
    for (const auto& entry : names) {
        expected += separator + std::string(entry.name) + '"';
        separator = ", \"";
    }
    refuse(value, expected);
}

constexpr Name kAlignments[] = {{"left", QPE_ALIGN_LEFT},
                                {"center", QPE_ALIGN_CENTER},
                                {"right", QPE_ALIGN_RIGHT},
                                {"justify", QPE_ALIGN_JUSTIFY},
                                {"decimal", QPE_ALIGN_DECIMAL}};
// QPE_VALIGN_NONE has no name. It is what stays when the key is left out, or it can be given as a
// number.
constexpr Name kVerticalAlignments[] = {{"center", QPE_VALIGN_CENTER},
                                        {"top", QPE_VALIGN_TOP},
                                        {"bottom", QPE_VALIGN_BOTTOM},
                                        {"justify", QPE_VALIGN_JUSTIFY}};
constexpr Name kAreaKinds[] = {{"header", QPE_AREA_HEADER}, {"footer", QPE_AREA_FOOTER}, {"body", QPE_AREA_BODY}};
constexpr Name kObjectKinds[] = {
    {"line", QPE_OBJECT_LINE},       {"box", QPE_OBJECT_BOX},        {"picture", QPE_OBJECT_PICTURE},
    {"text", QPE_OBJECT_TEXT},       {"grid", QPE_OBJECT_GRID},      {"field", QPE_OBJECT_FIELD},
    {"subpage", QPE_OBJECT_SUBPAGE}, {"run", QPE_OBJECT_SINGLE_RUN}, {"group", QPE_OBJECT_GROUP}};
constexpr Name kPictureTypes[] = {{"dib", QPE_PICTURE_DIB},
                                  {"jpeg", QPE_PICTURE_JPEG},
                                  {"emf", QPE_PICTURE_EMF},
                                  {"wmf", QPE_PICTURE_WMF},
                                  {"none", QPE_PICTURE_NONE}};
constexpr Name kDashes[] = {{"solid", QPE_DASH_SOLID}, {"dash", QPE_DASH_DASH}, {"dot", QPE_DASH_DOT}};
constexpr Name kSpacingRules[] = {{"multiple", QPE_SPACING_MULTIPLE}, {"exact", QPE_SPACING_EXACT}};

// Reads an optional member with `read` into `target`.
template <typename T, typename Read>
void optional(const Value& object, const char* name, T& target, Read read)
{
    // An absent key leaves the target as it was, so the defaults in the structs, or a value set
    // just before the call, stand. A JSON null is not absent: it goes to the reader, and asInt,
    // asText and their like refuse it.
    if (const Value* value = member(object, name))
        target = read(*value);
}

std::vector<uint8_t> asBase64(const Value& value)
{
    constexpr const char* kBase64 = "base64 text";
    if (!value.IsString())
        refuse(value, kBase64);
    std::vector<uint8_t> bytes;
    bytes.reserve(value.GetStringLength() / 4 * 3);
    uint32_t bits = 0;
    int count = 0;
    for (const char* c = value.GetString(); *c != '\0'; ++c) {
        int digit;
        if (*c >= 'A' && *c <= 'Z')
            digit = *c - 'A';
        else if (*c >= 'a' && *c <= 'z')
            digit = *c - 'a' + 26;
        else if (*c >= '0' && *c <= '9')
            digit = *c - '0' + 52;
        else if (*c == '+')
            digit = 62;
        else if (*c == '/')
            digit = 63;
        else if (*c == '=')
            break;
        else
            refuse(value, kBase64);
        // Each digit adds six bits at the low end, and four digits make 24 bits or three bytes.
        // "TWFu" gives the digits 19, 22, 5 and 46, and from them the bytes 0x4D, 0x61 and 0x6E.
        bits = (bits << 6) | static_cast<uint32_t>(digit);
        if (++count == 4) {
            bytes.push_back(static_cast<uint8_t>(bits >> 16));
            bytes.push_back(static_cast<uint8_t>(bits >> 8));
            bytes.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // The digits left over after the last full group tell how many bytes remain, so padding may be
    // left out. One digit holds six bits, too few for a byte, and is refused. Two hold 12 bits, of
    // which the lower 4 are dropped: "TQ" gives 19 * 64 + 16 = 1232, and 1232 >> 4 is 0x4D. Three
    // hold 18 bits, of which the lower 2 are dropped.
    if (count == 1)
        refuse(value, kBase64);
    if (count == 2)
        bytes.push_back(static_cast<uint8_t>(bits >> 4));
    if (count == 3) {
        bytes.push_back(static_cast<uint8_t>(bits >> 10));
        bytes.push_back(static_cast<uint8_t>(bits >> 2));
    }
    return bytes;
}

Rect asRect(const Value& value)
{
    const Value& a = asArray(value, 4);
    return {asInt(a[0]), asInt(a[1]), asInt(a[2]), asInt(a[3])};
}

Stroke asStroke(const Value& value)
{
    const Value& v = asObject(value);
    Stroke stroke;
    optional(v, "color", stroke.color, asColor);
    optional(v, "width", stroke.width, asInt);
    // The default pitch is twice the width, so it has to be set after the width is read and before
    // a pitch of the page's own replaces it. A width of 20 gives 40. The doubling is done in 64
    // bits, where it cannot overflow.
    stroke.pitch = saturated(int64_t{stroke.width} * 2);
    optional(v, "strokes", stroke.strokes, asUint);
    optional(v, "dash", stroke.dash, [](const Value& d) { return asCode(d, kDashes); });
    optional(v, "pitch", stroke.pitch, asInt);
    if (const Value* points = member(v, "points")) {
        const Value& p = asArray(*points, 4);
        stroke.points = std::array<int32_t, 4>{asInt(p[0]), asInt(p[1]), asInt(p[2]), asInt(p[3])};
    }
    return stroke;
}

Stroke asSide(const Value& value)
{
    // Null means a side without strokes, which is not the same as an empty object: {} gives a
    // single solid stroke with the defaults of Stroke.
    return value.IsNull() ? noStroke() : asStroke(value);
}

Format asFormat(const Value& value)
{
    const Value& v = asObject(value);
    Format format;
    if (const Value* sides = member(v, "sides")) {
        // Sides come all together or not at all, in the order of the QPE_SIDE_* codes, with null
        // for a side that has none. Without the key each side keeps its noStroke().
        const Value& s = asArray(*sides, QPE_BORDER_SIDE_COUNT);
        for (rapidjson::SizeType i = 0; i < QPE_BORDER_SIDE_COUNT; ++i)
            format.sides[i] = asSide(s[i]);
    }
    optional(v, "fill", format.fill, asColor);
    // The presence of the object turns the shadow on, even when it is empty; null counts as no
    // shadow.
    if (const Value* shadow = member(v, "shadow"); shadow && !shadow->IsNull()) {
        const Value& s = asObject(*shadow);
        format.shadow = true;
        optional(s, "color", format.shadowColor, asColor);
        if (const Value* offset = member(s, "offset")) {
            const Value& o = asArray(*offset, 2);
            format.shadowDx = asInt(o[0]);
            format.shadowDy = asInt(o[1]);
        }
    }
    return format;
}

Font asFont(const Value& value)
{
    const Value& v = asObject(value);
    Font font;
    optional(v, "face", font.face, asText);
    optional(v, "size", font.size, asUint);
    optional(v, "weight", font.weight, asUint);
    optional(v, "charset", font.charSet, asUint);
    optional(v, "pitchAndFamily", font.pitchAndFamily, asUint);
    constexpr std::pair<const char*, uint32_t> kStyles[] = {{"italic", QPE_FONT_ITALIC},
                                                            {"underline", QPE_FONT_UNDERLINE},
                                                            {"strike", QPE_FONT_STRIKE},
                                                            {"bold", QPE_FONT_BOLD}};
    // Each flag that is true adds its bit, and false is the same as leaving the key out. The bold
    // bit and the weight are separate: "bold" leaves the weight at what was read above, or 400.
    for (const auto& [name, bit] : kStyles)
        if (const Value* flag = member(v, name); flag && asBool(*flag))
            font.style |= bit;
    return font;
}

Run asRun(const Value& value)
{
    Run run;
    // A bare string is short for a run that has only text, with the default font and colour.
    if (value.IsString()) {
        run.text = asText(value);
        return run;
    }
    const Value& v = asObject(value);
    optional(v, "text", run.text, asText);
    optional(v, "tab", run.tab, asBool);
    optional(v, "color", run.color, asColor);
    optional(v, "spacing", run.spacing, asInt);
    optional(v, "rtl", run.rightToLeft, asBool);
    optional(v, "hyperlink", run.hyperlink, asText);
    optional(v, "font", run.font, asFont);
    return run;
}

std::vector<Run> asRuns(const Value& value)
{
    std::vector<Run> runs;
    for (const Value& run : asArray(value).GetArray())
        runs.push_back(asRun(run));
    return runs;
}

ReportedCounts asCounts(const Value& value)
{
    const Value& v = asObject(value);
    // The numbers are not compared with the things read, as differing from them is what they are
    // for. A count left out stays empty, and reportedCount then gives the actual number.
    ReportedCounts counts;
    optional(v, "runs", counts.runs, asUint);
    optional(v, "paragraphs", counts.paragraphs, asUint);
    optional(v, "lines", counts.lines, asUint);
    optional(v, "tabs", counts.tabs, asUint);
    optional(v, "objects", counts.objects, asUint);
    return counts;
}

Paragraph asParagraph(const Value& value)
{
    const Value& v = asObject(value);
    Paragraph paragraph;
    // A paragraph is an array of lines and each line an array of runs, so a line without text is
    // still given, as an empty array.
    if (const Value* lines = member(v, "lines"))
        for (const Value& line : asArray(*lines).GetArray())
            paragraph.lines.push_back(asRuns(line));
    optional(v, "align", paragraph.align, [](const Value& a) { return asCode(a, kAlignments); });
    optional(v, "valign", paragraph.valign, [](const Value& a) { return asCode(a, kVerticalAlignments); });
    optional(v, "firstIndent", paragraph.firstIndent, asInt);
    optional(v, "leftIndent", paragraph.leftIndent, asInt);
    optional(v, "rightIndent", paragraph.rightIndent, asInt);
    if (const Value* tabs = member(v, "tabs"))
        for (const Value& tab : asArray(*tabs).GetArray()) {
            const Value& t = asObject(tab);
            Tab stop;
            optional(t, "position", stop.position, asInt);
            optional(t, "align", stop.kind, [](const Value& a) { return asCode(a, kAlignments); });
            paragraph.tabs.push_back(stop);
        }
    optional(v, "rtl", paragraph.rightToLeft, asBool);
    if (const Value* spacing = member(v, "lineSpacing")) {
        const Value& s = asObject(*spacing);
        optional(s, "rule", paragraph.spacingRule, [](const Value& r) { return asCode(r, kSpacingRules); });
        optional(s, "value", paragraph.spacingValue, asUint);
    }
    optional(v, "counts", paragraph.counts, asCounts);
    return paragraph;
}

// Reads what can hold report objects. The methods call one another, and depth counts the objects
// around a value: the page starts at 0, objects() refuses a list at 32, and object() gets the
// depth of its list plus one. A recursion added here has to hand the depth on, or the limit no
// longer bounds the stack.
class Reader
{
public:
    // Areas and drawings are not objects, so they pass the depth on unchanged. The value has to be
    // checked as an object by the caller, as pageOf and object() do.
    Contents contents(const Value& value, int depth)
    {
        Contents contents;
        if (const Value* areas = member(value, "areas"))
            for (const Value& area : asArray(*areas).GetArray())
                contents.areas.push_back(this->area(area, depth));
        if (const Value* drawings = member(value, "drawings"))
            contents.drawings = objects(*drawings, depth);
        return contents;
    }

private:
    Area area(const Value& value, int depth)
    {
        const Value& v = asObject(value);
        Area area;
        optional(v, "kind", area.kind, [](const Value& k) { return asCode(k, kAreaKinds); });
        optional(v, "rect", area.rect, asRect);
        optional(v, "background", area.background, asColor);
        if (const Value* objects = member(v, "objects"))
            area.objects = this->objects(*objects, depth);
        return area;
    }

    std::vector<Object> objects(const Value& value, int depth)
    {
        // Tested before the list is looked at, so an empty list at this depth is refused as well.
        if (depth >= kMaxNesting)
            refuse(value, kNestingLimit);
        std::vector<Object> objects;
        // asArray also does the check that GetArray below relies on.
        objects.reserve(asArray(value).Size());
        for (const Value& object : value.GetArray())
            objects.push_back(this->object(object, depth + 1));
        return objects;
    }

    Object object(const Value& value, int depth)
    {
        const Value& v = asObject(value);
        const Value* kind = member(v, "kind");
        // The kind is the one key that an object cannot do without, since it decides which other
        // keys are read.
        if (!kind)
            refuse(v, "an object with a \"kind\"");
        Object object;
        object.kind = asCode(*kind, kObjectKinds);
        optional(v, "rect", object.rect, asRect);
        optional(v, "hyperlink", object.hyperlink, asText);
        optional(v, "hyperlinkType", object.hyperlinkType, asUint);
        optional(v, "rotation", object.rotation, asInt);
        optional(v, "layer", object.layer, asUint);
        if (const Value* format = member(v, "format"); format && !format->IsNull())
            object.format = asFormat(*format);
        optional(v, "counts", object.counts, asCounts);

        // Keys that belong to another kind are not looked at, so a "fill" on a line is passed over
        // without an error.
        switch (object.kind) {
        case QPE_OBJECT_LINE:
            // The default stroke is set first, so a line without the key is still drawn. A null
            // turns it into noStroke(), and the stroke of a line is thus present in every case.
            object.stroke = Stroke{};
            optional(v, "stroke", object.stroke, asSide);
            break;
        case QPE_OBJECT_BOX:
            object.stroke = Stroke{};
            // Unlike a line, a box with a null stroke has no stroke at all, which means no
            // outline. Without the key it keeps the default outline set above.
            if (const Value* stroke = member(v, "stroke"))
                object.stroke = stroke->IsNull() ? std::nullopt : std::optional(asStroke(*stroke));
            optional(v, "fill", object.fill, asColor);
            if (const Value* corner = member(v, "corner")) {
                const Value& c = asArray(*corner, 2);
                object.cornerWidth = asInt(c[0]);
                object.cornerHeight = asInt(c[1]);
            }
            break;
        case QPE_OBJECT_PICTURE:
            picture(v, object);
            break;
        case QPE_OBJECT_TEXT:
            if (const Value* paragraphs = member(v, "paragraphs"))
                for (const Value& paragraph : asArray(*paragraphs).GetArray())
                    object.paragraphs.push_back(asParagraph(paragraph));
            break;
        case QPE_OBJECT_FIELD:
            optional(v, "runs", object.runs, asRuns);
            alignment(v, object);
            break;
        case QPE_OBJECT_SINGLE_RUN:
            // Null counts as no run. hasRun then stays false, and runs stays empty.
            if (const Value* run = member(v, "run"); run && !run->IsNull()) {
                object.runs.push_back(asRun(*run));
                object.hasRun = true;
            }
            alignment(v, object);
            break;
        case QPE_OBJECT_GRID:
            object.grid = std::make_shared<Grid>(grid(v, depth));
            break;
        case QPE_OBJECT_GROUP:
            if (const Value* children = member(v, "objects"))
                object.children = objects(*children, depth);
            break;
        case QPE_OBJECT_SUBPAGE:
            // objects() would stop deeper nesting too, but only where there is a list; this
            // refuses even an empty sub-page at the limit.
            if (depth >= kMaxNesting)
                refuse(v, kNestingLimit);
            // A sub-page uses up two levels, one here and one in objects(). Nested in a plain
            // chain, sub-pages sit at depths 1, 3, 5 and so on up to 31, which makes 16 of them.
            object.contents = std::make_shared<Contents>(contents(v, depth + 1));
            break;
        default: // an unknown kind is handed on with the keys every object has
            break;
        }
        return object;
    }

    static void alignment(const Value& v, Object& object)
    {
        optional(v, "align", object.align, [](const Value& a) { return asCode(a, kAlignments); });
        optional(v, "valign", object.valign, [](const Value& a) { return asCode(a, kVerticalAlignments); });
    }

    static void picture(const Value& v, Object& object)
    {
        Picture& picture = object.picture;
        optional(v, "type", picture.type, [](const Value& t) { return asCode(t, kPictureTypes); });
        optional(v, "data", picture.data, asBase64);
        // Without a natural size the picture takes that of its rectangle, so object() must have
        // read "rect" before it calls this.
        picture.naturalWidth = object.rect.width;
        picture.naturalHeight = object.rect.height;
        if (const Value* size = member(v, "naturalSize")) {
            const Value& s = asArray(*size, 2);
            picture.naturalWidth = asInt(s[0]);
            picture.naturalHeight = asInt(s[1]);
        }
    }

    Grid grid(const Value& v, int depth)
    {
        Grid grid;
        optional(v, "rows", grid.rows, asUint);
        optional(v, "columns", grid.columns, asUint);
        // Multiplied in 64 bits, because 65536 rows by 65536 columns would wrap to 0 in 32 bits
        // and slip past the limit. The check has to come before the cell table is allocated.
        const uint64_t positions = uint64_t{grid.rows} * grid.columns;
        if (positions > kMaxGridPositions)
            refuse(v, "a grid of at most " + std::to_string(kMaxGridPositions) + " rows times columns");
        if (const Value* cells = member(v, "cells")) {
            if (depth >= kMaxNesting)
                refuse(*cells, kNestingLimit);
            for (const Value& cell : asArray(*cells).GetArray()) {
                const Value& c = asObject(cell);
                Cell entry;
                // Ids start at 1 in the order of the cells, while cellAt holds indices from 0: the
                // first cell has id 1 and stands in the table as 0.
                entry.id = static_cast<uint32_t>(grid.cells.size()) + 1;
                optional(c, "row", entry.row, asUint);
                optional(c, "column", entry.column, asUint);
                optional(c, "rowSpan", entry.rowSpan, asUint);
                optional(c, "columnSpan", entry.columnSpan, asUint);
                optional(c, "rect", entry.rect, asRect);
                optional(c, "background", entry.background, asColor);
                if (const Value* objects = member(c, "objects"))
                    entry.objects = this->objects(*objects, depth);
                grid.cells.push_back(std::move(entry));
            }
        }
        if (const Value* lines = member(v, "lines"))
            for (const Value& line : asArray(*lines).GetArray())
                grid.lines.push_back(asStroke(line));

        // Where cells overlap, the first one given holds the position.
        grid.cellAt.assign(static_cast<size_t>(positions), -1);
        uint64_t work = 0;
        for (size_t i = 0; i < grid.cells.size(); ++i) {
            const Cell& cell = grid.cells[i];
            // Spans are cut off at the edge of the grid. The sum is made in 64 bits, so a row near
            // the top of the 32-bit range does not wrap round to a small one. A cell that starts
            // outside the grid, or has a span of 0, fills nothing but stays in the list of cells.
            const uint64_t rowEnd = std::min<uint64_t>(uint64_t{cell.row} + cell.rowSpan, grid.rows);
            const uint64_t columnEnd = std::min<uint64_t>(uint64_t{cell.column} + cell.columnSpan, grid.columns);
            for (uint64_t r = cell.row; r < rowEnd; ++r)
                for (uint64_t c = cell.column; c < columnEnd; ++c) {
                    // Counts visits and not filled positions, so cells lying over one another use
                    // up the allowance too.
                    if (++work > kMaxGridFill)
                        refuse(v, "cells whose spans fill at most " + std::to_string(kMaxGridFill) + " positions");
                    // The table runs row by row: with 4 columns, row 1 and column 2 are at 1 * 4 +
                    // 2 = 6.
                    int32_t& at = grid.cellAt[r * grid.columns + c];
                    if (at < 0)
                        at = static_cast<int32_t>(i);
                }
        }
        return grid;
    }
};

// Where the first value of the text opens a bracket nested deeper than the parser should follow, if it does.
std::optional<size_t> tooDeepAt(const char* text, size_t size)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            // Brackets inside strings do not count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 256th open bracket passes and the 257th is reported. This also bounds placeOf,
            // which goes one call deeper for each bracket.
            if (++depth > kMaxBrackets)
                return i;
        } else if (c == ']' || c == '}') {
            // The first value is closed here, and what follows may be another page, so the scan
            // ends. A closing bracket with none open ends it as well, and the parser then reports
            // the error.
            if (--depth <= 0)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

// The way from `from` to `target` as keys and indices ("areas[0].objects[2].rect"), or none when it is not inside.
std::optional<std::string> placeOf(const Value& from, const Value* target)
{
    // Compares addresses, not contents, as equal values may stand in many places. The empty string
    // says that the target is this very value, while nullopt says that it is not inside.
    if (&from == target)
        return std::string();
    if (from.IsObject()) {
        // The path is put together from the inside out: "rect" becomes "[2].rect", then
        // "objects[2].rect". A dot goes in only before a key, so none is added when the rest is
        // empty or begins with an index.
        for (const auto& m : from.GetObject())
            if (auto rest = placeOf(m.value, target))
                return m.name.GetString() + (rest->empty() || rest->front() == '[' ? *rest : "." + *rest);
    } else if (from.IsArray()) {
        for (rapidjson::SizeType i = 0; i < from.Size(); ++i)
            if (auto rest = placeOf(from[i], target))
                return "[" + std::to_string(i) + "]" + (rest->empty() || rest->front() == '[' ? *rest : "." + *rest);
    }
    return std::nullopt;
}

// A short account of a value for a message: its text for a scalar, its kind for the rest.
std::string shownValue(const Value& value)
{
    constexpr size_t kShownLength = 24;
    if (value.IsString()) {
        // The limit counts bytes, and a longer string is marked with dots after the first 24.
        const std::string text(value.GetString(), std::min<size_t>(value.GetStringLength(), kShownLength));
        return '"' + text + (value.GetStringLength() > kShownLength ? "...\"" : "\"");
    }
    if (value.IsNull())
        return "null";
    if (value.IsBool())
        return value.GetBool() ? "true" : "false";
    // Whole numbers are tried first, so they appear digit for digit; what is left goes through a
    // double, written in the shortest form that reads back the same.
    if (value.IsInt64())
        return std::to_string(value.GetInt64());
    if (value.IsUint64())
        return std::to_string(value.GetUint64());
    if (value.IsNumber()) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value.GetDouble()).ptr;
        return std::string(text, end);
    }
    if (value.IsArray())
        return "an array of " + std::to_string(value.Size()) + " values";
    return "an object";
}

std::wstring wide(const std::string& text)
{
    if (text.empty())
        return {};
    std::wstring result(text.size(), L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                                           static_cast<int>(text.size()));
    // Used for messages, so a failed conversion gives an empty string here, where asText would
    // refuse the value.
    result.resize(static_cast<size_t>(std::max(length, 0)));
    return result;
}

PagePtr pageOf(const Value& root)
{
    // member() needs an object, and each read below relies on this check. No key is required: {}
    // is a page with the default size and margins and no contents.
    asObject(root);

    auto page = std::make_shared<Page>();
    if (const Value* pageSize = member(root, "size")) {
        const Value& s = asArray(*pageSize, 2);
        page->width = asInt(s[0]);
        page->height = asInt(s[1]);
    }
    if (const Value* margins = member(root, "margins")) {
        const Value& m = asArray(*margins, 4);
        page->marginLeft = asInt(m[0]);
        page->marginTop = asInt(m[1]);
        page->marginRight = asInt(m[2]);
        page->marginBottom = asInt(m[3]);
    }
    optional(root, "number", page->number, asUint);
    optional(root, "context", page->context, asUint);
    page->contents = Reader{}.contents(root, 0);
    return page;
}

} // namespace

PagePtr parsePage(const char* text, size_t size, size_t* consumed, std::vector<char>& scratch)
{
    // The iterative flag keeps the parser's stack on the heap. The encoding flag makes text that
    // is not valid UTF-8 a parse error, before asText sees it.
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    if (const auto at = tooDeepAt(text, size))
        throw Failure{kInvalidPage, L"brackets nested more than " + std::to_wstring(kMaxBrackets) + L" deep at byte " +
                                        std::to_wstring(*at)};
    // The parsed text lives only while the page is read out of it, in the caller's scratch buffer as far as it goes.
    if (scratch.size() < kScratchSize)
        scratch.resize(kScratchSize);
    // Takes memory from scratch first and allocates more only when that is full. The scratch
    // buffer must not be resized or lent to another parse while the document lives. The allocator
    // is declared before the document so that it is destroyed after it.
    rapidjson::MemoryPoolAllocator<> allocator(scratch.data(), scratch.size());
    rapidjson::Document document(&allocator);
    rapidjson::MemoryStream memory(text, size);
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(memory);
    // With consumed, the parser stops at the end of the first value and leaves the rest for the
    // next call. Without it, anything but white space after the page is an error.
    if (consumed)
        document.ParseStream<kFlags | rapidjson::kParseStopWhenDoneFlag>(input);
    else
        document.ParseStream<kFlags>(input);
    if (document.HasParseError()) {
        std::string error = rapidjson::GetParseError_En(document.GetParseError());
        // The sentence goes on with the byte offset, so the full stop is taken off.
        if (error.ends_with('.'))
            error.pop_back();
        throw Failure{kInvalidPage, L"the page is not JSON: " + wide(error) + L" at byte " +
                                        std::to_wstring(document.GetErrorOffset())};
    }
    try {
        // Everything is copied out of the document, so the page does not depend on the scratch
        // buffer after the return.
        PagePtr page = pageOf(document);
        // Written only once the page has been accepted; after a failure the caller's value is
        // unchanged. It counts from the start of the text, white space before the page included.
        if (consumed)
            *consumed = input.Tell();
        return page;
    } catch (const Refusal& refusal) {
        // An empty place means the root itself, shown as "the page". For a size of ["a", 5] the
        // message is: size[0]: a whole number of 32 bits belongs here, not "a".
        const std::string place = placeOf(document, refusal.value).value_or("?");
        throw Failure{kInvalidPage, (place.empty() ? L"the page" : wide(place)) + L": " + wide(refusal.expected) +
                                        L" belongs here, not " + wide(shownValue(*refusal.value))};
    }
}

} // namespace qpe::modellers
