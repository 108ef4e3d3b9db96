// The guests' song book in the whole program, in one process: a small
// catalogue, one room sending to JOYSOUND on COM1, which is the simulated
// transmitter unit with a log of frames, and the server on loopback. A
// phone is played by a C++ HTTP client, and by headless Chromium.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "FrameTestSupport.h"
#include "KavixApp.h"
#include "OffscreenMessages.h"
#include "ScreenText.h"
#include "document/CommandIds.h"
#include "mainwindow/MainFrame.h"
#include "settings/SettingsLocation.h"
#include "songbook/InboxDock.h"
#include "songbook/SongbookController.h"
#include "songlist/KavixView.h"
#include "songlist/SongFilter.h"
#include "store/HistoryLocation.h"
#include "store/HistoryStore.h"

using Json = nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

namespace {

CKavixApp* g_app = nullptr;

constexpr char kToken[] = "0123456789abcdef0123456789abcdef";
constexpr char kDevice[] = "00112233445566778899aabbccddeeff";
// JOYSOUND's frame for 187261.
constexpr char kJoysoundFrame[] = "80 49 81 16 07 0E 01 0A 50 07 1F";
constexpr int kWaitMs = 60000;

// A phone still running when its test ends early (a failed step) is asked
// to stop, so that it quits its browser rather than leave it running; it is
// killed only when it does not stop.
struct PhoneStopper {
    QProcess& phone;
    ~PhoneStopper()
    {
        if (phone.state() == QProcess::NotRunning)
            return;
        phone.terminate();
        if (!phone.waitForFinished(15000))
            phone.kill();
        phone.waitForFinished(5000);
    }
};

class SongbookEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frameLog = QDir(config.Dir()).filePath("frames.log").toStdString();
        m_settingsPath = SettingsFilePath(g_app->applicationFilePath().toStdString());
        const QString data = QDir(config.Dir()).filePath("catalogue");
        QDir().mkpath(data);
        m_dataDir = data.toStdString();
        // JOYSOUND's file: a song found by its reading, and one whose title
        // holds markup.
        config.Write(m_dataDir + "/jatl1.dat",
            Sjis("[JOYSOUND]\r\n"
                 "ハヤテノキシ\t疾風の騎士\tOP\tランスを掲げて\t騎士団長ガレス\t187261\r\n"
                 "ハヤテノキシ\t疾風の騎士\tED\t圭角の月\t白石メイ\t187262\r\n"
                 "ハナビタイカイ\t花火大会\tOP\t夏の終わりの花火\t夜空ひかり\t312455\r\n"
                 "ハルイロダイアリー\t春色ダイアリー\tIS\t桜並木で待ってる\t春野さくら\t401233\r\n"
                 "マークアップ\t<b>作品</b>\tED\t<script>alert(1)</script> & "
                 "\"A\"\t歌手\t200001\r\n"));
        for (const char* prefix : { "x", "u", "g", "bt", "p", "d" })
            config.Write(m_dataDir + "/" + prefix + "atl1.dat", "[list]\r\n");
    }

    void TearDown() override
    {
        if (CMainFrame* mainFrame = g_app->MainFrame())
            mainFrame->close();
        g_app->ExitInstance();
        EXPECT_TRUE(m_boxes.messages.empty()) << m_boxes.messages.front().toStdString();
    }

    // The program with its song book serving one room on a free loopback
    // port.
    void Start()
    {
        config.Write(m_settingsPath,
            "[Global]\r\nMaker=3\r\nDataDir=" + m_dataDir + "\r\n[Ports]\r\nCOM1=sim:" + m_frameLog
                + "\r\nCOM2=/nonexistent/com2\r\nCOM3=/nonexistent/com3\r\n"
                  "COM4=/nonexistent/com4\r\n"
                  "[Songbook]\r\nEnabled=1\r\nAddress=127.0.0.1\r\nPort=0\r\nRoomCount=1\r\n"
                  "[Room1]\r\nId=1\r\nName="
                + Sjis("桜の間") + "\r\nMaker=3\r\nPort=0\r\nToken=" + kToken + "\r\n");
        Restart();
    }

    void Restart()
    {
        ASSERT_TRUE(g_app->InitInstance());
        frame = g_app->MainFrame();
        songbook = g_app->Songbook();
        ASSERT_NE(songbook, nullptr);
        ASSERT_TRUE(songbook->IsRunning());
        inbox = frame->findChild<CInboxDock*>();
        ASSERT_NE(inbox, nullptr);
        QApplication::setActiveWindow(frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        // The catalogue loads and its index is built off the GUI thread;
        // the server searches once the index is there.
        auto* view = qobject_cast<CKavixView*>(frame->centralWidget());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(WaitFor([view] { return view->Filter().IsReady(); }));
    }

    // The server item's check mark, as the settings menu shows it when it
    // opens.
    bool ServerItemChecked() const
    {
        QAction* item = frame->CommandAction(Cmd::Songbook);
        for (QObject* widget : item->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(widget))
                emit menu->aboutToShow();
        }
        return item->isChecked();
    }

    // Every entry of the send history, oldest first.
    static std::vector<HistoryEntry> History()
    {
        std::vector<HistoryEntry> entries;
        HistoryStore store(HistoryFilePath(), HistoryStore::Mode::ReadOnly);
        store.VisitNewer(0, [&](HistoryEntry&& entry) {
            entries.push_back(std::move(entry));
            return true;
        });
        return entries;
    }

    httplib::Client Phone() const
    {
        httplib::Client client("127.0.0.1", songbook->ServerPort());
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        return client;
    }

    httplib::Headers Token() const { return { { "X-Room-Token", kToken } }; }

    int SongId(const char* reading) const
    {
        const auto found = Phone().Get(
            "/api/songs?" + httplib::detail::params_to_query_str({ { "q", reading } }), Token());
        return Json::parse(found->body)["songs"].at(0)["id"].get<int>();
    }

    // This phone requests the song its reading finds; the answer's status.
    int RequestSong(const char* reading, const char* name = nullptr) const
    {
        Json body { { "song", SongId(reading) }, { "device", kDevice } };
        if (name != nullptr)
            body["name"] = name;
        const auto answer = Phone().Post("/api/requests", Token(), body.dump(), "application/json");
        return answer ? answer->status : -1;
    }

    std::string StateOfMyRequest() const
    {
        const auto mine = Phone().Get(std::string("/api/requests?device=") + kDevice, Token());
        return Json::parse(mine->body)["requests"].at(0)["state"].get<std::string>();
    }

    // Runs the event loop until done() or the bound.
    static bool WaitFor(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < kWaitMs)
            QTest::qWait(20);
        return done();
    }

    // The next send dialog, once shown, is confirmed with OK.
    static void ConfirmNextSendDialog()
    {
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || qobject_cast<QMessageBox*>(dialog))
                return;
            poll->stop();
            poll->deleteLater();
            QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
        });
        poll->start();
    }

    void PressOnInbox(Qt::Key key)
    {
        QTreeWidget* list = inbox->List();
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, key);
    }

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
    SongbookController* songbook = nullptr;
    CInboxDock* inbox = nullptr;
    std::string m_dataDir;
    std::string m_frameLog;
    std::string m_settingsPath;
    MessageBoxCatcher m_boxes;
};

