/*
 * Expands a compact record layout into one letter per field and adds up the bytes, with fieldSize
 * also serving to reject unknown letters. A failed parse leaves the fields read so far in place,
 * so the result must be tested before the text or total is used.
 */
#include "picture/unused_format_string.h"

namespace qpe {

std::size_t CDataFormatStringParser::fieldSize(char letter)
{
    switch (letter) {
    case 'B':
        return 1;
    case 'W':
        return 2;
    case 'D':
        return 4;
    case 'F':
        return 8;
    default:
        return 0;
    }
}

bool CDataFormatStringParser::parse(const char* format)
{
    expanded_.clear();
    total_ = 0;
    if (!format)
        return false;
    // Counts are capped so that a long digit run cannot make an unbounded text.
    constexpr std::size_t kMaxCount = 1 << 20;
    for (const char* p = format; *p;) {
        const std::size_t size = fieldSize(*p);
        if (size == 0)
            return false;
        const char letter = *p++;
        std::size_t count = 1;
        if (*p >= '0' && *p <= '9') {
            count = 0;
            while (*p >= '0' && *p <= '9') {
                count = count * 10 + static_cast<std::size_t>(*p++ - '0');
                // Tested after each digit, so that count itself cannot overflow.
                if (count > kMaxCount)
                    return false;
            }
            if (count == 0)
                return false;
        }
        // "BW3D" gives BWWWD and a total of 1 + 6 + 4 = 11. An empty format succeeds with a total
        // of 0.
        expanded_.append(count, letter);
        total_ += count * size;
    }
    return true;
}

} // namespace qpe
