/*
 * Shows the song book's waiting requests as rows of a tree list inside a dock and turns actions on
 * the list into calls on the controller: activating a row approves its request and Delete declines
 * it. Each row stores its request id in column 0 under kIdRole, and CurrentId reads it back from
 * the current row, so approval and decline always act on the selected request. The controller's
 * requestsChanged signal rebuilds the list through Refresh, and serverStateChanged runs the
 * visibility check again.
 */
#include "songbook/InboxDock.h"

#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

#include "ScreenText.h"
#include "songbook/SongbookController.h"
#include "text/StringTable.h"

namespace {

// The item data role in column 0 that holds the request id; CurrentId returns 0 when there is no
// current row.
constexpr int kIdRole = Qt::UserRole;

} // namespace

CInboxDock::CInboxDock(SongbookController& songbook, QWidget* parent)
    : QDockWidget(ScreenText::FromSjis(Text::kInboxTitle), parent)
    , m_songbook(songbook)
{
    setObjectName(QStringLiteral("inbox"));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("requests"));
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setHeaderLabels({ ScreenText::FromSjis(Text::kInboxRoom),
        ScreenText::FromSjis(Text::kInboxTitleColumn), ScreenText::FromSjis(Text::kInboxSinger),
        ScreenText::FromSjis(Text::kInboxName), ScreenText::FromSjis(Text::kInboxTime) });
    m_pList->header()->setStretchLastSection(false);
    m_pList->installEventFilter(this);
    setWidget(m_pList);

    connect(m_pList, &QTreeWidget::itemActivated, this, [this] { ApproveCurrent(); });
    connect(&m_songbook, &SongbookController::requestsChanged, this, &CInboxDock::Refresh);
    connect(
        &m_songbook, &SongbookController::serverStateChanged, this, &CInboxDock::FollowSongbook);
    Refresh();
}

void CInboxDock::Refresh()
{
    // The id is read before clear() deletes the items, so the same request can be made current
    // again once the list is rebuilt.
    const qint64 current = CurrentId();
    m_pList->clear();
    QTreeWidgetItem* keep = nullptr;
    for (const SongRequest& request : m_songbook.Book().Waiting()) {
        const QString time
            = QDateTime::fromSecsSinceEpoch(request.createdAt).toString(QStringLiteral("HH:mm"));
        // Outside texts: plain item texts, never rich text.
        auto* item = new QTreeWidgetItem(m_pList,
            { ScreenText::FromSjis(request.roomName), ScreenText::FromSjis(request.title),
                ScreenText::FromSjis(request.singer), ScreenText::FromSjis(request.guestName),
                time });
        item->setData(0, kIdRole, static_cast<qint64>(request.id));
        if (request.id == current)
            keep = item;
    }
    // When the earlier current request is gone (approved or declined) or none was current, the
    // first row becomes current, so Enter and Delete still have a target.
    if (keep == nullptr && m_pList->topLevelItemCount() > 0)
        keep = m_pList->topLevelItem(0);
    if (keep != nullptr)
        m_pList->setCurrentItem(keep);
    for (int column = 0; column < m_pList->columnCount(); ++column)
        m_pList->resizeColumnToContents(column);
    // Runs after the rows are built, so visibility follows the new row count: the dock stays shown
    // while rows remain, even with the server stopped.
    FollowSongbook();
}

void CInboxDock::FollowSongbook()
{
    setVisible(m_songbook.IsRunning() || m_pList->topLevelItemCount() > 0);
}

qint64 CInboxDock::CurrentId() const
{
    const QTreeWidgetItem* item = m_pList->currentItem();
    return item ? item->data(0, kIdRole).toLongLong() : 0;
}

void CInboxDock::ApproveCurrent()
{
    // An id of 0 stands for no current row and calls nothing.
    if (const qint64 id = CurrentId())
        m_songbook.Approve(id);
}

void CInboxDock::DeclineCurrent()
{
    if (const qint64 id = CurrentId())
        m_songbook.Decline(id);
}

bool CInboxDock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only Delete is consumed here; every other key goes on to the list's own handling.
        if (key == Qt::Key_Delete) {
            DeclineCurrent();
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}
