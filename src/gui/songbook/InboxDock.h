#pragma once

#include <QDockWidget>

class QTreeWidget;
class SongbookController;

// The dock "リクエスト": the guests' waiting requests, oldest first, with
// room, song, singer, name and time. Enter or a double click opens the send
// dialog for the request; Delete declines it.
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
    qint64 CurrentId() const;
    void ApproveCurrent();
    void DeclineCurrent();

    SongbookController& m_songbook;
    QTreeWidget* m_pList = nullptr;
};
