// The filter field over the song list: which rows it keeps, where the focus
// and the selection go, the song-number column, sending from what is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "RecordingFeedback.h"
#include "VirtualClock.h"
#include "document/CommandIds.h"
#include "document/KavixDoc.h"
#include "settings/ProfileFile.h"
#include "songlist/FilterBar.h"
#include "songlist/KavixView.h"
#include "songlist/SongFilter.h"
#include "text/StringTable.h"
#include "transmission/Clock.h"

namespace {

// Records the songs it was asked to confirm, with their numbers, and
// answers Cancel.
class RecordingWindows final : public DocumentWindows {
public:
    // Each entry joins the title and number with a space, so a test sees which number would have
    // been sent.
    bool RunSendDialog(SendDialogData& data) override
    {
        sent.push_back(data.m_strTitle + " " + data.m_strNumber);
        return false;
    }
    bool RunMltsysDialog(int, CMltsysInfo&) override { return false; }
    std::optional<std::string> ChooseFile(std::string_view) override { return std::nullopt; }
    WindowRect MainWindowRect() const override { return {}; }
    std::vector<std::string> sent;
};

// X2000 offers four songs, DAM three; the fourth is in half-width katakana.
// Integrated system 1 holds DAM in its first slot and X2000 in its second.
const std::map<std::string, std::string> kFiles {
    { "xatl1.dat",
        Sjis("アオゾラ\t青空\tOP\tまっすぐDays\t晴海ゆかり\t1001\r\n"
             "ウミネコ\tうみねこ\tOP\t号外\t小野寺\t1002\r\n"
             "カゼ\t風\tED\t風読みの歌\t北條\t1003\r\n"
             "ｿｰﾀﾞ\tｿｰﾀﾞ\tOP\tｿｰﾀﾞﾌﾛｰﾄ\tﾊﾟﾗｿﾙ\t1004\r\n") },
    { "datl1.dat",
        Sjis("アオゾラ\t青空\tOP\tまっすぐDays\t晴海ゆかり\t3381-53\r\n"
             "カゼ\t風\tED\t風読みの歌\t北條\t4455-66\r\n"
             "タイム\t時\tIS\t時計塔の鐘\t時任\t7777-01\r\n") },
    { "uatl1.dat", "" },
    { "gatl1.dat", "" },
    { "jatl1.dat", "" },
    { "btatl1.dat", "" },
    { "patl1.dat", "" },
};

// Titles in the byte form Sjis returns, the form CellText is compared against.
const std::string kDays = Sjis("まっすぐDays");
const std::string kGougai = Sjis("号外");
const std::string kKaze = Sjis("風読みの歌");
const std::string kSoda = Sjis("ｿｰﾀﾞﾌﾛｰﾄ");
const std::string kTokei = Sjis("時計塔の鐘");

// The upper bound for each wait on the asynchronous index and filter.
constexpr int kWaitMs = 5000;

class SongFilterTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const auto& [name, text] : kFiles)
            std::ofstream(Path(name), std::ios::binary) << text;
    }

    std::string Path(const std::string& name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // The view over the catalogue, filled and with its index made.
    void Make(const std::string& global = "Maker=0\n")
    {
        // Writes the given [Global] keys, then a system section whose two slots name makers 6 and
        // 0.
        std::ofstream(Path("kavix.INI"), std::ios::binary)
            << "[Global]\n" + global + "[Mltsys1]\nMaker1=6\nMaker2=0\n";
        settings = std::make_unique<ProfileFile>(Path("kavix.INI"));
        doc = std::make_unique<CKavixDoc>(*settings, Path("kavix"), feedback, ports, clock);
        doc->m_strDataDir = dir.path().toStdString();
        doc->SetWindows(&windows);
        view = std::make_unique<CKavixView>(*doc);
        view->resize(700, view->Header()->sizeHint().height() + 3 * view->RowHeight() + 4);
        view->show();
        QApplication::setActiveWindow(view.get());
        view->FillList();
        // Right after FillList the field is disabled; it is enabled once the index is built, which
        // the ASSERT waits for.
        EXPECT_FALSE(view->FilterField()->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->FilterField()->isEnabled(); }, kWaitMs));
        view->setFocus();
    }

    // Types text into the field and waits for the rows it keeps.
    void Filter(const char* utf8, const std::vector<std::string>& expected)
    {
        // Setting the text starts a filter whose result arrives later, hence the wait.
        view->FilterField()->setText(QString::fromUtf8(utf8));
        // A wait that runs out shows in the caller's comparison of titles.
        (void)QTest::qWaitFor([&] { return Titles() == expected; }, kWaitMs);
    }

    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (int row = 0; row < view->RowCount(); ++row)
            titles.emplace_back(view->CellText(row, 2));
        return titles;
    }

    // Column 4 is the song-number column.
    std::vector<std::string> Numbers() const
    {
        std::vector<std::string> numbers;
        for (int row = 0; row < view->RowCount(); ++row)
            numbers.emplace_back(view->CellText(row, 4));
        return numbers;
    }

    std::string Focused() const
    {
        const int row = view->FocusedRow();
        return row < 0 ? std::string() : std::string(view->CellText(row, 2));
    }

    std::vector<std::string> Selected() const
    {
        std::vector<std::string> titles;
        for (const int row : view->SelectedRows())
            titles.emplace_back(view->CellText(row, 2));
        return titles;
    }

    // Clears the selection, then selects and focuses each row with the title; if no row matches,
    // nothing is selected.
    void FocusTitle(const std::string& title)
    {
        view->clearSelection();
        for (int row = 0; row < view->RowCount(); ++row) {
            if (view->CellText(row, 2) == title) {
                view->SetRowSelected(row, true);
                view->SetFocusedRow(row);
            }
        }
    }

    QTemporaryDir dir;
    RecordingFeedback feedback;
    NullPorts ports;
    VirtualClock clock;
    RecordingWindows windows;
    std::unique_ptr<ProfileFile> settings;
    std::unique_ptr<CKavixDoc> doc;
    std::unique_ptr<CKavixView> view;
};

