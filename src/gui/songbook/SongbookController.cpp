/*
 * Holds the song book's setup, its request book and its server together and keeps the server in
 * step with the document. The rooms are pushed before each start and after each edit or change of
 * systems, and the catalogue with its search index is handed over only when the index's slot count
 * matches the document's. Requests that arrive on server threads reach OnRequestArrived on the GUI
 * thread through a queued signal, which announces them and emits requestsChanged for the dock.
 * Approve and Decline finish a request in the book, and each change of the enabled flag or of the
 * rooms is written to the settings and flushed at once.
 */
#include "songbook/SongbookController.h"

#include <QApplication>
#include <QHostAddress>
#include <QNetworkInterface>

#include "ScreenText.h"
#include "document/KavixDoc.h"
#include "search/SearchIndex.h"
#include "songbook/SongbookRoomsDlg.h"
#include "songbook/SqliteRequestStore.h"
#include "text/Feedback.h"
#include "text/StatusFormat.h"
#include "text/StringTable.h"

namespace {

std::unique_ptr<RequestBook> OpenBook(const std::string& dataFile)
{
    // UnixNowSeconds is handed to the book as its clock.
    return std::make_unique<RequestBook>(SqliteRequestStore::Open(dataFile), UnixNowSeconds);
}

// The host a phone on the shop's network reaches this machine by: the
// address bound, or with every address bound the first of this machine's
// own IPv4 addresses that is not loopback.
QString PhoneHost(const SongbookSetup& setup)
{
    // An explicit address other than the any-address is the one phones must use, so it is returned
    // as written.
    if (!setup.address.empty() && setup.address != "0.0.0.0")
        return QString::fromStdString(setup.address);
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    // Fallback when no non-loopback IPv4 address is found: reachable only from this machine.
    return QStringLiteral("127.0.0.1");
}

} // namespace

SongbookController::SongbookController(
    CKavixDoc& doc, Feedback& feedback, const std::string& dataFile, QObject* parent)
    : QObject(parent)
    , m_doc(doc)
    , m_feedback(feedback)
    , m_setup(LoadSongbookSetup(doc.Settings(), doc.m_nComPort))
    , m_pBook(OpenBook(dataFile))
    , m_server(*m_pBook)
{
    // Queued, so the slot runs in this object's thread although the listener emits from a server
    // thread; a direct connection would run OnRequestArrived, and the widget updates it causes,
    // off the GUI thread.
    connect(this, &SongbookController::requestArrived, this, &SongbookController::OnRequestArrived,
        Qt::QueuedConnection);
    // Called on a server thread: the signal crosses to the GUI thread.
    m_pBook->SetListener([this](std::int64_t id) { emit requestArrived(id); });
    // Pushed at construction so the server has the rooms before any start.
    PushRooms();
}

SongbookController::~SongbookController()
{
    // The server is stopped before the listener is cleared, so no server thread calls the lambda,
    // which captures this, while the controller is being destroyed.
    m_server.Stop();
    m_pBook->SetListener(nullptr);
}

void SongbookController::StartIfEnabled()
{
    if (m_setup.enabled)
        Start();
}

void SongbookController::OnToggleServer()
{
    if (IsRunning()) {
        Stop();
        m_setup.enabled = false;
    } else {
        // A failed start stores enabled as false, so StartIfEnabled does not try again at the next
        // launch.
        m_setup.enabled = Start();
    }
    KeepSetup();
}

bool SongbookController::Start()
{
    PushRooms();
    SongbookServer::Options options;
    options.address = BindAddress(m_setup);
    options.port = m_setup.port;
    const bool started = m_server.Start(options);
    if (!started) {
        std::string message;
        FormatStatus(message, Text::kMsgSongbookCannotListen, { m_setup.port }, options.address);
        m_feedback.ShowMessage(message);
    } else if (!m_pBook->IsPersistent()) {
        m_feedback.ShowMessage(Text::kMsgSongbookNoStore);
    }
    // Listeners take the empty text as the server not running.
    emit serverStateChanged(started ? IdleText() : QString());
    return started;
}

void SongbookController::Stop()
{
    m_server.Stop();
    emit serverStateChanged(QString());
}

void SongbookController::KeepSetup()
{
    // The rooms are printed on the tables: they are kept at once, not only
    // at the next save.
    WriteSongbookSetup(m_doc.Settings(), m_setup);
    m_doc.Settings().Flush();
}

