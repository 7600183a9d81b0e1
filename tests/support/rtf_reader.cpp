/*
 * Turns RTF source into an RtfDocument of text runs, fields, pictures, shapes and tables, and
 * throws RtfError with a byte offset for input it refuses. ParseRtf starts a Parser, whose loop
 * sends braces, backslashes and plain bytes to separate handlers. Formatting and the current
 * destination sit on a stack with one State per open group, and decoded characters meet in
 * textChar, which stores them according to that destination. Font, colour and style numbers are
 * noted along the way and checked after the last group closes, because a number may be used before
 * its table has been read.
 */
#include "rtf_reader.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <windows.h>

namespace qpe::test {

namespace {

// Where incoming characters go. The text value serves body, header, footer, shape text and field
// results alike; State::part and State::field tell those apart.
enum class Dest
{
    text,
    fontTable,
    colorTable,
    styleSheet,
    info,
    infoItem,
    fieldInstruction,
    picture,
    pictureProperties,
    shapeName,
    shapeValue,
    skip,
};

// Settings of one open group. A group starts as a copy of its parent and is dropped at its closing
// brace, so a change made inside braces does not reach the text after them. field, picture and
// shape are indexes into the vectors of doc_, with -1 for none.
struct State
{
    Dest dest = Dest::text;
    std::string part = "body";
    int field = -1;
    int picture = -1;
    int shape = -1;
    int unicodeSkip = 1;
    RtfCharFormat chars;
    RtfParaFormat para;
    // Table entries being read.
    int fontNumber = -1;
    int styleNumber = -1;
    std::string infoKey;
};

// A use of a table number, held until the whole document is read. Besides the kinds listed below,
// 'd' marks the default font from \deff, which is checked less strictly than 'f'.
struct Reference
{
    char kind; // f font, c colour, s style
    int number;
    std::size_t offset;
};

// ASCII bytes map to themselves and the rest go through code page 1252, so 0x93 becomes U+201C. If
// the conversion writes nothing, the result is 0.
wchar_t decode1252(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    wchar_t c = 0;
    const char in = static_cast<char>(byte);
    MultiByteToWideChar(1252, 0, &in, 1, &c, 1);
    return c;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
// Gives 0 to 15 for a hex digit of either case and -1 for anything else; callers test for the
// negative value to reject bad input.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Parser
{
public:
    // Keeps a view and no copy, so the caller's bytes must stay alive until run returns.
    explicit Parser(std::string_view rtf) : in_(rtf) {}

    RtfDocument run()
    {
        // This check also guarantees that the first byte is a brace, so a State is on the stack
        // before any handler calls state().
        if (in_.substr(0, 6) != "{\\rtf1")
            fail("the document does not begin with {\\rtf1");
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                openGroup();
            } else if (c == '}') {
                ++pos_;
                closeGroup();
                if (stack_.empty()) {
                    // The outermost closing brace must be the last byte; even a trailing line
                    // break is refused.
                    if (pos_ != in_.size())
                        fail("bytes after the last brace");
                    break;
                }
            } else if (c == '\\') {
                controlWord();
            } else {
                ++pos_;
                plainByte(c);
            }
        }
        if (!stack_.empty())
            fail("unbalanced groups: " + std::to_string(stack_.size()) + " still open at the end");
        checkReferences();
        // A member is not moved implicitly on return, hence the explicit move. It empties doc_, so
        // a Parser can deliver its result once.
        return std::move(doc_);
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw RtfError(what, pos_); }

    // Needs an open group. The reference holds until the next push or pop on stack_.
    State& state() { return stack_.back(); }

    void openGroup()
    {
        if (stack_.empty()) {
            stack_.emplace_back();
        } else {
            stack_.push_back(stack_.back());
        }
        skipFallback_ = 0;
    }

