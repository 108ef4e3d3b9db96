// Japanese literals in this file are compiled to Shift-JIS bytes.

#include <gtest/gtest.h>

#include <string>

#include "StoreTestSupport.h"
#include "search/SearchQuery.h"
#include "store/HistoryFilter.h"
#include "store/HistoryText.h"
#include "text/StringTable.h"
#include "text/Utf8.h"

namespace {

// The filter holds the field's text as Shift-JIS bytes. shown says whether either sample entry
// should survive the filter.
struct FilterCase {
    const char* name;
    const char* filter;
    bool shown;
};

// Lets gtest print a row by its name rather than by its raw bytes.
void PrintTo(const FilterCase& row, std::ostream* out)
{
    *out << row.name;
}

class HistoryFilter : public testing::TestWithParam<FilterCase> { };

// A failed key-down to JOYSOUND, and the sample song, 表題ソ by 歌手, sent
// as 1003-01. The filter is typed as the dock's field gives it, folded as
// the song list's filter folds.
TEST_P(HistoryFilter, MatchesTheShownTextsAsTheSongListsFilterDoes)
{
    // The key entry's song fields are blanked, so it can match only through its text, machine
    // code, origin, message or the fields SampleEntry gives it.
    HistoryEntry key = SampleEntry(0);
    key.text = "KD";
    key.machineCode = "J";
    key.work = key.category = key.title = key.singer = "";
    key.origin = SendOrigin::Key;
    key.sent = false;
    key.message = Text::kMsgBadFunction;
    HistoryEntry song = SampleEntry(3);
    song.text = "1003-01";

    // Converts the Shift-JIS bytes to UTF-8 before building the query, as the dock's field does.
    const SearchQuery query = SearchQuery::FromUtf8(Utf8::FromShiftJis(GetParam().filter).value());
    // Each entry is matched on its own, so "WordsOfTwoEntries" is false: every word must be found
    // in a single entry.
    const bool shown = HistoryEntryMatches(key, query) || HistoryEntryMatches(song, query);
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, HistoryFilter,
    testing::Values(FilterCase { "EmptyShowsAll", "", true },
        FilterCase { "FunctionCodeInLowerCase", "kd", true },
        FilterCase { "SongNumber", "1003-01", true },
        FilterCase { "SongNumberWithoutItsHyphen", "100301", true },
        FilterCase { "TitlePart", "題ソ", true }, FilterCase { "KatakanaAsHiragana", "題そ", true },
        FilterCase { "HalfWidthKatakana", "題ｿ", true },
        FilterCase { "VoicedSoundIsAnotherSound", "題ゾ", false },
        FilterCase { "FullWidthLetters", "ｃｏｍ２", true },
        FilterCase { "WordsInOneEntry", "歌手　1003", true },
        FilterCase { "WordsOfTwoEntries", "歌手 kd", false }, FilterCase { "Singer", "歌手", true },
        FilterCase { "Message", "不正", true },
        FilterCase { "ResultOfASentEntry", "送信済み", true },
        FilterCase { "OriginLabel", "キー", true }, FilterCase { "Port", "com2", true },
        FilterCase { "OriginLabelInRomaji", "kii", true },
        FilterCase { "LocalTime", "2026-05-29 05:", true }, FilterCase { "NotThere", "DAM", false },
        // 表 is 95 5C, ソ 83 5C: their second bytes are no backslashes.
        FilterCase { "SecondByteIsNoCharacter", "\\", false }),
    [](const testing::TestParamInfo<FilterCase>& row) { return row.param.name; });

// An origin outside the enum gets its number as its name and an empty label.
TEST(HistoryText, OriginsHaveNamesAndUnknownOnesTheirNumber)
{
    EXPECT_EQ(HistoryText::OriginName(SendOrigin::List), "list");
    EXPECT_EQ(HistoryText::OriginName(SendOrigin::GuestRequest), "guest");
    EXPECT_EQ(HistoryText::OriginName(static_cast<SendOrigin>(42)), "42");
    EXPECT_EQ(HistoryText::OriginLabel(SendOrigin::Resend), Text::kHistoryOriginResend);
    EXPECT_TRUE(HistoryText::OriginLabel(static_cast<SendOrigin>(42)).empty());
}

} // namespace