struct KeepCase {
    const char* name;
    const char* typed; // UTF-8
    std::vector<std::string> titles;
};

void PrintTo(const KeepCase& row, std::ostream* out)
{
    *out << row.name;
}

class SongFilterKeeps : public SongFilterTest, public testing::WithParamInterface<KeepCase> { };

TEST_P(SongFilterKeeps, TheseRowsOfTheMachine)
{
    // Runs under maker 0, the default argument to Make.
    Make();
    Filter(GetParam().typed, GetParam().titles);
    EXPECT_EQ(Titles(), GetParam().titles);
}

// Words are ANDed, whether split by a full-width or a half-width blank, so a row must match every
// word. The reading and the singer of one row keep that row, while two words from different rows
// keep nothing. A number matches only the machine's own numbers, so 4455, found only in maker 6's
// file, keeps nothing here. Blanks alone keep all four rows.
INSTANTIATE_TEST_SUITE_P(Filter, SongFilterKeeps,
    testing::Values(KeepCase { "ReadingInHiragana", "あおぞら", { kDays } },
        KeepCase { "TitleInFullWidthLetters", "ｄａｙｓ", { kDays } },
        KeepCase { "HalfWidthRowByHiragana", "そーだ", { kSoda } },
        KeepCase { "WordsAnded", "そーだ　ぱらそる", { kSoda } },
        KeepCase { "WordsAndedNothingBoth", "そーだ 北條", {} },
        KeepCase { "NumberOfTheMachine", "1003", { kKaze } },
        KeepCase { "NumberOfAnotherMachineNot", "4455", {} },
        KeepCase { "BlanksShowAll", "  ", { kDays, kGougai, kKaze, kSoda } }),
    [](const testing::TestParamInfo<KeepCase>& row) { return std::string(row.param.name); });

