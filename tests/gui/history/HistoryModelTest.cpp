// The send history's model over its store: newest first, a page at a time,
// new entries on top at once, filtering in slices, failures marked, no more
// entries in memory than a few pages, and a fresh start when the store sets
// a damaged file aside.

#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "history/HistoryModel.h"

namespace {

class HistoryModelTest : public testing::Test, public HistoryFixture {
protected:
    static QString Cell(const HistoryModel& model, int row, int column)
    {
        return model.data(model.index(row, column)).toString();
    }

    // Damages the file under the open store, as a failing disk would:
    // another connection moves the journal into the file and empties it,
    // then all but the first page is cut off. The store finds it corrupt at
    // its next read or write, sets it aside and starts a fresh one.
    void CutTheFileShort() const
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(other);
        std::filesystem::resize_file(Path(), 4096);
    }
};

TEST_F(HistoryModelTest, ShowsTheNewestFirstAPageAtATime)
{
    RecordKeys(600);
    HistoryModel model(Store());

    EXPECT_EQ(model.rowCount(), HistoryModel::kPageRows);
    EXPECT_EQ(Cell(model, 0, HistoryModel::Text), "K599");
    EXPECT_EQ(Cell(model, 0, HistoryModel::Time), "2026-05-29 15:25:40");
    EXPECT_EQ(Cell(model, 0, HistoryModel::Origin), Screen("キー"));
    EXPECT_EQ(Cell(model, 0, HistoryModel::Result), Screen("送信済み"));
    ASSERT_TRUE(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 2 * HistoryModel::kPageRows);
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 600);
    EXPECT_EQ(Cell(model, 599, HistoryModel::Text), "K0");
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

TEST_F(HistoryModelTest, EntriesComeOnTopTheMomentTheyAreRecorded)
{
    RecordKeys(3);
    HistoryModel model(Store());
    // Another Kavix on the same file records one in between.
    {
        HistoryStore other(Path());
        HistoryEntry theirs = Key(3, "THEIRS");
        other.Record(theirs);
    }
    HistoryEntry ours = Song(4, "愛のかたち");
    Store().Record(ours);

    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(Cell(model, 0, HistoryModel::Title), Screen("愛のかたち"));
    EXPECT_EQ(Cell(model, 1, HistoryModel::Text), "THEIRS");
    EXPECT_EQ(Cell(model, 2, HistoryModel::Text), "K2");
}

struct FilterCase {
    const char* name;
    const char* typed; // UTF-8, as typed into the dock
    std::vector<QString> texts; // of the rows shown
};

void PrintTo(const FilterCase& row, std::ostream* out)
{
    *out << row.name;
}

class HistoryModelFilter : public HistoryModelTest,
                           public testing::WithParamInterface<FilterCase> { };

