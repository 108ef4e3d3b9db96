/*
 * Turns bytes into upper-case hex pairs separated by blanks, using one digit-table lookup per
 * nibble.
 */
#include "transmission/HexLine.h"

std::string HexLine(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        // Blanks go only between pairs.
        if (!line.empty())
            line += ' ';
        line += kDigits[byte >> 4];
        line += kDigits[byte & 0x0F];
    }
    return line;
}
