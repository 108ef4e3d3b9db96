// The main window: menus, prompts, accelerators, bars and their keys,
// placement, caption, the status line and the close.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <ostream>
#include <set>

#include "FrameTestSupport.h"
#include "document/CommandIds.h"
#include "mainwindow/AboutDlg.h"
#include "mainwindow/FrameWindows.h"
#include "mainwindow/MainFrame.h"
#include "settings/SettingsLocation.h"

namespace {

constexpr const char* kProgram = "/opt/kavix/kavix";
constexpr const char* kNoPorts = "[Ports]\r\nCOM1=/nonexistent/com1\r\nCOM2=/nonexistent/com2\r\n"
                                 "COM3=/nonexistent/com3\r\nCOM4=/nonexistent/com4\r\n";

// Fixture for the main window tests. Start builds the settings file, document, frame and
// FrameWindows in that order, because each is constructed from the one before it. The two
// callbacks record every command id that reaches the view or the application.
class MainFrameTest : public ::testing::Test {
protected:
    // Starts the document and the main window on a settings file that holds
    // the given [Global] lines (CR LF separated).
    void Start(const std::string& globalLines = "")
    {
        // SettingsFilePath derives the file from the program path. Key rereads the same path, so
        // both always see one file.
        path = SettingsFilePath(kProgram);
        // The [Global] header is written only when lines are given, and the ports section always
        // follows. For example, Start("ShowToolBar=0\r\n") writes
        // "[Global]\r\nShowToolBar=0\r\n[Ports]..." while Start() writes only the ports section.
        config.Write(path, (globalLines.empty() ? "" : "[Global]\r\n" + globalLines) + kNoPorts);
        // The document is built on *settings and the frame on *doc, so these three lines must keep
        // this order.
        settings = std::make_unique<ProfileFile>(path);
        doc = std::make_unique<CKavixDoc>(*settings, kProgram, feedback, ports, clock);
        frame = std::make_unique<CMainFrame>(*doc);
        // A failed ASSERT here leaves only Start. The calling test goes on unless it checks for a
        // fatal failure.
        ASSERT_TRUE(frame->Create());
        // The clock is handed over after Create. The close-during-wait test depends on the frame
        // seeing this same clock that the document was given.
        frame->SetClock(&clock);
        windows = std::make_unique<FrameWindows>(*frame);
        doc->SetWindows(windows.get());
        // This is a raw pointer to the fixture's view. TearDown clears it before the frame goes
        // away.
        doc->m_pSongView = &view;
        // Every id offered to the view is recorded, but only ids in viewHandles are claimed.
        // Returning false lets the command go on, as the routing test traces.
        frame->SetView(new QWidget, [this](int id) {
            viewIds.push_back(id);
            return viewHandles.count(id) > 0;
        });
        // The application claims every id it is offered. The routing test shows ids reach it only
        // after the view has declined them.
        frame->SetAppCommands([this](int id) {
            appIds.push_back(id);
            return true;
        });
    }

    void TearDown() override
    {
        // doc is null when a test failed before building it.
        if (doc)
            doc->m_pSongView = nullptr;
        // Destroys the frame first, while doc, settings and the clock still exist. Member order
        // alone would destroy windows before the frame.
        frame.reset();
    }

    // index counts menu-bar titles from 0, so 1 is the second title.
    QMenu* TopMenu(int index) const { return frame->menuBar()->actions().at(index)->menu(); }
    // Walks the objects associated with the item's action and returns the first QMenu. A tool
    // button that shares the action is skipped. Returns nullptr when the action is in no menu.
    QMenu* MenuOf(int id) const
    {
        for (QObject* widget : frame->CommandAction(id)->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(widget))
                return menu;
        }
        return nullptr;
    }
    // Emits aboutToShow as a real opening would, so the frame refreshes the check state before it
    // is read. MenuOf must not be null here.
    bool CheckedAfterOpening(int id) const
    {
        emit MenuOf(id)->aboutToShow();
        const QAction* action = frame->CommandAction(id);
        // An item that is off is drawn without a box: only a check mark on
        // the item that is on.
        EXPECT_EQ(action->isCheckable(), action->isChecked()) << id;
        return action->isChecked();
    }
    // A fresh ProfileFile shows what is on disk, not the fixture's loaded copy. "absent" stands
    // for a key missing from [Global].
    QString Key(const char* key) const
    {
        return QString::fromStdString(ProfileFile(path).GetString("Global", key, "absent"));
    }

