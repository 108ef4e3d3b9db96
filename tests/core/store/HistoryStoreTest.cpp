// The send history's file: what goes in comes out, in order, within the
// limits kept, and every way the file can fail costs a note, never a send.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FullDiskVfs.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "store/HistoryStore.h"

namespace {

using Problem = HistoryStore::Problem;

// Each test gets a fresh TempDir. The history's path lies two directories deep, and those
// directories do not exist until a store or the test creates them.
class Store : public testing::Test {
protected:
    std::string Path() const { return m_dir.File("data/kavix/kavix.sqlite"); }

    // The files beside the history's file whose name says they were set aside.
    std::vector<std::string> AsideFiles() const
    {
        std::vector<std::string> names;
        std::error_code error;
        // The error_code overload makes a missing directory yield an empty list instead of
        // throwing.
        for (const auto& file :
            std::filesystem::directory_iterator(m_dir.File("data/kavix"), error)) {
            const std::string name = file.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos)
                names.push_back(name);
        }
        return names;
    }

    TempDir m_dir;
};

TEST_F(Store, RecordedEntryReadsBackByteForByte)
{
    HistoryStore store(Path());
    ASSERT_TRUE(store.IsOpen());
    HistoryEntry failed = SampleEntry(1);
    failed.sent = false;
    // The message carries non-ASCII text, a newline and a tab, so the round trip covers more than
    // plain ASCII.
    failed.message = "COM2 を使用できません。\n/dev/ttyUSB0\tbusy";
    failed.origin = SendOrigin::GuestRequest;
    store.Record(failed);

    // Record writes the assigned id back into the entry passed in.
    ASSERT_GT(failed.id, 0);
    EXPECT_EQ(store.Read(failed.id), failed);
    EXPECT_EQ(AllEntries(store), std::vector<HistoryEntry>({ failed }));
}

TEST_F(Store, ReadsNewestFirstBackwardsAndOldestFirstSinceATime)
{
    HistoryStore store(Path());
    std::vector<HistoryEntry> recorded;
    for (int n = 0; n < 5; ++n) {
        recorded.push_back(SampleEntry(n));
        store.Record(recorded.back());
    }
    std::vector<std::int64_t> seen;
    const auto collect = [&seen](HistoryEntry&& entry) {
        seen.push_back(entry.id);
        return true;
    };

    // Given a fresh file, ids run 1 to 5. An after-id of 0 starts at the newest and yields 5, 4,
    // 3. end is false because older entries remain, and lastId 3 is where to resume.
    const HistoryStore::Scan first = store.VisitOlder(0, 3, collect);
    EXPECT_EQ(seen, std::vector<std::int64_t>({ 5, 4, 3 }));
    EXPECT_FALSE(first.end);
    seen.clear();
    // Resuming after id 3 yields 2 and 1. Fewer than the 3 asked for remain, so end is true.
    const HistoryStore::Scan rest = store.VisitOlder(first.lastId, 3, collect);
    EXPECT_EQ(seen, std::vector<std::int64_t>({ 2, 1 }));
    EXPECT_TRUE(rest.end);

    seen.clear();
    // recorded[2] is id 3, and it is included: the entry at exactly the given time belongs to the
    // result.
    store.VisitSince(recorded[2].timeMs, std::nullopt, collect);
    EXPECT_EQ(seen, std::vector<std::int64_t>({ 3, 4, 5 }));
    seen.clear();
    // From id 2 onward, four entries qualify. The limit of 2 keeps the newest two, 4 and 5, still
    // delivered oldest first.
    store.VisitSince(recorded[1].timeMs, 2, collect);
    EXPECT_EQ(seen, std::vector<std::int64_t>({ 4, 5 }));
    seen.clear();
    // A limit larger than what qualifies returns just what there is: 4 and 5.
    store.VisitSince(recorded[3].timeMs, 10, collect);
    EXPECT_EQ(seen, std::vector<std::int64_t>({ 4, 5 }));
    EXPECT_EQ(store.NewestId(), 5);
}

