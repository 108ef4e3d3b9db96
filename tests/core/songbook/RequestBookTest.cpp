// The guests' requests: ids in arrival order, the states, the per-room
// limit, and waiting requests that survive a restart in the SQLite file.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "SongbookFixture.h"
#include "songbook/RequestBook.h"
#include "songbook/SqliteRequestStore.h"

namespace {

// Texts go through Sjis so that they equal the stored Shift-JIS bytes exactly; device defaults to
// "d1" for tests that do not care which phone sent the request.
SongRequest Request(int room, const std::string& title, const std::string& device = "d1")
{
    SongRequest request;
    request.roomId = room;
    request.roomName = Sjis("桜の間");
    request.catalogueIndex = 7;
    request.work = Sjis("作品");
    request.title = Sjis(title);
    request.number = "1234-56";
    request.guestName = Sjis("ゆうこ");
    request.device = device;
    return request;
}

class RequestBookTest : public ::testing::Test {
protected:
    // Every call opens the same SQLite path. A book opened after an earlier one was destroyed
    // reads what that one wrote, which acts as a restart. The clock lambda captures this, so
    // changing now moves both createdAt and expiry.
    std::unique_ptr<RequestBook> OpenBook()
    {
        auto store = SqliteRequestStore::Open(dir.File("data/kavix/kavix.sqlite"));
        EXPECT_NE(store, nullptr);
        return std::make_unique<RequestBook>(std::move(store), [this] { return now; });
    }

    TempDir dir;
    std::int64_t now = 1700000000;
};

TEST_F(RequestBookTest, WaitingRequestsSurviveARestartWithTheirTextsAndOrder)
{
    // The inner block destroys the first book and its store before the file is opened again.
    std::int64_t sentId = 0;
    {
        auto book = OpenBook();
        ASSERT_EQ(book->Add(Request(1, "一曲目")), RequestBook::AddResult::Added);
        SongRequest sent;
        ASSERT_EQ(book->Add(Request(2, "二曲目"), &sent), RequestBook::AddResult::Added);
        sentId = sent.id;
        ASSERT_EQ(book->Add(Request(1, "三曲目")), RequestBook::AddResult::Added);
        ASSERT_TRUE(book->Finish(sentId, RequestState::Sent));
    }
    auto book = OpenBook();
    const auto waiting = book->Waiting();
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].title, Sjis("一曲目"));
    EXPECT_EQ(waiting[1].title, Sjis("三曲目"));
    EXPECT_LT(waiting[0].id, waiting[1].id);
    // Comparing whole requests checks that every text round-trips through the file and that
    // createdAt came from the clock.
    SongRequest expected = Request(1, "一曲目");
    expected.id = waiting[0].id;
    expected.createdAt = now;
    EXPECT_EQ(waiting[0], expected);
    EXPECT_EQ(book->Get(sentId)->state, RequestState::Sent);

    // New ids go on above the ones kept.
    SongRequest added;
    // The id must exceed both kept ids, including the one restored from the file.
    ASSERT_EQ(book->Add(Request(3, "四曲目"), &added), RequestBook::AddResult::Added);
    EXPECT_GT(added.id, waiting[1].id);
}

TEST_F(RequestBookTest, EndedRequestsAreForgottenAfterADayButWaitingOnesStay)
{
    {
        auto book = OpenBook();
        SongRequest declined;
        book->Add(Request(1, "見送り"), &declined);
        book->Add(Request(1, "待ち"));
        book->Finish(declined.id, RequestState::Declined);
    }
    // One second past kRecentSeconds makes the declined request too old to reload, while the
    // waiting one is still kept.
    now += RequestBook::kRecentSeconds + 1;
    auto book = OpenBook();
    // Of d1's two requests in room 1, only the waiting one remains.
    EXPECT_TRUE(book->ForDevice(1, "d1", 10).size() == 1);
    EXPECT_EQ(book->Waiting().size(), 1u);
}

TEST_F(RequestBookTest, OnlyAWaitingRequestCanBeSentOrDeclinedAndOnlyOnce)
{
    auto book = OpenBook();
    SongRequest added;
    book->Add(Request(1, "一曲目"), &added);
    // Finish refuses Waiting as a target. After Declined, a second Finish fails, and so does an
    // unknown id; the state stays Declined.
    EXPECT_FALSE(book->Finish(added.id, RequestState::Waiting));
    EXPECT_TRUE(book->Finish(added.id, RequestState::Declined));
    EXPECT_FALSE(book->Finish(added.id, RequestState::Sent));
    EXPECT_FALSE(book->Finish(added.id + 100, RequestState::Sent));
    EXPECT_EQ(book->Get(added.id)->state, RequestState::Declined);
}

TEST_F(RequestBookTest, APhoneSeesItsOwnRequestsInTheRoomMostRecentFirst)
{
    auto book = OpenBook();
    book->Add(Request(1, "一曲目", "mine"));
    book->Add(Request(1, "他人の曲", "other"));
    book->Add(Request(2, "別室の曲", "mine"));
    book->Add(Request(1, "二曲目", "mine"));
    // The third argument caps the count: 10 returns both of this phone's room-1 requests, newest
    // first, while 1 keeps only the newest.
    const auto mine = book->ForDevice(1, "mine", 10);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].title, Sjis("二曲目"));
    EXPECT_EQ(mine[1].title, Sjis("一曲目"));
    EXPECT_EQ(book->ForDevice(1, "mine", 1).size(), 1u);
}

TEST_F(RequestBookTest, ARoomFullOfWaitingRequestsTakesNoMore)
{
    // With a null store the book keeps requests in memory only, which is enough for the limit
    // checks.
    RequestBook book(nullptr, [this] { return now; });
    for (std::size_t i = 0; i < RequestBook::kMaxWaitingPerRoom; ++i)
        ASSERT_EQ(book.Add(Request(1, "曲")), RequestBook::AddResult::Added);
    EXPECT_EQ(book.Add(Request(1, "曲")), RequestBook::AddResult::RoomFull);
    // The limit is counted per room, so room 2 still takes a request.
    EXPECT_EQ(book.Add(Request(2, "曲")), RequestBook::AddResult::Added);
}

TEST_F(RequestBookTest, TheListenerHearsOfEachRequestAdded)
{
    RequestBook book(nullptr, [this] { return now; });
    std::vector<std::int64_t> heard;
    book.SetListener([&heard](std::int64_t id) { heard.push_back(id); });
    SongRequest first;
    SongRequest second;
    book.Add(Request(1, "一曲目"), &first);
    book.Add(Request(1, "二曲目"), &second);
    EXPECT_EQ(heard, std::vector<std::int64_t>({ first.id, second.id }));
}

TEST_F(RequestBookTest, TheFileUsesTheWriteAheadJournalAndATableOfItsOwn)
{
    // The temporary book is destroyed at the end of this statement, closing its connection before
    // the raw sqlite3 handle opens the file.
    OpenBook()->Add(Request(1, "一曲目"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File("data/kavix/kavix.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM songbook_requests", -1, &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(RequestBookTest, AFileThatCannotBeOpenedGivesNoStore)
{
    // "plain" is a regular file, so "plain/kavix.sqlite" cannot be created, and Open reports this
    // as null.
    TempDir::Write(dir.File("plain"), "x");
    EXPECT_EQ(SqliteRequestStore::Open(dir.File("plain/kavix.sqlite")), nullptr);
}

} // namespace
