// Rooms in the settings file, and their tokens.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SongbookFixture.h"
#include "settings/ProfileFile.h"
#include "songbook/RoomToken.h"
#include "songbook/SongbookRooms.h"

namespace {

const std::string kToken1 = "0123456789abcdef0123456789abcdef";
const std::string kToken2 = "fedcba9876543210fedcba9876543210";

TEST(SongbookRoomsTest, RoomsAndServerSettingsAreWrittenAndReadBack)
{
    TempDir dir;
    ProfileFile settings(dir.File("kavix.INI"));
    SongbookSetup setup;
    setup.enabled = true;
    setup.port = 8181;
    setup.address = "127.0.0.1";
    setup.rooms = { { 3, Sjis("桜の間"), 23, 2, kToken1 }, { 7, Sjis("ダムの間"), 6, 0, kToken2 } };
    setup.nextRoomId = 12; // rooms 8 to 11 were removed
    WriteSongbookSetup(settings, setup);
    ASSERT_TRUE(settings.Flush());

    EXPECT_EQ(LoadSongbookSetup(ProfileFile(dir.File("kavix.INI")), 1), setup);
}

TEST(SongbookRoomsTest, DefaultsServeEveryAddressOnPort8080WithNoRooms)
{
    TempDir dir;
    const SongbookSetup setup = LoadSongbookSetup(ProfileFile(dir.File("none.INI")), 0);
    EXPECT_FALSE(setup.enabled);
    EXPECT_EQ(setup.port, 8080);
    // The address a shop's server listens on by default, as a value only:
    // nothing here binds a socket.
    EXPECT_EQ(BindAddress(setup), "0.0.0.0");
    EXPECT_TRUE(setup.rooms.empty());
}

TEST(SongbookRoomsTest, RoomWithoutPortTakesTheCurrentPortAndRoomWithoutGoodTokenIsDropped)
{
    TempDir dir;
    TempDir::Write(dir.File("kavix.INI"),
        "[Songbook]\r\nRoomCount=3\r\n"
        "[Room1]\r\nId=1\r\nName=A\r\nMaker=3\r\nToken="
            + kToken1
            + "\r\n"
              "[Room2]\r\nId=2\r\nName=B\r\nMaker=3\r\nToken=guessable\r\n"
              "[Room3]\r\nId=3\r\nName=C\r\nMaker=3\r\nPort=1\r\nToken="
            + kToken2 + "\r\n");
    const SongbookSetup setup = LoadSongbookSetup(ProfileFile(dir.File("kavix.INI")), 2);
    ASSERT_EQ(setup.rooms.size(), 2u);
    EXPECT_EQ(setup.rooms[0].port, 2);
    EXPECT_EQ(setup.rooms[1].name, "C");
    EXPECT_EQ(setup.rooms[1].port, 1);
    EXPECT_EQ(setup.NextRoomId(), 4);
}

TEST(SongbookRoomsTest, FewerRoomsRemoveTheSectionsOfTheOthers)
{
    TempDir dir;
    ProfileFile settings(dir.File("kavix.INI"));
    SongbookSetup setup;
    setup.rooms = { { 1, "A", 3, 0, kToken1 }, { 2, "B", 3, 0, kToken2 } };
    WriteSongbookSetup(settings, setup);
    settings.Flush();
    setup.rooms.pop_back();
    WriteSongbookSetup(settings, setup);
    settings.Flush();
    EXPECT_FALSE(ProfileFile(dir.File("kavix.INI")).HasKey("Room2", "Token"));
}

// The rooms' requests outlive them in the file: the room with the largest
// id removed, the next room added takes a new id, also after a restart.
TEST(SongbookRoomsTest, IdOfARemovedRoomIsNeverGivenAgain)
{
    TempDir dir;
    SongbookSetup setup;
    setup.rooms.push_back({ setup.TakeRoomId(), "A", 3, 0, kToken1 });
    setup.rooms.push_back({ setup.TakeRoomId(), "B", 6, 1, kToken2 });
    EXPECT_EQ(setup.rooms[1].id, 2);
    setup.rooms.pop_back();
    {
        ProfileFile settings(dir.File("kavix.INI"));
        WriteSongbookSetup(settings, setup);
        ASSERT_TRUE(settings.Flush());
    }

    SongbookSetup read = LoadSongbookSetup(ProfileFile(dir.File("kavix.INI")), 0);
    EXPECT_EQ(read.TakeRoomId(), 3);
    EXPECT_EQ(read.TakeRoomId(), 4);
}

struct CounterCase {
    const char* name;
    const char* songbook; // lines of section Songbook after RoomCount
    std::vector<int> ids; // of the rooms in the file, in order
    int next; // the id the next room takes
};

void PrintTo(const CounterCase& row, std::ostream* out)
{
    *out << row.name;
}

class SongbookRoomCounter : public testing::TestWithParam<CounterCase> { };

// Files written before the counter was kept stay readable, and a counter
// behind its rooms (a file edited by hand) never gives one of their ids.
TEST_P(SongbookRoomCounter, NextRoomIdIsAboveEveryIdInTheFile)
{
    const CounterCase& row = GetParam();
    std::string text
        = "[Songbook]\r\nRoomCount=" + std::to_string(row.ids.size()) + "\r\n" + row.songbook;
    for (std::size_t n = 0; n < row.ids.size(); ++n) {
        // The room with id 7 has a token nobody can use, and is dropped.
        const std::string token = row.ids[n] == 7 ? "guessable" : kToken1;
        text += "[Room" + std::to_string(n + 1) + "]\r\nId=" + std::to_string(row.ids[n])
            + "\r\nName=R\r\nMaker=3\r\nToken=" + token + "\r\n";
    }
    TempDir dir;
    TempDir::Write(dir.File("kavix.INI"), text);
    SongbookSetup setup = LoadSongbookSetup(ProfileFile(dir.File("kavix.INI")), 0);
    EXPECT_EQ(setup.NextRoomId(), row.next);
    EXPECT_EQ(setup.TakeRoomId(), row.next);
    EXPECT_EQ(setup.NextRoomId(), row.next + 1);
}

INSTANTIATE_TEST_SUITE_P(Files, SongbookRoomCounter,
    testing::Values(CounterCase { "NoRoomsNoCounter", "", {}, 1 },
        CounterCase { "NoCounterStartsAboveTheLargestId", "", { 4, 2 }, 5 },
        CounterCase { "CounterAheadOfTheRooms", "NextRoomId=9\r\n", { 1, 2 }, 9 },
        CounterCase { "CounterBehindTheRooms", "NextRoomId=2\r\n", { 1, 5 }, 6 },
        CounterCase { "CounterNotANumber", "NextRoomId=x\r\n", { 3 }, 4 },
        CounterCase { "DroppedRoomStillCounts", "", { 1, 7 }, 8 }),
    [](const testing::TestParamInfo<CounterCase>& row) { return row.param.name; });

TEST(RoomTokenTest, TokensAre128RandomBitsInHex)
{
    std::set<std::string> tokens;
    for (int i = 0; i < 100; ++i) {
        const auto token = RoomToken::Make();
        ASSERT_TRUE(token);
        EXPECT_TRUE(RoomToken::IsWellFormed(*token)) << *token;
        tokens.insert(*token);
    }
    EXPECT_EQ(tokens.size(), 100u);
}

TEST(RoomTokenTest, EqualComparesWholeTexts)
{
    EXPECT_TRUE(RoomToken::Equal(kToken1, kToken1));
    EXPECT_FALSE(RoomToken::Equal(kToken1, kToken2));
    EXPECT_FALSE(RoomToken::Equal(kToken1, kToken1.substr(0, 31)));
    EXPECT_FALSE(RoomToken::Equal(kToken1 + "0", kToken1));
    EXPECT_FALSE(RoomToken::Equal("", kToken1));
    EXPECT_TRUE(RoomToken::Equal("", ""));
    EXPECT_FALSE(RoomToken::IsWellFormed("0123456789ABCDEF0123456789ABCDEF"));
}

} // namespace