TEST_F(SongbookEndToEndTest, RequestFromAPhoneIsApprovedWithEnterAndReachesTheUnit)
{
    Start();
    EXPECT_TRUE(ServerItemChecked());
    EXPECT_TRUE(frame->StatusLineText().contains(songbook->ServerAddress()));

    ASSERT_EQ(RequestSong("ハヤテ", "ゆうこ"), 201);
    ASSERT_TRUE(WaitFor([this] { return inbox->List()->topLevelItemCount() == 1; }));
    const QTreeWidgetItem* row = inbox->List()->topLevelItem(0);
    EXPECT_EQ(row->text(0), Screen("桜の間"));
    EXPECT_EQ(row->text(1), Screen("ランスを掲げて"));
    EXPECT_EQ(row->text(3), Screen("ゆうこ"));
    EXPECT_EQ(StateOfMyRequest(), "waiting");

    // Another phone keeps loading the page while the send waits for the
    // unit (at least the 620 ms the protocol takes): the server answers all
    // along. (The page's files have no rate limit, so the loop leaves this
    // address's limits as they were.)
    std::atomic<bool> sending { true };
    std::vector<SteadyClock::time_point> answered;
    std::thread otherPhone([&] {
        httplib::Client client = Phone();
        while (sending) {
            if (const auto result = client.Get("/app.js"); result && result->status == 200)
                answered.push_back(SteadyClock::now());
        }
    });
    ConfirmNextSendDialog();
    const SteadyClock::time_point sendStarted = SteadyClock::now();
    PressOnInbox(Qt::Key_Return);
    const SteadyClock::time_point sendEnded = SteadyClock::now();
    sending = false;
    otherPhone.join();
    EXPECT_GE(sendEnded - sendStarted, std::chrono::milliseconds(620));
    EXPECT_GE(std::count_if(answered.begin(), answered.end(),
                  [&](SteadyClock::time_point at) { return at > sendStarted && at < sendEnded; }),
        5);

    EXPECT_EQ(FramesReceived(), std::vector<std::string>({ kJoysoundFrame }));
    EXPECT_EQ(inbox->List()->topLevelItemCount(), 0);
    EXPECT_EQ(StateOfMyRequest(), "sent");
    // The room's machine was used, not the document's selection.
    EXPECT_EQ(g_app->Document()->m_nMaker, 3);
    // The send is in the history as a guest's request.
    const std::vector<HistoryEntry> history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].origin, SendOrigin::GuestRequest);
    EXPECT_EQ(history[0].text, "187261");
    EXPECT_EQ(history[0].machineSelection, 3);
    EXPECT_EQ(history[0].title, Sjis("ランスを掲げて"));
    EXPECT_TRUE(history[0].sent);
}

