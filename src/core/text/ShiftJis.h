#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Shift-JIS (code page 932) byte strings. A double-byte character is a lead
// byte 0x81 to 0x9F or 0xE0 to 0xFC with the byte after it; its second byte
// may be 0x5B, 0x5C or 0x5D and is never a bracket or a backslash.
namespace ShiftJis {

constexpr bool IsLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Length in bytes of the character that starts at text[pos]: 2 for a lead
// byte with a byte after it, else 1.
constexpr std::size_t CharLength(std::string_view text, std::size_t pos)
{
    return IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// Position of the last character of its own that equals c (a single-byte
// character), or npos. A second byte of the same value does not count.
std::size_t FindLastChar(std::string_view text, char c);

// The directory of a path: the text before its last separator, a backslash
// or (on this platform) a slash that is a character of its own. A path
// without a separator is taken whole.
std::string DirectoryOf(std::string_view path);

} // namespace ShiftJis
