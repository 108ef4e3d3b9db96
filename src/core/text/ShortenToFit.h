#pragma once

#include <functional>
#include <string>
#include <string_view>

// Width in pixels of a Shift-JIS text in the font that draws it.
using TextWidthFunction = std::function<int(std::string_view sjis)>;

// Fits a cell text into width pixels, keeping margin pixels free. Returns
// false when the whole text fits (or is empty): it is then drawn as it is,
// with its column's alignment. Otherwise returns true with shortened set to
// the longest prefix of whole characters that fits together with "...",
// but never fewer than the first character, even when that overruns the
// cell. A double-byte character is one unit and is never cut in two; every
// candidate prefix is measured as one string, longest first.
bool ShortenToFit(std::string_view text, int width, int margin, const TextWidthFunction& measure,
    std::string& shortened);
