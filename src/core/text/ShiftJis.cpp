/*
 * Walks Shift-JIS byte strings forward from their start with CharLength, so counting, cutting,
 * comparing and searching never take a double-byte character's second byte for a character.
 */
#include "text/ShiftJis.h"

namespace ShiftJis {

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    // A lead byte in the last position counts as one character, so pos lands exactly on size():
    // 'A' followed by one double-byte character is 3 bytes and a count of 2.
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos))
        ++count;
    return count;
}

std::size_t PrefixBytes(std::string_view text, std::size_t count)
{
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count && pos < text.size(); ++i)
        pos += CharLength(text, pos);
    return pos;
}

std::string_view PrefixWithin(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + CharLength(text, end);
        // With maxBytes 2 and the text 'A', a double-byte character, 'B', end stops at 1 because
        // next would be 3, so the character is dropped whole rather than cut.
        if (next > maxBytes)
            break;
        end = next;
    }
    return text.substr(0, end);
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t pos = 0; pos < prefix.size();) {
        const std::size_t length = CharLength(prefix, pos);
        if (length == 2) {
            // Second bytes overlap the ASCII letter range, so folding their case could match a
            // different character.
            if (text.substr(pos, 2) != prefix.substr(pos, 2))
                return false;
        } else if (AsciiUpper(text[pos]) != AsciiUpper(prefix[pos])) {
            return false;
        }
        pos += length;
    }
    return true;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && StartsWithIgnoringAsciiCase(a, b);
}

std::size_t FindLastChar(std::string_view text, char c)
{
    std::size_t found = std::string_view::npos;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) {
        if (text[pos] == c)
            found = pos;
    }
    return found;
}

std::string DirectoryOf(std::string_view path)
{
    std::size_t cut = std::string_view::npos;
    for (std::size_t pos = 0; pos < path.size(); pos += CharLength(path, pos)) {
        if (path[pos] == '\\' || path[pos] == '/')
            cut = pos;
    }
    return std::string(cut == std::string_view::npos ? path : path.substr(0, cut));
}

} // namespace ShiftJis
