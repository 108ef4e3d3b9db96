#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "songbook/RequestStore.h"
#include "songbook/SongRequest.h"

// The guests' requests: the server's threads add them and read their
// states, the inbox on the GUI thread sends or declines them. Every change
// reaches the store before it is seen; a store that fails refuses the
// change. Safe to call from several threads.
class RequestBook final {
public:
    // Requests that have ended are shown to their phones this long.
    static constexpr std::int64_t kRecentSeconds = 24 * 60 * 60;
    // A room holds at most this many waiting requests: past that a phone is
    // told to wait, so that a flood of requests cannot fill the file.
    static constexpr std::size_t kMaxWaitingPerRoom = 200;

    using NowSeconds = std::function<std::int64_t()>;
    // Told the id of each request added, on the thread that added it.
    using Listener = std::function<void(std::int64_t id)>;

    // store may be null: the requests then live in memory only.
    RequestBook(std::unique_ptr<RequestStore> store, NowSeconds now);
    RequestBook(const RequestBook&) = delete;
    RequestBook& operator=(const RequestBook&) = delete;

    void SetListener(Listener listener);
    bool IsPersistent() const { return m_pStore != nullptr; }

    enum class AddResult { Added, RoomFull, NotKept };
    // Takes the request as waiting, with a new id and the time now.
    AddResult Add(SongRequest request, SongRequest* added = nullptr);
    // Ends a waiting request as sent or declined; false for a request that
    // is not waiting, or when the store refused.
    bool Finish(std::int64_t id, RequestState state);

    std::optional<SongRequest> Get(std::int64_t id) const;
    // The waiting requests in the order they came in.
    std::vector<SongRequest> Waiting() const;
    // A phone's requests in one room, the most recent first, at most limit.
    std::vector<SongRequest> ForDevice(
        int roomId, std::string_view device, std::size_t limit) const;

private:
    void ForgetOld(std::int64_t now);

    std::unique_ptr<RequestStore> m_pStore;
    NowSeconds m_now;
    mutable std::mutex m_mutex;
    std::vector<SongRequest> m_requests; // in id order
    std::int64_t m_nLastId = 0;
    Listener m_listener;
};

// Seconds since 1970 by the system's clock.
std::int64_t UnixNowSeconds();
