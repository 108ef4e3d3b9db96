// The index: which rows a query keeps, by which of their texts and numbers.

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "RecordingFeedback.h"
#include "TempDir.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueFile.h"
#include "search/SearchIndex.h"
#include "search/SearchQuery.h"

namespace {

// Bit i of a MakerSet stands for catalogue file i, which is kFiles[i] as written in SetUp; kAll
// sets bits 0 to 6, one for each of the seven files.
constexpr MakerSet kX2000 = 1u << 0;
constexpr MakerSet kUKara = 1u << 1;
constexpr MakerSet kDam = 1u << 6;
constexpr MakerSet kAll = 0x7F;

// Four songs; the third is written with half-width katakana throughout.
const std::array<std::string, 7> kFiles {
    "アオゾラタンテイダン\t青空探偵団\tOP\tまっすぐDays\t晴海ゆかり\t6842\r\n"
    "ヒマワリ\tひまわり畑\tED\t夏のサンライズ\t日向ことり\t3721\r\n",
    "ｶﾞﾝﾀﾞﾑ\tｶﾞﾝﾀﾞﾑ\tOP\tｿｰﾀﾞ\tｼﾝｶﾞｰ\t12399\r\n",
    "",
    "",
    "",
    "",
    "アオゾラタンテイダン\t青空探偵団\tOP\tまっすぐDays\t晴海ゆかり\t3381-53\r\n"
    "ｶﾞﾝﾀﾞﾑ\tｶﾞﾝﾀﾞﾑ\tOP\tｿｰﾀﾞ\tｼﾝｶﾞｰ\t1234-56\r\n"
    "ヒョウリイッタイ\t表裏一体\tロック\t表裏一体\tダブルフェイス\t5054-14\r\n",
};

// Writes the seven catalogue files into a temporary directory, loads them, builds the index once,
// and records every occupied slot, so that each test filters against the same rows.
class SearchIndexTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Files 2 to 5 are written empty so that every maker number from 0 to 6 has a file to
        // load.
        for (int maker = 0; maker < 7; ++maker)
            TempDir::Write(CatalogueFilePath(m_dir.File(""), maker), kFiles[std::size_t(maker)]);
        RecordingFeedback loading;
        LoadCatalogue(m_dir.File(""), loading, m_catalogue);
        // Any loading message means the sample files were misread, so the test stops here rather
        // than searching a partial catalogue.
        ASSERT_TRUE(loading.messages.empty());
        ASSERT_TRUE(m_index.Build(m_catalogue));
        // At returns null for an empty slot, so only occupied slots are kept; six lines across the
        // files give four rows, so a song listed by two makers shares one slot.
        for (int slot = 0; slot < m_catalogue.SlotCount(); ++slot) {
            if (m_catalogue.At(slot))
                m_allRows.push_back(slot);
        }
        ASSERT_EQ(m_allRows.size(), 4u);
    }

    // The song titles of the rows the query keeps.
    std::vector<std::string> Titles(const char* typed, MakerSet makers) const
    {
        // Converts the Shift-JIS literal to UTF-16, the form a typed query arrives in, and
        // searches every row.
        return Titles(SearchQuery::FromUtf16(Utf16(typed)), makers, m_allRows);
    }

    std::vector<std::string> Titles(
        const SearchQuery& query, MakerSet makers, const std::vector<std::int32_t>& rows) const
    {
        // For each kept row this also checks that Matches agrees with Filter; rows that Filter
        // drops are not checked.
        std::vector<std::int32_t> kept;
        EXPECT_TRUE(m_index.Filter(query, makers, rows, kept));
        std::vector<std::string> titles;
        for (const std::int32_t row : kept) {
            // Field 3 is the song title, the fourth tab-separated column in kFiles.
            titles.emplace_back(m_catalogue.At(row)->Text(3));
            EXPECT_TRUE(m_index.Matches(row, query, makers));
        }
        return titles;
    }

    // The tests write their queries as Shift-JIS literals; a query arrives
    // as Unicode.
    static std::u16string Utf16(const char* sjis);

    TempDir m_dir;
    Catalogue m_catalogue;
    SearchIndex m_index;
    std::vector<std::int32_t> m_allRows;
};

// titles lists the song titles of the kept rows in the order of their slots, which is the order
// Filter returns them in.
struct FilterCase {
    const char* name;
    const char* typed; // Shift-JIS
    MakerSet makers;
    std::vector<std::string> titles;
};

void PrintTo(const FilterCase& row, std::ostream* out)
{
    *out << row.name;
}

class SearchFilter : public SearchIndexTest, public testing::WithParamInterface<FilterCase> { };

TEST_P(SearchFilter, KeepsTheseRows)
{
    EXPECT_EQ(Titles(GetParam().typed, GetParam().makers), GetParam().titles);
}

const std::string kDays = "まっすぐDays";
const std::string kSunrise = "夏のサンライズ";
const std::string kSoda = "ｿｰﾀﾞ";
const std::string kOmote = "表裏一体";

