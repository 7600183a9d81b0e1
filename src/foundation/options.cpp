#include "foundation/options.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <vector>

namespace qpe {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Appends the options-text form of text.
void escape(std::wstring_view text, std::string& out)
{
    for (const wchar_t c : text) {
        switch (c) {
        case L'\t':
            out += "\\t";
            break;
        case L'\n':
            out += "\\n";
            break;
        case L'\r':
            out += "\\r";
            break;
        case L' ':
        case L'!':
        case L'"':
        case L'#':
        case L'\'':
        case L':':
        case L'=':
        case L'\\':
            out += '\\';
            out += static_cast<char>(c);
            break;
        default:
            if (c < 0x20 || c > 0x7E) {
                const auto unit = static_cast<unsigned>(c);
                out += "\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += kHex[(unit >> shift) & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

// One character of a logical line, with how it was written.
struct Unit
{
    enum class Kind
    {
        plain,   // as it stands; may be a separator
        escaped, // behind a backslash
        literal, // from a "\u" escape: always text, never a separator or an escape
    };
    wchar_t ch;
    Kind kind;
};

bool isBlank(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 15;
}

// Reads the logical lines of an options text, never beyond its given end.
class LineReader
{
public:
    LineReader(const char* text, std::size_t length) : text_(reinterpret_cast<const unsigned char*>(text)), end_(length)
    {}

    bool ended() const { return ended_; }

    // Reads the next logical line into line; false for a "\u" escape cut off by the end of the text.
    bool readLine(std::vector<Unit>& line)
    {
        line.clear();
        bool escaped = false;
        bool skipping = true;
        bool crSeen = false;
        auto keep = [&](wchar_t ch, Unit::Kind kind) {
            if (!crSeen)
                line.push_back({ch, kind});
            escaped = false;
        };
        for (;;) {
            if (pos_ >= end_ || text_[pos_] == '\0') {
                // A backslash right before the end stands for itself.
                if (escaped)
                    keep(L'\\', Unit::Kind::plain);
                ended_ = true;
                return true;
            }
            const unsigned char c = text_[pos_];
            if (c == '\\' && !escaped && pos_ + 1 < end_ && (text_[pos_ + 1] == 'u' || text_[pos_ + 1] == 'U')) {
                // The escape must end before the text does; its NUL is never a digit.
                if (end_ - pos_ < 6)
                    return false;
                unsigned value = 0;
                for (std::size_t i = 2; i < 6; ++i) {
                    if (text_[pos_ + i] == '\0')
                        return false;
                    value = value * 16 + static_cast<unsigned>(hexValue(text_[pos_ + i]));
                }
                pos_ += 6;
                skipping = false;
                keep(static_cast<wchar_t>(value), Unit::Kind::literal);
                continue;
            }
            ++pos_;
            if (skipping) {
                if (isBlank(c))
                    continue;
                skipping = false;
            }
            switch (c) {
            case '\n':
                if (!escaped)
                    return true;
                // A continuation: the backslash and the line end go, and so does the next line's indentation.
                escaped = false;
                skipping = true;
                break;
            case '\r':
                if (!escaped)
                    crSeen = true;
                break;
            case '\\':
                if (escaped)
                    keep(L'\\', Unit::Kind::escaped);
                else
                    escaped = true;
                break;
            default:
                keep(static_cast<wchar_t>(c), escaped ? Unit::Kind::escaped : Unit::Kind::plain);
            }
        }
    }

private:
    const unsigned char* text_;
    std::size_t end_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

std::wstring unescape(const Unit* first, const Unit* last)
{
    std::wstring text;
    text.reserve(static_cast<std::size_t>(last - first));
    for (const Unit* unit = first; unit != last; ++unit) {
        wchar_t ch = unit->ch;
        if (unit->kind == Unit::Kind::escaped) {
            if (ch == L'n')
                ch = L'\n';
            else if (ch == L'r')
                ch = L'\r';
            else if (ch == L't')
                ch = L'\t';
        }
        text += ch;
    }
    return text;
}

} // namespace

bool COptionsMap::Ordinal::operator()(const std::wstring& a, const std::wstring& b) const
{
    // Code units as unsigned 16-bit numbers, whatever the signedness of wchar_t.
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<std::uint16_t>(a[i]);
        const auto y = static_cast<std::uint16_t>(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

void COptionsMap::setString(const wchar_t* name, const wchar_t* value)
{
    if (!name)
        return;
    entries_.insert_or_assign(std::wstring(name), std::wstring(value ? value : L""));
}

void COptionsMap::setBool(const wchar_t* name, bool value)
{
    setString(name, value ? L"true" : L"false");
}

void COptionsMap::setInt(const wchar_t* name, int value)
{
    setString(name, std::to_wstring(value).c_str());
}

void COptionsMap::setLong(const wchar_t* name, long value)
{
    setString(name, std::to_wstring(value).c_str());
}

const wchar_t* COptionsMap::getString(const wchar_t* name) const
{
    if (!name)
        return nullptr;
    const auto entry = entries_.find(name);
    return entry == entries_.end() ? nullptr : entry->second.c_str();
}

bool COptionsMap::getBool(const wchar_t* name, bool* value) const
{
    const wchar_t* text = getString(name);
    if (!text)
        return false;
    *value = std::wcscmp(text, L"true") == 0;
    return true;
}

bool COptionsMap::getInt(const wchar_t* name, int* value) const
{
    const wchar_t* text = getString(name);
    if (!text)
        return false;
    *value = _wtoi(text);
    return true;
}

bool COptionsMap::getLong(const wchar_t* name, long* value) const
{
    const wchar_t* text = getString(name);
    if (!text)
        return false;
    *value = _wtol(text);
    return true;
}

bool COptionsMap::contains(const wchar_t* name) const
{
    return getString(name) != nullptr;
}

bool COptionsMap::writeText(std::uint8_t* buffer, std::size_t bufferSize, std::size_t* size,
                            const wchar_t* comment) const
{
    const bool writing = buffer && bufferSize > 0;
    std::size_t pos = 0;
    // Puts a piece when it leaves room behind it; reserve counts bytes that must still follow it.
    auto put = [&](std::string_view piece, std::size_t reserve) {
        if (writing) {
            if (pos + piece.size() + reserve > bufferSize)
                return false;
            std::memcpy(buffer + pos, piece.data(), piece.size());
        }
        pos += piece.size();
        return true;
    };
    auto failed = [&] {
        *size = pos;
        return false;
    };

    std::string escaped;
    if (comment) {
        escaped.push_back('#');
        escape(comment, escaped);
        escaped += '\n';
        if (!put(escaped, 1))
            return failed();
    }
    for (const auto& [name, value] : entries_) {
        escaped.clear();
        escape(name, escaped);
        if (!put(escaped, 1) || !put("=", 1))
            return failed();
        escaped.clear();
        escape(value, escaped);
        if (!put(escaped, 1) || !put("\n", 1))
            return failed();
    }
    if (!put(std::string_view("\0", 1), 0))
        return failed();
    *size = pos;
    return true;
}

bool COptionsMap::measureText(std::size_t* size, const wchar_t* comment) const
{
    return writeText(nullptr, 0, size, comment);
}

bool COptionsMap::parseText(const char* text, std::size_t length)
{
    if (!text)
        return false;
    if (length == kUntilNul)
        length = std::strlen(text) + 1;
    LineReader reader(text, length);
    std::vector<Unit> line;
    while (!reader.ended()) {
        if (!reader.readLine(line))
            return false;
        if (!line.empty() && line.front().ch == L'#' && line.front().kind == Unit::Kind::plain)
            continue;
        const Unit* first = line.data();
        const Unit* last = first + line.size();
        const Unit* separator = first;
        while (separator != last &&
               !(separator->kind == Unit::Kind::plain && (separator->ch == L':' || separator->ch == L'=')))
            ++separator;
        if (separator == last) {
            // A last line without separator, such as the empty one behind the final line end, is no entry.
            return reader.ended();
        }
        setString(unescape(first, separator).c_str(), unescape(separator + 1, last).c_str());
    }
    return true;
}

} // namespace qpe
