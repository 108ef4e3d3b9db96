#pragma once

#include <QAbstractTableModel>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "search/SearchQuery.h"
#include "store/HistoryEntry.h"

class HistoryStore;

// The send history as a table, newest first, over the store. It holds the
// ids of the rows the view has asked for and the entries of a few pages;
// any other entry is read again when it is shown. Rows come a page at a
// time as the view scrolls down (canFetchMore/fetchMore); under a filter the
// store is looked through in slices between events, so that typing and
// painting never wait for a long scan.
class HistoryModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HistoryModel)

public:
    enum Column { Time, Port, Machine, Text, Title, Singer, Work, Origin, Result, ColumnCount };
    // Whether an entry passes the filter's query.
    using Matcher = std::function<bool(const HistoryEntry& entry, const SearchQuery& query)>;

    static constexpr int kPageRows = 256;
    // Entries looked at in one slice of a filtered scan.
    static constexpr int kScanSlice = 2048;
    // Entries held at most; beyond that the pages not in view are dropped.
    static constexpr std::size_t kMaxCached = 16 * kPageRows;

    explicit HistoryModel(HistoryStore& store, QObject* parent = nullptr);
    ~HistoryModel() override;

    // Shows only the entries that pass the text; empty shows all.
    void SetFilter(const QString& text);
    // The matching behind the filter; HistoryEntryMatches by default.
    void SetMatcher(Matcher matcher);
    // Reads the store again from the newest entry on.
    void Reload();

    // The entry of a row, read from the store when it is not at hand;
    // nullopt when the row is gone (pruned meanwhile).
    std::optional<HistoryEntry> EntryAt(int row) const;
    // Whether a filtered scan still goes on in slices.
    bool IsScanning() const { return m_scanTimer.isActive(); }
    std::size_t CachedEntryCount() const { return m_cache.size(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The store has written an entry, shown or not under the filter.
    void entryRecorded();

private:
    // The store has written an entry: it and any other newer entry (from
    // another Kavix) go to the top, where they pass the filter.
    void OnRecorded(const HistoryEntry& entry);
    // One slice of the store, older than what has been looked at.
    void ScanStep();
    bool Passes(const HistoryEntry& entry) const;
    const HistoryEntry* Cached(int row) const;
    // Drops the entries at hand when entries more would exceed kMaxCached.
    void MakeRoom(std::size_t entries) const;

    HistoryStore& m_store;
    Matcher m_matcher;
    // The filter's words; one that no Shift-JIS text holds: nothing passes.
    SearchQuery m_query;
    std::deque<std::int64_t> m_ids; // the rows' entries, newest first
    std::int64_t m_scanBefore = 0; // the scan goes on with entries older than this
    std::int64_t m_newestSeen = 0; // entries newer than this are not looked at yet
    bool m_bScanEnd = true;
    int m_nWanted = 0; // rows the view still waits for
    std::uint64_t m_generation = 0;
    QTimer m_scanTimer;
    // A corrupt file set aside while rows were read: they start over.
    mutable QTimer m_reloadTimer;
    mutable std::unordered_map<std::int64_t, HistoryEntry> m_cache;
};
