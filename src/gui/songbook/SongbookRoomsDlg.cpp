/*
 * Edits a working copy of the song book setup: the rooms in a list, the current room's name,
 * machine, port, phone address and QR code beside it, and the server's port and address below. A
 * change of the current row runs ShowRoom, which fills the fields with m_bShowing set so that
 * TakeRoom, wired to the field signals, does not write them back; user edits go through TakeRoom
 * into the room at the current row. Add, Remove and New token change m_setup.rooms in step with
 * the list's rows, so a row number is always the room's index. accept copies the server fields in
 * and writes the whole copy back through m_result to the caller's setup.
 */
#include "songbook/SongbookRoomsDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "ScreenText.h"
#include "dialogs/ShiftJisValidator.h"
#include "document/KavixDoc.h"
#include "machine/MachineSelection.h"
#include "songbook/QrImage.h"
#include "songbook/RoomToken.h"
#include "songbook/SongbookController.h"
#include "text/Feedback.h"
#include "text/StatusFormat.h"
#include "text/StringTable.h"

namespace {

// The choices of the machine menu: the seven makers, then the four
// integrated systems, with the selection each stands for.
struct MachineChoice {
    // The menu text in Shift JIS, with its mnemonic mark.
    const char* text;
    // The value stored as the combo item's data, which findData matches against a room's machine.
    int selection;
};

// The makers' selection values run 0 to 6 in menu order.
constexpr MachineChoice kMakers[] = {
    { Text::kMenuMakerX2000, 0 },
    { Text::kMenuMakerUKara, 1 },
    { Text::kMenuMakerGiga, 2 },
    { Text::kMenuMakerJoysound, 3 },
    { Text::kMenuMakerBemax, 4 },
    { Text::kMenuMakerPrologue21, 5 },
    { Text::kMenuMakerDam, 6 },
};

// The item index is the port number a room stores: 0 for the first port.
const char* const kPorts[] = { Text::kMenuCom1, Text::kMenuCom2, Text::kMenuCom3, Text::kMenuCom4 };

// Each module is drawn 6 pixels wide on screen, and the label scales the image to 220 pixels
// square.
constexpr int kQrModulePixels = 6;
constexpr int kQrShownPixels = 220;
// The saved code: 12 pixels a module, about 500 pixels for a room's
// address, some 4 cm at 300 dpi.
constexpr int kQrPrintedModulePixels = 12;

// A new room sends to the machine selected in the menu, or to the first
// maker when none is.
int NewRoomMachine(int selection)
{
    // A system selection is rebuilt from its system number, so the stored value is the one the
    // menu's system items carry; a negative selection (none) gives 0, the first maker.
    const MachineSelection machine(selection);
    if (machine.IsSystem())
        return MachineSelection::OfSystem(machine.System()).Value();
    return selection >= 0 ? selection : 0;
}

// A menu text without its mnemonic marks.
QString ItemText(std::string_view sjis)
{
    // Menu texts mark the mnemonic with '&', which a combo box would show as it stands.
    return ScreenText::FromSjis(sjis).remove(QLatin1Char('&'));
}

// The code to print, with the room's name under it so that the staff know
// which table it belongs on.
QImage PrintedCode(const QString& address, const QString& name)
{
    const QImage code = QrImage(address, kQrPrintedModulePixels);
    if (code.isNull() || name.isEmpty())
        return code;
    QFont font;
    // The name is three modules high: 36 pixels at 12 pixels a module.
    font.setPixelSize(3 * kQrPrintedModulePixels);
    const int textHeight = QFontMetrics(font).height();
    // The text keeps clear of the code's quiet zone, which readers need.
    QImage image(code.width(), code.height() + textHeight + 2 * kQrPrintedModulePixels,
        QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, code);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, code.height(), image.width(), textHeight), Qt::AlignCenter, name);
    return image;
}

