/*
 * Turns markup, UTF-16 text, raw RTF and binary data into bytes for put(), which each concrete
 * writer supplies along with ready(). Markup calls record in pending_ how the output ended, and
 * the next text, raw or hex call decides from that whether a delimiter blank goes first. Text and
 * hex share one encode buffer and go out in pieces, so input may be longer than the buffer. A
 * failing step ends the call with its status, and bytes already put are not taken back.
 */
#include "rtfdoc/writer_core.h"

#include "rtfdoc/encoder.h"

#include "foundation/guard.h"

#include <cctype>
#include <cstring>
#include <cwchar>

namespace qpe {

namespace {
constexpr char kUnicodeCount[] = "\\uc1 ";

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

// Scans backwards over digits, a minus in front of them, then letters, which must follow a
// backslash. For \cf12 the index goes from 5 to 3 over the digits and to 1 over the letters, where
// data[0] is the backslash: true. For \'e9 it stops at the quote: false.
bool EndsInControlWord(const char* data, std::size_t length)
{
    std::size_t i = length;
    while (i > 0 && isDigit(data[i - 1]))
        --i;
    if (i < length && i > 0 && data[i - 1] == '-')
        --i;
    const std::size_t lettersEnd = i;
    while (i > 0 && isLetter(data[i - 1]))
        --i;
    return i < lettersEnd && i > 0 && data[i - 1] == '\\';
}

WinError RTFWriterCore::beginGroup()
{
    return writeControlWord("{", 1);
}

WinError RTFWriterCore::endGroup()
{
    return writeControlWord("}", 1);
}

WinError RTFWriterCore::writeControlWord(const char* data, std::size_t length)
{
    if (const auto status = ready(); !succeeded(status))
        return status;
    if (!data || length == 0)
        return WinError::invalidParameter;
    if (const auto status = put(data, length); !succeeded(status))
        return status;
    // The old state is replaced without writing its blank, because a backslash or brace that
    // starts the new markup already ends the word before it. A failed put leaves the state as it
    // was.
    pending_ = EndsInControlWord(data, length) ? Pending::afterControlWord : Pending::afterMarkup;
    return WinError::ok;
}

WinError RTFWriterCore::writeControlWord(const char* text)
{
    return writeControlWord(text, text ? std::strlen(text) : 0);
}

// Clears the state before writing, so a control word gets at most one blank.
WinError RTFWriterCore::writeDelimiter(bool beforeHex)
{
    const bool needed = pending_ == Pending::afterControlWord || (beforeHex && pending_ == Pending::afterMarkup);
    pending_ = Pending::none;
    return needed ? put(" ", 1) : WinError::ok;
}

WinError RTFWriterCore::ensureEncodeBuffer()
{
    if (!encodeBuffer_.empty())
        return WinError::ok;
    return guardedWinNoMemoryOutOfMemory([&] { encodeBuffer_.resize(encodeBufferSize_); });
}

WinError RTFWriterCore::writeText(const wchar_t* text, std::size_t length, bool spaceAsNbsp)
{
    if (const auto status = ready(); !succeeded(status))
        return status;
    if (!text || length == 0)
        return WinError::invalidParameter;
    if (const auto status = writeDelimiter(false); !succeeded(status))
        return status;
    if (const auto status = ensureEncodeBuffer(); !succeeded(status))
        return status;

    while (length > 0) {
        std::size_t consumed = 0;
        std::size_t written = 0;
        bool hadUnicode = false;
        const auto status = EncodeTextToRTF(text, length, encodeBuffer_.data(), encodeBuffer_.size(), &consumed,
                                            &written, spaceAsNbsp, &hadUnicode, nullptr);
        if (!succeeded(status))
            return status;
        // A pass that consumes nothing would repeat forever.
        if (consumed == 0)
            return WinError::insufficientBuffer;
        if (hadUnicode && !unicodeCountWritten_) {
            if (const auto s = put(kUnicodeCount, sizeof kUnicodeCount - 1); !succeeded(s))
                return s;
            unicodeCountWritten_ = true;
        }
        if (written > 0) {
            if (const auto s = put(encodeBuffer_.data(), written); !succeeded(s))
                return s;
        }
        text += consumed;
        length -= consumed;
    }
    return WinError::ok;
}

WinError RTFWriterCore::writeText(const wchar_t* text, bool spaceAsNbsp)
{
    return writeText(text, text ? std::wcslen(text) : 0, spaceAsNbsp);
}

WinError RTFWriterCore::writeText(const wchar_t* text, std::size_t length)
{
    return writeText(text, length, false);
}

WinError RTFWriterCore::writeText(const wchar_t* text)
{
    return writeText(text, text ? std::wcslen(text) : 0, false);
}

WinError RTFWriterCore::writeRaw(const char* data, std::size_t length)
{
    if (const auto status = ready(); !succeeded(status))
        return status;
    if (!data || length == 0)
        return WinError::invalidParameter;
    if (const auto status = writeDelimiter(false); !succeeded(status))
        return status;
    return put(data, length);
}

WinError RTFWriterCore::writeRaw(const char* text)
{
    return writeRaw(text, text ? std::strlen(text) : 0);
}

// Leaves pending_ alone and does not ask ready(): the caller supplies any delimiter these bytes
// need, and a blank still owed goes out before the next text or raw write.
WinError RTFWriterCore::writeBytes(const void* data, std::size_t length)
{
    return put(static_cast<const char*>(data), length);
}

WinError RTFWriterCore::writeTab()
{
    if (const auto status = put("\t", 1); !succeeded(status))
        return status;
    // The tab itself ends a preceding control word, so no blank is owed.
    pending_ = Pending::none;
    return WinError::ok;
}

WinError RTFWriterCore::writeHex(const void* data, std::size_t length)
{
    if (const auto status = ready(); !succeeded(status))
        return status;
    if (!data || length == 0)
        return WinError::invalidParameter;
    if (const auto status = ensureEncodeBuffer(); !succeeded(status))
        return status;
    // Follows the allocation, so running out of memory writes nothing and keeps the state.
    if (const auto status = writeDelimiter(true); !succeeded(status))
        return status;

    const auto* bytes = static_cast<const unsigned char*>(data);
    while (length > 0) {
        std::size_t consumed = 0;
        if (const auto s = BytesToHex(bytes, length, encodeBuffer_.data(), encodeBuffer_.size(), &consumed);
            !succeeded(s))
            return s;
        // Each byte gives two digits: 3 bytes consumed put 6 characters.
        if (const auto s = put(encodeBuffer_.data(), 2 * consumed); !succeeded(s))
            return s;
        bytes += consumed;
        length -= consumed;
    }
    return WinError::ok;
}

} // namespace qpe
