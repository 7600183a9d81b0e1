#pragma once
// Turns UTF-16 text into the 8-bit characters of RTF, piece by piece into a caller's buffer, and bytes into hex.

#include "foundation/status.h"

#include <cstddef>

namespace qpe {

// Clear: a hyphen-minus is written as the non-breaking hyphen "\_"; set: as a plain "-". Each thread has its own,
// so one job's choice never reaches another job running on another thread. Whoever encodes text sets it first;
// ScopedHyphenMode leaves it as it found it.
extern thread_local bool useOriginalHyphen;

class ScopedHyphenMode
{
public:
    explicit ScopedHyphenMode(bool original) : saved_(useOriginalHyphen) { useOriginalHyphen = original; }
    ScopedHyphenMode(const ScopedHyphenMode&) = delete;
    ScopedHyphenMode& operator=(const ScopedHyphenMode&) = delete;
    ~ScopedHyphenMode() { useOriginalHyphen = saved_; }

private:
    bool saved_;
};

// The longest piece one character can become: "\u65340 \'5C", the fullwidth backslash with its escaped fallback.
constexpr std::size_t kLongestEncodedChar = 12;

// Encodes as many whole characters of source as fit into destination (which stays NUL-terminated) and reports the
// characters consumed and the bytes written; a caller goes on with source + consumed. Characters in passThrough
// (NUL-terminated, may be null) are written as their low byte. hadUnicode tells whether a "\u" escape was met.
// invalidParameter for a null pointer or a zero length; a piece that does not fit is no failure.
WinError EncodeTextToRTF(const wchar_t* source, std::size_t sourceLength, char* destination,
                         std::size_t destinationSize, std::size_t* consumed, std::size_t* written, bool spaceAsNbsp,
                         bool* hadUnicode, const wchar_t* passThrough);

// The fixed escape of a character, or null.
const char* EscapeForChar(wchar_t c);

// The byte written after the "\u" escape of c; false when that byte is "?".
bool FallbackCharFor(wchar_t c, char* out);

// Backslash, braces, hyphen-minus, TAB and LF.
bool IsRTFSpecialChar(wchar_t c);

// Upper-case hex digits of as many source bytes as fit into destination (two digits a byte, no terminator).
WinError BytesToHex(const void* source, std::size_t sourceLength, char* destination, std::size_t destinationSize,
                    std::size_t* consumed);

} // namespace qpe