TEST_F(SongbookEndToEndTest, DeleteDeclinesTheRequestAndNothingIsSent)
{
    Start();
    ASSERT_EQ(RequestSong("ハヤテ"), 201);
    ASSERT_TRUE(WaitFor([this] { return inbox->List()->topLevelItemCount() == 1; }));
    EXPECT_EQ(StateOfMyRequest(), "waiting");
    // The inbox stays while a request waits, even with the server stopped.
    frame->CommandAction(Cmd::Songbook)->trigger();
    ASSERT_FALSE(songbook->IsRunning());
    EXPECT_TRUE(inbox->isVisibleTo(frame));
    PressOnInbox(Qt::Key_Delete);
    EXPECT_EQ(inbox->List()->topLevelItemCount(), 0);
    EXPECT_FALSE(inbox->isVisibleTo(frame));
    EXPECT_TRUE(FramesReceived().empty());
    frame->CommandAction(Cmd::Songbook)->trigger();
    ASSERT_TRUE(songbook->IsRunning());
    EXPECT_TRUE(inbox->isVisibleTo(frame));
    EXPECT_EQ(StateOfMyRequest(), "declined");
}

TEST_F(SongbookEndToEndTest, WaitingRequestIsInTheInboxAgainAfterARestart)
{
    Start();
    ASSERT_EQ(RequestSong("ハヤテ"), 201);
    frame->close();
    g_app->ExitInstance();

    Restart();
    ASSERT_EQ(inbox->List()->topLevelItemCount(), 1);
    EXPECT_EQ(inbox->List()->topLevelItem(0)->text(1), Screen("ランスを掲げて"));
}