    void closeGroup()
    {
        if (stack_.empty())
            fail("a closing brace without its group");
        // A copy, because pop_back destroys the original and the checks below compare the closed
        // group with its parent.
        const State closing = stack_.back();
        stack_.pop_back();
        skipFallback_ = 0;
        // Groups nested in a picture inherit its index, so the digit count is judged where the
        // index changes, at the end of the group that held \pict. Data such as 0a1 leaves 1 in
        // hexHalf_ and fails here.
        if (closing.dest == Dest::picture && (stack_.empty() || stack_.back().picture != closing.picture)) {
            if (hexHalf_ >= 0)
                fail("picture data of an odd number of hex digits");
        }
        // Groups nested inside a value still need the name, so it is cleared when the value's own
        // group ends. A later value without a name then cannot inherit this one.
        if (closing.dest == Dest::shapeValue && !stack_.empty() && stack_.back().dest != Dest::shapeValue)
            shapeName_.clear();
    }

    // pos_ has already moved past the control word and its delimiter, so the stored offset points
    // just after the word.
    void addReference(char kind, int number) { references_.push_back({kind, number, pos_}); }

    // Reads up to 32 letters, an optional signed number and one delimiter, then passes them to
    // handleWord. For "\li-360 text" that is li with -360, and the next byte read is the t.
    void controlWord()
    {
        const std::size_t start = pos_;
        ++pos_;
        if (pos_ >= in_.size())
            fail("a backslash at the end");
        const char c = in_[pos_];
        if (!isLetter(c)) {
            ++pos_;
            controlSymbol(c, start);
            return;
        }
        std::string word;
        while (pos_ < in_.size() && isLetter(in_[pos_]) && word.size() < 32)
            word += in_[pos_++];
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        // A minus sign belongs to the word only when a digit follows; otherwise it stays in the
        // input as text.
        if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && isDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && isDigit(in_[pos_])) {
            hasParam = true;
            param = param * 10 + (in_[pos_++] - '0');
            // Testing after each digit keeps param far within long long however many digits
            // follow. The extra 1 admits -2147483648, which still fits the int passed on below.
            if (param > 0x7FFFFFFFLL + (negative ? 1 : 0))
                fail("a control word's number is out of range");
        }
        if (negative)
            param = -param;
        // Exactly one space ends a control word. A second one is text.
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        handleWord(word, hasParam, static_cast<int>(param));
    }

