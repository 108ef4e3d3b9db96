/*
 * Finds the longest whole-character prefix that fits with an ellipsis by measuring ever shorter
 * prefixes through the callback.
 */
#include "text/ShortenToFit.h"

#include <cstddef>

#include "text/ShiftJis.h"

namespace {

constexpr std::string_view kDots = "...";

} // namespace

bool ShortenToFit(std::string_view text, int width, int margin, const TextWidthFunction& measure,
    std::string& shortened)
{
    if (text.empty() || measure(text) + margin <= width)
        return false;

    const int dotsWidth = measure(kDots);
    const std::size_t characters = ShiftJis::CharacterCount(text);
    std::size_t keep = 1;
    // With one character the loop never runs and keep stays 1, so the whole text comes back
    // followed by the dots.
    for (std::size_t k = characters - 1; k >= 1; --k) {
        if (measure(text.substr(0, ShiftJis::PrefixBytes(text, k))) + margin + dotsWidth <= width) {
            keep = k;
            break;
        }
    }
    shortened.assign(text.substr(0, ShiftJis::PrefixBytes(text, keep)));
    shortened += kDots;
    return true;
}