TEST_F(SongFilterTest, FocusedSongStaysFocusedThroughFilterAndClear)
{
    Make();
    FocusTitle(kKaze);
    // Only kKaze contains の, so the focused row survives the filter.
    Filter("の", { kKaze });
    EXPECT_EQ(Focused(), kKaze);
    EXPECT_EQ(Selected(), std::vector<std::string> { kKaze });

    // Clearing the field shows all rows at once with no wait, keeps the focused song, and scrolls
    // it into view.
    view->FilterField()->clear();
    EXPECT_EQ(Titles(), (std::vector<std::string> { kDays, kGougai, kKaze, kSoda }));
    EXPECT_EQ(Focused(), kKaze);
    EXPECT_EQ(Selected(), std::vector<std::string> { kKaze });
    EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
}

TEST_F(SongFilterTest, FocusMovesToTheFirstRowWhenTheSongIsNotShown)
{
    Make();
    FocusTitle(kDays);
    // Only kGougai matches; the focused song is gone, so the focus and selection move to the first
    // row.
    Filter("うみ", { kGougai });
    EXPECT_EQ(Focused(), kGougai);
    EXPECT_EQ(Selected(), std::vector<std::string> { kGougai });
}

TEST_F(SongFilterTest, ChangeOfMachineFiltersTheNewMachinesRows)
{
    Make();
    // Nothing under maker 0 has 4455; the text stays in the field.
    Filter("4455", {});
    // Switching the machine applies the text to the new machine's rows at once: maker 6 gives
    // kKaze the number 4455-66, so it is shown and focused.
    doc->SelectMachine(6); // DAM
    EXPECT_EQ(Titles(), std::vector<std::string> { kKaze });
    EXPECT_EQ(Focused(), kKaze);

    // The same song, on to a machine with another number for it.
    Filter("かぜ", { kKaze });
    // Back on maker 0, where the same song's number is 1003, it stays shown, focused and selected.
    doc->SelectMachine(0);
    EXPECT_EQ(Titles(), std::vector<std::string> { kKaze });
    EXPECT_EQ(Focused(), kKaze);
    EXPECT_EQ(Selected(), std::vector<std::string> { kKaze });
}

TEST_F(SongFilterTest, NothingFoundIsAnEmptyListAndAStatusText)
{
    Make();
    Filter("zzz", {});
    EXPECT_EQ(view->RowCount(), 0);
    // Finding nothing sets a status text instead of showing a message.
    EXPECT_EQ(feedback.Status(), Text::kStatusNoMatch);
    EXPECT_TRUE(feedback.messages.empty());

    // Escape in the list shows every row again and clears the text.
    view->setFocus();
    // Escape in the list clears the field, which brings back all four rows and the idle status.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_TRUE(view->FilterField()->text().isEmpty());
    EXPECT_EQ(view->RowCount(), 4);
    EXPECT_EQ(feedback.Status(), Text::kStatusIdle);
}

TEST_F(SongFilterTest, EnterSendsTheSongsOfTheFilteredList)
{
    Make();
    Filter("ｿｰﾀﾞ", { kSoda });
    view->setFocus();
    // Return sends what the filtered list holds: the one half-width row, with its maker 0 number.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(windows.sent, std::vector<std::string> { kSoda + " 1004" });
}

TEST_F(SongFilterTest, LaterQueryOvertakesAnEarlierOne)
{
    Make();
    // Three queries in quick succession; only the last keeps a single row, since 1 and 100 match
    // all four numbers.
    view->FilterField()->setText(QStringLiteral("1"));
    view->FilterField()->setText(QStringLiteral("100"));
    view->FilterField()->setText(QStringLiteral("1002"));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return Titles() == std::vector<std::string> { kGougai }; }, kWaitMs));
    // Nothing that arrives later replaces it.
    QTest::qWait(50);
    EXPECT_EQ(Titles(), std::vector<std::string> { kGougai });
}

