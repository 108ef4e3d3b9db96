/*
 * Makes room tokens from getrandom bytes written as lower-case hex, checks a token's form, and
 * compares two texts without stopping at the first difference.
 */
#include "songbook/RoomToken.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

namespace RoomToken {

std::optional<std::string> Make()
{
    std::array<unsigned char, kLength / 2> bytes {};
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked for, so the loop fills the rest. An interrupted
    // call is retried, and any other failure gives nullopt.
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    token.reserve(kLength);
    for (const unsigned char byte : bytes) {
        // Each byte gives two digits, high nibble first, so 0x3c becomes "3c".
        token.push_back(kDigits[byte >> 4]);
        token.push_back(kDigits[byte & 0x0F]);
    }
    return token;
}

bool IsWellFormed(std::string_view token)
{
    return token.size() == kLength && std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

bool Equal(std::string_view a, std::string_view b)
{
    // Every byte of the longer text is looked at, whatever differs first.
    const std::size_t length = std::max(a.size(), b.size());
    // A difference in length alone marks the texts unequal, and the missing bytes of the shorter
    // text count as zero.
    std::uint8_t difference = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < length; ++i) {
        const auto x = i < a.size() ? static_cast<std::uint8_t>(a[i]) : std::uint8_t { 0 };
        const auto y = i < b.size() ? static_cast<std::uint8_t>(b[i]) : std::uint8_t { 0 };
        difference |= static_cast<std::uint8_t>(x ^ y);
    }
    // Keep the compiler from ending the loop early on a difference.
    volatile std::uint8_t result = difference;
    // "ab" and "abc" give false even though their shared bytes match, because the length flag set
    // difference to 1.
    return result == 0;
}

} // namespace RoomToken