    void controlSymbol(char c, std::size_t start)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            textChar(static_cast<unsigned char>(c));
            return;
        case '~':
            textChar(0x00A0);
            return;
        case '_':
            textChar(0x2011);
            return;
        case '-':
            textChar(0x00AD);
            return;
        case '*':
            // The flag waits for the next control word, where handleWord takes and clears it.
            // Demanding a backslash right here ensures nothing else comes between the two.
            ignorable_ = true;
            if (pos_ >= in_.size() || in_[pos_] != '\\')
                fail("\\* not followed by a control word");
            return;
        case '\'': {
            // The length is tested first, so the two digit reads stay inside the input.
            if (pos_ + 2 > in_.size() || hexValue(in_[pos_]) < 0 || hexValue(in_[pos_ + 1]) < 0)
                fail("\\' without two hex digits");
            const int value = hexValue(in_[pos_]) * 16 + hexValue(in_[pos_ + 1]);
            pos_ += 2;
            if (skipFallback_ > 0) {
                --skipFallback_;
                return;
            }
            textChar(decode1252(static_cast<unsigned char>(value)));
            return;
        }
        case '\r':
        case '\n':
            // A backslash before a line break acts as \par. With CR LF the CR is used up here and
            // plainByte drops the LF, so the pair makes one paragraph.
            handleWord("par", false, 0);
            return;
        case ':':
        case '|':
            return;
        default:
            // Moves back to the backslash so that the error names the symbol's own offset.
            pos_ = start;
            fail(std::string("unknown control symbol \\") + c);
        }
    }

    void plainByte(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Raw line breaks go first, so they are neither text nor hex digits and do not use up a
        // fallback character.
        if (c == '\r' || c == '\n')
            return;
        if (state().dest == Dest::picture) {
            if (c == ' ' || c == '\t')
                return;
            const int value = hexValue(c);
            if (value < 0)
                fail("a byte that is no hex digit inside picture data");
            // The first digit of a pair waits in hexHalf_ until the second arrives, even across
            // blanks: "4 f" gives 4 * 16 + 15 = 79.
            if (hexHalf_ < 0) {
                hexHalf_ = value;
            } else {
                doc_.pictures[state().picture].data.push_back(static_cast<std::uint8_t>(hexHalf_ * 16 + value));
                hexHalf_ = -1;
            }
            return;
        }
        if (byte >= 0x80)
            fail("a raw 8-bit byte in the text");
        if (byte < 0x20 && c != '\t')
            fail("a raw control character in the text");
        if (skipFallback_ > 0) {
            --skipFallback_;
            return;
        }
        textChar(byte);
    }

    // A decoded character of whatever destination is in force.
    void textChar(wchar_t c)
    {
        State& s = state();
        switch (s.dest) {
        case Dest::text:
            appendRunText(c);
            // Field result text is stored twice, in the runs and in its field. Inside nested
            // fields it goes to the innermost one, whose index replaced the outer one in this
            // group.
            if (s.field >= 0)
                doc_.fields[s.field].result += c;
            return;
        case Dest::fontTable:
            // Blanks between font entries are tolerated; any other text needs a preceding \f to
            // say whose name it is.
            if (s.fontNumber < 0) {
                if (c == L' ')
                    return;
                fail("a font name outside a font entry");
            }
            if (c != L';')
                doc_.fonts[s.fontNumber].name += c;
            return;
        case Dest::styleSheet:
            if (s.styleNumber >= 0 && c != L';')
                doc_.styles[s.styleNumber].name += c;
            return;
        case Dest::colorTable:
            if (c == L';') {
                // An entry closed without any component is the automatic colour. In
                // {\colortbl;\red255\green0\blue0;} the first semicolon makes automatic entry 0
                // and the second makes red entry 1.
                if (!colorSeen_)
                    pendingColor_.automatic = true;
                doc_.colors.push_back(pendingColor_);
                pendingColor_ = RtfColor{};
                colorSeen_ = false;
            } else if (c != L' ') {
                fail("text inside the colour table");
            }
            return;
        case Dest::infoItem:
            doc_.info[s.infoKey] += c;
            return;
        case Dest::fieldInstruction:
            doc_.fields[s.field].instruction += c;
            return;
        case Dest::shapeName:
            shapeName_ += static_cast<char>(c);
            return;
        case Dest::shapeValue:
            // The picture is tested first because one inside a shape also carries the shape's
            // index, and its properties belong to the picture.
            if (s.picture >= 0)
                doc_.pictures[s.picture].properties[shapeName_] += c;
            else if (s.shape >= 0)
                doc_.shapes[s.shape].properties[shapeName_] += c;
            return;
        case Dest::picture:
            fail("text inside picture data");
        case Dest::info:
        case Dest::pictureProperties:
        case Dest::skip:
            return;
        }
    }

    // Starts a run only when the part, formatting, field, shape, section or page differs from the
    // last run's. A word that changes nothing leaves the run whole: "a\b0 b" in text that is not
    // bold gives one run, "ab".
    void appendRunText(wchar_t c)
    {
        const State& s = state();
        if (doc_.runs.empty() || !sameRun(doc_.runs.back(), s)) {
            RtfRun run;
            run.part = s.part;
            run.field = s.field;
            run.shape = s.shape;
            run.chars = s.chars;
            run.para = s.para;
            run.section = section_;
            run.page = page_;
            doc_.runs.push_back(std::move(run));
        }
        doc_.runs.back().text += c;
    }

    bool sameRun(const RtfRun& run, const State& s) const
    {
        return run.part == s.part && run.field == s.field && run.shape == s.shape && run.chars == s.chars &&
               run.para == s.para && run.section == section_ && run.page == page_;
    }

    void beginDestination(Dest dest) { state().dest = dest; }

    void handleWord(const std::string& word, bool hasParam, int param)
    {
        // Taken before the skip test, so a \* inside a skipped group does not linger and mark the
        // first word after it.
        const bool ignorable = std::exchange(ignorable_, false);
        State& s = state();
        if (s.dest == Dest::skip)
            return;
        if (word == "u") {
            textChar(static_cast<wchar_t>(param < 0 ? param + 65536 : param));
            skipFallback_ = s.unicodeSkip;
            return;
        }
        // Any other control word ends the run of fallback characters.
        skipFallback_ = 0;
        if (word == "uc") {
            s.unicodeSkip = param;
            return;
        }
        // Must come before the ignorable test: an entry opening with {\*\cs10 would otherwise be
        // skipped as an unknown destination.
        if (s.dest == Dest::styleSheet && (word == "s" || word == "cs")) {
            styleSheetWord(word, hasParam, param);
            return;
        }
        if (destinationWord(word, ignorable))
            return;
        // Inside a picture this keeps the hex digits of a group such as {\*\blipuid ...} out of
        // the picture's data. Nested groups inherit the skip, and no word inside them can end it.
        if (ignorable) {
            // A destination this reader does not know: skipped, as every reader may.
            s.dest = Dest::skip;
            return;
        }
        switch (s.dest) {
        case Dest::fontTable:
            fontTableWord(word, param);
            return;
        case Dest::colorTable:
            if (word == "red" || word == "green" || word == "blue") {
                (word == "red"     ? pendingColor_.red
                 : word == "green" ? pendingColor_.green
                                   : pendingColor_.blue) = param;
                colorSeen_ = true;
            }
            return;
        case Dest::styleSheet:
            styleSheetWord(word, hasParam, param);
            return;
        case Dest::picture:
        case Dest::pictureProperties:
            pictureWord(word, hasParam, param);
            return;
        default:
            break;
        }
        // Keeps the words in reading order with their number attached, so \fs24 is stored as
        // "fs24". Words used up by destinations, tables and pictures do not get here.
        doc_.words.push_back(hasParam ? word + std::to_string(param) : word);
        formattingWord(word, hasParam, param);
    }

    // Returns true when the word is fully dealt with. The transparent words return true as well,
    // so a \* before them does not get their group skipped.
    bool destinationWord(const std::string& word, bool ignorable)
    {
        State& s = state();
        if (word == "fonttbl") {
            beginDestination(Dest::fontTable);
        } else if (word == "colortbl") {
            beginDestination(Dest::colorTable);
        } else if (word == "stylesheet") {
            beginDestination(Dest::styleSheet);
        } else if (word == "info") {
            beginDestination(Dest::info);
        } else if (s.dest == Dest::info && (word == "title" || word == "author" || word == "subject" ||
                                            word == "company" || word == "comment" || word == "creatim")) {
            s.infoKey = word;
            beginDestination(Dest::infoItem);
        } else if (word == "header" || word == "headerl" || word == "headerr" || word == "headerf") {
            // Only the part changes, so the text goes on into runs labelled with it until the
            // group closes and the old part returns.
            s.part = "header";
        } else if (word == "footer" || word == "footerl" || word == "footerr" || word == "footerf") {
            s.part = "footer";
        } else if (word == "field") {
            doc_.fields.push_back(RtfField{L"", L"", s.part, s.chars});
            // The index is kept in the group's state, so the instruction and result groups nested
            // in it find the same field.
            s.field = static_cast<int>(doc_.fields.size()) - 1;
        } else if (word == "fldinst") {
            if (s.field < 0)
                fail("a field instruction outside a field");
            beginDestination(Dest::fieldInstruction);
        } else if (word == "fldrslt") {
            if (s.field < 0)
                fail("a field result outside a field");
            beginDestination(Dest::text);
        } else if (word == "shp") {
            doc_.shapes.push_back(RtfShape{s.part, {}});
            s.shape = static_cast<int>(doc_.shapes.size()) - 1;
        } else if (word == "shppict" || word == "shpinst") {
            // Transparent: the picture or shape inside it is read.
        } else if (word == "shptxt") {
            s.part = "shape";
            beginDestination(Dest::text);
        } else if (word == "nonshppict") {
            beginDestination(Dest::skip);
        } else if (word == "pict") {
            RtfPicture picture;
            picture.part = s.part;
            picture.field = s.field;
            doc_.pictures.push_back(std::move(picture));
            s.picture = static_cast<int>(doc_.pictures.size()) - 1;
            hexHalf_ = -1;
            beginDestination(Dest::picture);
        } else if (word == "picprop") {
            beginDestination(Dest::pictureProperties);
        } else if (word == "sp" && (s.picture >= 0 || s.shape >= 0)) {
            // A property group of a picture or shape: its name and value follow.
        } else if (word == "sn" && (s.picture >= 0 || s.shape >= 0)) {
            shapeName_.clear();
            beginDestination(Dest::shapeName);
        } else if (word == "sv" && (s.picture >= 0 || s.shape >= 0)) {
            beginDestination(Dest::shapeValue);
        } else if (ignorable && (word == "userprops" || word == "generator")) {
            beginDestination(Dest::skip);
        } else {
            return false;
        }
        return true;
    }

    static bool isFamilyWord(const std::string& word)
    {
        return word == "fnil" || word == "froman" || word == "fswiss" || word == "fmodern" || word == "fscript" ||
               word == "fdecor" || word == "ftech" || word == "fbidi";
    }

    void fontTableWord(const std::string& word, int param)
    {
        State& s = state();
        if (word == "f") {
            if (doc_.fonts.count(param))
                fail("font " + std::to_string(param) + " defined twice");
            // The number lasts until the entry's group closes or another \f replaces it.
            s.fontNumber = param;
            // A family word may stand before the number, as in {\fswiss\f1 Arial;}. It then waits
            // in pendingFamily_ and is taken here, leaving that empty for the next font.
            doc_.fonts[param].family = std::exchange(pendingFamily_, std::string());
        } else if (isFamilyWord(word)) {
            if (s.fontNumber >= 0)
                doc_.fonts[s.fontNumber].family = word;
            else
                pendingFamily_ = word;
        } else if (word == "fcharset" && s.fontNumber >= 0) {
            doc_.fonts[s.fontNumber].charset = param;
        }
    }

    void styleSheetWord(const std::string& word, bool hasParam, int param)
    {
        State& s = state();
        // True inside an entry's own group, whose parent is already in the style sheet. It is
        // false in the \stylesheet group itself, whose parent normally is not.
        const bool inEntry = stack_.size() >= 2 && stack_[stack_.size() - 2].dest == Dest::styleSheet;
        if (word == "s" || word == "cs") {
            // An entry's number must come before its other words, because the first of those
            // claims style 0 for an unnumbered entry, and a number after that fails here.
            if (s.styleNumber >= 0)
                fail("two style numbers in one entry");
            if (doc_.styles.count(param))
                fail("style " + std::to_string(param) + " defined twice");
            s.styleNumber = param;
            doc_.styles[param].character = word == "cs";
            return;
        }
        if (s.styleNumber < 0 && inEntry) {
            // An entry without a number is style 0, the Normal style.
            if (doc_.styles.count(0))
                fail("style 0 defined twice");
            s.styleNumber = 0;
            // Indexing creates the entry, so style 0 counts as defined even if nothing else is
            // stored for it.
            doc_.styles[0];
        }
        if (word == "fs" && s.styleNumber >= 0) {
            doc_.styles[s.styleNumber].fontSize = param;
        } else if (word == "tx" && s.styleNumber >= 0) {
            doc_.styles[s.styleNumber].tabs.push_back({param, pendingTabKind_});
            pendingTabKind_ = 'l';
        } else if (word == "tqr" || word == "tqc" || word == "tqdec") {
            pendingTabKind_ = word == "tqr" ? 'r' : word == "tqc" ? 'c' : 'd';
        } else if (word == "f" && hasParam) {
            addReference('f', param);
        }
    }

    void pictureWord(const std::string& word, bool hasParam, int param)
    {
        State& s = state();
        if (s.picture < 0)
            return;
        auto& picture = doc_.pictures[s.picture];
        if (word == "jpegblip" || word == "pngblip" || word == "emfblip" || word == "wmetafile" || word == "dibitmap" ||
            word == "wbitmap" || word == "macpict") {
            if (!picture.format.empty())
                fail("a picture with two formats");
            picture.format = hasParam ? word + std::to_string(param) : word;
            return;
        }
        if (word == "brdrcf")
            addReference('c', param);
        // A word without a number is stored as 1, which marks it as present.
        if (hasParam)
            picture.words[word] = param;
        else
            picture.words[word] = 1;
    }

    void formattingWord(const std::string& word, bool hasParam, int param)
    {
        State& s = state();
        RtfCharFormat& c = s.chars;
        RtfParaFormat& p = s.para;
        // A toggle is on when it has no number or a nonzero one: \b turns bold on and \b0 turns it
        // off.
        const bool on = !hasParam || param != 0;
        if (word == "plain") {
            c = RtfCharFormat{};
            // The reset would lose the document's default font, so it is put back from \deff.
            c.font = doc_.defaultFont;
        } else if (word == "b") {
            c.bold = on;
        } else if (word == "i") {
            c.italic = on;
        } else if (word == "ul") {
            c.underline = on;
        } else if (word == "ulnone") {
            c.underline = false;
        } else if (word == "strike") {
            c.strike = on;
        } else if (word == "f") {
            c.font = param;
            addReference('f', param);
        } else if (word == "deff") {
            doc_.defaultFont = param;
            // The group that holds \deff takes the font at once, and groups opened later copy it
            // from there.
            s.chars.font = param;
            addReference('d', param);
        } else if (word == "fs") {
            c.fontSize = param;
        } else if (word == "cf") {
            c.color = param;
            addReference('c', param);
        } else if (word == "chcbpat") {
            c.background = param;
            addReference('c', param);
        } else if (word == "expnd") {
            c.expand = param;
        } else if (word == "expndtw") {
            c.expandTwips = param;
        } else if (word == "pard") {
            p = RtfParaFormat{};
        } else if (word == "s") {
            p.style = param;
            addReference('s', param);
        } else if (word == "li") {
            p.leftIndent = param;
        } else if (word == "ri") {
            p.rightIndent = param;
        } else if (word == "fi") {
            p.firstIndent = param;
        } else if (word == "sb") {
            p.spaceBefore = param;
        } else if (word == "sa") {
            p.spaceAfter = param;
        } else if (word == "sl") {
            p.lineSpacing = param;
            // \sl resets the flag, so \slmult has to follow it to count.
            p.lineMultiple = false;
        } else if (word == "slmult") {
            p.lineMultiple = param != 0;
        } else if (word == "cbpat") {
            p.shading = param;
            addReference('c', param);
        } else if (word == "rtlpar") {
            p.rightToLeft = true;
        } else if (word == "ltrpar") {
            p.rightToLeft = false;
        } else if (word == "tqr" || word == "tqc" || word == "tqdec") {
            pendingTabKind_ = word == "tqr" ? 'r' : word == "tqc" ? 'c' : 'd';
        } else if (word == "tx") {
            // A second stop at one position is the same stop, as the style's and the paragraph's often are.
            const RtfTab tab{param, std::exchange(pendingTabKind_, 'l')};
            if (const auto same = indexedTab(p, tab.position); same != p.tabs.size()) {
                p.tabs[same] = tab;
            } else {
                p.tabs.push_back(tab);
                // Adding the stop to the index too keeps both sizes equal, so the next \tx need
                // not rebuild it.
                tabIndex_.emplace(tab.position, p.tabs.size() - 1);
            }
        } else if (word == "par") {
            // Goes through textChar, so the break lands in whatever destination is current and not
            // always in a run.
            textChar(L'\n');
        } else if (word == "line") {
            textChar(0x2028);
        } else if (word == "tab") {
            textChar(L'\t');
        } else if (word == "page") {
            // Written before the count rises, so the form feed belongs to the page it ends.
            textChar(L'\f');
            ++page_;
        } else if (word == "sect") {
            ++section_;
            ++page_;
            // The section words below fill the last entry, so those after \sect describe the new
            // section.
            doc_.sections.emplace_back();
        } else if (word == "landscape") {
            doc_.sections.back().landscape = true;
        } else if (word == "pgwsxn" || word == "pghsxn" || word == "marglsxn" || word == "margrsxn" ||
                   word == "margtsxn" || word == "margbsxn" || word == "headery" || word == "footery") {
            doc_.sections.back().words[word] = param;
        } else if (word == "brdrcf") {
            addReference('c', param);
        }
    }

    // Where a paragraph holds a stop at a position (its count when it holds none). The look-up is kept for the
    // paragraph last asked about, so that a paragraph of very many stops is read in time.
    std::size_t indexedTab(const RtfParaFormat& p, int position)
    {
        if (&p != indexedPara_ || p.tabs.size() != tabIndex_.size()) {
            tabIndex_.clear();
            // emplace ignores a position it already has, so the index ends up smaller than the
            // list exactly when positions repeat.
            for (std::size_t i = 0; i < p.tabs.size(); ++i)
                tabIndex_.emplace(p.tabs[i].position, i);
            indexedPara_ = &p;
            if (tabIndex_.size() != p.tabs.size()) { // stops at one position given apart: look them up one by one
                tabIndex_.clear();
                indexedPara_ = nullptr;
                const auto same =
                    std::find_if(p.tabs.begin(), p.tabs.end(), [&](const RtfTab& t) { return t.position == position; });
                return static_cast<std::size_t>(same - p.tabs.begin());
            }
        }
        const auto found = tabIndex_.find(position);
        return found == tabIndex_.end() ? p.tabs.size() : found->second;
    }

    void checkReferences() const
    {
        // Runs after the last group so that uses ahead of their table, such as \deff before
        // \fonttbl, are judged fairly. Colour 0 is accepted even without a table; with three
        // colours, 1 and 2 also pass and 3 fails.
        for (const auto& ref : references_) {
            bool known = true;
            if (ref.kind == 'f')
                known = doc_.fonts.count(ref.number) != 0;
            else if (ref.kind == 'd') // a document without text may have no font table for its default font
                known = doc_.fonts.count(ref.number) != 0 || doc_.fonts.empty();
            else if (ref.kind == 'c')
                known =
                    ref.number == 0 || (ref.number > 0 && static_cast<std::size_t>(ref.number) < doc_.colors.size());
            else if (ref.kind == 's')
                known = doc_.styles.count(ref.number) != 0 || (ref.number == 0 && doc_.styles.empty());
            if (!known) {
                const char* what = ref.kind == 'f' || ref.kind == 'd' ? "font "
                                   : ref.kind == 'c'                  ? "colour "
                                                                      : "style ";
                throw RtfError(std::string(what) + std::to_string(ref.number) + " is not in its table", ref.offset);
            }
        }
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    std::vector<State> stack_;
    RtfDocument doc_;
    std::vector<Reference> references_;
    const RtfParaFormat* indexedPara_ = nullptr;
    std::unordered_map<int, std::size_t> tabIndex_;
    bool ignorable_ = false;
    int skipFallback_ = 0;
    int hexHalf_ = -1;
    RtfColor pendingColor_;
    bool colorSeen_ = false;
    std::string pendingFamily_;
    // Alignment for the next \tx, shared by styles and paragraphs. It falls back to 'l' after each
    // stop: \tqr\tx5000\tx6000 gives a right stop and then a left one.
    char pendingTabKind_ = 'l';
    // Held outside State because a property's name and value come in sibling groups, and the name
    // must outlive the group that held it.
    std::string shapeName_;
    int section_ = 0;
    int page_ = 0;
};

} // namespace

