/*
 * Keeps the recent song requests in memory in id order, mirrored to an optional store. The
 * constructor loads waiting and recent requests. Add and Finish change the store first and change
 * memory only after the store accepts. Reads search the vector under the same mutex. Ended
 * requests older than kRecentSeconds are dropped from memory each time a request is added.
 */
#include "songbook/RequestBook.h"

#include <algorithm>
#include <chrono>

RequestBook::RequestBook(std::unique_ptr<RequestStore> store, NowSeconds now)
    : m_pStore(std::move(store))
    , m_now(std::move(now))
{
    if (m_pStore)
        m_requests = m_pStore->Load(m_now() - kRecentSeconds);
    for (const SongRequest& request : m_requests)
        m_nLastId = std::max(m_nLastId, request.id);
}

void RequestBook::SetListener(Listener listener)
{
    const std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

RequestBook::AddResult RequestBook::Add(SongRequest request, SongRequest* added)
{
    // The listener is copied under the lock and called after the lock is released, so it may call
    // back into the book without deadlocking on the non-recursive mutex.
    Listener listener;
    {
        const std::lock_guard lock(m_mutex);
        const std::int64_t now = m_now();
        ForgetOld(now);
        const auto waiting
            = std::count_if(m_requests.begin(), m_requests.end(), [&](const SongRequest& other) {
                  return other.roomId == request.roomId && other.state == RequestState::Waiting;
              });
        // With 200 requests already waiting in the room, the 201st is refused before anything
        // reaches the store.
        if (static_cast<std::size_t>(waiting) >= kMaxWaitingPerRoom)
            return AddResult::RoomFull;
        request.createdAt = now;
        request.state = RequestState::Waiting;
        request.id = m_pStore ? m_pStore->Add(request) : m_nLastId + 1;
        // The store's 0 on failure, or any id not above the last one, is refused, which keeps the
        // vector sorted by id.
        if (request.id <= m_nLastId)
            return AddResult::NotKept;
        m_nLastId = request.id;
        m_requests.push_back(request);
        listener = m_listener;
    }
    if (added)
        *added = request;
    if (listener)
        listener(request.id);
    return AddResult::Added;
}

bool RequestBook::Finish(std::int64_t id, RequestState state)
{
    const std::lock_guard lock(m_mutex);
    // Binary search on id is valid because requests are only appended, with rising ids.
    const auto found = std::lower_bound(m_requests.begin(), m_requests.end(), id,
        [](const SongRequest& request, std::int64_t wanted) { return request.id < wanted; });
    // A request that has already ended, or a call that asks for Waiting as the new state, is
    // refused.
    if (found == m_requests.end() || found->id != id || found->state != RequestState::Waiting
        || state == RequestState::Waiting)
        return false;
    // The store is changed first; memory changes only when it accepts, so the two never disagree.
    if (m_pStore && !m_pStore->SetState(id, state))
        return false;
    found->state = state;
    return true;
}

std::optional<SongRequest> RequestBook::Get(std::int64_t id) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = std::lower_bound(m_requests.begin(), m_requests.end(), id,
        [](const SongRequest& request, std::int64_t wanted) { return request.id < wanted; });
    if (found == m_requests.end() || found->id != id)
        return std::nullopt;
    return *found;
}

std::vector<SongRequest> RequestBook::Waiting() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<SongRequest> waiting;
    std::copy_if(m_requests.begin(), m_requests.end(), std::back_inserter(waiting),
        [](const SongRequest& request) { return request.state == RequestState::Waiting; });
    return waiting;
}

std::vector<SongRequest> RequestBook::ForDevice(
    int roomId, std::string_view device, std::size_t limit) const
{
    const std::lock_guard lock(m_mutex);
    std::vector<SongRequest> mine;
    // Walking back from the highest id gives the most recent requests first and stops once limit
    // is reached.
    for (auto it = m_requests.rbegin(); it != m_requests.rend() && mine.size() < limit; ++it) {
        if (it->roomId == roomId && it->device == device)
            mine.push_back(*it);
    }
    return mine;
}

void RequestBook::ForgetOld(std::int64_t now)
{
    // Ended requests stay in the store; memory keeps only what phones may
    // still ask about.
    std::erase_if(m_requests, [&](const SongRequest& request) {
        // Waiting requests are kept whatever their age; only ended ones age out.
        return request.state != RequestState::Waiting && request.createdAt < now - kRecentSeconds;
    });
}

std::int64_t UnixNowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}
