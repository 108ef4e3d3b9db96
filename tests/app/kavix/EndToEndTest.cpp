// The whole program in one process: the sample catalogue, a settings file in
// a fresh configuration directory, COM1 mapped to the simulated transmitter
// unit with a log of the frames it receives. The link's waits run in real
// time, so each test sends only once or twice.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <csignal>
#include <functional>
#include <memory>

#include "FrameTestSupport.h"
#include "KavixApp.h"
#include "OffscreenMessages.h"
#include "ScreenText.h"
#include "SharedSongsCatalogue.h"
#include "document/CommandIds.h"
#include "document/KavixDoc.h"
#include "history/HistoryDock.h"
#include "mainwindow/MainFrame.h"
#include "settings/SettingsLocation.h"
#include "songlist/KavixView.h"
#include "songlist/SongFilter.h"

namespace {

CKavixApp* g_app = nullptr;

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frameLog = QDir(config.Dir()).filePath("frames.log").toStdString();
        m_settingsPath = SettingsFilePath(g_app->applicationFilePath().toStdString());
    }

    void TearDown() override
    {
        if (CMainFrame* mainFrame = g_app->MainFrame())
            mainFrame->close();
        g_app->ExitInstance();
        EXPECT_TRUE(m_boxes.messages.empty()) << m_boxes.messages.front().toStdString();
    }

    void Start(const std::string& globalLines)
    {
        config.Write(m_settingsPath,
            "[Global]\r\nDataDir=" KAVIX_SAMPLES "\r\n" + globalLines
                + "[Ports]\r\nCOM1=sim:" + m_frameLog
                + "\r\nCOM2=/nonexistent/com2\r\nCOM3=/nonexistent/com3\r\n"
                  "COM4=/nonexistent/com4\r\n");
        ASSERT_TRUE(g_app->InitInstance());
        frame = g_app->MainFrame();
        doc = g_app->Document();
        view = qobject_cast<CKavixView*>(frame->centralWidget());
        ASSERT_NE(view, nullptr);
        QApplication::setActiveWindow(frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view->IsLoading(); }, 10000));
    }

    void WriteSettings(const std::string& globalLines)
    {
        config.Write(m_settingsPath,
            "[Global]\r\n" + globalLines + "[Ports]\r\nCOM1=sim:" + m_frameLog + "\r\n");
    }

    // Ends the event loop with status 1 should the program not end by itself.
    static void EndAfter(int ms)
    {
        QTimer::singleShot(ms, g_app, [] { QCoreApplication::exit(1); });
    }

    // The next modal dialog, once it is shown, is handed to action, from
    // inside the dialog's own event loop.
    static void WhenModal(std::function<void(QWidget*)> action)
    {
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || qobject_cast<QMessageBox*>(dialog))
                return;
            poll->stop();
            poll->deleteLater();
            action(dialog);
        });
        poll->start();
    }

    static void ClickOk(QWidget* dialog)
    {
        auto* ok = dialog->findChild<QPushButton*>("ok");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    void ChooseRow(int row)
    {
        view->setFocus();
        view->selectionModel()->clearSelection();
        view->setCurrentIndex(view->model()->index(row, 0));
        QTest::keyClick(view, Qt::Key_Return);
    }

    // The frames the simulated unit received, as hex, one per line.
    std::vector<std::string> FramesReceived() const
    {
        std::vector<std::string> frames;
        const QString log = QString::fromStdString(TempConfig::Read(m_frameLog));
        for (const QString& line : log.split('\n', Qt::SkipEmptyParts))
            frames.push_back(line.section('\t', 1).trimmed().toStdString());
        return frames;
    }

    TempConfig config;
    CMainFrame* frame = nullptr;
    CKavixDoc* doc = nullptr;
    CKavixView* view = nullptr;
    std::string m_frameLog;
    std::string m_settingsPath;
    MessageBoxCatcher m_boxes;
};

