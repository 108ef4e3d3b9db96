/*
 * Shows the send history in a dock: a filter field above a table backed by a HistoryModel of the
 * store, where activating a row hands its entry to the resend callback. Columns start as wide as
 * sample texts or their headers. Every kTidyEvery recorded entries, a tidy of the store is queued
 * to the event loop. Restore and WriteLayout keep the dock's area, size and visibility in the
 * global section of the settings file.
 */
#include "history/HistoryDock.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "ScreenText.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsKeys.h"
#include "store/HistoryStore.h"
#include "store/HistoryTime.h"
#include "text/StringTable.h"

namespace {

// Every so many entries the store prunes and moves its journal into the
// file, after the send that recorded the last of them has ended.
constexpr int kTidyEvery = 200;

// The columns are made as wide as these texts at the first start (UTF-8):
// a time, a port, a slot, a song number, then titles and names of a
// common length, the longest origin and a short message.
const char* const kColumnSamples[HistoryModel::ColumnCount]
    = { "0000-00-00 00:00:00", "COM4", "Z8", "0000000", "あああああああああああ",
          "ああああああああ", "ああああああああああ", "リクエスト", "曲番号が不正です。" };

// A stored value that is not one of the four single dock areas, such as 0 or a combination of
// areas, falls back to the bottom.
Qt::DockWidgetArea AreaFromSetting(int value)
{
    switch (value) {
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea:
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea:
        return static_cast<Qt::DockWidgetArea>(value);
    default:
        return Qt::BottomDockWidgetArea;
    }
}

} // namespace

HistoryDock::HistoryDock(HistoryStore& store, QWidget* parent)
    : QDockWidget(ScreenText::FromSjis(Text::kHistoryCaption), parent)
    , m_store(store)
    , m_model(store)
{
    setObjectName(QStringLiteral("historyDock"));
    // A panel of the main window, not a window of its own.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    m_pFilter = new QLineEdit(body);
    m_pFilter->setObjectName(QStringLiteral("historyFilter"));
    m_pFilter->setPlaceholderText(ScreenText::FromSjis(Text::kHistoryFilterHint));
    m_pFilter->setClearButtonEnabled(true);
    layout->addWidget(m_pFilter);

    m_pList = new QTableView(body);
    m_pList->setObjectName(QStringLiteral("historyList"));
    m_pList->setModel(&m_model);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setShowGrid(false);
    m_pList->setWordWrap(false);
    m_pList->setAlternatingRowColors(true);
    m_pList->verticalHeader()->hide();
    // One fixed height for every row: a million rows cost nothing to lay out.
    m_pList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pList->verticalHeader()->setDefaultSectionSize(m_pList->fontMetrics().height() + 4);
    m_pList->horizontalHeader()->setStretchLastSection(true);
    m_pList->horizontalHeader()->setHighlightSections(false);
    const QFontMetrics metrics = m_pList->fontMetrics();
    const QFontMetrics headerMetrics = m_pList->horizontalHeader()->fontMetrics();
    // Each column starts as wide as its sample text or its header, whichever is wider, plus 16
    // pixels; the last column also stretches to fill the view.
    for (int column = 0; column < HistoryModel::ColumnCount; ++column) {
        const QString header = m_model.headerData(column, Qt::Horizontal).toString();
        const int width
            = std::max(metrics.horizontalAdvance(QString::fromUtf8(kColumnSamples[column])),
                headerMetrics.horizontalAdvance(header));
        m_pList->setColumnWidth(column, width + 16);
    }
    layout->addWidget(m_pList);
    setWidget(body);
    // Focus given to the dock goes to the list, so keys act on its rows.
    setFocusProxy(m_pList);

    // Every change of the filter text, whether typed or cleared with its button, resets the
    // model's rows for the new query.
    connect(m_pFilter, &QLineEdit::textChanged, &m_model, &HistoryModel::SetFilter);
    connect(m_pList, &QAbstractItemView::activated, this, &HistoryDock::OnActivated);
    connect(&m_model, &HistoryModel::entryRecorded, this, &HistoryDock::OnRecorded);
}

HistoryDock::~HistoryDock() = default;

void HistoryDock::SetResend(std::function<void(const HistoryEntry&)> resend)
{
    m_resend = std::move(resend);
}

void HistoryDock::OnActivated(const QModelIndex& index)
{
    // Without a resend callback, or for an invalid index, activation does nothing; a row whose
    // entry can no longer be read is skipped as well.
    if (!m_resend || !index.isValid())
        return;
    if (const std::optional<HistoryEntry> entry = m_model.EntryAt(index.row()))
        m_resend(*entry);
}

void HistoryDock::OnRecorded()
{
    // The count starts at 0, so the 200th recorded entry queues a tidy and sets the count back to
    // 0.
    if (++m_nRecordsSinceTidy < kTidyEvery)
        return;
    m_nRecordsSinceTidy = 0;
    // A zero-delay timer runs the tidy after the current event instead of inside the signal; the
    // store is given the current UTC time in milliseconds.
    QTimer::singleShot(0, this, [this] { m_store.Tidy(HistoryTime::Now().utcMs); });
}

void HistoryDock::Restore(QMainWindow& window, const ProfileFile& settings)
{
    using namespace Settings;
    const Qt::DockWidgetArea area
        = AreaFromSetting(settings.GetInt(kGlobal, kHistoryArea, kDefaultHistoryArea));
    window.addDockWidget(area, this);
    // A top or bottom dock is sized by its stored height, a left or right one by its stored width.
    const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    const int size = across ? settings.GetInt(kGlobal, kHistoryHeight, kDefaultHistoryHeight)
                            : settings.GetInt(kGlobal, kHistoryWidth, kDefaultHistoryWidth);
    if (size > 0)
        window.resizeDocks({ this }, { size }, across ? Qt::Vertical : Qt::Horizontal);
    // Only 0 hides it, as with the bars.
    setVisible(settings.GetInt(kGlobal, kShowHistory, kDefaultShowHistory) != 0);
}

void HistoryDock::WriteLayout(ProfileFile& settings) const
{
    using namespace Settings;
    int area = kDefaultHistoryArea;
    // Without a main window as parent, the default area is written; the cast is needed only
    // because dockWidgetArea takes a non-const pointer.
    if (const auto* window = qobject_cast<const QMainWindow*>(parentWidget()))
        area = window->dockWidgetArea(const_cast<HistoryDock*>(this));
    settings.WriteInt(kGlobal, kShowHistory, isHidden() ? 0 : 1);
    settings.WriteInt(kGlobal, kHistoryArea, area);
    // Both width and height are written, so a size is on hand for whichever area Restore finds
    // next time.
    settings.WriteInt(kGlobal, kHistoryWidth, width());
    settings.WriteInt(kGlobal, kHistoryHeight, height());
}
