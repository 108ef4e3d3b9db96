/*
 * A table model of the send history that holds row ids newest first and caches entries by id,
 * reading them from the store on demand. Reload resets the rows and starts a backward scan from
 * the newest id. ScanStep appends matching entries in slices, continuing on a zero-delay timer
 * until a page is filled or the store ends, and fetchMore asks for another page. Newly recorded
 * entries reach it through the store's callback and go on top. A change in the store's generation
 * rebuilds every row.
 */
#include "history/HistoryModel.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QStyle>

#include <algorithm>
#include <utility>

#include "ScreenText.h"
#include "store/HistoryFilter.h"
#include "store/HistoryStore.h"
#include "store/HistoryText.h"
#include "store/HistoryTime.h"
#include "text/StringTable.h"

namespace {

// A failed send: its result in a dark red, beside the warning sign, so it
// stands out without shouting.
const QColor kFailedColor(150, 30, 30);

const char* const kHeaders[HistoryModel::ColumnCount] = {
    Text::kHistoryColumnTime,
    Text::kHistoryColumnPort,
    Text::kHistoryColumnMachine,
    Text::kHistoryColumnText,
    Text::kColumnTitle,
    Text::kColumnSinger,
    Text::kColumnWork,
    Text::kHistoryColumnOrigin,
    Text::kHistoryColumnResult,
};

// A message of several lines reads as one in a cell.
QString OneLine(std::string_view sjis)
{
    // Line feeds become spaces and carriage returns are removed, so a CRLF pair turns into a
    // single space.
    QString text = ScreenText::FromSjis(sjis);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.remove(QLatin1Char('\r'));
    return text;
}

QString CellText(const HistoryEntry& entry, int column)
{
    switch (column) {
    case HistoryModel::Time:
        return QString::fromLatin1(HistoryTime::Format(entry.timeMs, entry.utcOffsetMinutes));
    case HistoryModel::Port:
        return QString::fromLatin1(HistoryText::PortName(entry.port));
    case HistoryModel::Machine:
        return ScreenText::FromSjis(entry.machineCode);
    case HistoryModel::Text:
        return ScreenText::FromSjis(entry.text);
    case HistoryModel::Title:
        return ScreenText::FromSjis(entry.title);
    case HistoryModel::Singer:
        return ScreenText::FromSjis(entry.singer);
    case HistoryModel::Work:
        return ScreenText::FromSjis(entry.work);
    case HistoryModel::Origin:
        return ScreenText::FromSjis(HistoryText::OriginLabel(entry.origin));
    case HistoryModel::Result:
        return OneLine(HistoryText::Result(entry));
    default:
        return QString();
    }
}

} // namespace

HistoryModel::HistoryModel(HistoryStore& store, QObject* parent)
    : QAbstractTableModel(parent)
    , m_store(store)
    , m_matcher(HistoryEntryMatches)
{
    m_scanTimer.setSingleShot(true);
    m_scanTimer.setInterval(0);
    connect(&m_scanTimer, &QTimer::timeout, this, &HistoryModel::ScanStep);
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(0);
    connect(&m_reloadTimer, &QTimer::timeout, this, &HistoryModel::Reload);
    // The store calls back for each recorded entry; the destructor hands the store nullptr in
    // place of this callback.
    m_store.SetOnRecorded([this](const HistoryEntry& entry) { OnRecorded(entry); });
    Reload();
}

HistoryModel::~HistoryModel()
{
    m_store.SetOnRecorded(nullptr);
}

void HistoryModel::SetFilter(const QString& text)
{
    m_query = SearchQuery::FromUtf16(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
    Reload();
}

void HistoryModel::SetMatcher(Matcher matcher)
{
    m_matcher = std::move(matcher);
    Reload();
}

void HistoryModel::Reload()
{
    // Both timers stop first, so no slice of the old scan and no pending reload runs against the
    // new rows.
    m_scanTimer.stop();
    m_reloadTimer.stop();
    beginResetModel();
    m_ids.clear();
    m_cache.clear();
    m_generation = m_store.Generation();
    m_newestSeen = m_store.NewestId();
    // The scan starts one above the newest id, so the newest entry is the first one visited; for
    // example, a newest id of 500 starts a scan of entries older than 501.
    m_scanBefore = m_newestSeen + 1;
    // A query that matches nothing ends the scan before it starts, and the table stays empty.
    m_bScanEnd = m_query.MatchesNothing();
    m_nWanted = kPageRows;
    endResetModel();
    ScanStep();
}

bool HistoryModel::Passes(const HistoryEntry& entry) const
{
    // An empty query passes every entry without calling the matcher; a query that matches nothing
    // rejects every entry.
    return m_query.IsEmpty() || (!m_query.MatchesNothing() && m_matcher(entry, m_query));
}

void HistoryModel::MakeRoom(std::size_t entries) const
{
    // The pages in view are read again at their next painting.
    if (m_cache.size() + entries > kMaxCached)
        m_cache.clear();
}

void HistoryModel::ScanStep()
{
    if (m_bScanEnd || m_nWanted <= 0)
        return;
    // Without a filter every entry is a row: a page is enough.
    const int slice = m_query.IsEmpty() ? m_nWanted : kScanSlice;
    std::vector<HistoryEntry> found;
    const HistoryStore::Scan scan
        = m_store.VisitOlder(m_scanBefore, slice, [&](HistoryEntry&& entry) {
              if (Passes(entry))
                  found.push_back(std::move(entry));
              return true;
          });
    // Only a positive lastId moves the scan on; otherwise the position stays where it was.
    if (scan.lastId > 0)
        m_scanBefore = scan.lastId;
    m_bScanEnd = scan.end;
    if (!found.empty()) {
        const int first = static_cast<int>(m_ids.size());
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(found.size()) - 1);
        MakeRoom(found.size());
        for (HistoryEntry& entry : found) {
            m_ids.push_back(entry.id);
            m_cache.insert_or_assign(entry.id, std::move(entry));
        }
        endInsertRows();
        // m_nWanted can fall below 0 when a filtered slice passes more entries than were wanted;
        // scanning then pauses until fetchMore raises it to a page again.
        m_nWanted -= static_cast<int>(found.size());
    }
    if (!m_bScanEnd && m_nWanted > 0)
        m_scanTimer.start();
}

