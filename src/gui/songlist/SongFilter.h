#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "catalogue/ShownSongs.h"
#include "search/SearchIndex.h"
#include "search/SearchQuery.h"

class Catalogue;

// Filters the song list as the user types, off the GUI thread. The search
// index is built on a thread of its own once the catalogue is loaded; each
// query then runs on a worker thread, and a query that arrives while another
// runs stops that one: a result that is no longer wanted is never shown.
class SongFilter final : public QObject {
    Q_OBJECT

public:
    explicit SongFilter(QObject* parent = nullptr);
    // Stops the threads and waits for them.
    ~SongFilter() override;

    // Starts building the index of catalogue, which must stay as it is while
    // this object lives; indexReady() follows.
    void BuildIndex(const Catalogue& catalogue);
    bool IsReady() const { return m_pIndex != nullptr; }
    // The index once ready, else null. Never changed once made, so others
    // (the song book's server) may read it on their own threads.
    std::shared_ptr<const SearchIndex> Index() const { return m_pIndex; }

    // The machine's rows (catalogue indexes in ascending order) and the
    // makers whose numbers count.
    void SetRows(std::vector<std::int32_t> rows, MakerSet makers);
    const std::vector<std::int32_t>& AllRows() const { return *m_pRows; }

    // A new query: with words, filtered() follows unless a newer query or
    // FilterNow comes first; without, the filter is off at once.
    void SetQuery(const QString& text);
    // The query has words: the list shows filtered rows.
    bool IsActive() const { return !m_query.IsEmpty(); }
    // The rows the query keeps, worked out here and now (a change of
    // machine); a result still on its way is dropped.
    std::vector<std::int32_t> FilterNow();

signals:
    void indexReady();
    // The rows the latest query keeps.
    void filtered(const std::vector<std::int32_t>& rows);

private:
    Q_DISABLE_COPY_MOVE(SongFilter)

    struct Job {
        std::uint64_t generation = 0;
        std::uint64_t rowsVersion = 0;
        SearchQuery query;
        MakerSet makers = 0;
        std::shared_ptr<const std::vector<std::int32_t>> rows;
        std::shared_ptr<const SearchIndex> index;
        std::shared_ptr<std::atomic<bool>> stop;
    };
    void Post(Job job);
    void RunWorker();

    // GUI thread.
    std::shared_ptr<const SearchIndex> m_pIndex;
    std::shared_ptr<const std::vector<std::int32_t>> m_pRows;
    std::uint64_t m_nRowsVersion = 0;
    MakerSet m_makers = 0;
    SearchQuery m_query;
    std::uint64_t m_nGeneration = 0;

    // The index's builder.
    std::thread m_builder;
    std::atomic<bool> m_bStopBuilding { false };

    // The worker and its one pending job; a newer job replaces it.
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_pending;
    std::shared_ptr<std::atomic<bool>> m_pRunningStop;
    bool m_bQuit = false;
};