TEST_F(SongFilterTest, ShortcutPutsTheFocusIntoTheFieldAndDownLeavesIt)
{
    Make();
    // The field is shown and given text before the command.
    view->FilterField()->show();
    view->FilterField()->setText(QStringLiteral("old"));
    ASSERT_TRUE(view->OnCommand(Cmd::Filter));
    // Either the field's own focus or the application's focus widget shows that the focus moved.
    EXPECT_TRUE(
        view->FilterField()->hasFocus() || QApplication::focusWidget() == view->FilterField());
    // Cmd::Filter selects the whole existing text, so typing replaces it.
    EXPECT_EQ(view->FilterField()->selectedText(), QStringLiteral("old"));
    // Down in the field hands the focus back to the list.
    QTest::keyClick(view->FilterField(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), view.get());
}

struct NumberCase {
    const char* name;
    const char* global;
    std::vector<std::string> numbers;
};

void PrintTo(const NumberCase& row, std::ostream* out)
{
    *out << row.name;
}

class SongNumberColumn : public SongFilterTest, public testing::WithParamInterface<NumberCase> { };

TEST_P(SongNumberColumn, ShowsTheNumberThatWouldBeSent)
{
    Make(GetParam().global);
    EXPECT_EQ(Numbers(), GetParam().numbers);
}

// With maker 6 in slot 1 and maker 0 in slot 2, as Make writes them, the rows are the union of
// both files. kGougai and kSoda exist only under maker 0, so they show 1002 and 1004.
INSTANTIATE_TEST_SUITE_P(Filter, SongNumberColumn,
    testing::Values(NumberCase { "SingleMaker", "Maker=0\n", { "1001", "1002", "1003", "1004" } },
        NumberCase { "OtherMaker", "Maker=6\n", { "3381-53", "4455-66", "7777-01" } },
        // DAM's number first, X2000's where DAM has none.
        NumberCase { "SystemByFirstSlotWithANumber", "Maker=17\n",
            { "3381-53", "1002", "4455-66", "7777-01", "1004" } }),
    [](const testing::TestParamInfo<NumberCase>& row) { return std::string(row.param.name); });

// Width5 is column 4, since width keys count from 1. Hiding the column keeps its width, and
// SaveSettings writes both the width and ShowNumberColumn=0.
TEST_F(SongFilterTest, NumberColumnHidesAndTheSettingsKeepItsWidthAndChoice)
{
    Make("Maker=0\nWidth5=88\n");
    EXPECT_EQ(view->Header()->count(), 5);
    EXPECT_EQ(view->IsChecked(Cmd::NumberColumn), true);
    ASSERT_TRUE(view->OnCommand(Cmd::NumberColumn));
    EXPECT_TRUE(view->Header()->isSectionHidden(4));
    EXPECT_EQ(view->IsChecked(Cmd::NumberColumn), false);
    EXPECT_EQ(view->ColumnWidth(4), 88);
    doc->SaveSettings();
    // A fresh ProfileFile reads what SaveSettings put on disk; -1 would mean the key is missing.
    EXPECT_EQ(ProfileFile(Path("kavix.INI")).GetInt("Global", "Width5", -1), 88);
    EXPECT_EQ(ProfileFile(Path("kavix.INI")).GetInt("Global", "ShowNumberColumn", -1), 0);

    // The next start opens with the column hidden; showing it brings back
    // its width.
    view.reset();
    // view was reset just before because it refers to the doc this Make replaces. Reading
    // ShowNumberColumn=0, the new view starts with column 4 hidden.
    Make("Maker=0\nWidth5=88\nShowNumberColumn=0\n");
    EXPECT_TRUE(view->Header()->isSectionHidden(4));
    view->OnCommand(Cmd::NumberColumn);
    EXPECT_FALSE(view->Header()->isSectionHidden(4));
    // Showing the column again brings back its 88-pixel width.
    EXPECT_EQ(view->Header()->sectionSize(4), 88);
}

} // namespace