TEST_P(HistoryModelFilter, ShowsTheEntriesThatPass)
{
    HistoryEntry song = Song(0, "愛のかたち");
    HistoryEntry key = Key(1, "KU");
    HistoryEntry failed = Key(2, "ZZ");
    failed.sent = false;
    failed.message = Sjis("機能コードが不正です。");
    for (HistoryEntry* entry : { &song, &key, &failed })
        Store().Record(*entry);
    HistoryModel model(Store());

    model.SetFilter(QString::fromUtf8(GetParam().typed));

    std::vector<QString> shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.push_back(Cell(model, row, HistoryModel::Text));
    EXPECT_EQ(shown, GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(Typed, HistoryModelFilter,
    testing::Values(FilterCase { "NothingTyped", "", { "ZZ", "KU", "1000" } },
        FilterCase { "LetterCaseIgnored", "ku", { "KU" } },
        FilterCase { "PartOfATitle", "かた", { "1000" } },
        FilterCase { "MessageOfAFailure", "不正", { "ZZ" } }, FilterCase { "NoEntry", "DAM", {} },
        FilterCase { "NoShiftJisCharacter", "\xF0\x9F\x8E\xA4", {} }),
    [](const testing::TestParamInfo<FilterCase>& row) { return row.param.name; });

TEST_F(HistoryModelTest, FilterLooksThroughTheStoreInSlicesBetweenEvents)
{
    for (int n = 0; n < 2 * HistoryModel::kScanSlice + 10; ++n) {
        const std::string text
            = n % HistoryModel::kScanSlice == 5 ? "ST" + std::to_string(n) : "KD";
        HistoryEntry entry = Key(n, text.c_str());
        Store().Record(entry);
    }
    HistoryModel model(Store());

    model.SetFilter(QStringLiteral("st"));
    // The first slice has looked at the newest entries only.
    EXPECT_TRUE(model.IsScanning());
    EXPECT_LT(model.rowCount(), 3);
    ASSERT_TRUE(Wait([&] { return !model.IsScanning(); }));
    std::vector<QString> shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.push_back(Cell(model, row, HistoryModel::Text));
    const int slice = HistoryModel::kScanSlice;
    EXPECT_EQ(shown,
        std::vector<QString>({ QStringLiteral("ST%1").arg(2 * slice + 5),
            QStringLiteral("ST%1").arg(slice + 5), QStringLiteral("ST5") }));
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
}

TEST_F(HistoryModelTest, FailedSendIsMarkedInItsResultOnly)
{
    HistoryEntry sent = Key(0);
    HistoryEntry failed = Key(1);
    failed.sent = false;
    failed.message = Sjis("COM2 を使用できません。\n/dev/ttyUSB0");
    Store().Record(sent);
    Store().Record(failed);
    HistoryModel model(Store());

    const QModelIndex failedResult = model.index(0, HistoryModel::Result);
    EXPECT_EQ(model.data(failedResult).toString(), Screen("COM2 を使用できません。 /dev/ttyUSB0"));
    EXPECT_EQ(model.data(failedResult, Qt::ToolTipRole).toString(),
        Screen("COM2 を使用できません。\n/dev/ttyUSB0"));
    EXPECT_TRUE(model.data(failedResult, Qt::ForegroundRole).canConvert<QColor>());
    EXPECT_FALSE(model.data(failedResult, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model.data(model.index(0, HistoryModel::Text), Qt::ForegroundRole).isValid());
    const QModelIndex sentResult = model.index(1, HistoryModel::Result);
    EXPECT_FALSE(model.data(sentResult, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model.data(sentResult, Qt::DecorationRole).isValid());
}

// The rows' ids name entries of the file set aside: once the store has
// started a fresh file the rows start over from it, whether a send finds
// the damage or the dock does, reading a page again.
TEST_F(HistoryModelTest, RowsStartOverWhenANewEntryFindsTheFileSetAside)
{
    RecordKeys(3);
    HistoryModel model(Store());
    ASSERT_EQ(model.rowCount(), 3);

    CutTheFileShort();
    HistoryEntry entry = Key(3, "NEW");
    Store().Record(entry);

    ASSERT_EQ(Store().Generation(), 1u);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(Cell(model, 0, HistoryModel::Text), "NEW");
}

TEST_F(HistoryModelTest, RowsStartOverWhenAPageReadAgainFindsTheFileSetAside)
{
    constexpr int kEntries
        = static_cast<int>(HistoryModel::kMaxCached) + 2 * HistoryModel::kPageRows;
    RecordKeys(kEntries);
    HistoryModel model(Store());
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    ASSERT_EQ(model.rowCount(), kEntries);
    // The newest pages have been dropped from memory to make room.
    ASSERT_LT(model.CachedEntryCount(), static_cast<std::size_t>(kEntries / 2));

    CutTheFileShort();
    model.data(model.index(0, HistoryModel::Text));
    ASSERT_EQ(Store().Generation(), 1u);
    EXPECT_TRUE(Wait([&] { return model.rowCount() == 0; })) << model.rowCount();

    HistoryEntry entry = Key(kEntries, "NEW");
    Store().Record(entry);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(Cell(model, 0, HistoryModel::Text), "NEW");
}

TEST_F(HistoryModelTest, HoldsAFewPagesAndReadsTheOthersAgain)
{
    constexpr int kEntries = 3 * static_cast<int>(HistoryModel::kMaxCached);
    RecordKeys(kEntries);
    HistoryModel model(Store());
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    ASSERT_EQ(model.rowCount(), kEntries);

    for (const int row : { 0, kEntries / 2, kEntries - 1, 1, kEntries - 2 }) {
        EXPECT_EQ(
            Cell(model, row, HistoryModel::Text), QStringLiteral("K%1").arg(kEntries - 1 - row));
        EXPECT_LE(model.CachedEntryCount(), HistoryModel::kMaxCached);
    }
}

} // namespace
