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

// Characters in text, a double-byte character counting as one.
std::size_t CharacterCount(std::string_view text);

// Bytes taken by the first count characters of text (all of it when it has
// fewer).
std::size_t PrefixBytes(std::string_view text, std::size_t count);

// The longest start of text that holds whole characters only and at most
// maxBytes bytes: a text cut to a limit never ends in half a character.
std::string_view PrefixWithin(std::string_view text, std::size_t maxBytes);

// An ASCII letter a to z as its upper case; every other byte as it is.
constexpr char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether text starts with prefix, character by character: single-byte
// letters match in either case, double-byte characters (both bytes) only
// exactly.
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

// Whether a and b are the same text in that sense.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// Position of the last character of its own that equals c (a single-byte
// character), or npos. A second byte of the same value does not count.
std::size_t FindLastChar(std::string_view text, char c);

// The directory of a path: the text before its last separator, a backslash
// or (on this platform) a slash that is a character of its own. A path
// without a separator is taken whole.
std::string DirectoryOf(std::string_view path);

} // namespace ShiftJis
