// The rooms dialog over a document with its settings in a temporary folder,
// the rooms as the song book takes them from it, and the code saved to
// print.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "FrameTestSupport.h"
#include "LinkFakes.h"
#include "VirtualClock.h"
#include "songbook/QrImage.h"
#include "songbook/RoomToken.h"
#include "songbook/SongbookController.h"
#include "songbook/SongbookRoomsDlg.h"
#include "text/StringTable.h"

namespace {

class SongbookRoomsDlgTest : public ::testing::Test {
protected:
    // Written before the document reads it: JOYSOUND on COM3, integrated
    // system 2 named, so that its item shows the name, and the song book's
    // rooms 1 and 2, sending to DAM on COM1 and COM2.
    bool WriteSettings() const
    {
        config.Write(config.SettingsPath("kavix"),
            "[Global]\r\nPort=2\r\nMaker=3\r\n[Mltsys2]\r\nName=" + Sjis("本店")
                + "\r\n[Songbook]\r\nRoomCount=2\r\n"
                  "[Room1]\r\nId=1\r\nName=A\r\nMaker=6\r\nPort=0\r\n"
                  "Token=0123456789abcdef0123456789abcdef\r\n"
                  "[Room2]\r\nId=2\r\nName=B\r\nMaker=6\r\nPort=1\r\n"
                  "Token=fedcba9876543210fedcba9876543210\r\n");
        return true;
    }

    QPushButton* Button(const char* name) const { return dialog->findChild<QPushButton*>(name); }
    QLineEdit* Edit(const char* name) const { return dialog->findChild<QLineEdit*>(name); }
    QComboBox* Combo(const char* name) const { return dialog->findChild<QComboBox*>(name); }

    void Open(SongbookSetup& setup)
    {
        dialog = std::make_unique<CSongbookRoomsDlg>(songbook, setup, nullptr);
        dialog->open();
    }

