#pragma once
// The output interface of the RTF document model and the interface of every part that writes itself.

#include "foundation/status.h"

#include <cstddef>
#include <cstdint>

namespace qpe {

// Two kinds of output: markup (control words, group braces, raw RTF) and text (UTF-16, encoded on the way). A
// writer puts the delimiter blank that RTF needs between a control word and the text after it.
class IRTFWriter
{
public:
    virtual WinError attach(void* target) = 0;
    virtual WinError detach() = 0;
    virtual bool isBuffered() = 0;
    virtual WinError setBuffered(bool on) = 0;
    virtual WinError flush() = 0;
    virtual WinError beginGroup() = 0;
    virtual WinError endGroup() = 0;
    virtual WinError writeControlWord(const char* data, std::size_t length) = 0;
    virtual WinError writeControlWord(const char* text) = 0;
    virtual WinError writeText(const wchar_t* text, std::size_t length, bool spaceAsNbsp) = 0;
    virtual WinError writeText(const wchar_t* text, bool spaceAsNbsp) = 0;
    virtual WinError writeText(const wchar_t* text, std::size_t length) = 0;
    virtual WinError writeText(const wchar_t* text) = 0;
    virtual WinError writeRaw(const char* data, std::size_t length) = 0;
    virtual WinError writeRaw(const char* text) = 0;
    virtual WinError writeBytes(const void* data, std::size_t length) = 0;
    virtual WinError writeTab() = 0;
    virtual WinError writeHex(const void* data, std::size_t length) = 0;
    virtual WinError getPosition(std::uint64_t* position) = 0;

protected:
    ~IRTFWriter() = default;
};

class IRTFWritable
{
public:
    virtual WinError prepare() = 0;
    virtual WinError write(IRTFWriter* writer) = 0;

protected:
    ~IRTFWritable() = default;
};

} // namespace qpe