// The file name the save dialog suggests: the room's name, without the
// characters a file name cannot hold, in the pictures folder (the home
// folder when there is none).
QString SuggestedPath(const QString& name)
{
    QString file = name;
    // Each character a file name cannot hold on Windows or Unix becomes '_'.
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|"))
        file.replace(bad, QLatin1Char('_'));
    // A name of nothing or blanks only gives qr.png.
    if (file.trimmed().isEmpty())
        file = QStringLiteral("qr");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Also falls back when the pictures folder is reported but does not exist.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(file + QStringLiteral(".png"));
}

} // namespace

CSongbookRoomsDlg::CSongbookRoomsDlg(
    const SongbookController& songbook, SongbookSetup& setup, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_songbook(songbook)
    , m_result(setup)
    , m_setup(setup)
    , m_chooseSaveFile([](QWidget* owner, const QString& caption, const QString& suggested,
                           const QString& filter) {
        return QFileDialog::getSaveFileName(owner, caption, suggested, filter);
    })
{
    setWindowTitle(ScreenText::FromSjis(Text::kRoomsCaption));
    CreateControls();
    FillRooms();
}

void CSongbookRoomsDlg::CreateControls()
{
    m_pRooms = new QListWidget(this);
    m_pRooms->setObjectName(QStringLiteral("rooms"));
    auto* add = new QPushButton(ScreenText::FromSjis(Text::kRoomsAdd), this);
    add->setObjectName(QStringLiteral("add"));
    m_pRemove = new QPushButton(ScreenText::FromSjis(Text::kRoomsRemove), this);
    m_pRemove->setObjectName(QStringLiteral("remove"));

    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("name"));
    // Room names are stored as Shift JIS, so only text it can hold is accepted.
    m_pName->setValidator(new ShiftJisValidator(ShiftJisValidator::Letters::AsTyped, m_pName));
    m_pMachine = new QComboBox(this);
    m_pMachine->setObjectName(QStringLiteral("machine"));
    for (const MachineChoice& maker : kMakers)
        m_pMachine->addItem(ItemText(maker.text), maker.selection);
    const CKavixDoc& doc = m_songbook.Document();
    // System numbers start at 1, one item per entry of m_mltsys, after the seven makers.
    for (int system = 1; system <= static_cast<int>(doc.m_mltsys.size()); ++system)
        m_pMachine->addItem(
            ItemText(doc.SystemItemText(system)), MachineSelection::OfSystem(system).Value());
    m_pPort = new QComboBox(this);
    m_pPort->setObjectName(QStringLiteral("port"));
    for (const char* port : kPorts)
        m_pPort->addItem(ScreenText::FromSjis(port));
    m_pAddress = new QLineEdit(this);
    m_pAddress->setObjectName(QStringLiteral("address"));
    // The address follows from the server and the room's token, so it is shown but not edited.
    m_pAddress->setReadOnly(true);
    m_pQr = new QLabel(this);
    m_pQr->setObjectName(QStringLiteral("qr"));
    m_pQr->setFixedSize(kQrShownPixels, kQrShownPixels);
    // The pixmap is scaled to the fixed 220-pixel label, whatever the code's version.
    m_pQr->setScaledContents(true);
    m_pNewToken = new QPushButton(ScreenText::FromSjis(Text::kRoomsNewToken), this);
    m_pNewToken->setObjectName(QStringLiteral("newToken"));
    m_pSaveQr = new QPushButton(ScreenText::FromSjis(Text::kRoomsSaveQr), this);
    m_pSaveQr->setObjectName(QStringLiteral("saveQr"));
    auto* note = new QLabel(ScreenText::FromSjis(Text::kRoomsNewTokenNote), this);
    note->setWordWrap(true);

    m_pServerPort = new QSpinBox(this);
    m_pServerPort->setObjectName(QStringLiteral("serverPort"));
    // The full TCP port range; 0 is excluded.
    m_pServerPort->setRange(1, 65535);
    m_pServerPort->setValue(m_setup.port);
    m_pServerAddress = new QLineEdit(QString::fromStdString(m_setup.address), this);
    m_pServerAddress->setObjectName(QStringLiteral("serverAddress"));

    auto* roomForm = new QFormLayout;
    roomForm->addRow(ScreenText::FromSjis(Text::kRoomsName), m_pName);
    roomForm->addRow(ScreenText::FromSjis(Text::kRoomsMachine), m_pMachine);
    roomForm->addRow(ScreenText::FromSjis(Text::kRoomsPort), m_pPort);
    roomForm->addRow(ScreenText::FromSjis(Text::kRoomsAddress), m_pAddress);
    roomForm->addRow(QString(), m_pQr);
    auto* codeButtons = new QHBoxLayout;
    codeButtons->addWidget(m_pNewToken);
    codeButtons->addWidget(m_pSaveQr);
    codeButtons->addStretch();
    roomForm->addRow(QString(), codeButtons);
    roomForm->addRow(QString(), note);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(m_pRemove);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(m_pRooms);
    listColumn->addLayout(listButtons);

    auto* rooms = new QHBoxLayout;
    rooms->addLayout(listColumn, 1);
    rooms->addLayout(roomForm, 2);

    auto* serverForm = new QFormLayout;
    serverForm->addRow(ScreenText::FromSjis(Text::kRoomsServerPort), m_pServerPort);
    serverForm->addRow(ScreenText::FromSjis(Text::kRoomsServerAddress), m_pServerAddress);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rooms);
    layout->addLayout(serverForm);
    layout->addWidget(buttons);

    connect(m_pRooms, &QListWidget::currentRowChanged, this, &CSongbookRoomsDlg::ShowRoom);
    connect(add, &QPushButton::clicked, this, &CSongbookRoomsDlg::OnAdd);
    connect(m_pRemove, &QPushButton::clicked, this, &CSongbookRoomsDlg::OnRemove);
    connect(m_pNewToken, &QPushButton::clicked, this, &CSongbookRoomsDlg::OnNewToken);
    connect(m_pSaveQr, &QPushButton::clicked, this, &CSongbookRoomsDlg::OnSaveQr);
    // textEdited and activated fire only on user input, not on setText or setCurrentIndex, so
    // ShowRoom does not reach TakeRoom through them; m_bShowing guards as well.
    connect(m_pName, &QLineEdit::textEdited, this, &CSongbookRoomsDlg::TakeRoom);
    connect(m_pMachine, &QComboBox::activated, this, &CSongbookRoomsDlg::TakeRoom);
    connect(m_pPort, &QComboBox::activated, this, &CSongbookRoomsDlg::TakeRoom);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSongbookRoomsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSongbookRoomsDlg::reject);
}