TEST_F(EndToEndTest, SongChosenWithEnterAndConfirmedReachesTheUnitAsItsFrame)
{
    Start("Maker=3\r\n");
    ASSERT_GT(view->model()->rowCount(), 0);
    EXPECT_EQ(view->CellText(0, 2), Sjis("愛のかたち"));

    QString numberShown;
    WhenModal([&numberShown](QWidget* dialog) {
        numberShown = dialog->findChild<QLineEdit*>("number")->text();
        ClickOk(dialog);
    });
    ChooseRow(0);

    EXPECT_EQ(numberShown, "187261");
    EXPECT_EQ(FramesReceived(), std::vector<std::string>({ "80 49 81 16 07 0E 01 0A 50 07 1F" }));
    EXPECT_EQ(frame->StatusLineText(), " ");
}

TEST_F(EndToEndTest, SongFoundWithTheFilterFieldIsTheOneSent)
{
    Start("Maker=6\r\n");
    auto* field = frame->ToolBar()->findChild<QLineEdit*>("filterField");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->Filter().IsReady(); }, 5000));
    EXPECT_TRUE(field->isEnabled());
    QTest::keyClick(frame, Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(field, "338153");
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->model()->rowCount() == 1; }, 5000));
    EXPECT_EQ(view->CellText(0, 2), Sjis("まっすぐDays"));
    EXPECT_EQ(view->CellText(0, 4), "3381-53");

    QString numberShown;
    WhenModal([&numberShown](QWidget* dialog) {
        numberShown = dialog->findChild<QLineEdit*>("number")->text();
        ClickOk(dialog);
    });
    QTest::keyClick(field, Qt::Key_Return); // on to the list
    ASSERT_EQ(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Return);

    EXPECT_EQ(numberShown, "3381-53");
    EXPECT_EQ(
        FramesReceived(), std::vector<std::string>({ "80 1B D1 2D 08 33 33 38 31 3C 35 33 09" }));
}

TEST_F(EndToEndTest, IntegratedSystemSetUpInItsDialogSendsTheSongToItsDamSlot)
{
    Start("");
    WhenModal([](QWidget* dialog) {
        dialog->findChild<QComboBox*>("type")->setCurrentIndex(1); // ALISA3 (Z)
        dialog->findChild<QComboBox*>("slot2")->setCurrentIndex(6); // DAM
        ClickOk(dialog);
    });
    frame->CommandAction(Cmd::EditSystem1)->trigger();
    EXPECT_EQ(doc->m_mltsys[0].m_nType, 1);
    EXPECT_EQ(doc->m_mltsys[0].m_nSlot[1], 6);

    frame->CommandAction(Cmd::System1)->trigger();
    ASSERT_GT(view->model()->rowCount(), 0);
    WhenModal([](QWidget* dialog) { ClickOk(dialog); });
    ChooseRow(0);

    EXPECT_EQ(doc->m_nMaker, 16);
    EXPECT_EQ(
        FramesReceived(), std::vector<std::string>({ "80 3A 87 56 14 0B 05 0B 08 04 07 12" }));
}

TEST_F(EndToEndTest, DirectSendOfATypedFunctionCodeWithCtrlD)
{
    Start("Maker=0\r\n");
    WhenModal([](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>("number"), "kd");
        ClickOk(dialog);
    });
    QTest::keyClick(frame, Qt::Key_D, Qt::ControlModifier);

    EXPECT_EQ(FramesReceived(), std::vector<std::string>({ "80 33 2E D1 03" }));
}