void SongbookController::PushRooms()
{
    m_server.SetRooms(m_setup.rooms, m_doc.m_mltsys);
}

void SongbookController::OnEditRooms(QWidget* parent)
{
    PushRooms();
    // The dialog edits a copy; on Cancel m_setup is left exactly as it was.
    SongbookSetup edited = m_setup;
    CSongbookRoomsDlg dialog(*this, edited, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only a changed port or address needs a restart; edited rooms reach a running server through
    // PushRooms.
    const bool moved = edited.port != m_setup.port || edited.address != m_setup.address;
    m_setup = edited;
    PushRooms();
    KeepSetup();
    if (moved && IsRunning()) {
        Stop();
        // The restart's result is kept as the enabled flag, so a new port that cannot be bound
        // turns the server off in the settings too.
        m_setup.enabled = Start();
        KeepSetup();
    }
}

void SongbookController::OnCatalogueLoaded()
{
    // An index of an earlier catalogue does not fit this one's slots.
    m_server.SetCatalogue(nullptr, nullptr);
}

void SongbookController::OnSearchIndexReady(std::shared_ptr<const SearchIndex> index)
{
    // Example: an index built for 1000 slots is dropped when the reloaded catalogue has 1200,
    // leaving the server without a catalogue as OnCatalogueLoaded set it.
    if (!index || index->SlotCount() != m_doc.m_songs.SlotCount())
        return; // made from another catalogue than the document's
    // The server keeps a handle on the songs and the index, so that a
    // catalogue loaded later replaces them while searches finish on these.
    m_server.SetCatalogue(std::make_shared<const Catalogue>(m_doc.m_songs), std::move(index));
}

void SongbookController::OnSystemsChanged()
{
    PushRooms();
}

QString SongbookController::ServerAddress() const
{
    // While the server runs, the port it actually listens on is used; otherwise the configured
    // port.
    return QStringLiteral("http://%1:%2/")
        .arg(PhoneHost(m_setup))
        .arg(IsRunning() ? m_server.Port() : m_setup.port);
}

QString SongbookController::IdleText() const
{
    std::string text;
    FormatStatus(text, Text::kStatusSongbookIdle, {}, ServerAddress().toStdString());
    return ScreenText::FromSjis(text);
}

QString SongbookController::RoomAddress(const SongbookRoom& room) const
{
    return ServerAddress() + QLatin1Char('#') + QString::fromStdString(room.token);
}

void SongbookController::OnRequestArrived(qint64 id)
{
    // A request no longer in the book still ends in requestsChanged, so the dock refreshes either
    // way.
    if (const auto request = m_pBook->Get(id)) {
        std::string text;
        FormatStatus(text, Text::kStatusNewRequest, {}, request->roomName + " " + request->title);
        m_feedback.SetStatusText(text);
        // Alerts the active window, or when none is active the first top-level widget, so staff
        // notice a request while the program is in the background.
        if (QWidget* window = QApplication::activeWindow())
            QApplication::alert(window);
        else if (!QApplication::topLevelWidgets().isEmpty())
            QApplication::alert(QApplication::topLevelWidgets().first());
    }
    emit requestsChanged();
}

bool SongbookController::Approve(std::int64_t id)
{
    const auto request = m_pBook->Get(id);
    // Only waiting requests are sent; a second approval of the same id returns false.
    if (!request || request->state != RequestState::Waiting)
        return false;
    // The room may have been removed since the guest sent the request.
    const SongbookRoom* room = m_setup.Room(request->roomId);
    if (room == nullptr) {
        m_feedback.ShowMessage(Text::kMsgRoomGone);
        return false;
    }
    GuestRequestSend send;
    send.machine = room->machine;
    send.port = room->port;
    send.catalogueIndex = request->catalogueIndex;
    send.work = request->work;
    send.category = request->category;
    send.title = request->title;
    send.singer = request->singer;
    send.number = request->number;
    // Any result other than Sent leaves the request waiting in the book.
    if (m_doc.SendGuestRequest(send) != CKavixDoc::GuestSendResult::Sent)
        return false;
    m_pBook->Finish(id, RequestState::Sent);
    emit requestsChanged();
    return true;
}

bool SongbookController::Decline(std::int64_t id)
{
    // requestsChanged is emitted even when Finish fails, so the dock redraws in either case.
    const bool declined = m_pBook->Finish(id, RequestState::Declined);
    emit requestsChanged();
    return declined;
}
