/*
 * Drives the song list view against a small catalogue written into a temporary directory. Each
 * test writes the settings file, builds a CKavixDoc and a CKavixView over it with Make, fills the
 * list, and checks the rows, selection, focus, status texts or what reached the send dialog. The
 * view reads the catalogue from the document's data directory, and the document's maker setting
 * chooses which rows are shown. Send dialogs go to RecordingWindows, which answers Cancel.
 * Parameterised suites cover which songs each maker setting shows and where the selection goes
 * when the maker changes; the other tests cover loading on a worker thread, column widths, Enter,
 * the find bar and painting.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
#include "mainwindow/MainFrame.h"
#include "settings/ProfileFile.h"
#include "songlist/FindDlg.h"
#include "songlist/KavixView.h"
#include "text/Feedback.h"
#include "text/StringTable.h"
#include "transmission/Clock.h"
#include "transmission/SerialPort.h"

namespace {

// Records the songs it was asked to confirm and answers Cancel, so nothing
// is sent.
class RecordingWindows final : public DocumentWindows {
public:
    // Keeps each song's title in call order, so a test can compare it with the rows it selected;
    // returning false stops the send.
    bool RunSendDialog(SendDialogData& data) override
    {
        titles.push_back(data.m_strTitle);
        return false;
    }
    // The other dialogs are not expected in these tests; they refuse or return nothing.
    bool RunMltsysDialog(int, CMltsysInfo&) override { return false; }
    std::optional<std::string> ChooseFile(std::string_view) override { return std::nullopt; }
    WindowRect MainWindowRect() const override { return {}; }
    std::vector<std::string> titles;
};

// Songs A to E in catalogue order (D with a long Japanese work title,
// アニメ「長い長い作品名」第２期); maker 0 (X2000) offers A, C and D,
// maker 1 (U-Kara) A, B, D and E, the other makers nothing.
const std::map<std::string, std::string> kCatalogueFiles {
    { "xatl1.dat",
        "[X2000]\r\n"
        "ka\tWorkA\tOP\tSongA\tSingerA\t1001\r\n"
        "kc\tWorkC\tED\tSongC\tSingerC\t1003\r\n"
        "kd\t\x83\x41\x83\x6A\x83\x81\x81\x75\x92\xB7\x82\xA2\x92\xB7\x82\xA2\x8D\xEC\x95\x69\x96"
        "\xBC\x81\x76\x91\xE6\x82\x51\x8A\xFA\tIS\tSongD\tSingerD\t1004\r\n" },
    { "uatl1.dat",
        "ka\tWorkA\tOP\tSongA\tSingerA\t2001\n"
        "kb\tWorkB\tOP\tSongB\tSingerB\t2002\n"
        "kd\t\x83\x41\x83\x6A\x83\x81\x81\x75\x92\xB7\x82\xA2\x92\xB7\x82\xA2\x8D\xEC\x95\x69\x96"
        "\xBC\x81\x76\x91\xE6\x82\x51\x8A\xFA\tIS\tSongD\tSingerD\t2004\n"
        "ke\tWorkE\tOP\tSongE\tSingerE\t2005\n" },
    { "gatl1.dat", "" },
    { "jatl1.dat", "" },
    { "btatl1.dat", "" },
    { "patl1.dat", "" },
    { "datl1.dat", "" },
};

// Each test gets a fresh temporary directory holding the catalogue files; Make must run before
// view or doc is used.
class KavixViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before any file is written into a directory that could
        // not be made.
        ASSERT_TRUE(dir.isValid());
        // Binary mode writes the bytes and the \r\n or \n line endings exactly as given, with no
        // newline translation on any platform.
        for (const auto& [name, text] : kCatalogueFiles)
            std::ofstream(Path(name), std::ios::binary) << text;
    }

    std::string Path(const std::string& name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // The document and the view, shown at a size of about ten rows.
    void Make(const std::string& settingsText = "")
    {
        // The settings file is rewritten before ProfileFile opens it; an empty string leaves an
        // empty file, which the NothingChosenYet case expects to show no rows.
        std::ofstream(Path("kavix.INI"), std::ios::binary) << settingsText;
        settings = std::make_unique<ProfileFile>(Path("kavix.INI"));
        // The document keeps references to settings, feedback, ports and clock, and the view keeps
        // one to the document; members are destroyed in reverse order of declaration, so view goes
        // first, then doc, then what doc refers to.
        doc = std::make_unique<CKavixDoc>(*settings, Path("kavix"), feedback, ports, clock);
        // Catalogue files are read from the temporary directory that SetUp filled.
        doc->m_strDataDir = dir.path().toStdString();
        doc->SetWindows(&windows);
        view = std::make_unique<CKavixView>(*doc);
        // The height is the header plus ten rows plus four pixels of frame; for example, a
        // 24-pixel header and 20-pixel rows give 24 + 200 + 4 = 228.
        view->resize(700, view->Header()->sizeHint().height() + 10 * view->RowHeight() + 4);
        view->show();
        view->activateWindow();
        view->setFocus();
        // Lets show, activation and focus take effect before the test inspects the view.
        QApplication::processEvents();
    }

    std::vector<std::string> ShownTitles() const
    {
        std::vector<std::string> titles;
        // Column 2 holds the song title, the cell every test compares.
        for (int row = 0; row < view->RowCount(); ++row)
            titles.emplace_back(view->CellText(row, 2));
        return titles;
    }

    std::string FocusedTitle() const
    {
        const int row = view->FocusedRow();
        // FocusedRow returns -1 when nothing is focused, which maps to an empty string, the value
        // RefillCase uses for "nothing selected".
        return row < 0 ? std::string() : std::string(view->CellText(row, 2));
    }

    void SelectTitle(const std::string& title)
    {
        // Starts from no selection. If the title is in several rows, all are selected and the last
        // gets the focus; if it is in none, nothing is selected and the focus stays where it was.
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

struct SelectionCase {
    const char* name;
    std::string settings;
    std::vector<std::string> titles;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const SelectionCase& row, std::ostream* out)
{
    *out << row.name;
}

class KavixViewSelectionTest : public KavixViewTest,
                               public testing::WithParamInterface<SelectionCase> { };

TEST_P(KavixViewSelectionTest, ShowsSongsThatTheMachineCanPlay)
{
    Make(GetParam().settings);
    view->FillList();
    EXPECT_EQ(ShownTitles(), GetParam().titles);
    // Filling the list registers the view with the document as its song view.
    EXPECT_EQ(doc->m_pSongView, view.get());
    // The first filling selects and focuses the first row.
    EXPECT_EQ(view->SelectedRows(),
        GetParam().titles.empty() ? std::vector<int> {} : std::vector<int> { 0 });
    EXPECT_EQ(view->FocusedRow(), GetParam().titles.empty() ? -1 : 0);
    ASSERT_FALSE(feedback.statusTexts.empty());
    // Once filling ends, the last status text is a single blank.
    EXPECT_EQ(feedback.statusTexts.back(), " ");
}

// The lambda turns each case's name into the test name. In SystemSlotsUnion, slot 2 (maker 1: A,
// B, D, E) and slot 3 (maker 0: A, C, D) merge into A to E in catalogue order, each song once. In
// SlotOutsideMakersAddsNothing, slots 99 and -1 contribute nothing, leaving maker 0's A, C and D.
INSTANTIATE_TEST_SUITE_P(Selections, KavixViewSelectionTest,
    testing::Values(SelectionCase { "NothingChosenYet", "", {} },
        SelectionCase { "SingleMaker", "[Global]\nMaker=0\n", { "SongA", "SongC", "SongD" } },
        SelectionCase {
            "OtherMaker", "[Global]\nMaker=1\n", { "SongA", "SongB", "SongD", "SongE" } },
        SelectionCase { "MakerWithEmptyFile", "[Global]\nMaker=6\n", {} },
        SelectionCase { "SystemSlotsUnion",
            "[Global]\nMaker=23\n[Mltsys2]\nMaker1=7\nMaker2=1\nMaker3=0\n",
            { "SongA", "SongB", "SongC", "SongD", "SongE" } },
        SelectionCase { "SystemAllUnassigned", "[Global]\nMaker=10\n", {} },
        SelectionCase { "SlotOutsideMakersAddsNothing",
            "[Global]\nMaker=30\n[Mltsys3]\nMaker1=99\nMaker2=-1\nMaker3=0\n",
            { "SongA", "SongC", "SongD" } }),
    [](const testing::TestParamInfo<SelectionCase>& row) { return std::string(row.param.name); });

struct RefillCase {
    const char* name;
    const char* selectedUnderUKara;
    const char* focusedUnderX2000; // empty: nothing selected
};

void PrintTo(const RefillCase& row, std::ostream* out)
{
    *out << row.name;
}

class KavixViewRefillTest : public KavixViewTest,
                            public testing::WithParamInterface<RefillCase> { };

// Starts under maker 1, selects one song, switches the document to maker 0 and refills through
// ChangeMaker. The cases show the rule: the same song stays focused if maker 0 still offers it
// (D). Otherwise focus goes to the next shown song in catalogue order (B is missing, so C). If
// none follows (E is last), nothing is selected.
TEST_P(KavixViewRefillTest, SelectionFollowsSongAcrossMachines)
{
    Make("[Global]\nMaker=1\n");
    view->FillList();
    SelectTitle(GetParam().selectedUnderUKara);
    // Only the document field changes here; the ChangeMaker command is what makes the view refill.
    doc->m_nMaker = 0;
    ASSERT_TRUE(view->OnCommand(Cmd::ChangeMaker));
    EXPECT_EQ(FocusedTitle(), GetParam().focusedUnderX2000);
    EXPECT_EQ(
        view->SelectedRows().size(), std::string(GetParam().focusedUnderX2000).empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Refills, KavixViewRefillTest,
    testing::Values(RefillCase { "SameSongStillShown", "SongD", "SongD" },
        RefillCase { "NextShownSong", "SongB", "SongC" },
        RefillCase { "NoShownSongFollows", "SongE", "" }),
    [](const testing::TestParamInfo<RefillCase>& row) { return std::string(row.param.name); });

// Loading on a worker thread: the event loop goes on turning (a timer
// fires, the window could paint), the progress reaches the status line, and
// a change of machine meanwhile is what the list shows once it is there.
TEST_F(KavixViewTest, EventLoopTurnsWhileTheCatalogueLoads)
{
    // Enough lines that the load takes a while longer than one turn.
    {
        // The inner block closes the stream, so all 50000 lines are on disk before loading starts.
        std::ofstream file(Path("jatl1.dat"), std::ios::binary);
        for (int song = 0; song < 50000; ++song)
            file << "k" << song << "\tWork\tOP\tSong" << song << "\tSinger\t" << song << "\r\n";
    }
    Make("[Global]\nMaker=1\n");
    int ticks = 0;
    int ticksWhenLoaded = -1;
    QTimer ticker;
    // A zero-interval timer fires whenever the event loop gets a turn, so ticks counts the turns
    // taken during the load.
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
    // Records how many turns had passed when the loaded catalogue arrived; it stays -1 until then.
    QObject::connect(
        view.get(), &CKavixView::catalogueLoaded, view.get(), [&] { ticksWhenLoaded = ticks; });
    ticker.start();

    // While loading, FillList shows no rows, and Find is accepted but opens no bar.
    view->StartLoading();
    ASSERT_TRUE(view->IsLoading());
    // Changed mid-load: the 50000 rows expected afterwards are the ones written to jatl1.dat, not
    // maker 1's four, so the list follows this later setting.
    doc->m_nMaker = 3;
    view->FillList();
    EXPECT_EQ(view->RowCount(), 0);
    EXPECT_TRUE(view->OnCommand(Cmd::Find));
    EXPECT_EQ(view->FindBar(), nullptr);

    // Spins the event loop for up to ten seconds waiting for catalogueLoaded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticksWhenLoaded >= 0; }, 10000));
    // A positive count shows the loop kept turning while the worker was reading.
    EXPECT_GT(ticksWhenLoaded, 0);
    EXPECT_FALSE(view->IsLoading());
    EXPECT_EQ(view->RowCount(), 50000);
    EXPECT_EQ(doc->m_pSongView, view.get());
    ASSERT_GE(feedback.statusTexts.size(), 2u);
    // rfind with position 0 tests whether the first status text starts with the given bytes; the
    // streamed text is shown on failure.
    EXPECT_EQ(feedback.statusTexts.front().rfind("\x93\xC7\x8D\x9E\x92\x86", 0), 0u) << "読込中";
    EXPECT_EQ(feedback.statusTexts.back(), " ");
}

TEST_F(KavixViewTest, ColumnWidthsFromSettingsWithDefaults)
{
    // Width keys count columns from 1: Width2=77 sets column 1 and Width4=10 sets column 3.
    // Columns 0, 2 and 4 keep their defaults of 135, 200 and 70.
    Make("[Global]\nMaker=0\nWidth2=77\nWidth4=10\n");
    view->FillList();
    EXPECT_EQ(view->Header()->count(), 5);
    EXPECT_EQ((std::vector<int> { view->ColumnWidth(0), view->ColumnWidth(1), view->ColumnWidth(2),
                  view->ColumnWidth(3), view->ColumnWidth(4) }),
        (std::vector<int> { 135, 77, 200, 10, 70 }));
}

TEST_F(KavixViewTest, EnterConfirmsSelectedSongsInRowOrder)
{
    Make("[Global]\nMaker=1\n");
    view->FillList();
    view->clearSelection();
    // Rows are selected out of order (3, 0, 1) after the row FillList selected has been cleared.
    // The dialog still sees them top to bottom: under maker 1, rows 0, 1 and 3 are A, B and E.
    for (const int row : { 3, 0, 1 })
        view->SetRowSelected(row, true);
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(windows.titles, (std::vector<std::string> { "SongA", "SongB", "SongE" }));
}

TEST_F(KavixViewTest, NoSelectedRowChoosesNothing)
{
    Make("[Global]\nMaker=1\n");
    view->FillList();
    view->clearSelection();
    // With nothing selected, Return runs no send dialog.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_TRUE(windows.titles.empty());
}

TEST_F(KavixViewTest, SearchBarSelectsNextMatchAndKeepsOtherSelectedRows)
{
    Make("[Global]\nMaker=1\n");
    view->FillList();
    view->SetRowSelected(1, true); // rows 0 (focused) and 1 selected

    ASSERT_TRUE(view->OnCommand(Cmd::Find));
    CFindDlg* bar = view->FindBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // Searching for a singer moves the focus to D at row 2. Row 0, which had the focus, loses its
    // selection while row 1 keeps it, giving rows 1 and 2.
    QTest::keyClicks(bar->Edit(), "SingerD");
    QTest::keyClick(bar->Edit(), Qt::Key_Return);

    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(FocusedTitle(), "SongD");
    EXPECT_EQ(view->SelectedRows(), (std::vector<int> { 1, 2 }));
    EXPECT_TRUE(feedback.messages.empty());

    // Not found: the message, and the focused row is selected again.
    view->OnCommand(Cmd::Find);
    // The bar reopens with the last search text.
    EXPECT_EQ(bar->Edit()->text(), QStringLiteral("SingerD"));
    bar->Edit()->setText(QStringLiteral("nowhere"));
    QTest::keyClick(bar->Edit(), Qt::Key_Return);
    // A miss reports kMsgNotFound and leaves the focus and selection as they were.
    EXPECT_EQ(feedback.messages, (std::vector<std::string> { Text::kMsgNotFound }));
    EXPECT_EQ(FocusedTitle(), "SongD");
    EXPECT_EQ(view->SelectedRows(), (std::vector<int> { 1, 2 }));
}

TEST_F(KavixViewTest, SelectedRowIsOneBandToTheWindowsEdge)
{
    Make("[Global]\nMaker=1\n");
    view->FillList();
    view->resize(640, view->height());
    view->clearSelection();
    view->SetRowSelected(2, true); // SongD
    view->SetFocusedRow(2);
    QApplication::processEvents();
    ASSERT_TRUE(view->hasFocus());

    // Grabs the whole widget, header included, and saves it to the temp directory for inspection.
    const QImage shot = view->grab().toImage();
    shot.save(QDir::temp().filePath("kavix-song-list.png"));
    const QColor highlight = view->palette().color(QPalette::Highlight);
    // The vertical middle of row 2 in viewport coordinates; for example, 20-pixel rows give 40 +
    // 10 = 50.
    const int middle = 2 * view->RowHeight() + view->RowHeight() / 2;
    // Three pixels in from the viewport's right edge, mapped into widget coordinates to match the
    // grabbed image.
    const QPoint band
        = view->viewport()->mapTo(view.get(), QPoint(view->viewport()->width() - 3, middle));
    EXPECT_EQ(shot.pixelColor(band), highlight);
    // One row higher is row 1, which is unselected and must not be highlighted.
    EXPECT_NE(shot.pixelColor(band - QPoint(0, view->RowHeight())), highlight);
}

TEST_F(KavixViewTest, SearchBarOpensAtClientCornerThenWhereItWasLeft)
{
    Make("[Global]\nMaker=1\n");
    QMainWindow frame;
    frame.menuBar()->addMenu(QStringLiteral("File"));
    // setCentralWidget makes the frame the view's parent, and the frame deletes it; the fixture
    // gives up its pointer so the view is not deleted twice.
    frame.setCentralWidget(view.release());
    auto* list = static_cast<CKavixView*>(frame.centralWidget());
    frame.move(100, 80);
    frame.resize(600, 400);
    frame.show();
    list->FillList();
    QApplication::processEvents();

    list->OnCommand(Cmd::Find);
    CFindDlg* bar = list->FindBar();
    ASSERT_NE(bar, nullptr);
    // The bar belongs to the frame, not the list. It opens at the client area's top-left corner
    // just below the menu bar, in global coordinates.
    EXPECT_EQ(bar->parentWidget(), &frame);
    EXPECT_EQ(bar->pos(), frame.mapToGlobal(QPoint(0, frame.menuBar()->height())));
    // The text field holds the bar's focus, so typing goes straight into it.
    EXPECT_EQ(bar->focusWidget(), bar->Edit());

    QTest::keyClick(bar->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    // After Escape hides the bar, it is moved; reopening reuses the same bar at that position.
    bar->move(300, 300);
    list->OnCommand(Cmd::Find);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->pos(), QPoint(300, 300));
    EXPECT_EQ(list->FindBar(), bar);
}

TEST_F(KavixViewTest, CtrlFInTheMainWindowThenTypingAndEnterFindsTheRow)
{
    Make("[Global]\nMaker=1\n");
    CMainFrame frame(*doc);
    ASSERT_TRUE(frame.Create());
    // The fixture stops owning the view once it is handed to the frame.
    CKavixView* list = view.release();
    // Commands the frame receives are passed on to the view's OnCommand.
    frame.SetView(list, [list](int id) { return list->OnCommand(id); });
    frame.show();
    list->FillList();
    // Ctrl+F is sent to the frame, which has to be the active window for the shortcut to reach it.
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    list->setFocus();

    QTest::keyClick(&frame, Qt::Key_F, Qt::ControlModifier);
    CFindDlg* bar = list->FindBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    QTest::keyClicks(bar->Edit(), "SongE");
    QTest::keyClick(bar->Edit(), Qt::Key_Return);
    EXPECT_FALSE(bar->isVisible());
    // Under maker 1, E is at row 3, so the search selects and focuses row 3 alone.
    EXPECT_EQ(list->SelectedRows(), std::vector<int> { 3 });
    EXPECT_EQ(list->FocusedRow(), 3);
}

} // namespace