    TempConfig config;
    RecordingFeedback feedback;
    NullPorts ports;
    GuiClock clock;
    FixedWidthView view;
    std::string path;
    std::unique_ptr<ProfileFile> settings;
    std::unique_ptr<CKavixDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<FrameWindows> windows;
    // Every id the view callback was offered, in the order offered.
    std::vector<int> viewIds;
    std::vector<int> appIds;
    // The ids the view claims. A test fills it before triggering commands.
    std::set<int> viewHandles;
};

// --- Menu bar --------------------------------------------------------------

struct MenuRow {
    QString menu; // the menu that holds the item, as "file" or "control > machine"
    int id; // 0 for a separator or a submenu
    QString text; // "-" for a separator

    // Compares menu, id and text, which lets EXPECT_EQ compare whole vectors of rows.
    bool operator==(const MenuRow&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const MenuRow& row)
    {
        return out << row.menu.toStdString() << " | " << row.id << " | " << row.text.toStdString();
    }
};

// Depth first: a submenu adds its own row (id 0, its title), then its items, named with " > title"
// appended. An action without data gives id 0 through toInt.
void Flatten(QMenu* menu, const QString& name, std::vector<MenuRow>& rows)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            rows.push_back({ name, 0, "-" });
        } else if (action->menu()) {
            rows.push_back({ name, 0, action->text() });
            Flatten(action->menu(), name + " > " + action->text(), rows);
        } else {
            rows.push_back({ name, action->data().toInt(), action->text() });
        }
    }
}

TEST_F(MainFrameTest, MenuBarHoldsEveryItemWithItsTextAndCommandInOrder)
{
    Start();
    const QString file = Screen("ﾌｧｲﾙ(&F)");
    const QString control = Screen("制御(&M)");
    const QString machine = control + " > " + Screen("機種設定(&C)");
    const QString viewMenu = Screen("表示(&V)");
    const QString settingsMenu = Screen("設定(&O)");
    const QString port = settingsMenu + " > " + Screen("通信ポート(&P)");
    const QString help = Screen("ﾍﾙﾌﾟ(&H)");
    const std::vector<MenuRow> expected = {
        { file, Cmd::Exit, Screen("終了(&X)") },
        { control, 0, Screen("機種設定(&C)") },
        { machine, Cmd::MakerX2000, "&X2000" },
        { machine, Cmd::MakerUKara, "&U-Kara" },
        { machine, Cmd::MakerGiga, "&GIGA" },
        { machine, Cmd::MakerJoysound, "&JOYSOUND" },
        { machine, Cmd::MakerBemax, Screen("&BeMax's(東映)") },
        { machine, Cmd::MakerPrologue21, "&Prologue21" },
        { machine, Cmd::MakerDam, "&DAM" },
        { machine, Cmd::System1, Screen("統合システム(&1)") },
        { machine, Cmd::System2, Screen("統合システム(&2)") },
        { machine, Cmd::System3, Screen("統合システム(&3)") },
        { machine, Cmd::System4, Screen("統合システム(&4)") },
        { control, 0, "-" },
        { control, Cmd::DirectSend, Screen("直接送信(&D)...\tCtrl+D") },
        { control, Cmd::Stop, Screen("演奏ストップ(&S)") },
        { control, Cmd::Start, Screen("演奏スタート(&T)") },
        { control, Cmd::KeyUp, Screen("キーUP(&+)") },
        { control, Cmd::KeyDown, Screen("キーDOWN(&-)") },
        { viewMenu, Cmd::Find, Screen("検索(&F)...\tCtrl+F") },
        { viewMenu, 0, "-" },
        { viewMenu, Cmd::ToolBar, Screen("ﾂｰﾙ ﾊﾞｰ(&T)") },
        { viewMenu, Cmd::StatusBar, Screen("ｽﾃｰﾀｽ ﾊﾞｰ(&S)") },
        { viewMenu, Cmd::NumberColumn, Screen("曲番号の列(&N)") },
        { viewMenu, Cmd::History, Screen("送信履歴(&H)") },
        { settingsMenu, Cmd::EditSystem1, Screen("統合システム(&1)") },
        { settingsMenu, Cmd::EditSystem2, Screen("統合システム(&2)") },
        { settingsMenu, Cmd::EditSystem3, Screen("統合システム(&3)") },
        { settingsMenu, Cmd::EditSystem4, Screen("統合システム(&4)") },
        { settingsMenu, 0, "-" },
        { settingsMenu, Cmd::Directory, Screen("ディレクトリ(&D)") },
        { settingsMenu, 0, Screen("通信ポート(&P)") },
        { port, Cmd::Com1, "COM1" },
        { port, Cmd::Com2, "COM2" },
        { port, Cmd::Com3, "COM3" },
        { port, Cmd::Com4, "COM4" },
        { settingsMenu, 0, "-" },
        { settingsMenu, Cmd::Rooms, Screen("ルーム設定...") },
        { settingsMenu, Cmd::Songbook, Screen("ソングブックを公開(&B)") },
        { settingsMenu, 0, "-" },
        { settingsMenu, Cmd::SaveSettings, Screen("設定の保存(&S)") },
        { help, Cmd::About, Screen("ﾊﾞｰｼﾞｮﾝ情報(Kavix) (&A)...") },
    };

    // Every top-level action is expected to carry a menu; Flatten dereferences it.
    std::vector<MenuRow> rows;
    QStringList titles;
    for (QAction* top : frame->menuBar()->actions()) {
        titles << top->text();
        Flatten(top->menu(), top->text(), rows);
    }
    EXPECT_EQ(titles, QStringList({ file, control, viewMenu, settingsMenu, help }));
    EXPECT_EQ(rows, expected);
    // Separators and submenu titles have id 0 and are skipped. Every command item must start
    // enabled.
    for (const MenuRow& row : rows) {
        if (row.id != 0) {
            EXPECT_TRUE(frame->CommandAction(row.id)->isEnabled()) << row;
        }
    }
}