// Field results are included but field instructions are not, since those never become runs.
std::wstring RtfDocument::text(std::string_view part) const
{
    std::wstring all;
    for (const auto& run : runs) {
        if (run.part == part)
            all += run.text;
    }
    return all;
}

// An empty part matches every part. The wanted text must lie within one run, so a phrase broken by
// a format change is not found. The pointer refers into runs and is null when nothing matches.
const RtfRun* RtfDocument::runWith(std::wstring_view wanted, std::string_view part) const
{
    for (const auto& run : runs) {
        if ((part.empty() || run.part == part) && run.text.find(wanted) != std::wstring::npos)
            return &run;
    }
    return nullptr;
}

// Packs the components in the order of a Windows COLORREF: red 255, green 128, blue 0 gives 255 +
// 128 * 256 = 33023. Number 0, an automatic entry and a number outside the table give -1.
long long RtfDocument::colorRef(int number) const
{
    if (number <= 0 || static_cast<std::size_t>(number) >= colors.size() || colors[number].automatic)
        return -1;
    const auto& c = colors[number];
    return c.red | (c.green << 8) | (c.blue << 16);
}

RtfDocument ParseRtf(std::string_view rtf)
{
    RtfDocument doc = Parser(rtf).run();
    // Blanks around a field instruction separate it from its group's control words; they are not part of it.
    for (auto& field : doc.fields) {
        const auto first = field.instruction.find_first_not_of(L' ');
        const auto last = field.instruction.find_last_not_of(L' ');
        field.instruction =
            first == std::wstring::npos ? std::wstring() : field.instruction.substr(first, last - first + 1);
    }
    return doc;
}

} // namespace qpe::test
