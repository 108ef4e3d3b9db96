// Rooms in the settings file, and their tokens.

#include <gtest/gtest.h>

#include <set>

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
