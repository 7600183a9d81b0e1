#pragma once
// No export path uses these.
// Record layouts written as letters, one per field: B byte, W 2-byte word, D 4-byte double word, F 8-byte field. A
// run of digits repeats the letter before it that many times in all: "BW3D" is one byte, three words, one double
// word.

#include <cstddef>
#include <string>

namespace qpe {

class CDataFormatStringParser
{
public:
    // False for a null text, an unknown letter, a count without a letter before it, or a count of 0.
    bool parse(const char* format);
    // One letter per field.
    const std::string& expanded() const { return expanded_; }
    std::size_t totalSize() const { return total_; }

    // Bytes of the field a letter stands for; 0 for anything else.
    static std::size_t fieldSize(char letter);

private:
    std::string expanded_;
    std::size_t total_ = 0;
};

} // namespace qpe