bool HistoryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_bScanEnd;
}

void HistoryModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_bScanEnd)
        return;
    // A fetch tops the wanted count up to at least one page; if a slice is already queued, that
    // slice carries on and no second scan is started.
    m_nWanted = std::max(m_nWanted, kPageRows);
    if (!m_scanTimer.isActive())
        ScanStep();
}

void HistoryModel::OnRecorded(const HistoryEntry&)
{
    if (m_store.Generation() != m_generation) {
        // The file was replaced: the rows' ids meant entries of the old one.
        Reload();
        emit entryRecorded();
        return;
    }
    std::vector<HistoryEntry> newer;
    // Each visited entry moves m_newestSeen on, whether or not it passes the filter, so the next
    // call starts after it and never looks at it twice.
    m_store.VisitNewer(m_newestSeen, [&](HistoryEntry&& entry) {
        m_newestSeen = entry.id;
        if (Passes(entry))
            newer.push_back(std::move(entry));
        return true;
    });
    // Oldest first from the store; each newer one goes above it.
    MakeRoom(newer.size());
    // Each entry is its own one-row insert at row 0; with entries 7, 8 and 9 from the store, 9
    // ends up at the top.
    for (HistoryEntry& entry : newer) {
        beginInsertRows(QModelIndex(), 0, 0);
        m_ids.push_front(entry.id);
        m_cache.insert_or_assign(entry.id, std::move(entry));
        endInsertRows();
    }
    emit entryRecorded();
}

const HistoryEntry* HistoryModel::Cached(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_ids.size()))
        return nullptr;
    auto found = m_cache.find(m_ids[std::size_t(row)]);
    if (found != m_cache.end())
        return &found->second;
    // Read the whole page around the row: the view paints its neighbours next.
    const int first = row / kPageRows * kPageRows;
    const int last = std::min(first + kPageRows, static_cast<int>(m_ids.size()));
    const std::int64_t newest = m_ids[std::size_t(first)];
    // Ids fall going down the rows, so span counts the ids from the page's last row to its first;
    // rows with ids 900 down to 645 give a span of 256.
    const std::int64_t span = newest - m_ids[std::size_t(last - 1)] + 1;
    // For example, 256 rows spread over 512 ids or fewer are read in a single pass; a sparser page
    // reads only its own missing ids, one at a time.
    if (span <= 2 * (last - first)) {
        // The page's entries lie close together in the file, as without a
        // filter: one read of them all.
        MakeRoom(std::size_t(span));
        m_store.VisitOlder(newest + 1, static_cast<int>(span), [this](HistoryEntry&& entry) {
            m_cache.insert_or_assign(entry.id, std::move(entry));
            return true;
        });
    } else {
        MakeRoom(std::size_t(last - first));
        for (int other = first; other < last; ++other) {
            const std::int64_t id = m_ids[std::size_t(other)];
            if (m_cache.count(id) == 0) {
                if (std::optional<HistoryEntry> entry = m_store.Read(id))
                    m_cache.insert_or_assign(id, std::move(*entry));
            }
        }
    }
    // If reading found the file replaced, the reload is deferred to a timer instead of being done
    // inside this const call, which data() reaches while the view paints.
    if (m_store.Generation() != m_generation)
        m_reloadTimer.start();
    // The entry can still be missing, for instance after it was pruned; null is then returned and
    // the cell stays empty.
    found = m_cache.find(m_ids[std::size_t(row)]);
    return found != m_cache.end() ? &found->second : nullptr;
}

std::optional<HistoryEntry> HistoryModel::EntryAt(int row) const
{
    if (const HistoryEntry* entry = Cached(row))
        return *entry;
    return std::nullopt;
}

int HistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const HistoryEntry* entry = Cached(index.row());
    if (entry == nullptr)
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(*entry, column);
    case Qt::ToolTipRole:
        if (column == Port)
            return ScreenText::FromSjis(entry->device);
        // A failed send shows its full result as a tooltip, with its line breaks kept, while the
        // cell shows it on one line.
        if (column == Result && !entry->sent)
            return ScreenText::FromSjis(HistoryText::Result(*entry));
        return QVariant();
    case Qt::ForegroundRole:
        if (column == Result && !entry->sent)
            return kFailedColor;
        return QVariant();
    case Qt::DecorationRole:
        if (column == Result && !entry->sent)
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= ColumnCount)
        return QVariant();
    return ScreenText::FromSjis(kHeaders[section]);
}