struct PromptRow {
    int id;
    const char* prompt; // status line while highlighted or under the mouse
    // An empty toolTip means the tool tip is not checked.
    const char* toolTip;
};

// gtest uses this to print the parameter in failure messages.
void PrintTo(const PromptRow& row, std::ostream* out)
{
    *out << row.id << " " << row.prompt;
}

class CommandPromptTest : public MainFrameTest, public ::testing::WithParamInterface<PromptRow> { };

TEST_P(CommandPromptTest, ActionCarriesItsStatusPromptAndToolTip)
{
    Start();
    const QAction* action = frame->CommandAction(GetParam().id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->statusTip(), Screen(GetParam().prompt));
    // Only the buttons show tool tips; the others have none of their own.
    if (*GetParam().toolTip != '\0') {
        EXPECT_EQ(action->toolTip(), Screen(GetParam().toolTip));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandPromptTest,
    ::testing::Values(PromptRow { Cmd::DirectSend, "曲番号を直接入力", "直接入力" },
        PromptRow { Cmd::Stop, "演奏ストップ", "ｽﾄｯﾌﾟ" },
        PromptRow { Cmd::Start, "演奏スタート", "ｽﾀｰﾄ" },
        PromptRow { Cmd::KeyDown, "キーDOWN", "♭" }, PromptRow { Cmd::KeyUp, "キーUP", "♯" },
        PromptRow { Cmd::About, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示", "ﾊﾞｰｼﾞｮﾝ情報" },
        PromptRow { Cmd::Exit, "『Kavix』を終了する", "終了" },
        PromptRow { Cmd::EditSystem1, "統合システム(1)の詳細設定", "" },
        PromptRow { Cmd::EditSystem4, "統合システム(4)の詳細設定", "" },
        PromptRow { Cmd::Directory, "曲データの存在するディレクトリ", "ﾃﾞｨﾚｸﾄﾘ" },
        PromptRow { Cmd::SaveSettings, "設定の保存", "保存" },
        PromptRow { Cmd::ToolBar, "ﾂｰﾙ ﾊﾞｰの表示/非表示", "ﾂｰﾙ ﾊﾞｰの表示/非表示" },
        PromptRow { Cmd::StatusBar, "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示", "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示" },
        PromptRow { Cmd::History, "送信履歴の表示/非表示", "送信履歴" },
        PromptRow { Cmd::ChangeMaker, "メーカーの変更", "" },
        PromptRow { Cmd::Rooms, "お部屋ごとの機種・通信ポートとQRコード", "ルーム設定" },
        PromptRow {
            Cmd::Songbook, "お客さまのスマートフォンからリクエストを受け付ける", "ソングブック" },
        // The makers, systems, ports and search have no string.
        PromptRow { Cmd::MakerJoysound, "", "" }, PromptRow { Cmd::System2, "", "" },
        PromptRow { Cmd::Com2, "", "" }, PromptRow { Cmd::Find, "", "" }));

TEST_F(MainFrameTest, HighlightedMenuItemShowsItsPromptAndClosingTheMenuShowsTheIdleText)
{
    Start();
    frame->show();
    // The second menu-bar title, the control menu in the menu-bar test.
    QMenu* control = TopMenu(1);
    control->popup(frame->mapToGlobal(QPoint(10, 10)));
    // Waiting until the popup is exposed makes actionGeometry and the mouse move hit a real item.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(control));

    QAction* stop = frame->CommandAction(Cmd::Stop);
    QTest::mouseMove(control, control->actionGeometry(stop).center());
    EXPECT_EQ(frame->StatusLineText(), Screen("演奏ストップ"));

    // An item without a string empties the line.
    QMenu* machine = MenuOf(Cmd::MakerX2000);
    // The hover is emitted directly because the machine submenu is not open, so no mouse move
    // could reach its item.
    emit machine->hovered(frame->CommandAction(Cmd::MakerX2000));
    EXPECT_EQ(frame->StatusLineText(), QString());

    control->hide();
    // The idle text is a single space, which tells it apart from the empty text of an item without
    // a prompt.
    EXPECT_EQ(frame->StatusLineText(), " ");
}

TEST_F(MainFrameTest, ToolBarHasSevenEntriesWithImagesAndPromptsUnderTheMouse)
{
    Start();
    frame->show();
    QToolBar* bar = frame->ToolBar();
    const QList<QAction*> entries = bar->actions();
    ASSERT_EQ(entries.size(), 7);
    // The 0 at index 5 marks the one separator.
    const int ids[]
        = { Cmd::DirectSend, Cmd::Stop, Cmd::Start, Cmd::KeyDown, Cmd::KeyUp, 0, Cmd::About };
    for (int i = 0; i < 7; ++i) {
        if (ids[i] == 0) {
            EXPECT_TRUE(entries[i]->isSeparator());
            continue;
        }
        EXPECT_EQ(entries[i], frame->CommandAction(ids[i])) << i;
        // The icon asked for at 16x15 must come back at exactly that size.
        const QPixmap image = entries[i]->icon().pixmap(QSize(16, 15));
        EXPECT_EQ(image.size(), QSize(16, 15)) << i;
    }
    EXPECT_TRUE(bar->isMovable());
    EXPECT_TRUE(bar->isFloatable());
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
    EXPECT_EQ(frame->toolBarArea(bar), Qt::TopToolBarArea);

    // entries[1] is the Stop entry, per ids.
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(entries[1]));
    ASSERT_NE(button, nullptr);
    // A synthetic enter event sent straight to the button, so no real cursor is needed.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(frame->StatusLineText(), Screen("演奏ストップ"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    // The Leave event brings back the idle single space.
    EXPECT_EQ(frame->StatusLineText(), " ");
}

// --- Check marks and item texts --------------------------------------------

TEST_F(MainFrameTest, MachineAndPortItemsAreCheckedAsTheDocumentSaysWhenTheMenuOpens)
{
    Start();
    // With these values the checks below expect only the second integrated-system item and the
    // third port item to be checked.
    doc->m_nMaker = 23;
    doc->m_nComPort = 2;
    // Relies on the maker command ids forming one contiguous range.
    for (int id = Cmd::MakerX2000; id <= Cmd::MakerDam; ++id)
        EXPECT_FALSE(CheckedAfterOpening(id)) << id;
    EXPECT_TRUE(CheckedAfterOpening(Cmd::System1 + 1));
    EXPECT_FALSE(CheckedAfterOpening(Cmd::System1));
    EXPECT_TRUE(CheckedAfterOpening(Cmd::Com1 + 2));
    EXPECT_FALSE(CheckedAfterOpening(Cmd::Com1));

    // The document is read again at each opening: 3 checks the fourth maker item and clears the
    // system item.
    doc->m_nMaker = 3;
    EXPECT_TRUE(CheckedAfterOpening(Cmd::MakerX2000 + 3));
    EXPECT_FALSE(CheckedAfterOpening(Cmd::System1 + 1));
}

TEST_F(MainFrameTest, IntegratedSystemItemsShowTheStoreNameAtTheNextOpening)
{
    Start();
    emit MenuOf(Cmd::System1)->aboutToShow();
    EXPECT_EQ(frame->CommandAction(Cmd::System1)->text(), Screen("&1 統合システム(1)"));

    // Index 1 of m_mltsys is the second system, so System1 + 1 changes, and only at the next
    // aboutToShow.
    doc->m_mltsys[1].m_strName = Sjis("カラオケ館ゾ表");
    emit MenuOf(Cmd::System1)->aboutToShow();
    EXPECT_EQ(frame->CommandAction(Cmd::System1 + 1)->text(), Screen("&2 統合 : カラオケ館ゾ表"));
    // The settings menu keeps its own texts.
    EXPECT_EQ(frame->CommandAction(Cmd::EditSystem1 + 1)->text(), Screen("統合システム(&2)"));
}

// --- Routing and accelerators ----------------------------------------------

TEST_F(MainFrameTest, CommandsGoToTheViewThenTheDocumentThenTheFrameThenTheApplication)
{
    Start();
    // The view declines this id, so the document takes it: m_nMaker becomes 3 and the view is
    // filled once.
    frame->CommandAction(Cmd::MakerX2000 + 3)->trigger();
    EXPECT_EQ(doc->m_nMaker, 3);
    EXPECT_EQ(view.fills, 1);

    // Now the view claims the id, so the document never sees it.
    viewHandles.insert(Cmd::MakerDam);
    frame->CommandAction(Cmd::MakerDam)->trigger();
    EXPECT_EQ(doc->m_nMaker, 3) << "the view took the command first";

    // Declined by the view, these reach the application callback in trigger order.
    frame->CommandAction(Cmd::About)->trigger();
    frame->CommandAction(Cmd::Exit)->trigger();
    EXPECT_EQ(appIds, std::vector<int>({ Cmd::About, Cmd::Exit }));
    // The view is offered every command, even those that end at the application.
    EXPECT_EQ(
        viewIds, std::vector<int>({ Cmd::MakerX2000 + 3, Cmd::MakerDam, Cmd::About, Cmd::Exit }));

    // The frame handles the bar toggle itself, so appIds stays at two.
    frame->CommandAction(Cmd::ToolBar)->trigger();
    EXPECT_TRUE(frame->ToolBar()->isHidden());
    EXPECT_EQ(appIds.size(), 2u) << "the bars are the frame's";
}

TEST_F(MainFrameTest, AcceleratorsSendTheirCommands)
{
    Start();
    // The view claims all four, so each key press stops there and is recorded once.
    viewHandles = { Cmd::DirectSend, Cmd::Find, Cmd::ChangeMaker, Cmd::Filter };
    frame->show();
    // Shortcuts fire only in the active window.
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

    // Per the expected vector: D sends DirectSend, F Find, I ChangeMaker, L Filter.
    QTest::keyClick(frame.get(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(frame.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(frame.get(), Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(frame.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(
        viewIds, std::vector<int>({ Cmd::DirectSend, Cmd::Find, Cmd::ChangeMaker, Cmd::Filter }));
}

// --- Bars, their keys and the close ----------------------------------------

struct BarRow {
    const char* name;
    const char* lines; // [Global] lines of the settings file
    bool toolBarShown;
    bool statusBarShown;
};

void PrintTo(const BarRow& row, std::ostream* out)
{
    *out << row.name;
}

class BarKeyTest : public MainFrameTest, public ::testing::WithParamInterface<BarRow> { };

TEST_P(BarKeyTest, BarsStartAsTheKeysSayAndTheViewMenuChecksThem)
{
    Start(GetParam().lines);
    frame->show();
    // Uses isHidden rather than isVisible so the check reads the bar's own hidden flag.
    EXPECT_EQ(!frame->ToolBar()->isHidden(), GetParam().toolBarShown);
    EXPECT_EQ(!frame->statusBar()->isHidden(), GetParam().statusBarShown);
    EXPECT_EQ(CheckedAfterOpening(Cmd::ToolBar), GetParam().toolBarShown);
    EXPECT_EQ(CheckedAfterOpening(Cmd::StatusBar), GetParam().statusBarShown);

    // Choosing an item turns its bar over.
    frame->CommandAction(Cmd::StatusBar)->trigger();
    EXPECT_EQ(CheckedAfterOpening(Cmd::StatusBar), !GetParam().statusBarShown);
}

// The row name becomes the test's suffix. OtherNumbersShow shows that values such as 2 and -1
// count as shown, like the absent key.
INSTANTIATE_TEST_SUITE_P(Keys, BarKeyTest,
    ::testing::Values(BarRow { "Absent", "", true, true },
        BarRow { "BothZero", "ShowToolBar=0\r\nShowStatusBar=0\r\n", false, false },
        BarRow { "ToolBarZero", "ShowToolBar=0\r\n", false, true },
        BarRow { "OtherNumbersShow", "ShowToolBar=2\r\nShowStatusBar=-1\r\n", true, true }),
    [](const auto& row) { return std::string(row.param.name); });

// The keys of a file written by the first exit, in their order.
std::vector<std::string> KeysInOrder(const std::string& text)
{
    // Each line is split on CR LF and keeps what comes before '='. Section headers have no '=' and
    // stay whole, e.g. "[Global]".
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        keys.push_back(line.substr(0, line.find('=')));
        // The + 2 skips CR LF. When end is the text's size, start passes the size and the loop
        // ends, so a trailing CR LF adds no empty key.
        start = end + 2;
    }
    return keys;
}

TEST_F(MainFrameTest, FirstExitWritesTheBarKeysFirstThenTheDocumentsKeys)
{
    // No settings file is written first, so the fixture is built by hand. Neither the clock nor
    // the two callbacks are set.
    path = SettingsFilePath(kProgram);
    settings = std::make_unique<ProfileFile>(path);
    doc = std::make_unique<CKavixDoc>(*settings, kProgram, feedback, ports, clock);
    frame = std::make_unique<CMainFrame>(*doc);
    ASSERT_TRUE(frame->Create());
    windows = std::make_unique<FrameWindows>(*frame);
    doc->SetWindows(windows.get());
    doc->m_pSongView = &view;
    frame->show();
    // Hides the status bar so the written keys show 1 for the tool bar and 0 for the status bar.
    frame->CommandAction(Cmd::StatusBar)->trigger();

    ASSERT_TRUE(frame->close());

    // 16 global entries, then four systems of header, Type, Name and Maker1 to Maker8 (11 each),
    // for 60 in all.
    std::vector<std::string> expected = { "[Global]", "ShowToolBar", "ShowStatusBar", "Port",
        "Maker", "DataDir", "Wnd_x", "Wnd_y", "Wnd_cx", "Wnd_cy", "Width1", "Width2", "Width3",
        "Width4", "Width5", "ShowNumberColumn" };
    for (int system = 1; system <= 4; ++system) {
        expected.push_back("[Mltsys" + std::to_string(system) + "]");
        expected.push_back("Type");
        expected.push_back("Name");
        for (int slot = 1; slot <= 8; ++slot)
            expected.push_back("Maker" + std::to_string(slot));
    }
    const std::string written = TempConfig::Read(path);
    EXPECT_EQ(KeysInOrder(written), expected) << written;
    EXPECT_EQ(Key("ShowToolBar"), "1");
    EXPECT_EQ(Key("ShowStatusBar"), "0");
    // DataDir is written as kProgram's directory.
    EXPECT_EQ(Key("DataDir"), "/opt/kavix");
}

TEST_F(MainFrameTest, SavedPlacementIsWhereTheWindowOpensAndWhatTheNextExitWrites)
{
    Start("Wnd_x=120\r\nWnd_y=-30\r\nWnd_cx=500\r\nWnd_cy=360\r\n");
    frame->show();
    // frameGeometry includes the window's decorations, so the saved values describe the outer
    // rectangle. A negative y is kept as given.
    EXPECT_EQ(frame->frameGeometry(), QRect(120, -30, 500, 360));
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(Key("Wnd_x"), "120");
    EXPECT_EQ(Key("Wnd_y"), "-30");
    EXPECT_EQ(Key("Wnd_cx"), "500");
    EXPECT_EQ(Key("Wnd_cy"), "360");
}

TEST_F(MainFrameTest, PositionWithoutSizeLeavesTheSizeToTheWindowSystem)
{
    // With no Wnd_cx or Wnd_cy, only the top-left corner is checked, and the size must exceed 200
    // by 150.
    Start("Wnd_x=40\r\nWnd_y=50\r\n");
    frame->show();
    EXPECT_EQ(frame->frameGeometry().topLeft(), QPoint(40, 50));
    EXPECT_GT(frame->width(), 200);
    EXPECT_GT(frame->height(), 150);
}

TEST_F(MainFrameTest, CaptionIsAlwaysKavix)
{
    Start();
    EXPECT_EQ(frame->windowTitle(), "Kavix");
    frame->CommandAction(Cmd::MakerX2000)->trigger();
    EXPECT_EQ(frame->windowTitle(), "Kavix");
}

TEST_F(MainFrameTest, LogOffSavesTheDocumentButLeavesTheBarKeys)
{
    Start("ShowToolBar=0\r\nMaker=1\r\n");
    frame->show();
    // Shows the tool bar and picks the sixth maker item, so the document now holds 5.
    frame->CommandAction(Cmd::ToolBar)->trigger();
    frame->CommandAction(Cmd::MakerX2000 + 5)->trigger();

    // The log-off writes the document's keys only: Maker becomes 5, ShowToolBar keeps the file's 0
    // and ShowStatusBar is never written.
    frame->CloseDocumentAsLogOff();
    EXPECT_EQ(Key("Maker"), "5");
    EXPECT_EQ(Key("ShowToolBar"), "0");
    EXPECT_EQ(Key("ShowStatusBar"), "absent");

    // The window going away afterwards writes nothing more.
    doc->m_nMaker = 6;
    // A close through close() after the log-off leaves Maker at 5 even though m_nMaker is 6.
    frame->close();
    EXPECT_EQ(Key("Maker"), "5");
    EXPECT_EQ(Key("ShowToolBar"), "0");
}

// A close the window system sends, as when the user clicks the close box.
void CloseFromTheWindowSystem(QWidget& window)
{
    // The close event is marked spontaneous and delivered directly, so the frame sees it as coming
    // from the window system rather than from close().
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(&window, &close);
}

TEST_F(MainFrameTest, CancelledLogOffThenTheUsersCloseSavesEverything)
{
    Start("ShowToolBar=1\r\nMaker=1\r\n");
    frame->show();
    frame->CloseDocumentAsLogOff();
    EXPECT_EQ(Key("Maker"), "1");

    // The log-off was cancelled; the user hides the tool bar with the mouse
    // and closes the window with its close box, without any command.
    frame->ToolBar()->hide();
    doc->m_nMaker = 6;
    // Unlike close() after a log-off, this spontaneous close writes everything from the current
    // widgets and the document: tool bar 0, status bar 1, Maker 6.
    CloseFromTheWindowSystem(*frame);
    EXPECT_EQ(Key("ShowToolBar"), "0");
    EXPECT_EQ(Key("ShowStatusBar"), "1");
    EXPECT_EQ(Key("Maker"), "6");
}

TEST_F(MainFrameTest, CloseWhileTheLinkWaitsHappensAfterTheWait)
{
    Start();
    frame->show();
    // The timer fires 10 ms into the 150 ms Sleep, so the close is asked for during a wait. Sleep
    // runs timers, as the clock tests show.
    QTimer::singleShot(10, frame.get(), &CMainFrame::close);
    clock.Sleep(150);
    EXPECT_TRUE(frame->isVisible()) << "closed in the middle of the wait";
    // Nothing was written during the wait, so ShowToolBar stays "absent".
    EXPECT_EQ(Key("ShowToolBar"), "absent");
    // The deferred close then happens within 2 s and writes the bar keys.
    QTRY_VERIFY_WITH_TIMEOUT(!frame->isVisible(), 2000);
    EXPECT_EQ(Key("ShowToolBar"), "1");
}

// --- Status line -----------------------------------------------------------

// Records the text of the status pane each time it is painted.
class PaintRecorder final : public QObject {
public:
    explicit PaintRecorder(QLabel* pane)
        : m_pane(pane)
    {
        // The filter only observes. eventFilter returns false, so painting goes on.
        pane->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.push_back(m_pane->text());
        return false;
    }
    std::vector<QString> painted;

private:
    QLabel* m_pane;
};

QLabel* StatusPane(CMainFrame& frame)
{
    // findChild searches recursively and takes the first QLabel; the frame's text pane must be
    // that one.
    return frame.statusBar()->findChild<QLabel*>();
}

TEST_F(MainFrameTest, StatusTextIsPaintedAtOnceAndTheLastOfABurstIsWhatShows)
{
    Start();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // Flushes pending paints before recording starts, so the first count is exactly the one paint
    // made by SetStatusText.
    QApplication::processEvents();
    PaintRecorder recorder(StatusPane(*frame));

    frame->SetStatusText(Sjis("『Kavix』初期化中...."));
    // SetStatusText paints before it returns, giving one recorded paint.
    ASSERT_EQ(recorder.painted.size(), 1u) << "painted before returning";
    EXPECT_EQ(recorder.painted.back(), Screen("『Kavix』初期化中...."));

    // A burst far faster than the screen: few immediate paints, and the last
    // text is the one on the screen as soon as the caller lets go.
    const int count = 2000;
    for (int i = 1; i <= count; ++i)
        frame->SetStatusText(Sjis(("設定中... " + std::to_string(i) + "/2000").c_str()));
    // Fewer than 200 paints for 2000 texts means most updates are coalesced, yet StatusLineText
    // already holds the last text.
    EXPECT_LT(recorder.painted.size(), 200u);
    EXPECT_EQ(frame->StatusLineText(), Screen("設定中... 2000/2000"));
    // Once events run, the last text of the burst is the one painted.
    QApplication::processEvents();
    EXPECT_EQ(recorder.painted.back(), Screen("設定中... 2000/2000"));

    // The blank that ends a burst is painted at once.
    frame->SetStatusText(Sjis("設定中... 10/20"));
    // A single-space text right after another text is painted at once rather than coalesced.
    frame->SetStatusText(" ");
    EXPECT_EQ(recorder.painted.back(), " ");
}

TEST_F(MainFrameTest, StatusTextIsKeptWhileTheStatusBarIsHidden)
{
    Start("ShowStatusBar=0\r\n");
    frame->show();
    frame->SetStatusText(Sjis("『Kavix』送信中... J 1234"));
    // Text set while the bar was hidden is still there once the bar is shown.
    frame->CommandAction(Cmd::StatusBar)->trigger();
    EXPECT_EQ(frame->StatusLineText(), Screen("『Kavix』送信中... J 1234"));
}

// --- About box ---------------------------------------------------------------

TEST(AboutDlgTest, ShowsCaptionIconTwoLinesAndEndsWithOk)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), Screen("ﾊﾞｰｼﾞｮﾝ情報(Kavix)"));
    QStringList lines;
    bool hasIcon = false;
    // A label with a pixmap counts as the icon; all other labels must be exactly the two text
    // lines.
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            hasIcon = true;
        else
            lines << label->text();
    }
    EXPECT_TRUE(hasIcon);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("Kavix")) << lines[0].toStdString();

    // The zero-delay timer fires only once exec's loop runs, and Return accepts the dialog.
    QTimer::singleShot(0, &about, [&about] { QTest::keyClick(&about, Qt::Key_Return); });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
}