void CSongbookRoomsDlg::FillRooms()
{
    m_pRooms->clear();
    for (const SongbookRoom& room : m_setup.rooms)
        m_pRooms->addItem(ScreenText::FromSjis(room.name));
    // After clear() the row is already -1, so setCurrentRow(-1) raises no signal and ShowRoom is
    // called directly to disable the fields for an empty list.
    m_pRooms->setCurrentRow(m_setup.rooms.empty() ? -1 : 0);
    ShowRoom();
}

SongbookRoom* CSongbookRoomsDlg::CurrentRoom()
{
    const int row = m_pRooms->currentRow();
    // Relies on the rows matching m_setup.rooms one to one; a row past the vector gives null.
    return row >= 0 && row < static_cast<int>(m_setup.rooms.size())
        ? &m_setup.rooms[static_cast<std::size_t>(row)]
        : nullptr;
}

void CSongbookRoomsDlg::ShowRoom()
{
    const SongbookRoom* room = CurrentRoom();
    m_bShowing = true;
    for (QWidget* field : std::initializer_list<QWidget*> {
             m_pName, m_pMachine, m_pPort, m_pAddress, m_pNewToken, m_pSaveQr, m_pRemove })
        field->setEnabled(room != nullptr);
    if (room == nullptr) {
        m_pName->clear();
        m_pAddress->clear();
        m_pQr->clear();
    } else {
        m_pName->setText(ScreenText::FromSjis(room->name));
        // findData gives -1 for a machine not in the menu, such as a system above the ones listed;
        // the combo shows blank and TakeRoom keeps the stored machine.
        m_pMachine->setCurrentIndex(m_pMachine->findData(room->machine));
        // A port outside 0 to 3 likewise shows blank rather than a wrong port.
        m_pPort->setCurrentIndex(
            room->port >= 0 && room->port < m_pPort->count() ? room->port : -1);
        const QString address = m_songbook.RoomAddress(*room);
        m_pAddress->setText(address);
        // The on-screen code at 6 pixels a module, not the printed size.
        m_pQr->setPixmap(QPixmap::fromImage(QrImage(address, kQrModulePixels)));
    }
    m_bShowing = false;
}