TEST_F(EndToEndTest, ExitWritesEverySettingAndTheNextStartRestoresIt)
{
    Start("Maker=1\r\nShowToolBar=0\r\n");
    EXPECT_TRUE(frame->ToolBar()->isHidden());
    frame->CommandAction(Cmd::MakerX2000 + 3)->trigger();
    frame->CommandAction(Cmd::ToolBar)->trigger();
    frame->CommandAction(Cmd::Exit)->trigger();
    EXPECT_FALSE(frame->isVisible());
    g_app->ExitInstance();

    const ProfileFile written(m_settingsPath);
    EXPECT_EQ(written.GetInt("Global", "Maker", -9), 3);
    EXPECT_EQ(written.GetInt("Global", "ShowToolBar", -9), 1);
    EXPECT_EQ(written.GetInt("Global", "Width3", -9), 200);

    ASSERT_TRUE(g_app->InitInstance());
    EXPECT_EQ(g_app->Document()->m_nMaker, 3);
    EXPECT_FALSE(g_app->MainFrame()->ToolBar()->isHidden());
}

TEST_F(EndToEndTest, TerminationSignalSavesTheSettingsButNotTheBarKeys)
{
    Start("Maker=1\r\nShowToolBar=0\r\n");
    frame->CommandAction(Cmd::MakerX2000 + 5)->trigger();
    frame->CommandAction(Cmd::ToolBar)->trigger();

    std::raise(SIGTERM);
    QTimer::singleShot(5000, g_app, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);

    const ProfileFile written(m_settingsPath);
    EXPECT_EQ(written.GetInt("Global", "Maker", -9), 5);
    EXPECT_EQ(written.GetInt("Global", "ShowToolBar", -9), 0);
}

TEST_F(EndToEndTest, CommandLinePathGivesTheCatalogueDirectory)
{
    config.Write(m_settingsPath, "[Global]\r\nMaker=3\r\nDataDir=/nonexistent\r\n");
    ASSERT_TRUE(g_app->InitInstance(QStringLiteral(KAVIX_SAMPLES "/jatl1.dat")));
    frame = g_app->MainFrame();
    EXPECT_EQ(g_app->Document()->m_strDataDir, KAVIX_SAMPLES);
    auto* list = qobject_cast<CKavixView*>(frame->centralWidget());
    EXPECT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount() > 0; }, 10000));

    frame->close();
    const ProfileFile written(m_settingsPath);
    EXPECT_EQ(written.GetString("Global", "DataDir", ""), KAVIX_SAMPLES);
    EXPECT_EQ(written.GetString("Recent File List", "File1", ""), KAVIX_SAMPLES "/jatl1.dat");
    EXPECT_EQ(written.GetString("Recent File List", "File2", "none"), "none");
}

// A catalogue folder named in Japanese, or in characters that Shift-JIS
// cannot write, is read, kept as DataDir and found again at the next start.
TEST_F(EndToEndTest, CommandLinePathInAJapaneseFolder)
{
    for (const char* name : { "カラオケ", "🎤한" }) {
        SCOPED_TRACE(name);
        const QString folder = config.Dir() + QStringLiteral("/") + QString::fromUtf8(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& file : QDir(QStringLiteral(KAVIX_SAMPLES)).entryList(QDir::Files))
            QFile::copy(QStringLiteral(KAVIX_SAMPLES "/") + file, folder + "/" + file);
        config.Write(m_settingsPath, "[Global]\r\nMaker=3\r\n");
        ASSERT_TRUE(g_app->InitInstance(folder + QStringLiteral("/xatl1.dat")));
        auto* list = qobject_cast<CKavixView*>(g_app->MainFrame()->centralWidget());
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->IsLoading(); }, 10000));
        EXPECT_GT(list->model()->rowCount(), 0);
        g_app->MainFrame()->close();
        g_app->ExitInstance();

        ASSERT_TRUE(g_app->InitInstance());
        list = qobject_cast<CKavixView*>(g_app->MainFrame()->centralWidget());
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->IsLoading(); }, 10000));
        EXPECT_GT(list->model()->rowCount(), 0);
        EXPECT_EQ(ScreenText::PathFromSjis(g_app->Document()->m_strDataDir), folder);
        g_app->MainFrame()->close();
        g_app->ExitInstance();
    }
}