// --- The clock of the link's waits -----------------------------------------

TEST(GuiClockTest, SleepWaitsItsTimeWhileTimersAndPaintingGoOn)
{
    GuiClock clock;
    bool timerRan = false;
    // A 5 ms timer must run during the 40 ms Sleep, showing that Sleep processes events.
    QTimer::singleShot(5, qApp, [&timerRan] { timerRan = true; });
    const std::int64_t start = clock.NowMs();
    EXPECT_FALSE(clock.IsWaiting());
    EXPECT_TRUE(clock.Sleep(40));
    EXPECT_GE(clock.NowMs() - start, 40);
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(clock.IsWaiting());
}

TEST(GuiClockTest, AbandonEndsTheRunningWaitAndEveryLaterOne)
{
    GuiClock clock;
    // Abandon at about 20 ms makes Sleep(40000) return false well within a second.
    QTimer::singleShot(20, qApp, [&clock] { clock.Abandon(); });
    const std::int64_t start = clock.NowMs();
    EXPECT_FALSE(clock.Sleep(40000));
    EXPECT_LT(clock.NowMs() - start, 1000);
    EXPECT_FALSE(clock.IsWaiting());
    // A later Sleep returns false at once, still inside the same second counted from start.
    EXPECT_FALSE(clock.Sleep(1000));
    EXPECT_LT(clock.NowMs() - start, 1000);
}

TEST(GuiClockTest, SleepStillWaitsOnceTheProgramIsEnding)
{
    GuiClock clock;
    // Starting at -1 makes the check fail if the lambda never ran.
    std::int64_t waited = -1;
    QTimer::singleShot(0, qApp, [&clock, &waited] {
        // exit is requested before the Sleep, yet the Sleep below still waits its full 30 ms and
        // returns true.
        QCoreApplication::exit(0);
        const std::int64_t start = clock.NowMs();
        EXPECT_TRUE(clock.Sleep(30));
        waited = clock.NowMs() - start;
    });
    QCoreApplication::exec();
    EXPECT_GE(waited, 30);
}

} // namespace
