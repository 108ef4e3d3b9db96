// Readings typed in romaji: the input-method spellings the transliterator
// is given instead of what was typed, the rule for n, long vowels, and the
// syllable still being typed. The first block is the whole spelling table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/Romaji.h"

namespace {

// One row of the transliteration table; name becomes the test's own name through the suite's name
// generator, so it must be unique within its instantiation and usable as a test name.
struct RomajiCase {
    const char* name;
    const char* typed; // folded: lower-case Latin letters
    std::vector<std::string> readings; // folded: hiragana
};

// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const RomajiCase& row, std::ostream* out)
{
    *out << row.name;
}

class RomajiReadings : public testing::TestWithParam<RomajiCase> { };

// The whole vector is compared, so both the count and the order of readings matter; "koohii" must
// give the plain-vowel reading before the one with the long-vowel mark.
TEST_P(RomajiReadings, AreThese)
{
    EXPECT_EQ(Romaji::Readings(GetParam().typed), GetParam().readings);
}

using R = std::vector<std::string>;

// Each row gives one input-method spelling and the single hiragana reading it must produce;
// different spellings meet on one reading, e.g. "si" and "shi" both give し, and "zya" and "jya"
// both give じゃ.
INSTANTIATE_TEST_SUITE_P(InputMethodSpellings, RomajiReadings,
    testing::Values(RomajiCase { "si", "si", R { "し" } }, RomajiCase { "shi", "shi", R { "し" } },
        RomajiCase { "zi", "zi", R { "じ" } }, RomajiCase { "ji", "ji", R { "じ" } },
        RomajiCase { "ti", "ti", R { "ち" } }, RomajiCase { "chi", "chi", R { "ち" } },
        RomajiCase { "ci", "ci", R { "ち" } }, RomajiCase { "tu", "tu", R { "つ" } },
        RomajiCase { "tsu", "tsu", R { "つ" } }, RomajiCase { "hu", "hu", R { "ふ" } },
        RomajiCase { "fu", "fu", R { "ふ" } }, RomajiCase { "di", "di", R { "ぢ" } },
        RomajiCase { "du", "du", R { "づ" } }, RomajiCase { "sya", "sya", R { "しゃ" } },
        RomajiCase { "syu", "syu", R { "しゅ" } }, RomajiCase { "sye", "sye", R { "しぇ" } },
        RomajiCase { "syo", "syo", R { "しょ" } }, RomajiCase { "zya", "zya", R { "じゃ" } },
        RomajiCase { "zyu", "zyu", R { "じゅ" } }, RomajiCase { "zye", "zye", R { "じぇ" } },
        RomajiCase { "zyo", "zyo", R { "じょ" } }, RomajiCase { "jya", "jya", R { "じゃ" } },
        RomajiCase { "jyu", "jyu", R { "じゅ" } }, RomajiCase { "jye", "jye", R { "じぇ" } },
        RomajiCase { "jyo", "jyo", R { "じょ" } }, RomajiCase { "tya", "tya", R { "ちゃ" } },
        RomajiCase { "tyu", "tyu", R { "ちゅ" } }, RomajiCase { "tye", "tye", R { "ちぇ" } },
        RomajiCase { "tyo", "tyo", R { "ちょ" } }, RomajiCase { "cya", "cya", R { "ちゃ" } },
        RomajiCase { "cyu", "cyu", R { "ちゅ" } }, RomajiCase { "cye", "cye", R { "ちぇ" } },
        RomajiCase { "cyo", "cyo", R { "ちょ" } }),
    [](const testing::TestParamInfo<RomajiCase>& row) { return row.param.name; });

// An empty vector means no reading at all: for input that is not folded lower-case letters
// ("Aozora", digits), for a lone consonant, and for the two cut cases named here. Traced: "kittu"
// doubles the t before the table spelling "tu" and gives きっつ; "konnnichiha" reads "nn" as ん and
// then "ni" as に; "shinya" takes "nya" as にゃ unless an apostrophe closes the n, as in "shin'ya";
// "aoz" drops the unfinished "z" and keeps あお.
INSTANTIATE_TEST_SUITE_P(Rules, RomajiReadings,
    testing::Values(RomajiCase { "Word", "aozora", R { "あおぞら" } },
        RomajiCase { "SmallKana", "kyou", R { "きょう" } },
        RomajiCase { "DoubledConsonant", "kitte", R { "きって" } },
        RomajiCase { "DoubledConsonantOfATableSpelling", "kittu", R { "きっつ" } },
        RomajiCase { "NBeforeAConsonant", "kanbu", R { "かんぶ" } },
        RomajiCase { "NAtTheEnd", "hon", R { "ほん" } },
        RomajiCase { "NBeforeASyllableOfN", "kanna", R { "かんな" } },
        RomajiCase { "NnBeforeASyllable", "konnichiha", R { "こんにちは" } },
        RomajiCase { "NnnBeforeASyllable", "konnnichiha", R { "こんにちは" } },
        RomajiCase { "NnBeforeAConsonant", "kannbu", R { "かんぶ" } },
        RomajiCase { "NBeginsASyllable", "shinya", R { "しにゃ" } },
        RomajiCase { "NEndedByAnApostrophe", "shin'ya", R { "しんや" } },
        RomajiCase { "HyphenIsTheLongVowelMark", "so-da", R { "そーだ" } },
        RomajiCase { "DoubledVowelBothWays", "koohii", R { "こおひい", "こーひー" } },
        RomajiCase { "SyllableBeingTypedLeftOut", "aoz", R { "あお" } },
        RomajiCase { "TwoConsonantsBeingTyped", "aoky", R { "あお" } },
        RomajiCase { "TooLittleLeftOnceCut", "day", R {} },
        RomajiCase { "NoSyllableBeingTyped", "days", R {} },
        RomajiCase { "OneVowel", "a", R { "あ" } }, RomajiCase { "ConsonantAlone", "k", R {} },
        RomajiCase { "Digits", "1234", R {} }, RomajiCase { "LettersAndDigits", "ab1", R {} },
        RomajiCase { "NotFolded", "Aozora", R {} }, RomajiCase { "Empty", "", R {} }),
    [](const testing::TestParamInfo<RomajiCase>& row) { return row.param.name; });

} // namespace
