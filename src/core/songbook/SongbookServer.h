#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "machine/MltsysInfo.h"
#include "songbook/RateLimiter.h"
#include "songbook/SongbookRooms.h"

class Catalogue;
class RequestBook;
class SearchIndex;

// How much one client address and one answer may take.
struct SongbookLimits {
    // Searches, request lists and the room's name: a few a second.
    RateLimiter::Rate reads { 10, 300 };
    // New requests: a few a minute.
    RateLimiter::Rate requests { 5, 4 };
    std::size_t maxBodyBytes = 4096;
    std::size_t maxQueryCharacters = 100;
    std::size_t maxNameCharacters = 20;
    int pageSize = 50; // songs per answer to a search
    int myRequests = 20; // a phone's requests shown to it
};

// The song book's HTTP server: the guest's page and its JSON calls, on
// threads of its own. Every call names its room by the room's token; the
// songs come from the catalogue handed over last, the requests go to the
// request book. Nothing here waits for the GUI thread, so the server keeps
// answering while a send waits for the transmitter unit.
class SongbookServer final {
public:
    struct Options {
        std::string address = "0.0.0.0";
        int port = 8080; // 0: any free port
        int threads = 8;
        SongbookLimits limits;
        RateLimiter::NowMs now = SteadyNowMs;
    };

    explicit SongbookServer(RequestBook& book);
    ~SongbookServer();
    SongbookServer(const SongbookServer&) = delete;
    SongbookServer& operator=(const SongbookServer&) = delete;

    // Binds the address and port and starts answering; false when they
    // cannot be bound (a port in use, an address not of this machine).
    bool Start(const Options& options);
    // Stops answering and waits for the server's threads to end.
    void Stop();
    bool IsRunning() const;
    // The port bound, once started.
    int Port() const;

    // The rooms and the integrated systems their machines may name, from
    // now on.
    void SetRooms(std::vector<SongbookRoom> rooms, const MltsysArray& systems);
    // The catalogue searches and requests use from now on, with its search
    // index (built from it for the list's filter, only read here). Either
    // null until both are there: searches and requests are answered with 503
    // meanwhile.
    void SetCatalogue(
        std::shared_ptr<const Catalogue> catalogue, std::shared_ptr<const SearchIndex> index);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
