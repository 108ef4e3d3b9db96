#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The edge between the system's Shift-JIS texts (code page 932) and UTF-8,
// for what leaves the program as UTF-8 (the song book's pages and answers)
// and what comes back from there.
namespace Utf8 {

// nullopt when text holds bytes that are no Shift-JIS character.
std::optional<std::string> FromShiftJis(std::string_view text);

// nullopt when text is not valid UTF-8 or holds a character that code page
// 932 cannot hold.
std::optional<std::string> ToShiftJis(std::string_view text);

// Characters (code points) in valid UTF-8 text; nullopt when it is not
// valid UTF-8.
std::optional<std::size_t> CharacterCount(std::string_view text);

} // namespace Utf8
