#include "rtfdoc/encoder.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace qpe {

thread_local bool useOriginalHyphen = false;

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr wchar_t kFullwidthFirst = 0xFF01;
constexpr wchar_t kFullwidthLast = 0xFF5E;

// The terminator counts as a member, so a NUL source character becomes an empty piece.
bool inPassThrough(const wchar_t* passThrough, wchar_t c)
{
    return passThrough && std::wcschr(passThrough, c) != nullptr;
}

bool isReservedByte(char c)
{
    return c == '\\' || c == '{' || c == '}';
}

} // namespace

const char* EscapeForChar(wchar_t c)
{
    switch (c) {
    case L'\t':
        return "\\tab ";
    case L'\n':
        return "\\line ";
    case L'-':
        return useOriginalHyphen ? "-" : "\\_";
    case L'\\':
        return "\\'5C";
    case L'{':
        return "\\'7B";
    case L'}':
        return "\\'7D";
    default:
        return nullptr;
    }
}

bool FallbackCharFor(wchar_t c, char* out)
{
    // The low byte plus 0x20 gives the twin: 0xFF21 has the low byte 0x21 and becomes 0x41, 'A'.
    if (c > 0xFF) {
        // A fullwidth form falls back to its ASCII twin.
        if (c < kFullwidthFirst || c > kFullwidthLast)
            return false;
        *out = static_cast<char>((c & 0xFF) + 0x20);
        return true;
    }
    // On false, out stays untouched, so the caller presets its default; the encoder presets '?'.
    if (c < 0x21 || c > 0x7F)
        return false;
    *out = static_cast<char>(c);
    return true;
}

// These are the characters for which EscapeForChar returns a string, so both lists have to change
// together.
bool IsRTFSpecialChar(wchar_t c)
{
    return c == L'\\' || c == L'{' || c == L'}' || c == L'-' || c == L'\t' || c == L'\n';
}

WinError EncodeTextToRTF(const wchar_t* source, std::size_t sourceLength, char* destination,
                         std::size_t destinationSize, std::size_t* consumed, std::size_t* written, bool spaceAsNbsp,
                         bool* hadUnicode, const wchar_t* passThrough)
{
    if (!source || !destination || sourceLength == 0 || destinationSize == 0)
        return WinError::invalidParameter;

    std::size_t used = 0;
    std::size_t taken = 0;
    bool unicode = false;
    destination[0] = '\0';
    // One byte is held back for the terminator. A caller that loops needs kLongestEncodedChar + 1
    // bytes, or a call can return ok with nothing consumed.
    std::size_t room = destinationSize - 1;

    while (taken < sourceLength && room > 0) {
        const wchar_t c = source[taken];
        char piece[16];
        std::size_t length = 0;
        // Tested first, so that a listed hyphen or tab is written raw instead of escaped.
        if (inPassThrough(passThrough, c)) {
            if (c != 0)
                piece[length++] = static_cast<char>(c & 0xFF);
        } else if (c >= 0x80) {
            unicode = true;
            char fallback[2] = {'?', '\0'};
            FallbackCharFor(c, fallback);
            // A fallback that RTF reserves (the fullwidth backslash and braces fall back to them) is written as its
            // escape: raw, it would end a group or start a control word.
            const char* escaped = isReservedByte(fallback[0]) ? EscapeForChar(fallback[0]) : fallback;
            length = static_cast<std::size_t>(
                std::snprintf(piece, sizeof piece, "\\u%u %s", static_cast<unsigned>(c), escaped));
        } else if (const char* escape = EscapeForChar(c)) {
            length = std::strlen(escape);
            std::memcpy(piece, escape, length);
        } else if (c == L'\r') {
            // A CR counts as consumed without output, so CR LF gives a single "\line ".
            ++taken;
            continue;
        } else if (c == L' ' && spaceAsNbsp) {
            piece[length++] = '\\';
            piece[length++] = '~';
        } else if (c >= 32) {
            piece[length++] = static_cast<char>(c);
        } else {
            // Only controls below 32 get here, so both digits exist: 0x0B gives "\'0B".
            piece[length++] = '\\';
            piece[length++] = '\'';
            piece[length++] = kHexDigits[c >> 4];
            piece[length++] = kHexDigits[c & 0xF];
        }
        if (length > room)
            break;
        std::memcpy(destination + used, piece, length);
        used += length;
        destination[used] = '\0';
        room -= length;
        ++taken;
    }

    *consumed = taken;
    *written = used;
    *hadUnicode = unicode;
    return WinError::ok;
}

WinError BytesToHex(const void* source, std::size_t sourceLength, char* destination, std::size_t destinationSize,
                    std::size_t* consumed)
{
    if (!source || !destination || sourceLength == 0 || destinationSize == 0)
        return WinError::invalidParameter;
    const auto* bytes = static_cast<const unsigned char*>(source);
    // An odd last byte of destination stays unused: 5 bytes take the digits of 2 source bytes.
    const std::size_t count = destinationSize / 2 < sourceLength ? destinationSize / 2 : sourceLength;
    for (std::size_t i = 0; i < count; ++i) {
        destination[2 * i] = kHexDigits[bytes[i] >> 4];
        destination[2 * i + 1] = kHexDigits[bytes[i] & 0xF];
    }
    *consumed = count;
    return WinError::ok;
}

} // namespace qpe