struct PruneCase {
    const char* name;
    HistoryStore::Limits limits;
    std::vector<int> minutes; // of each entry recorded, after a start
    std::optional<int> tidyAt; // minutes after the start
    std::vector<std::int64_t> kept;
};

void PrintTo(const PruneCase& row, std::ostream* out)
{
    *out << row.name;
}

class StorePruning : public Store, public testing::WithParamInterface<PruneCase> { };

TEST_P(StorePruning, KeepsTheNewestWithinTheLimits)
{
    const PruneCase& row = GetParam();
    // Every entry is stamped kStart plus its minute times 60,000 ms. tidyAt is converted the same
    // way.
    constexpr std::int64_t kStart = 1'780'000'000'000;
    {
        HistoryStore store(Path(), row.limits);
        for (const int minute : row.minutes) {
            HistoryEntry entry = SampleEntry(0);
            entry.timeMs = kStart + std::int64_t { minute } * 60'000;
            store.Record(entry);
        }
        if (row.tidyAt)
            store.Tidy(kStart + std::int64_t { *row.tidyAt } * 60'000);
    }
    HistoryStore reopened(Path());
    EXPECT_EQ(Ids(AllEntries(reopened)), row.kept);
}

// With age 10 minutes and Tidy at minute 21, minutes 0 and 5 (ids 1 and 2) are older than the
// cutoff at minute 11 and go, while 12 and 20 stay. In BothLimits the count of 1 leaves only the
// newest, id 3.
INSTANTIATE_TEST_SUITE_P(Limits, StorePruning,
    testing::Values(PruneCase { "CountDropsTheOldestAsEntriesArrive", { .maxEntries = 3 },
                        { 0, 1, 2, 3, 4 }, std::nullopt, { 3, 4, 5 } },
        PruneCase { "AgeDropsEntriesOlderThanItAtTidy", { .maxAgeMs = 10 * 60'000 },
            { 0, 5, 12, 20 }, 21, { 3, 4 } },
        PruneCase { "AgeWaitsForTidy", { .maxAgeMs = 10 * 60'000 }, { 0, 5, 12, 20 }, std::nullopt,
            { 1, 2, 3, 4 } },
        PruneCase {
            "BothLimits", { .maxAgeMs = 10 * 60'000, .maxEntries = 1 }, { 0, 12, 20 }, 21, { 3 } }),
    [](const testing::TestParamInfo<PruneCase>& row) { return row.param.name; });

TEST_F(Store, NewFileCarriesTheSchemaVersionAndTheTimeIndex)
{
    {
        HistoryStore store(Path());
        ASSERT_TRUE(store.IsOpen());
    }
    EXPECT_EQ(QueryText(Path(), "PRAGMA user_version"), "1");
    EXPECT_EQ(QueryText(Path(), "SELECT sql FROM sqlite_master WHERE name = 'sends_time'"),
        "CREATE INDEX sends_time ON sends(time_ms)");
    EXPECT_EQ(QueryText(Path(), "PRAGMA journal_mode"), "wal");
}

TEST_F(Store, FileOfANewerSchemaIsLeftAsItIs)
{
    std::filesystem::create_directories(m_dir.File("data/kavix"));
    sqlite3* db = nullptr;
    // Builds a file that carries user_version 2 and a different table, which a schema-1 store must
    // not touch.
    ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
    sqlite3_exec(
        db, "CREATE TABLE sends2 (x); PRAGMA user_version = 2;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Raw bytes before and after, so any write the store made, even one without effect, would
    // show.
    const std::string before = TempDir::Read(Path());

    {
        HistoryStore store(Path());
        EXPECT_FALSE(store.IsOpen());
        HistoryEntry entry = SampleEntry(1);
        store.Record(entry);
        // An id of 0 means nothing was written.
        EXPECT_EQ(entry.id, 0);
        EXPECT_EQ(store.TakeProblem(), Problem::NewerSchema);
    }
    EXPECT_EQ(TempDir::Read(Path()), before);
    EXPECT_TRUE(AsideFiles().empty());
}

struct CorruptCase {
    const char* name;
    // Leaves a damaged history's file at path.
    void (*damage)(const std::string& path);
};

void PrintTo(const CorruptCase& row, std::ostream* out)
{
    *out << row.name;
}

class StoreCorruption : public Store, public testing::WithParamInterface<CorruptCase> { };

// After damage, the store renames the bad file to a ".corrupt-" name and starts a fresh file. The
// new entry is therefore id 1 and the only entry.
TEST_P(StoreCorruption, FileIsSetAsideAndAFreshOneStarted)
{
    std::filesystem::create_directories(m_dir.File("data/kavix"));
    GetParam().damage(Path());
    const std::string damaged = TempDir::Read(Path());

    HistoryStore store(Path());
    HistoryEntry entry = SampleEntry(7);
    store.Record(entry);

    EXPECT_EQ(entry.id, 1);
    EXPECT_EQ(AllEntries(store), std::vector<HistoryEntry>({ entry }));
    // The problem is reported once: the second TakeProblem finds it cleared.
    EXPECT_EQ(store.TakeProblem(), Problem::Corrupt);
    EXPECT_EQ(store.TakeProblem(), Problem::None);
    const std::vector<std::string> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // The set-aside file holds the damaged bytes unchanged.
    EXPECT_EQ(TempDir::Read(m_dir.File("data/kavix/" + aside[0])), damaged);
}

INSTANTIATE_TEST_SUITE_P(Damage, StoreCorruption,
    testing::Values(CorruptCase { "NotADatabase",
                        [](const std::string& path) {
                            // A file that does not begin with SQLite's header.
                            TempDir::Write(path, std::string(8192, 'x') + "not a history");
                        } },
        // A history cut short: its header is sound, the pages of its
        // entries are gone, as SQLite finds when the next entry goes in.
        CorruptCase { "CutShort",
            [](const std::string& path) {
                {
                    HistoryStore store(path);
                    // Enough entries to spread the file well past 4096 bytes, so cutting it to
                    // that size drops the pages holding them.
                    for (int n = 0; n < 300; ++n) {
                        HistoryEntry entry = SampleEntry(n);
                        store.Record(entry);
                    }
                }
                std::filesystem::resize_file(path, 4096);
            } }),
    [](const testing::TestParamInfo<CorruptCase>& row) { return row.param.name; });

struct ReadOnlyCase {
    const char* name;
    bool fileExists;
};

void PrintTo(const ReadOnlyCase& row, std::ostream* out)
{
    *out << row.name;
}

class StoreReadOnlyDirectory : public Store, public testing::WithParamInterface<ReadOnlyCase> { };

TEST_P(StoreReadOnlyDirectory, CostsANoteAndRecordingReturns)
{
    const std::string directory = m_dir.File("data/kavix");
    if (GetParam().fileExists) {
        HistoryStore store(Path());
        HistoryEntry entry = SampleEntry(1);
        store.Record(entry);
    } else {
        std::filesystem::create_directories(directory);
    }
    // Mode 0555 takes away write permission on the directory, so no new file (the history or its
    // journal) can be made there, whether or not the history file already exists.
    ASSERT_EQ(chmod(directory.c_str(), 0555), 0);

    // Permissions do not bind root: the check runs as nobody then.
    const int status = InChild([&] {
        // Each non-zero return identifies the check that failed. 0 means all passed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 10;
        HistoryStore store(Path());
        if (store.IsOpen())
            return 11;
        HistoryEntry entry = SampleEntry(2);
        store.Record(entry);
        // A second Record must also leave nothing waiting and raise no second problem.
        store.Record(entry);
        if (entry.id != 0 || store.WaitingCount() != 0)
            return 12;
        if (store.TakeProblem() != Problem::CannotOpen || store.TakeProblem() != Problem::None)
            return 13;
        return 0;
    });
    // Write permission is restored before the expectation, so the directory can be removed even
    // when the check fails.
    chmod(directory.c_str(), 0755);
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, StoreReadOnlyDirectory,
    testing::Values(ReadOnlyCase { "NoFileYet", false }, ReadOnlyCase { "FileThere", true }),
    [](const testing::TestParamInfo<ReadOnlyCase>& row) { return row.param.name; });

TEST_F(Store, TwoProgramsRecordingAtOnceLoseNoEntry)
{
    constexpr int kEach = 300;
    {
        HistoryStore store(Path()); // the file exists before both start
    }
    // Both children block in read on the pipe. Only when every write end is closed does read
    // return 0, and both start at once.
    int barrier[2];
    ASSERT_EQ(pipe(barrier), 0);
    const auto writer = [&](const char* tag) {
        return [&, tag] {
            // Each child must close its inherited write end too, or its own read would never see
            // end-of-file.
            close(barrier[1]);
            char go = 0;
            // Any return other than end-of-file means the barrier did not work as intended, and
            // the child fails with 20.
            if (read(barrier[0], &go, 1) != 0)
                return 20;
            HistoryStore store(Path());
            for (int n = 0; n < kEach; ++n) {
                HistoryEntry entry = SampleEntry(n);
                entry.text = tag + std::to_string(n);
                store.Record(entry);
            }
            return 0;
        };
    };
    // Both wait at the barrier until it is closed, then write as fast as
    // they can.
    std::fflush(nullptr);
    const pid_t a = fork();
    if (a == 0)
        std::_Exit(writer("A")());
    const pid_t b = fork();
    if (b == 0)
        std::_Exit(writer("B")());
    close(barrier[0]);
    close(barrier[1]);
    int statusA = 0;
    int statusB = 0;
    waitpid(a, &statusA, 0);
    waitpid(b, &statusB, 0);
    ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
    ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);

    HistoryStore store(Path());
    std::vector<std::string> fromA;
    std::vector<std::string> fromB;
    for (const HistoryEntry& entry : AllEntries(store))
        (entry.text[0] == 'A' ? fromA : fromB).push_back(entry.text);
    std::vector<std::string> expectedA;
    std::vector<std::string> expectedB;
    for (int n = 0; n < kEach; ++n) {
        expectedA.push_back("A" + std::to_string(n));
        expectedB.push_back("B" + std::to_string(n));
    }
    EXPECT_EQ(fromA, expectedA);
    EXPECT_EQ(fromB, expectedB);
}

TEST_F(Store, LockedFileKeepsTheEntryUntilTheNextOne)
{
    HistoryStore store(Path());
    std::vector<std::int64_t> announced;
    store.SetOnRecorded([&](const HistoryEntry& entry) { announced.push_back(entry.id); });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock on the other connection, so the store's write fails as
    // locked.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    HistoryEntry first = SampleEntry(1);
    store.Record(first);
    // A locked file keeps the entry waiting in memory instead of dropping it, so it has no id yet.
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(store.WaitingCount(), 1);
    EXPECT_EQ(store.TakeProblem(), Problem::Locked);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    HistoryEntry second = SampleEntry(2);
    store.Record(second);
    // The next Record first writes the waiting entry as id 1, then the new one as id 2, announcing
    // both in that order.
    EXPECT_EQ(second.id, 2);
    EXPECT_EQ(store.WaitingCount(), 0);
    EXPECT_EQ(announced, std::vector<std::int64_t>({ 1, 2 }));
    // The caller's copy of first was never updated, so its id is set by hand for the comparison.
    first.id = 1;
    EXPECT_EQ(AllEntries(store), std::vector<HistoryEntry>({ first, second }));
}

TEST_F(Store, FullDiskDropsEntriesUntilThereIsRoomAgain)
{
    // Installed before the store opens, so its connection runs on the wrapper. Install holds for
    // the rest of the process; with the flag clear it only forwards.
    FullDiskVfs::Install();
    HistoryStore store(Path());
    HistoryEntry before = SampleEntry(1);
    store.Record(before);

    FullDiskVfs::SetFull(true);
    HistoryEntry lost = SampleEntry(2);
    store.Record(lost);
    store.Record(lost);
    FullDiskVfs::SetFull(false);
    EXPECT_EQ(lost.id, 0);
    // Unlike a lock, a full disk drops the entry: nothing waits to be retried.
    EXPECT_EQ(store.WaitingCount(), 0);

    HistoryEntry after = SampleEntry(3);
    store.Record(after);
    EXPECT_GT(after.id, 0);
    // Only one DiskFull is reported, though two records failed while full.
    EXPECT_EQ(store.TakeProblem(), Problem::DiskFull);
    EXPECT_EQ(store.TakeProblem(), Problem::None);
    std::vector<std::string> texts;
    for (const HistoryEntry& entry : AllEntries(store))
        texts.push_back(entry.text);
    EXPECT_EQ(texts, std::vector<std::string>({ before.text, after.text }));
}

// With no room to make the file, a send does not open it again and again:
// only the first send after a pause of the steady clock tries.
TEST_F(Store, FullDiskAtTheStartIsTriedAgainAfterAPauseOnly)
{
    constexpr std::int64_t kPause = HistoryStore::kFullRetryMs;
    FullDiskVfs::Install();
    FullDiskVfs::SetFull(true);
    std::int64_t now = 0;
    // The clock lambda lets the test set the steady time the store sees. The store's first open
    // fails because the disk is full.
    HistoryStore store(Path(), HistoryStore::Mode::Record, {}, [&now] { return now; });
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.TakeProblem(), Problem::DiskFull);

    struct Step {
        std::int64_t at;
        bool full;
        int opens; // of the file at this send
        bool kept;
    };
    // The first pause runs from time 0, so sends at 1 and kPause-1 do not open. At kPause, a send
    // opens, finds the disk still full, and starts a new pause that runs to 2*kPause. Once open at
    // 2*kPause, later sends need no further open.
    const Step steps[] = {
        { 1, true, 0, false },
        { kPause - 1, true, 0, false },
        { kPause, true, 1, false }, // tried and still full: the next pause starts
        { kPause + 1, false, 0, false }, // room again, but in the pause
        { 2 * kPause - 1, false, 0, false },
        { 2 * kPause, false, 1, true },
        { 2 * kPause + 1, false, 0, true },
    };
    std::vector<std::string> kept;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        now = step.at;
        FullDiskVfs::SetFull(step.full);
        const int before = FullDiskVfs::DatabaseOpens();
        HistoryEntry entry = SampleEntry(1);
        entry.text = std::to_string(step.at);
        store.Record(entry);
        // DatabaseOpens is cumulative, so the difference gives the opens caused by this single
        // send.
        EXPECT_EQ(FullDiskVfs::DatabaseOpens() - before, step.opens);
        EXPECT_EQ(entry.id > 0, step.kept);
        EXPECT_EQ(store.WaitingCount(), 0);
        if (step.kept)
            kept.push_back(entry.text);
    }
    FullDiskVfs::SetFull(false);
    std::vector<std::string> texts;
    for (const HistoryEntry& entry : AllEntries(store))
        texts.push_back(entry.text);
    EXPECT_EQ(texts, kept);
    EXPECT_EQ(store.TakeProblem(), Problem::None);
}

TEST_F(Store, ReadOnlyModeNeverMakesAFile)
{
    // ReadOnly mode neither creates directories nor a file. Record does nothing, and the failure
    // is reported as CannotOpen.
    HistoryStore store(Path(), HistoryStore::Mode::ReadOnly);
    HistoryEntry entry = SampleEntry(1);
    store.Record(entry);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("data")));
    EXPECT_EQ(store.TakeProblem(), Problem::CannotOpen);
}

} // namespace
