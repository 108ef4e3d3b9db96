/*
 * Filters rows off the GUI thread, with a single pending-job slot between the GUI thread and one
 * worker. The query, rows, makers and generation are GUI-thread state; each change is copied into
 * a Job and posted, which sets the stop flag of the job that is running. The index is built on a
 * thread of its own and handed over on the GUI thread, and only then does the worker start.
 * Results come back through queued calls, and any result whose generation is no longer current is
 * dropped.
 */
#include "songlist/SongFilter.h"

#include <QString>

#include "catalogue/Catalogue.h"

SongFilter::SongFilter(QObject* parent)
    : QObject(parent)
    , m_pRows(std::make_shared<const std::vector<std::int32_t>>())
{
}

SongFilter::~SongFilter()
{
    // Setting this before joining lets a build in progress return early. The quit flag and the
    // running job's stop flag are set under the mutex, so the worker's wait predicate sees them
    // before the notify.
    m_bStopBuilding = true;
    {
        const std::lock_guard lock(m_mutex);
        m_bQuit = true;
        if (m_pRunningStop)
            *m_pRunningStop = true;
    }
    m_wake.notify_all();
    if (m_builder.joinable())
        m_builder.join();
    if (m_worker.joinable())
        m_worker.join();
}

void SongFilter::BuildIndex(const Catalogue& catalogue)
{
    // Only one build is made: a call while building, or once the index exists, does nothing.
    if (m_builder.joinable() || m_pIndex)
        return;
    m_builder = std::thread([this, &catalogue] {
        auto index = std::make_shared<SearchIndex>();
        if (!index->Build(catalogue, &m_bStopBuilding))
            return;
        QMetaObject::invokeMethod(
            this,
            [this, index] {
                // The index is stored and the worker started on the GUI thread by this queued
                // call, so GUI-thread members are never read by the builder.
                m_pIndex = index;
                m_worker = std::thread(&SongFilter::RunWorker, this);
                // A query given before the index was ready runs now.
                if (IsActive()) {
                    // Bumping the generation makes sure only this job's result can be emitted.
                    ++m_nGeneration;
                    Post(Job { m_nGeneration, m_nRowsVersion, m_query, m_makers, m_pRows, m_pIndex,
                        nullptr });
                }
                emit indexReady();
            },
            Qt::QueuedConnection);
    });
}

void SongFilter::SetRows(std::vector<std::int32_t> rows, MakerSet makers)
{
    m_pRows = std::make_shared<const std::vector<std::int32_t>>(std::move(rows));
    m_makers = makers;
    ++m_nRowsVersion;
}

void SongFilter::SetQuery(const QString& text)
{
    SearchQuery query = SearchQuery::FromUtf16(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
    if (query == m_query)
        return;
    m_query = std::move(query);
    ++m_nGeneration;
    // A job without an index clears the pending slot and stops the running job, and the raised
    // generation drops any result still queued.
    if (!IsActive() || !m_pIndex) {
        // Nothing to wait for: what runs is stopped, and the caller shows
        // every row.
        Post({});
        return;
    }
    Post(Job { m_nGeneration, m_nRowsVersion, m_query, m_makers, m_pRows, m_pIndex, nullptr });
}

std::vector<std::int32_t> SongFilter::FilterNow()
{
    // Raising the generation and posting the cancel job drops whatever is running or queued, and
    // the filter then runs synchronously here.
    ++m_nGeneration;
    Post({});
    if (!IsActive() || !m_pIndex)
        return *m_pRows;
    std::vector<std::int32_t> kept;
    m_pIndex->Filter(m_query, m_makers, *m_pRows, kept);
    return kept;
}

void SongFilter::Post(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_pRunningStop)
            *m_pRunningStop = true;
        // A null index marks a cancel, so the pending slot is emptied rather than filled.
        if (job.index)
            m_pending = std::move(job);
        else
            m_pending.reset();
    }
    m_wake.notify_one();
}

void SongFilter::RunWorker()
{
    // The last finished job, for a query that narrows it.
    std::optional<Job> last;
    std::vector<std::int32_t> lastKept;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // The predicate guards against spurious wakeups, and quitting wins over a pending job.
            m_wake.wait(lock, [this] { return m_bQuit || m_pending; });
            if (m_bQuit)
                return;
            job = std::move(*m_pending);
            m_pending.reset();
            // Each job gets a fresh stop flag, published under the lock so that Post can set it.
            job.stop = std::make_shared<std::atomic<bool>>(false);
            m_pRunningStop = job.stop;
        }
        // When rows and makers are unchanged and the new query narrows the last finished one, only
        // the last kept rows are filtered instead of all rows.
        const bool narrows = last && last->rowsVersion == job.rowsVersion
            && last->makers == job.makers && job.query.Narrows(last->query);
        std::vector<std::int32_t> kept;
        const bool done = narrows
            ? job.index->Filter(job.query, job.makers, lastKept, kept, job.stop.get())
            : job.index->Filter(job.query, job.makers, *job.rows, kept, job.stop.get());
        // A stopped job leaves last and lastKept as they were, so narrowing is always judged
        // against a completed result.
        if (!done)
            continue;
        lastKept = kept;
        last = job;
        QMetaObject::invokeMethod(
            this,
            [this, generation = job.generation, rows = std::move(kept)] {
                // The generation is compared on the GUI thread, so a result overtaken by a newer
                // query, an empty query or FilterNow is never emitted.
                if (generation == m_nGeneration)
                    emit filtered(rows);
            },
            Qt::QueuedConnection);
    }
}
