#pragma once

#include <cstdint>
#include <vector>

#include "songbook/SongRequest.h"

// Where the guests' requests are kept so that waiting ones survive a
// restart. Called under the request book's lock, one call at a time.
class RequestStore {
public:
    virtual ~RequestStore() = default;

    // Every waiting request, and the others that came in at or after
    // sinceSeconds, in the order they came in.
    virtual std::vector<SongRequest> Load(std::int64_t sinceSeconds) = 0;
    // Keeps a new request; its id, above every id given before, or 0 when
    // it could not be kept.
    virtual std::int64_t Add(const SongRequest& request) = 0;
    virtual bool SetState(std::int64_t id, RequestState state) = 0;
};