// Enter on an entry of the send history: a song comes back in the send
// dialog, and OK sends its frame again; a key goes again at once. Both go
// to the unit they went to, though another port is selected by then.
TEST_F(EndToEndTest, EntriesOfTheHistorySentAgainReachTheUnit)
{
    Start("Maker=3\r\n");
    WhenModal([](QWidget* dialog) { ClickOk(dialog); });
    ChooseRow(0);
    frame->CommandAction(Cmd::Stop)->trigger();
    auto* history = frame->findChild<HistoryDock*>();
    ASSERT_NE(history, nullptr);
    QTableView* list = history->List();
    ASSERT_EQ(list->model()->rowCount(), 2);
    const std::string otherLog = QDir(config.Dir()).filePath("other.log").toStdString();
    doc->Settings().WriteString("Ports", "COM2", "sim:" + otherLog);
    frame->CommandAction(Cmd::Com2)->trigger();
    ASSERT_EQ(doc->m_nComPort, 1);

    QString numberShown;
    WhenModal([&numberShown](QWidget* dialog) {
        numberShown = dialog->findChild<QLineEdit*>("number")->text();
        ClickOk(dialog);
    });
    list->setFocus();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    list->setCurrentIndex(list->model()->index(1, 0)); // the stop key, now second
    QTest::keyClick(list, Qt::Key_Return);

    EXPECT_EQ(numberShown, "187261");
    const std::string song = "80 49 81 16 07 0E 01 0A 50 07 1F";
    const std::string stop = "80 43 81 16 1D";
    EXPECT_EQ(FramesReceived(), std::vector<std::string>({ song, stop, song, stop }));
    EXPECT_EQ(TempConfig::Read(otherLog), "");
    EXPECT_EQ(doc->m_nComPort, 1);
    ASSERT_EQ(list->model()->rowCount(), 4);
    EXPECT_EQ(list->model()->index(0, HistoryModel::Origin).data().toString(), Screen("再送信"));
}

TEST_F(EndToEndTest, HistoryShownFromTheViewMenuAndKeptAtExit)
{
    Start("");
    auto* history = frame->findChild<HistoryDock*>();
    ASSERT_NE(history, nullptr);
    EXPECT_FALSE(history->isHidden());
    frame->CommandAction(Cmd::History)->trigger();
    EXPECT_TRUE(history->isHidden());
    frame->CommandAction(Cmd::Exit)->trigger();
    g_app->ExitInstance();
    EXPECT_EQ(ProfileFile(m_settingsPath).GetInt("Global", "ShowHistory", -9), 0);

    ASSERT_TRUE(g_app->InitInstance());
    EXPECT_TRUE(g_app->MainFrame()->findChild<HistoryDock*>()->isHidden());
}

// The start-up message about a missing catalogue file: over the middle of
// the main window, and a termination signal while it waits for its OK ends
// the program at once, with the settings saved and the column widths, which
// the list never had, left as they were.
TEST_F(EndToEndTest, SignalDuringTheStartUpMessageEndsTheProgramWithTheSave)
{
    m_boxes.Stop();
    WriteSettings("DataDir=/nonexistent\r\nMaker=2\r\nWidth2=77\r\n");
    ASSERT_TRUE(g_app->InitInstance());
    frame = g_app->MainFrame();

    QString text;
    QWidget* parent = nullptr;
    QPoint offCentre;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        text = box->text();
        parent = box->parentWidget();
        offCentre = box->frameGeometry().center() - frame->frameGeometry().center();
        frame->CommandAction(Cmd::MakerX2000 + 5)->trigger();
        std::raise(SIGTERM);
    });
    poll.start();
    EndAfter(5000);
    EXPECT_EQ(g_app->Run(), 0);

    EXPECT_EQ(text, Screen("ファイル /nonexistent/xatl1.dat が開けません"));
    EXPECT_EQ(parent, frame);
    EXPECT_LE(offCentre.manhattanLength(), 60) << offCentre.x() << "," << offCentre.y();
    const ProfileFile written(m_settingsPath);
    EXPECT_EQ(written.GetInt("Global", "Maker", -9), 5);
    EXPECT_EQ(written.GetInt("Global", "Width1", -9), -9);
    EXPECT_EQ(written.GetInt("Global", "Width2", -9), 77);
}

