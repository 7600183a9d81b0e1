#pragma once
// What both writers share: the delimiter rule and the text and hex loops, over each writer's own byte output.

#include "rtfdoc/writer.h"

#include <vector>

namespace qpe {

// True when the markup ends in a control word (a backslash, letters, and an optional signed number), which takes
// the next blank as its delimiter.
bool EndsInControlWord(const char* data, std::size_t length);

class RTFWriterCore : public IRTFWriter
{
public:
    WinError beginGroup() override;
    WinError endGroup() override;
    WinError writeControlWord(const char* data, std::size_t length) override;
    WinError writeControlWord(const char* text) override;
    WinError writeText(const wchar_t* text, std::size_t length, bool spaceAsNbsp) override;
    WinError writeText(const wchar_t* text, bool spaceAsNbsp) override;
    WinError writeText(const wchar_t* text, std::size_t length) override;
    WinError writeText(const wchar_t* text) override;
    WinError writeRaw(const char* data, std::size_t length) override;
    WinError writeRaw(const char* text) override;
    WinError writeBytes(const void* data, std::size_t length) override;
    WinError writeTab() override;
    WinError writeHex(const void* data, std::size_t length) override;

protected:
    explicit RTFWriterCore(std::size_t encodeBufferSize) : encodeBufferSize_(encodeBufferSize) {}
    ~RTFWriterCore() = default;

    // The writer's own output of bytes, without delimiter handling.
    virtual WinError put(const char* data, std::size_t length) = 0;
    // 6 while the writer has nowhere to write.
    virtual WinError ready() = 0;

private:
    // A blank after a control word delimits it and is swallowed by a reader. After other markup (a brace, a line
    // break) a blank would be text, so it is written only before hex data, where readers ignore blanks.
    enum class Pending
    {
        none,
        afterControlWord,
        afterMarkup,
    };

    WinError writeDelimiter(bool beforeHex);
    WinError ensureEncodeBuffer();

    Pending pending_ = Pending::none;
    bool unicodeCountWritten_ = false;
    std::size_t encodeBufferSize_;
    std::vector<char> encodeBuffer_;
};

} // namespace qpe