    TempConfig config;
    bool m_bWritten = WriteSettings();
    ProfileFile settings { config.SettingsPath("kavix") };
    RecordingFeedback feedback;
    VirtualClock clock;
    PortScript portScript;
    ScriptedOpener ports { portScript, clock };
    CKavixDoc doc { settings, "/usr/bin/kavix", feedback, ports, clock };
    SongbookController songbook { doc, feedback, ":memory:" };
    std::unique_ptr<CSongbookRoomsDlg> dialog;
};

TEST_F(SongbookRoomsDlgTest, NewRoomTakesTheCurrentMachineAndPortAndShowsItsAddressAndCode)
{
    SongbookSetup setup;
    Open(setup);
    QTest::mouseClick(Button("add"), Qt::LeftButton);
    QTest::mouseClick(Button("ok"), Qt::LeftButton);

    ASSERT_EQ(setup.rooms.size(), 1u);
    const SongbookRoom& room = setup.rooms[0];
    EXPECT_EQ(room.id, 1);
    EXPECT_EQ(room.name, Sjis("ルーム1"));
    EXPECT_EQ(room.machine, 3);
    EXPECT_EQ(room.port, 2);
    EXPECT_TRUE(RoomToken::IsWellFormed(room.token));
    EXPECT_TRUE(Edit("address")->text().startsWith("http://"));
    EXPECT_TRUE(Edit("address")->text().endsWith(":8080/#" + QString::fromStdString(room.token)));
    const QPixmap code = dialog->findChild<QLabel*>("qr")->pixmap();
    EXPECT_FALSE(code.isNull());
}

TEST_F(SongbookRoomsDlgTest, EditedNameMachineAndPortAreKeptOnOkOnly)
{
    SongbookSetup setup;
    setup.rooms = { { 4, "A", 3, 0, "0123456789abcdef0123456789abcdef" } };
    Open(setup);
    Edit("name")->setText(QString::fromUtf8("桜の間"));
    emit Edit("name")->textEdited(Edit("name")->text());
    Combo("machine")->setCurrentIndex(8); // integrated system 2
    emit Combo("machine")->activated(8);
    Combo("port")->setCurrentIndex(3);
    emit Combo("port")->activated(3);
    EXPECT_EQ(Combo("machine")->currentText(), QString::fromUtf8("2 統合 : 本店"));

    SongbookSetup unchanged = setup;
    dialog->reject();
    EXPECT_EQ(setup, unchanged);

    Open(setup);
    Edit("name")->setText(QString::fromUtf8("桜の間"));
    emit Edit("name")->textEdited(Edit("name")->text());
    Combo("machine")->setCurrentIndex(8);
    emit Combo("machine")->activated(8);
    QTest::mouseClick(Button("ok"), Qt::LeftButton);
    EXPECT_EQ(setup.rooms[0].name, Sjis("桜の間"));
    EXPECT_EQ(setup.rooms[0].machine, 20);
    EXPECT_EQ(setup.rooms[0].id, 4);
}

TEST_F(SongbookRoomsDlgTest, NewCodeRetiresTheOldToken)
{
    SongbookSetup setup;
    setup.rooms = { { 1, "A", 3, 0, "0123456789abcdef0123456789abcdef" } };
    Open(setup);
    const QString before = Edit("address")->text();
    QTest::mouseClick(Button("newToken"), Qt::LeftButton);
    EXPECT_NE(Edit("address")->text(), before);
    QTest::mouseClick(Button("ok"), Qt::LeftButton);
    EXPECT_NE(setup.rooms[0].token, "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(RoomToken::IsWellFormed(setup.rooms[0].token));
    EXPECT_TRUE(Edit("address")->text().endsWith(QString::fromStdString(setup.rooms[0].token)));
}

TEST_F(SongbookRoomsDlgTest, RemovedRoomIsGoneAndServerSettingsAreTaken)
{
    SongbookSetup setup;
    setup.rooms = { { 1, "A", 3, 0, "0123456789abcdef0123456789abcdef" },
        { 2, "B", 6, 1, "fedcba9876543210fedcba9876543210" } };
    Open(setup);
    QTest::mouseClick(Button("remove"), Qt::LeftButton);
    Edit("serverAddress")->setText("127.0.0.1");
    QTest::mouseClick(Button("ok"), Qt::LeftButton);
    ASSERT_EQ(setup.rooms.size(), 1u);
    EXPECT_EQ(setup.rooms[0].name, "B");
    EXPECT_EQ(setup.address, "127.0.0.1");
}

// Room B's code, chosen in the list, saved where the file dialog says: the
// dialog suggests the room's name in a folder of the user's, and the image
// is the code at 12 pixels a module with the name under it.
TEST_F(SongbookRoomsDlgTest, SavedCodeIsTheSelectedRoomsCodeLargeEnoughToPrint)
{
    SongbookSetup setup;
    setup.rooms = { { 1, "A", 3, 0, "0123456789abcdef0123456789abcdef" },
        { 2, "B", 6, 1, "fedcba9876543210fedcba9876543210" } };
    Open(setup);
    dialog->findChild<QListWidget*>("rooms")->setCurrentRow(1);
    QTemporaryDir dir;
    const QString target = dir.filePath("table.png");
    QString caption;
    QString suggested;
    dialog->SetSaveFileChooser(
        [&](QWidget*, const QString& shownCaption, const QString& shownPath, const QString&) {
            caption = shownCaption;
            suggested = shownPath;
            return target;
        });
    QTest::mouseClick(Button("saveQr"), Qt::LeftButton);

    EXPECT_EQ(caption, Screen("QRコードを画像で保存"));
    EXPECT_EQ(QFileInfo(suggested).fileName(), "B.png");
    EXPECT_TRUE(QFileInfo(suggested).isAbsolute());
    ASSERT_TRUE(QFileInfo::exists(target));
    const QImage saved(target);
    ASSERT_FALSE(saved.isNull());
    EXPECT_GE(saved.width(), 400);
    EXPECT_GT(saved.width(), dialog->findChild<QLabel*>("qr")->width());
    EXPECT_GT(saved.height(), saved.width()); // the name's line
    // The quiet zone's first module is white, the finder pattern's corner
    // just inside it black.
    EXPECT_EQ(saved.pixel(6, 6), qRgb(255, 255, 255));
    EXPECT_EQ(saved.pixel(4 * 12 + 6, 4 * 12 + 6), qRgb(0, 0, 0));
    const QImage code = QrImage(Edit("address")->text(), 12).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(
        saved.copy(0, 0, code.width(), code.height()).convertToFormat(QImage::Format_RGB32), code);
    EXPECT_TRUE(Edit("address")->text().endsWith("fedcba9876543210fedcba9876543210"));
    EXPECT_TRUE(feedback.messages.empty());
}

// A Cancel writes nothing and says nothing; a target that cannot be
// written (a missing folder, a folder) gives the message, and the dialog
// goes on.
TEST_F(SongbookRoomsDlgTest, CodeThatCannotBeSavedGivesTheMessage)
{
    QTemporaryDir dir;
    const struct {
        QString target;
        bool message;
    } cases[] = {
        { QString(), false },
        { dir.filePath("missing/table.png"), true },
        { dir.path(), true },
    };
    SongbookSetup setup;
    setup.rooms = { { 1, "A", 3, 0, "0123456789abcdef0123456789abcdef" } };
    Open(setup);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        feedback.messages.clear();
        dialog->SetSaveFileChooser(
            [&](QWidget*, const QString&, const QString&, const QString&) { return c.target; });
        QTest::mouseClick(Button("saveQr"), Qt::LeftButton);
        EXPECT_EQ(feedback.messages,
            c.message ? std::vector<std::string>({ Text::kMsgRoomsQrNotSaved })
                      : std::vector<std::string>());
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    QTest::mouseClick(Button("ok"), Qt::LeftButton);
    EXPECT_EQ(setup.rooms.size(), 1u);
}

// Without a room there is no code to save.
TEST_F(SongbookRoomsDlgTest, SaveButtonNeedsASelectedRoom)
{
    SongbookSetup setup;
    Open(setup);
    bool asked = false;
    dialog->SetSaveFileChooser([&](QWidget*, const QString&, const QString&, const QString&) {
        asked = true;
        return QString();
    });
    EXPECT_FALSE(Button("saveQr")->isEnabled());
    QTest::mouseClick(Button("saveQr"), Qt::LeftButton);
    EXPECT_FALSE(asked);
    QTest::mouseClick(Button("add"), Qt::LeftButton);
    EXPECT_TRUE(Button("saveQr")->isEnabled());
    QTest::mouseClick(Button("remove"), Qt::LeftButton);
    EXPECT_FALSE(Button("saveQr")->isEnabled());
}

// The send dialog answered with OK, whatever it shows.
class ConfirmingWindows final : public DocumentWindows {
public:
    bool RunSendDialog(SendDialogData&) override
    {
        ++opened;
        return true;
    }
    bool RunMltsysDialog(int, CMltsysInfo&) override { return false; }
    std::optional<std::string> ChooseFile(std::string_view) override { return std::nullopt; }
    WindowRect MainWindowRect() const override { return {}; }

    int opened = 0;
};

// A guest's request waits for room 2, the room with the largest id; the
// staff remove that room and add another before they approve it. The new
// room gets an id of its own, and the request goes nowhere.
TEST_F(SongbookRoomsDlgTest, RequestOfARemovedRoomIsNotSentToARoomAddedAfterIt)
{
    ConfirmingWindows windows;
    doc.SetWindows(&windows);
    SongRequest request;
    request.roomId = 2;
    request.roomName = "B";
    request.title = Sjis("ランスを掲げて");
    request.number = "5001";
    SongRequest waiting;
    ASSERT_EQ(songbook.Book().Add(request, &waiting), RequestBook::AddResult::Added);

    QTimer::singleShot(0, [this] {
        auto* rooms = qobject_cast<CSongbookRoomsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(rooms, nullptr);
        rooms->findChild<QListWidget*>("rooms")->setCurrentRow(1);
        QTest::mouseClick(rooms->findChild<QPushButton*>("remove"), Qt::LeftButton);
        QTest::mouseClick(rooms->findChild<QPushButton*>("add"), Qt::LeftButton);
        QTest::mouseClick(rooms->findChild<QPushButton*>("ok"), Qt::LeftButton);
    });
    songbook.OnEditRooms(nullptr);

    ASSERT_EQ(songbook.Setup().rooms.size(), 2u);
    EXPECT_EQ(songbook.Setup().rooms[1].id, 3);
    EXPECT_EQ(songbook.Setup().Room(2), nullptr);
    EXPECT_FALSE(songbook.Approve(waiting.id));
    EXPECT_EQ(windows.opened, 0);
    EXPECT_TRUE(portScript.log.empty());
    EXPECT_EQ(feedback.messages, std::vector<std::string>({ Text::kMsgRoomGone }));
    // It still waits, for the staff to decline it.
    EXPECT_EQ(songbook.Book().Get(waiting.id)->state, RequestState::Waiting);
    EXPECT_TRUE(songbook.Decline(waiting.id));
    // The counter is in the settings file: the next start gives id 4.
    EXPECT_EQ(LoadSongbookSetup(ProfileFile(config.SettingsPath("kavix")), 0).NextRoomId(), 4);
}

TEST(QrImageTest, CodeHasItsQuietZoneAndScalesByModule)
{
    const QImage small = QrImage("http://192.168.1.10:8080/#0123456789abcdef0123456789abcdef", 1);
    const QImage large = QrImage("http://192.168.1.10:8080/#0123456789abcdef0123456789abcdef", 6);
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(large.width(), small.width() * 6);
    // Version 3 or 4 for this length: 29 or 33 modules and 4 of quiet zone
    // on each side.
    EXPECT_TRUE(small.width() == 37 || small.width() == 41) << small.width();
    EXPECT_EQ(small.pixel(0, 0), qRgb(255, 255, 255));
    // The finder pattern's dark corner just inside the quiet zone.
    EXPECT_EQ(small.pixel(4, 4), qRgb(0, 0, 0));
}

} // namespace