// A signal that arrives in an event loop before the program's own (a
// message box at start-up): the program does not start its loop afterwards.
TEST_F(EndToEndTest, SignalBeforeTheEventLoopEndsTheProgram)
{
    Start("Maker=1\r\n");
    std::raise(SIGTERM);
    QCoreApplication::processEvents();
    EndAfter(5000);
    EXPECT_EQ(g_app->Run(), 0);
    EXPECT_EQ(ProfileFile(m_settingsPath).GetInt("Global", "Maker", -9), 1);
}

// A signal while the link waits for the unit: the wait gives up at once and
// nothing more reaches the unit; the program ends without a message.
TEST_F(EndToEndTest, SignalDuringASendEndsTheLinksWait)
{
    Start("Maker=0\r\n");
    QTimer::singleShot(0, frame, [this] { frame->CommandAction(Cmd::Stop)->trigger(); });
    // Within the RTS pulse, before the start byte goes out.
    QTimer::singleShot(30, frame, [] { std::raise(SIGTERM); });
    EndAfter(5000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(g_app->Run(), 0);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(FramesReceived().empty());
    EXPECT_FALSE(doc->m_rcctl.IsOpen());
    EXPECT_EQ(frame->StatusLineText(), " ");
}

// The window is up before the catalogue: the commands that need it are
// disabled until it is there, a machine chosen meanwhile is what the list
// shows when it comes.
TEST_F(EndToEndTest, CommandsThatNeedTheCatalogueWaitForIt)
{
    WriteSettings("DataDir=" KAVIX_SAMPLES "\r\nMaker=1\r\n");
    ASSERT_TRUE(g_app->InitInstance());
    frame = g_app->MainFrame();
    auto* list = qobject_cast<CKavixView*>(frame->centralWidget());
    ASSERT_TRUE(list->IsLoading());
    EXPECT_FALSE(frame->CommandAction(Cmd::Find)->isEnabled());
    EXPECT_FALSE(frame->CommandAction(Cmd::ChangeMaker)->isEnabled());
    EXPECT_TRUE(frame->CommandAction(Cmd::DirectSend)->isEnabled());
    frame->CommandAction(Cmd::MakerX2000 + 3)->trigger();
    EXPECT_EQ(list->model()->rowCount(), 0);

    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->IsLoading(); }, 10000));
    EXPECT_TRUE(frame->CommandAction(Cmd::Find)->isEnabled());
    EXPECT_TRUE(frame->CommandAction(Cmd::ChangeMaker)->isEnabled());
    EXPECT_EQ(list->CellText(0, 2), Sjis("愛のかたち"));
    EXPECT_EQ(frame->StatusLineText(), " ");
}

TEST_F(EndToEndTest, ClosingTheWindowDuringTheLoadEndsWithTheUsualSave)
{
    WriteSettings("DataDir=" KAVIX_SAMPLES "\r\nMaker=1\r\nShowToolBar=1\r\n");
    ASSERT_TRUE(g_app->InitInstance());
    frame = g_app->MainFrame();
    frame->ToolBar()->hide();
    frame->CommandAction(Cmd::MakerX2000 + 4)->trigger();
    ASSERT_TRUE(frame->close());
    QCoreApplication::processEvents();
    g_app->ExitInstance();

    const ProfileFile written(m_settingsPath);
    EXPECT_EQ(written.GetInt("Global", "Maker", -9), 4);
    EXPECT_EQ(written.GetInt("Global", "ShowToolBar", -9), 0);
    EXPECT_EQ(written.GetInt("Global", "Width1", -9), -9);
}