// Traced: ﾋﾏﾜﾘ finds the reading ヒマワリ; かんたむ does not find ガンダム, because voiced and unvoiced kana
// are not merged; 338153 finds the number 3381-53; 1239 under kDam finds nothing, because 12399 is
// file 1's number and the number in file 6 is 1234-56; "OPまっすぐ" finds nothing, because each field
// is matched on its own.
INSTANTIATE_TEST_SUITE_P(Search, SearchFilter,
    testing::Values(
        FilterCase { "EmptyQueryKeepsAll", "", kAll, { kDays, kSunrise, kOmote, kSoda } },
        FilterCase { "ReadingInHiragana", "あおぞら", kAll, { kDays } },
        FilterCase { "ReadingInHalfWidth", "ﾋﾏﾜﾘ", kAll, { kSunrise } },
        FilterCase { "WorkTitle", "探偵", kAll, { kDays } },
        FilterCase { "Category", "ろっく", kAll, { kOmote } },
        FilterCase { "SongTitleFullWidthLetters", "ＤＡＹＳ", kAll, { kDays } },
        FilterCase { "ReadingInRomaji", "aozora", kAll, { kDays } },
        FilterCase { "ReadingInFullWidthRomaji", "ＨＹＯＵＲＩ", kAll, { kOmote } },
        FilterCase { "RomajiLongVowelByHyphen", "so-da", kAll, { kSoda } },
        FilterCase { "RomajiLongVowelDoubled", "sooda", kAll, { kSoda } },
        FilterCase { "RomajiOrLetters", "ays", kAll, { kDays } },
        FilterCase { "RomajiAndKanaWords", "himawari 夏", kAll, { kSunrise } },
        FilterCase { "Singer", "ことり", kAll, { kSunrise } },
        FilterCase { "HalfWidthRowByFullWidthVoiced", "ガンダム", kAll, { kSoda } },
        FilterCase { "HalfWidthRowByHiragana", "そーだ", kAll, { kSoda } },
        FilterCase { "VoicedSoundsStayApart", "かんたむ", kAll, {} },
        FilterCase { "SecondByte5C", "表裏", kAll, { kOmote } },
        FilterCase { "WordsAreAnded", "青空 ゆかり", kAll, { kDays } },
        FilterCase { "IdeographicSpaceSplits", "青空　ことり", kAll, {} },
        FilterCase { "EveryWordSomewhere", "ゆかり 3381", kDam, { kDays } },
        FilterCase { "NumberWithHyphen", "3381-53", kDam, { kDays } },
        FilterCase { "NumberWithoutHyphen", "338153", kDam, { kDays } },
        FilterCase { "NumberInFullWidth", "３３８１－５３", kDam, { kDays } },
        FilterCase { "NumberOfTheMachine", "6842", kX2000, { kDays } },
        FilterCase { "NumberOfAnotherMakerNotSearched", "6842", kDam, {} },
        FilterCase { "NumberFoundPastAnotherMakers", "123", kDam, { kSoda } },
        FilterCase { "NumberOnlyAtAnotherMaker", "1239", kDam, {} },
        FilterCase { "EveryMakersNumber", "5054", kAll, { kOmote } },
        FilterCase { "TextAcrossTwoFieldsNoMatch", "OPまっすぐ", kAll, {} }),
    [](const testing::TestParamInfo<FilterCase>& row) { return row.param.name; });

// kUKara is bit 1, the file that lists only the half-width song; given just that row, "a" keeps
// nothing and the empty query keeps only that row.
TEST_F(SearchIndexTest, OnlyTheGivenRowsAreKept)
{
    // The U-Kara machine shows the half-width song alone; a query that
    // finds the others finds nothing among its rows.
    const std::vector<std::int32_t> ukara { m_allRows[3] };
    EXPECT_EQ(Titles(SearchQuery::FromUtf8("a"), kUKara, ukara), std::vector<std::string>());
    EXPECT_EQ(Titles(SearchQuery::FromUtf8(""), kUKara, ukara), std::vector<std::string> { kSoda });
}

// The list repeats a slot and holds a negative slot and one past the end; the result shows that
// each valid row is kept once, in slot order (Days before Soda, though Soda's slot comes first in
// the list), and that out-of-range slots are skipped.
TEST_F(SearchIndexTest, RowsOutOfOrderOrOutsideAreTakenInOrder)
{
    const std::vector<std::int32_t> rows { m_allRows[3], -5, m_allRows[0], 99999, m_allRows[3] };
    EXPECT_EQ(Titles(SearchQuery::FromUtf8("zq"), kAll, rows), std::vector<std::string>());
    EXPECT_EQ(Titles(SearchQuery::FromUtf8("1"), kAll, rows),
        (std::vector<std::string> { kDays, kSoda }));
}

// The trailing cut UTF-8 byte makes the whole query match nothing, even though "Days" alone would
// find a row.
TEST_F(SearchIndexTest, QueryThatMatchesNothingKeepsNothing)
{
    EXPECT_TRUE(Titles(SearchQuery::FromUtf8("Days \xC3"), kAll, m_allRows).empty());
}

// With stop already set, Build returns false and leaves no slots; Filter on the unbuilt index
// still succeeds and keeps nothing.
TEST_F(SearchIndexTest, BuildStopsWhenAskedTo)
{
    std::atomic<bool> stop { true };
    SearchIndex unbuilt;
    EXPECT_FALSE(unbuilt.Build(m_catalogue, &stop));
    EXPECT_EQ(unbuilt.SlotCount(), 0);
    std::vector<std::int32_t> kept;
    EXPECT_TRUE(unbuilt.Filter(SearchQuery::FromUtf8("a"), kAll, m_allRows, kept));
    EXPECT_TRUE(kept.empty());
}

// Uses ICU's windows-932 converter; each Shift-JIS character, of one byte or two, becomes one
// UTF-16 unit, so strlen plus one units hold the text and its terminator; on failure the result is
// the empty string.
std::u16string SearchIndexTest::Utf16(const char* sjis)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-932", &status);
    std::u16string out(std::strlen(sjis) + 1, u'\0');
    const int32_t length = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()),
        sjis, static_cast<int32_t>(std::strlen(sjis)), &status);
    ucnv_close(converter);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

} // namespace
