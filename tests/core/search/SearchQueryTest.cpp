// The query: its words, what it asks for, and when one narrows another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/Fold.h"
#include "search/SearchQuery.h"

namespace {

using Words = std::vector<std::string>;

// words holds the folded words, sorted longest first, as Words() returns them.
struct QueryCase {
    const char* name;
    const char* typed; // UTF-8
    Words words; // folded, longest first
};

void PrintTo(const QueryCase& row, std::ostream* out)
{
    *out << row.name;
}

class QueryWords : public testing::TestWithParam<QueryCase> { };

// Also checks that no row here, not even the empty or blanks-only input, is flagged
// MatchesNothing.
TEST_P(QueryWords, AreThese)
{
    const SearchQuery query = SearchQuery::FromUtf8(GetParam().typed);
    EXPECT_EQ(query.Words(), GetParam().words);
    EXPECT_FALSE(query.MatchesNothing());
}

// Traced: "ab  cde" splits on the run of blanks and sorts to "cde","ab"; "ab AB ab" folds AB to ab
// and keeps one copy; シグ is dropped because it lies inside シグナル, folded to しぐなる; the zero-width
// space forms no word yet leaves the query able to match.
INSTANTIATE_TEST_SUITE_P(Search, QueryWords,
    testing::Values(QueryCase { "Empty", "", {} }, QueryCase { "BlanksOnly", " \t\u3000 ", {} },
        QueryCase { "OneWordFolded", "ＤＡＹＳ", { "days" } },
        QueryCase { "SplitOnBlanks", "ab  cde", { "cde", "ab" } },
        QueryCase { "SplitOnIdeographicSpace", "青空\u3000ゆかり", { "ゆかり", "青空" } },
        QueryCase { "RepeatsDropped", "ab AB ab", { "ab" } },
        QueryCase { "WordWithinAnotherDropped", "sign シグナル シグ", { "しぐなる", "sign" } },
        QueryCase { "ZeroWidthSpaceAsksForNothing", "\u200b abc", { "abc" } }),
    [](const testing::TestParamInfo<QueryCase>& row) { return row.param.name; });

// A word of Latin letters may also match as the reading it spells; a word
// is left out only when every row that matches another matches it too.
TEST(SearchQuery, WordsOfLatinLettersAlsoMatchTheirReadings)
{
    // Forms(i) gives word i and, for a word of Latin letters, the reading it spells; a word of
    // digits has no reading.
    const SearchQuery query = SearchQuery::FromUtf8("ＡＯＺＯＲＡ 3381 ki i");
    ASSERT_EQ(query.Words(), (Words { "aozora", "3381", "ki", "i" }));
    EXPECT_EQ(query.Forms(0), (Words { "aozora", "あおぞら" }));
    EXPECT_EQ(query.Forms(1), (Words { "3381" }));
    // "ki" holds "i", but き holds neither "i" nor い: both words stay.
    EXPECT_EQ(query.Forms(2), (Words { "ki", "き" }));
    EXPECT_EQ(query.Forms(3), (Words { "i", "い" }));
    // A row with "aozora" has "a", one with あおぞら has あ.
    EXPECT_EQ(SearchQuery::FromUtf8("aozora a").Words(), (Words { "aozora" }));
    // "ka" lies inside "kana" and か lies inside かな, so every row that matches "kana" also matches
    // "ka", and "ka" is dropped.
    EXPECT_EQ(SearchQuery::FromUtf8("kana ka").Words(), (Words { "kana" }));
}

TEST(SearchQuery, InvalidTextMatchesNothingAndNeverFails)
{
    // Cut UTF-8, bytes that are not UTF-8, and unpaired surrogates of either kind each make the
    // query match nothing.
    EXPECT_TRUE(SearchQuery::FromUtf8("ab\xC3").MatchesNothing()); // cut UTF-8
    EXPECT_TRUE(SearchQuery::FromUtf8("\xFF\xFE").MatchesNothing());
    const char16_t loneHigh[] = { u'a', 0xD83C, u'b', 0 };
    EXPECT_TRUE(SearchQuery::FromUtf16(loneHigh).MatchesNothing());
    const char16_t loneLow[] = { 0xDC00, 0 };
    EXPECT_TRUE(SearchQuery::FromUtf16(loneLow).MatchesNothing());
    // Another word without such a character does not make it match.
    EXPECT_TRUE(SearchQuery::FromUtf8("abc \xC3").MatchesNothing());
    // A valid surrogate pair is not an invalid character, so this query can still match.
    EXPECT_FALSE(SearchQuery::FromUtf16(u"\U0001F3A4 abc").MatchesNothing());
}

TEST(SearchQuery, LooksAtTheFirstHundredCharactersOnly)
{
    // kMaxCharacters - 1 letters "a" plus "bcdef": only the first kMaxCharacters characters are
    // read, so the single word ends at "b".
    std::string typed(SearchQuery::kMaxCharacters - 1, 'a');
    typed += "bcdef";
    const SearchQuery query = SearchQuery::FromUtf8(typed);
    ASSERT_EQ(query.Words().size(), 1u);
    EXPECT_EQ(query.Words()[0], std::string(SearchQuery::kMaxCharacters - 1, 'a') + "b");
}

TEST(SearchQuery, ThousandsOfWordsAreCutAtTheLimit)
{
    std::u16string typed;
    // 5000 alternating words fold down to the two distinct words; the word limit drops neither of
    // them.
    for (int i = 0; i < 5000; ++i)
        typed += i % 2 ? u"あ " : u"x ";
    const SearchQuery query = SearchQuery::FromUtf16(typed);
    EXPECT_EQ(query.Words(), (Words { "あ", "x" }));
}

struct NarrowCase {
    const char* name;
    const char* previous;
    const char* next;
    bool narrows;
};

void PrintTo(const NarrowCase& row, std::ostream* out)
{
    *out << row.name;
}

class QueryNarrows : public testing::TestWithParam<NarrowCase> { };

TEST_P(QueryNarrows, AsExpected)
{
    // Narrows(previous) is true here when next only adds characters or words to previous, or gives
    // the reading of previous's romaji; "aozo" after あお is false because "aozo" can also match as
    // letters, and "ab" after "ab\xC3" is false because the earlier query matched nothing.
    EXPECT_EQ(
        SearchQuery::FromUtf8(GetParam().next).Narrows(SearchQuery::FromUtf8(GetParam().previous)),
        GetParam().narrows);
}

INSTANTIATE_TEST_SUITE_P(Search, QueryNarrows,
    testing::Values(NarrowCase { "LongerWord", "あお", "あおぞ", true },
        NarrowCase { "CharacterBefore", "おぞ", "あおぞ", true },
        NarrowCase { "AnotherWord", "あお", "あお ゆ", true },
        NarrowCase { "FromNothing", "", "a", true },
        NarrowCase { "ShorterWord", "あおぞ", "あお", false },
        NarrowCase { "OtherWord", "あお", "そら", false },
        NarrowCase { "WordTakenAway", "あお ゆ", "あお", false },
        NarrowCase { "InvalidCharacterDeleted", "ab\xC3", "ab", false },
        NarrowCase { "RomajiTypedOn", "aoz", "aozo", true },
        NarrowCase { "RomajiAfterItsReading", "あお", "aozo", false },
        NarrowCase { "ReadingAfterItsRomaji", "aozo", "あおぞ", true }),
    [](const testing::TestParamInfo<NarrowCase>& row) { return row.param.name; });

} // namespace