struct EndingCase {
    const char* name;
    int signalNumber; // 0: the window is closed
};

void PrintTo(const EndingCase& row, std::ostream* out)
{
    *out << row.name;
}

class EndingDuringALoadTest : public EndToEndTest,
                              public ::testing::WithParamInterface<EndingCase> {
protected:
    // A catalogue that takes a while to load, written once for every row.
    static void SetUpTestSuite()
    {
        s_pCatalogue = std::make_unique<QTemporaryDir>();
        WriteSharedSongsCatalogue(s_pCatalogue->path().toStdString(), 100000);
    }
    static void TearDownTestSuite() { s_pCatalogue.reset(); }

    static std::unique_ptr<QTemporaryDir> s_pCatalogue;
};

std::unique_ptr<QTemporaryDir> EndingDuringALoadTest::s_pCatalogue;

// A termination signal, or the window closed, while a large catalogue is
// still being read: the program ends at once with the log-off save, the
// load cut short on its worker thread and its catalogue never shown.
TEST_P(EndingDuringALoadTest, EndsWithTheSaveAndWithoutTheCatalogue)
{
    WriteSettings("DataDir=" + s_pCatalogue->path().toStdString() + "\r\nMaker=1\r\n");
    ASSERT_TRUE(g_app->InitInstance());
    frame = g_app->MainFrame();
    view = qobject_cast<CKavixView*>(frame->centralWidget());
    frame->CommandAction(Cmd::MakerX2000 + 4)->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return frame->StatusLineText().startsWith(Screen("読込中")); }, 10000));

    if (GetParam().signalNumber != 0) {
        std::raise(GetParam().signalNumber);
        QTimer giveUp;
        QObject::connect(&giveUp, &QTimer::timeout, g_app, [] { QCoreApplication::exit(1); });
        giveUp.start(5000);
        EXPECT_EQ(g_app->Run(), 0);
    } else {
        ASSERT_TRUE(frame->close());
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(view->IsLoading());
    EXPECT_EQ(view->model()->rowCount(), 0);
    g_app->ExitInstance();

    const ProfileFile written(m_settingsPath);
    EXPECT_EQ(written.GetInt("Global", "Maker", -9), 4);
    EXPECT_EQ(written.GetInt("Global", "Width1", -9), -9);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndingDuringALoadTest,
    ::testing::Values(EndingCase { "Terminate", SIGTERM }, EndingCase { "Interrupt", SIGINT },
        EndingCase { "HangUp", SIGHUP }, EndingCase { "WindowClosed", 0 }),
    [](const auto& row) { return std::string(row.param.name); });

// Qt's own texts read Japanese, as the rest of the program.
TEST_F(EndToEndTest, StandardTextsAreJapanese)
{
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), Screen("キャンセル"));
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    EXPECT_TRUE(texts.join('|').contains(Screen("元に戻す"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.join('|').contains(Screen("貼り付け"))) << texts.join('|').toStdString();
}

// The picture of the main window for the README: JOYSOUND selected.
TEST_F(EndToEndTest, MainWindowPicture)
{
    Start("Maker=3\r\nWnd_cx=720\r\nWnd_cy=560\r\n");
    view->selectionModel()->clearSelection();
    view->setCurrentIndex(view->model()->index(2, 0));
    frame->SetStatusText(Sjis("『Kavix』送信中... J 187261"));
    QApplication::processEvents();
    const QPixmap picture = frame->grab();
    EXPECT_EQ(picture.size(), frame->size());
    const QByteArray target = qgetenv("KAVIX_SCREENSHOT");
    if (!target.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(target)));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DropOffscreenSizeHintWarning();
    CKavixApp app(argc, argv);
    g_app = &app;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
