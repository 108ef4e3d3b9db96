// How one catalogue file's bytes become song records: text mode, pieces of
// at most 1022 bytes, the skip rules and the fields.

#include <gtest/gtest.h>

#include "CatalogueFixture.h"

namespace {

using namespace std::string_literals;

// One file's bytes and the records expected from them, in catalogue order.
struct LineCase {
    const char* name;
    std::string bytes; // the whole of maker 2's (GIGA's) file
    std::vector<SongTexts> records;
};

void PrintTo(const LineCase& row, std::ostream* out)
{
    *out << row.name;
}

// The file's index is the maker, so every number lands in number[2].
constexpr int kMaker = 2;

// Builds an expected record with texts and maker 2's number; the other makers' numbers stay empty.
SongTexts Song(std::string key, std::string work, std::string category, std::string title,
    std::string singer, std::string number)
{
    SongTexts song;
    song.text = { std::move(key), std::move(work), std::move(category), std::move(title),
        std::move(singer) };
    song.number[kMaker] = std::move(number);
    return song;
}

const std::string kLine = "key\twork\tOP\ttitle\tsinger\t1234\n";
const SongTexts kSong = Song("key", "work", "OP", "title", "singer", "1234");

const std::string kLongPrefix = "key\twork\tOP\ttitle\tsinger\t"; // 25 bytes

std::vector<LineCase> LineCases()
{
    // Rules these rows fix. CR LF reads as LF, and byte 0x1A ends the file. A lone CR stays in a
    // text but ends the number. Tab runs count as one separator, so an empty category shifts the
    // later fields up, and the last field read keeps its line feed. A piece holds at most 1022
    // bytes: 25 + 997 fills it, so its line feed becomes a skipped empty line, and any rest is
    // read as a further line. Records come out sorted, so "k2" (0x32) comes before "key" (0x65).
    return {
        { "PlainLf", kLine, { kSong } },
        { "CrLf", "key\twork\tOP\ttitle\tsinger\t1234\r\n", { kSong } },
        { "LastLineWithoutLineEnd", "key\twork\tOP\ttitle\tsinger\t1234", { kSong } },
        { "LoneCrIsAnOrdinaryByteInAText", "key\two\rrk\tOP\ttitle\tsinger\t1234\n",
            { Song("key", "wo\rrk", "OP", "title", "singer", "1234") } },
        { "LoneCrEndsTheNumber", "key\twork\tOP\ttitle\tsinger\t12\r34\n",
            { Song("key", "work", "OP", "title", "singer", "12") } },
        { "CrCrLfLeavesOneCr", "key\twork\tOP\ttitle\tsinger\t1234\r\r\n", { kSong } },
        { "EndOfFileByteEndsTheFile", kLine + "\x1A" + "late\twork\tOP\ttitle\tsinger\t1\n",
            { kSong } },
        { "EndOfFileByteInsideALine",
            "key\twork\tOP\ttitle\tsinger\t12\x1A"
            "34\n",
            { Song("key", "work", "OP", "title", "singer", "12") } },
        { "SkipsBracket", "[key\twork\tOP\ttitle\tsinger\t1\n", {} },
        { "SkipsPercent", "%key\twork\tOP\ttitle\tsinger\t1\n", {} },
        { "SkipsLessThan", "<key\twork\tOP\ttitle\tsinger\t1\n", {} },
        { "SkipsLeadingSpace", " key\twork\tOP\ttitle\tsinger\t1\n", {} },
        { "SkipsLeadingTab", "\tkey\twork\tOP\ttitle\tsinger\t1\n", {} },
        { "SkipsLeadingNul", "\0key\twork\tOP\ttitle\tsinger\t1\n"s, {} },
        { "SkipsLineWithoutTab", "key work OP title singer 1\n", {} },
        { "SkipsEmptyLines", "\n\r\n\n", {} },
        { "CommentsAroundASong", "[heading]\n% comment\n" + kLine + "<note>\n", { kSong } },
        { "TabRunsSeparateLikeOneTab", "key\t\twork\t\t\tOP\ttitle\t\tsinger\t\t\t1234\n",
            { kSong } },
        { "EmptyCategoryMovesFieldsUp", "key\twork\t\ttitle\tsinger\t1234\n",
            { Song("key", "work", "title", "singer", "1234\n", "") } },
        { "FiveFieldsKeepTheLineFeed", "key\twork\tOP\ttitle\tsinger\n",
            { Song("key", "work", "OP", "title", "singer\n", "") } },
        { "FiveFieldsCrLfKeepOnlyTheLineFeed", "key\twork\tOP\ttitle\tsinger\r\n",
            { Song("key", "work", "OP", "title", "singer\n", "") } },
        { "TrailingTabAfterSingerGivesNoNumber", "key\twork\tOP\ttitle\tsinger\t\n",
            { Song("key", "work", "OP", "title", "singer", "") } },
        { "FieldsNotReachedAreEmpty", "key\twork\n", { Song("key", "work\n", "", "", "", "") } },
        { "ExtraFieldsIgnored", "key\twork\tOP\ttitle\tsinger\t1234\textra\tmore\n", { kSong } },
        { "NulEndsTheLinesText", "key\twork\tOP\tti\0tle\tsinger\t1234\n"s,
            { Song("key", "work", "OP", "ti", "", "") } },
        { "NulDoesNotEndThePiece",
            "key\twork\tOP\ttitle\tsinger\t1234\0more\n"s + "k2\tw\tED\tt\ts\t9\n",
            { Song("k2", "w", "ED", "t", "s", "9"), kSong } },
        // 25 + 997 bytes fill the piece, so its line feed is read as an empty line.
        { "LineOfExactly1022BytesAndLf", kLongPrefix + std::string(997, '7') + "\n",
            { Song("key", "work", "OP", "title", "singer", std::string(997, '7')) } },
        { "RestOfLongLineIsAFurtherLine",
            kLongPrefix + std::string(997, '7') + "rest\twork2\tED\tt\ts\t5\n",
            { Song("key", "work", "OP", "title", "singer", std::string(997, '7')),
                Song("rest", "work2", "ED", "t", "s", "5") } },
        { "CrLfAtThePieceLimitFits", kLongPrefix + std::string(996, '7') + "\r\n",
            { Song("key", "work", "OP", "title", "singer", std::string(996, '7')) } },
        // The pair reads as one LF just past the piece: an empty line follows.
        { "CrLfJustPastThePieceLimit",
            kLongPrefix + std::string(997, '7') + "\r\nk2\tw\tED\tt\ts\t9\n",
            { Song("k2", "w", "ED", "t", "s", "9"),
                Song("key", "work", "OP", "title", "singer", std::string(997, '7')) } },
        { "LoneCrAtThePieceLimitStaysInIt",
            kLongPrefix + std::string(996, '7') + "\rk2\tw\tED\tt\ts\t9\r\n",
            { Song("k2", "w", "ED", "t", "s", "9"),
                Song("key", "work", "OP", "title", "singer", std::string(996, '7')) } },
        { "RestStartingWithTabIsSkipped",
            kLongPrefix + std::string(997, '7') + "\tw\tED\tt\ts\t5\n",
            { Song("key", "work", "OP", "title", "singer", std::string(997, '7')) } },
        { "InvalidShiftJisPassesThrough", "\x80k\xA0\twork\x81\tOP\t\xFD\tsinger\t1\x81",
            { Song("\x80k\xA0", "work\x81", "OP", "\xFD", "singer", "1\x81") } },
        { "SecondByte5CIsNoSeparator", "\x95\x5C\t\x83\x5C\x83\x93\tIS\t\x94\x5C\t\x8F\x5C\t1\n",
            { Song("\x95\x5C", "\x83\x5C\x83\x93", "IS", "\x94\x5C", "\x8F\x5C", "1") } },
        { "EmptyFile", "", {} },
    };
}

class LineReading : public testing::TestWithParam<LineCase> { };

TEST_P(LineReading, GivesTheseRecords)
{
    // Only maker 2's file has bytes; the other six are written empty.
    const LineCase& lineCase = GetParam();
    CatalogueDir dir;
    std::array<std::string, 7> files;
    files[kMaker] = lineCase.bytes;
    dir.WriteAll(files);

    RecordingFeedback feedback;
    Catalogue catalogue;
    LoadCatalogue(dir.Path(), feedback, catalogue);

    // No case here should raise a message. These rows never produce two equal records, so no slot
    // is emptied, and the slot count equals the number of records.
    EXPECT_TRUE(feedback.messages.empty());
    EXPECT_EQ(catalogue.SlotCount(), static_cast<int>(lineCase.records.size()));
    EXPECT_EQ(RecordsOf(catalogue), lineCase.records);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, LineReading, testing::ValuesIn(LineCases()),
    [](const testing::TestParamInfo<LineCase>& row) { return row.param.name; });

} // namespace
