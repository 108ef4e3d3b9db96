#include "text/ShortenToFit.h"

#include <cstddef>

#include "text/ShiftJis.h"

namespace {

constexpr std::string_view kDots = "...";

// Bytes taken by the first count characters of text.
std::size_t PrefixBytes(std::string_view text, std::size_t count)
{
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count && pos < text.size(); ++i)
        pos += ShiftJis::CharLength(text, pos);
    return pos;
}

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += ShiftJis::CharLength(text, pos))
        ++count;
    return count;
}

} // namespace

bool ShortenToFit(std::string_view text, int width, int margin, const TextWidthFunction& measure,
    std::string& shortened)
{
    if (text.empty() || measure(text) + margin <= width)
        return false;

    const int dotsWidth = measure(kDots);
    const std::size_t characters = CharacterCount(text);
    std::size_t keep = 1;
    for (std::size_t k = characters - 1; k >= 1; --k) {
        if (measure(text.substr(0, PrefixBytes(text, k))) + margin + dotsWidth <= width) {
            keep = k;
            break;
        }
    }
    shortened.assign(text.substr(0, PrefixBytes(text, keep)));
    shortened += kDots;
    return true;
}
