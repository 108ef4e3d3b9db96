#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "songbook/RequestBook.h"
#include "songbook/SongbookRooms.h"
#include "songbook/SongbookServer.h"

class CKavixDoc;
class Feedback;
class QWidget;
class SearchIndex;

// The song book in the program: the rooms and the server's settings, the
// server, and the requests. Requests come in on the server's threads and
// reach the GUI thread through a queued signal; sending one goes through
// the document's send, as every send does.
class SongbookController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SongbookController)

public:
    // Reads the rooms and the server's settings; opens the requests' file
    // (dataFile, the SQLite file of the send history).
    SongbookController(
        CKavixDoc& doc, Feedback& feedback, const std::string& dataFile, QObject* parent = nullptr);
    ~SongbookController() override;

    // Starts the server as the settings say, if they say so.
    void StartIfEnabled();
    // The menu item: starts or stops the server, and keeps the choice.
    void OnToggleServer();
    // The rooms dialog; OK keeps the rooms at once.
    void OnEditRooms(QWidget* parent);
    // The document's catalogue has been loaded (again): until its search
    // index is there, the server answers searches and requests with 503.
    void OnCatalogueLoaded();
    // The list filter's index of the document's catalogue is built: the
    // server searches the catalogue with it from now on, reading it as the
    // filter does.
    void OnSearchIndexReady(std::shared_ptr<const SearchIndex> index);
    // The integrated systems may have changed.
    void OnSystemsChanged();

    const CKavixDoc& Document() const { return m_doc; }
    // Where the song book's messages go: the program's message box.
    Feedback& Messages() const { return m_feedback; }
    // Whether the server runs: the menu item's check mark.
    bool IsRunning() const { return m_server.IsRunning(); }
    int ServerPort() const { return m_server.Port(); }
    const SongbookSetup& Setup() const { return m_setup; }
    RequestBook& Book() { return *m_pBook; }
    // The address a phone opens for the room: the page, the room's token in
    // the fragment.
    QString RoomAddress(const SongbookRoom& room) const;
    // The page's address on this machine, without a room.
    QString ServerAddress() const;
    // The status line's idle text while the server runs.
    QString IdleText() const;

    // Enter on a request: the send dialog for the room's machine; OK sends
    // it, and the guest sees "sent". False when it was not sent.
    bool Approve(std::int64_t id);
    // The key that declines: the guest sees "declined".
    bool Decline(std::int64_t id);

signals:
    // A guest's request came in (queued from a server thread).
    void requestArrived(qint64 id);
    // The waiting requests changed.
    void requestsChanged();
    // The server started or stopped; idleText is the status line's text
    // while it runs, empty when it does not.
    void serverStateChanged(const QString& idleText);

private:
    bool Start();
    void Stop();
    void KeepSetup();
    void PushRooms();
    void OnRequestArrived(qint64 id);

    CKavixDoc& m_doc;
    Feedback& m_feedback;
    SongbookSetup m_setup;
    std::unique_ptr<RequestBook> m_pBook;
    SongbookServer m_server;
};
