#pragma once

#include <QDockWidget>

class QTreeWidget;
class SongbookController;

// The dock "リクエスト": the guests' waiting requests, oldest first, with
// room, song, singer, name and time. Enter or a double click opens the send
// dialog for the request; Delete declines it. It is there while the song
// book serves or requests wait, and out of the way in a shop that does not
// use the song book.
class CInboxDock final : public QDockWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CInboxDock)

public:
    explicit CInboxDock(SongbookController& songbook, QWidget* parent = nullptr);

    QTreeWidget* List() const { return m_pList; }
    // Rebuilds the list from the waiting requests, keeping the current one.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowSongbook();
    qint64 CurrentId() const;
    void ApproveCurrent();
    void DeclineCurrent();

    SongbookController& m_songbook;
    QTreeWidget* m_pList = nullptr;
};
