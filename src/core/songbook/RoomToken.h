#pragma once

#include <optional>
#include <string>
#include <string_view>

// A room's token: 128 bits from the system's random source, written as 32
// lower-case hex digits. It is the room's address on the shop's network, so
// it is compared in constant time and never written to a log.
namespace RoomToken {

inline constexpr std::size_t kLength = 32;

// A fresh token; nullopt when the system's random source fails.
std::optional<std::string> Make();

// 32 lower-case hex digits.
bool IsWellFormed(std::string_view token);

// Whether a equals b, in a time that depends on their lengths only.
bool Equal(std::string_view a, std::string_view b);

} // namespace RoomToken
