/*
 * Checks that ShortenToFit cuts Shift-JIS text to fit a cell, ends it with "...", and never splits
 * a double-byte character. A fake font gives exact widths, so each expected cut can be worked out
 * by hand. A recording width function checks which prefixes are measured and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/ShiftJis.h"
#include "text/ShortenToFit.h"

namespace {

// A font where a full stop is 2 pixels, other single-byte characters 5 and
// double-byte characters 10; a lone lead byte counts as a single-byte one.
int FakeWidth(std::string_view text)
{
    // With these widths, "abcd" measures 20 and "..." measures 6.
    int width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = ShiftJis::CharLength(text, pos);
        width += length == 2 ? 10 : (text[pos] == '.' ? 2 : 5);
        pos += length;
    }
    return width;
}

struct ShortenCase {
    const char* name;
    std::string text;
    int width;
    int margin;
    bool shortened;
    std::string result; // the shortened text
};

void PrintTo(const ShortenCase& row, std::ostream* out)
{
    *out << row.name;
}

class ShortenToFitTest : public testing::TestWithParam<ShortenCase> { };

TEST_P(ShortenToFitTest, FitsTextIntoCell)
{
    const ShortenCase& c = GetParam();
    // Seeded with a marker; out is compared only when the call reports a cut.
    std::string out = "stale";
    // Text plus margin must fit the width: "abcd" takes 20 + 4 = 24. At width 23, prefixes plus
    // "..." and the margin are tried: "abc" needs 25 and "ab" needs 20, hence "ab...". When no
    // prefix fits, the first character is kept anyway.
    const bool shortened = ShortenToFit(c.text, c.width, c.margin, FakeWidth, out);
    EXPECT_EQ(shortened, c.shortened);
    if (shortened) {
        EXPECT_EQ(out, c.result);
    }
}

// "\x82\xA0\x82\xA2\x82\xA4" is あいう.
INSTANTIATE_TEST_SUITE_P(Cases, ShortenToFitTest,
    testing::Values(ShortenCase { "Empty", "", 0, 4, false, "" },
        ShortenCase { "FitsExactlyWithMargin", "abcd", 24, 4, false, "" },
        ShortenCase { "OnePixelShortDropsCharacters", "abcd", 23, 4, true, "ab..." },
        ShortenCase { "OtherColumnsMargin", "abcd", 31, 12, true, "ab..." },
        ShortenCase { "OneCharacterThatDoesNotFit", "a", 8, 4, true, "a..." },
        ShortenCase { "DoubleByteCharacterNeverHalved", "\x82\xA0\x82\xA2\x82\xA4", 25, 4, true,
            "\x82\xA0..." },
        ShortenCase { "MixedWidthPrefix", "a\x82\xA0\x82\xA2", 26, 4, true, "a\x82\xA0..." },
        ShortenCase {
            "NarrowerThanOneCharacterKeepsFirst", "\x82\xA0\x82\xA2", 5, 4, true, "\x82\xA0..." },
        ShortenCase { "BackslashSecondByteIsPartOfCharacter",
            "\x95\x5C\x95\x5C"
            "ab",
            29, 4, true, "\x95\x5C..." }),
    [](const testing::TestParamInfo<ShortenCase>& row) { return std::string(row.param.name); });

TEST(ShortenToFitMeasureTest, MeasuresWholePrefixesLongestFirstAndStopsAtFirstFit)
{
    std::vector<std::string> measured;
    const TextWidthFunction recording = [&measured](std::string_view text) {
        measured.emplace_back(text);
        return FakeWidth(text);
    };
    std::string out;
    // "abcde" needs 25 + 4 > 26, and the ellipsis is then measured once on its own. "abcd" needs
    // 20 + 6 + 4 = 30, while "abc" needs 25, which fits.
    ASSERT_TRUE(ShortenToFit("abcde", 26, 4, recording, out));
    EXPECT_EQ(out, "abc...");
    EXPECT_EQ(measured, (std::vector<std::string> { "abcde", "...", "abcd", "abc" }));
}

} // namespace