TEST_F(SongbookEndToEndTest, PortAlreadyInUseLeavesTheItemUncheckedWithAMessage)
{
    Start();
    const int port = songbook->ServerPort();
    EXPECT_TRUE(inbox->isVisibleTo(frame));
    frame->CommandAction(Cmd::Songbook)->trigger();
    EXPECT_FALSE(songbook->IsRunning());
    EXPECT_FALSE(ServerItemChecked());
    EXPECT_EQ(frame->StatusLineText(), " ");
    // With no requests waiting the inbox makes room for the list.
    EXPECT_FALSE(inbox->isVisibleTo(frame));

    httplib::Server other;
    ASSERT_TRUE(other.bind_to_port("127.0.0.1", port));
    frame->close();
    g_app->ExitInstance();
    ProfileFile settings(m_settingsPath);
    settings.WriteInt("Songbook", "Enabled", 1);
    settings.WriteInt("Songbook", "Port", port);
    settings.Flush();
    ASSERT_TRUE(g_app->InitInstance());
    frame = g_app->MainFrame();
    EXPECT_FALSE(g_app->Songbook()->IsRunning());
    EXPECT_FALSE(ServerItemChecked());
    ASSERT_EQ(m_boxes.messages.size(), 1u);
    EXPECT_TRUE(m_boxes.messages[0].contains(QString::number(port)))
        << m_boxes.messages[0].toStdString();
    m_boxes.messages.clear();
}

// A real browser at a phone's size: it types a reading, taps the song and
// requests it; the staff approve it in the inbox; the page shows it sent.
TEST_F(SongbookEndToEndTest, GuestsPhoneInChromiumRequestsASongAndSeesItSent)
{
    // The test script sets KAVIX_REQUIRE_BROWSER, since its setup installs
    // the browser: there a browser that cannot run fails the test instead of
    // letting it pass as skipped.
    const bool required = qgetenv("KAVIX_REQUIRE_BROWSER") == "1";
    if (std::string(KAVIX_BROWSER_PYTHON).empty()) {
        ASSERT_FALSE(required) << "no Python with Selenium (python3-selenium) was found";
        GTEST_SKIP() << "no Python with Selenium (python3-selenium) was found at configure time";
    }
    Start();
    const QByteArray target = qgetenv("KAVIX_SONGBOOK_SCREENSHOT");
    const QString screenshot = target.isEmpty() ? QDir(config.Dir()).filePath("songbook.png")
                                                : QString::fromLocal8Bit(target);
    QProcess phone;
    const PhoneStopper stopper { phone };
    phone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    phone.start(QStringLiteral(KAVIX_BROWSER_PYTHON),
        { QStringLiteral(KAVIX_BROWSER_SCRIPT), songbook->RoomAddress(*songbook->Setup().Room(1)),
            Screen("ハヤテ"), Screen("ランスを掲げて"), Screen("マークアップ"),
            Screen("<script>alert(1)</script> & \"A\""), screenshot });
    QByteArray said;
    const auto hasSaid = [&](const char* word) {
        said += phone.readAllStandardOutput();
        return said.contains(word) || said.contains("SKIP:")
            || phone.state() == QProcess::NotRunning;
    };
    ASSERT_TRUE(WaitFor([&] { return hasSaid("REQUESTED"); })) << said.toStdString();
    if (said.contains("SKIP:")) {
        phone.waitForFinished(kWaitMs);
        ASSERT_FALSE(required) << said.toStdString();
        GTEST_SKIP() << said.toStdString();
    }
    ASSERT_TRUE(said.contains("REQUESTED")) << said.toStdString();
    ASSERT_TRUE(WaitFor([this] { return inbox->List()->topLevelItemCount() == 1; }));
    EXPECT_EQ(inbox->List()->topLevelItem(0)->text(3), Screen("ゆうこ"));

    ConfirmNextSendDialog();
    PressOnInbox(Qt::Key_Return);
    EXPECT_EQ(FramesReceived(), std::vector<std::string>({ kJoysoundFrame }));

    ASSERT_TRUE(WaitFor([&] { return phone.state() == QProcess::NotRunning; }));
    said += phone.readAllStandardOutput();
    EXPECT_EQ(phone.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("SENT")) << said.toStdString();
    EXPECT_TRUE(QFile::exists(screenshot));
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