void CSongbookRoomsDlg::TakeRoom()
{
    SongbookRoom* room = CurrentRoom();
    // Ignored while ShowRoom fills the fields, so values are not written back mid-fill.
    if (room == nullptr || m_bShowing)
        return;
    room->name = EditedSjis(m_pName->text(), room->name);
    // A blank combo (index -1) leaves the stored machine as it was; the same holds for the port
    // below.
    if (m_pMachine->currentIndex() >= 0)
        room->machine = m_pMachine->currentData().toInt();
    if (m_pPort->currentIndex() >= 0)
        room->port = m_pPort->currentIndex();
    // The list row follows the name as the user types.
    m_pRooms->currentItem()->setText(ScreenText::FromSjis(room->name));
}

void CSongbookRoomsDlg::OnAdd()
{
    // No room is added when no token can be made.
    const auto token = RoomToken::Make();
    if (!token)
        return;
    SongbookRoom room;
    // The id comes from the working copy, so on Cancel the caller's setup is untouched.
    room.id = m_setup.TakeRoomId();
    FormatStatus(room.name, Text::kRoomsNewRoomName, { room.id });
    const CKavixDoc& doc = m_songbook.Document();
    // A new room takes the document's current maker and COM port as its defaults.
    room.machine = NewRoomMachine(doc.m_nMaker);
    room.port = doc.m_nComPort;
    room.token = *token;
    m_setup.rooms.push_back(std::move(room));
    m_pRooms->addItem(ScreenText::FromSjis(m_setup.rooms.back().name));
    // Making the new row current raises currentRowChanged, which shows the room through ShowRoom.
    m_pRooms->setCurrentRow(m_pRooms->count() - 1);
}

void CSongbookRoomsDlg::OnRemove()
{
    const int row = m_pRooms->currentRow();
    if (row < 0 || row >= static_cast<int>(m_setup.rooms.size()))
        return;
    // The room and its list row are removed together to keep rows and indexes in step; takeItem
    // hands the item over, so it is deleted here.
    m_setup.rooms.erase(m_setup.rooms.begin() + row);
    delete m_pRooms->takeItem(row);
    // Shows whatever row is current after the removal, or clears the fields when none is.
    ShowRoom();
}

void CSongbookRoomsDlg::OnNewToken()
{
    SongbookRoom* room = CurrentRoom();
    const auto token = RoomToken::Make();
    if (room == nullptr || !token)
        return;
    // A new token changes the room's address, so ShowRoom redraws the address and the code.
    room->token = *token;
    ShowRoom();
}

void CSongbookRoomsDlg::OnSaveQr()
{
    const SongbookRoom* room = CurrentRoom();
    if (room == nullptr)
        return;
    const QString name = ScreenText::FromSjis(room->name);
    const QString path = m_chooseSaveFile(this, ScreenText::FromSjis(Text::kRoomsSaveQrCaption),
        SuggestedPath(name), ScreenText::FromSjis(Text::kRoomsSaveQrFilter));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // PNG whatever the name ends in: the dialog does not add the suffix.
    const QImage image = PrintedCode(m_songbook.RoomAddress(*room), name);
    // A null image (an address too long for a QR code) and a failed write give the same message.
    if (image.isNull() || !image.save(path, "PNG"))
        m_songbook.Messages().ShowMessage(Text::kMsgRoomsQrNotSaved);
}

void CSongbookRoomsDlg::accept()
{
    // The server fields are read only on OK; m_result then takes the whole working copy, rooms
    // included, before the dialog closes as accepted.
    m_setup.port = m_pServerPort->value();
    m_setup.address = m_pServerAddress->text().trimmed().toStdString();
    m_result = m_setup;
    QDialog::accept();
}
