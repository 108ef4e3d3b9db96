#include "songbook/SongbookServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/ShownSongs.h"
#include "songbook/PageFiles.h"
#include "songbook/RequestBook.h"
#include "songbook/RoomToken.h"
#include "songbook/SongSearch.h"
#include "text/Utf8.h"

using Json = nlohmann::json;

namespace {

// The room's token travels in a header, never in a path or a query, so that
// no request line, and no log of one, holds it. The page reads it from the
// fragment of its address, which browsers never send.
constexpr char kTokenHeader[] = "X-Room-Token";
constexpr char kJsonType[] = "application/json; charset=utf-8";
// The furthest into a search's results a page may start.
constexpr std::size_t kMaxOffset = 1000000;
// A connection holds a server thread for as long as it stays open, so each
// one carries a single answer: a phone that polls now and then, or types
// slowly, holds no thread in between, and fifty phones share a few threads.
// A new connection on the shop's network costs about a millisecond. The
// wait for the request itself allows for a phone on a slow network.
constexpr time_t kKeepAliveSeconds = 5;
constexpr std::size_t kKeepAliveRequests = 1;
constexpr time_t kReadWriteSeconds = 5;
constexpr int kStartWaits = 5000; // of 1 ms
constexpr int kListenQueue = 128;

// Outside texts go out as data only: the page builds its elements with
// textContent, its script comes only from the server as a file, and no other
// site may frame it, read it or be read by it.
const httplib::Headers kSecurityHeaders = {
    { "Content-Security-Policy",
        "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self';"
        " connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'" },
    { "X-Content-Type-Options", "nosniff" },
    { "X-Frame-Options", "DENY" },
    { "Referrer-Policy", "no-referrer" },
    { "Cache-Control", "no-store" },
};

// A request's body as JSON, or a discarded value when it is not JSON or an
// object in it names a key twice: a body that could be read two ways is
// refused instead of taken by its last key.
Json ParseStrictly(const std::string& body)
{
    std::vector<std::vector<std::string>> keysOfObjects;
    bool repeated = false;
    Json parsed = Json::parse(
        body,
        [&](int, Json::parse_event_t event, Json& value) {
            if (event == Json::parse_event_t::object_start) {
                keysOfObjects.emplace_back();
            } else if (event == Json::parse_event_t::object_end) {
                keysOfObjects.pop_back();
            } else if (event == Json::parse_event_t::key) {
                auto& keys = keysOfObjects.back();
                const auto& key = value.get_ref<const std::string&>();
                if (std::find(keys.begin(), keys.end(), key) != keys.end())
                    repeated = true;
                keys.push_back(key);
            }
            return true;
        },
        false);
    return repeated ? Json(Json::value_t::discarded) : parsed;
}

struct RoomsSnapshot {
    std::vector<SongbookRoom> rooms;
    MltsysArray systems;
};

std::string ToUtf8(std::string_view sjis)
{
    return Utf8::FromShiftJis(sjis).value_or(std::string());
}

void SendJson(httplib::Response& res, int status, const Json& body)
{
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), kJsonType);
}

void SendError(httplib::Response& res, int status, std::string_view reason)
{
    SendJson(res, status, Json { { "error", reason } });
}

std::optional<std::size_t> ParseCount(const std::string& text)
{
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > kMaxOffset)
        return std::nullopt;
    return value;
}

// A name a guest may give: at most limit characters, no control
// characters, and every character one that Shift-JIS holds.
std::optional<std::string> GuestName(const std::string& utf8, std::size_t limit)
{
    const auto count = Utf8::CharacterCount(utf8);
    if (!count || *count > limit)
        return std::nullopt;
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return std::nullopt;
    }
    return Utf8::ToShiftJis(utf8);
}

} // namespace

struct SongbookServer::Impl {
    explicit Impl(RequestBook& requestBook)
        : book(requestBook)
    {
    }

    struct Guest {
        SongbookRoom room;
        RoomMachine machine;
    };

    std::optional<Guest> Authenticate(const httplib::Request& req) const;
    bool Allow(RateLimiter& limiter, const httplib::Request& req, httplib::Response& res) const;
    // The room's guest when the token is a room's (else 403) and limiter
    // lets the call through (else 429); res then holds the refusal.
    std::optional<Guest> Admit(
        RateLimiter& limiter, const httplib::Request& req, httplib::Response& res) const;
    std::shared_ptr<const SongSearch> Search() const;

    void OnRoom(const httplib::Request& req, httplib::Response& res) const;
    void OnSongs(const httplib::Request& req, httplib::Response& res) const;
    void OnNewRequest(const httplib::Request& req, httplib::Response& res) const;
    void OnMyRequests(const httplib::Request& req, httplib::Response& res) const;
    static void OnPage(const httplib::Request& req, httplib::Response& res);

    RequestBook& book;
    SongbookLimits limits;
    std::unique_ptr<RateLimiter> readLimiter;
    std::unique_ptr<RateLimiter> requestLimiter;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    int port = 0;

    mutable std::mutex snapshotMutex;
    std::shared_ptr<const RoomsSnapshot> rooms = std::make_shared<RoomsSnapshot>();
    std::shared_ptr<const SongSearch> search;
};

SongbookServer::SongbookServer(RequestBook& book)
    : m_pImpl(std::make_unique<Impl>(book))
{
}

SongbookServer::~SongbookServer()
{
    Stop();
}

bool SongbookServer::Start(const Options& options)
{
    Stop();
    Impl& impl = *m_pImpl;
    impl.limits = options.limits;
    impl.readLimiter = std::make_unique<RateLimiter>(options.limits.reads, options.now);
    impl.requestLimiter = std::make_unique<RateLimiter>(options.limits.requests, options.now);
    impl.http = std::make_unique<httplib::Server>();
    httplib::Server& http = *impl.http;

    const int threads = std::max(1, options.threads);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_keep_alive_timeout(kKeepAliveSeconds);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    http.set_read_timeout(kReadWriteSeconds);
    http.set_write_timeout(kReadWriteSeconds);
    http.set_payload_max_length(options.limits.maxBodyBytes);
    http.set_default_headers(kSecurityHeaders);
    // The library's own default also shares the port with any other server
    // that asks (SO_REUSEPORT): a second program on the same port must fail
    // to bind instead. SO_REUSEADDR alone lets a restart bind at once.
    socket_t listening = INVALID_SOCKET;
    http.set_socket_options([&listening](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        listening = sock;
    });

    http.Get("/api/room",
        [&impl](const httplib::Request& req, httplib::Response& res) { impl.OnRoom(req, res); });
    http.Get("/api/songs",
        [&impl](const httplib::Request& req, httplib::Response& res) { impl.OnSongs(req, res); });
    http.Post("/api/requests", [&impl](const httplib::Request& req, httplib::Response& res) {
        impl.OnNewRequest(req, res);
    });
    http.Get("/api/requests", [&impl](const httplib::Request& req, httplib::Response& res) {
        impl.OnMyRequests(req, res);
    });
    http.Get(".*", &Impl::OnPage);

    if (options.port == 0) {
        impl.port = http.bind_to_any_port(options.address);
        if (impl.port <= 0) {
            impl.http.reset();
            return false;
        }
    } else if (http.bind_to_port(options.address, options.port)) {
        impl.port = options.port;
    } else {
        impl.http.reset();
        return false;
    }
    // The library listens with a queue of five connections; phones that
    // open a connection per answer need more, or some are dropped while a
    // burst of them is accepted. Listening again on the socket raises it.
    if (listening != INVALID_SOCKET)
        ::listen(listening, kListenQueue);
    impl.thread = std::thread([&http] { http.listen_after_bind(); });
    // A stop before the listening loop runs would not reach it: wait until
    // it does, which takes a moment at most.
    for (int wait = 0; wait < kStartWaits && !http.is_running(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void SongbookServer::Stop()
{
    Impl& impl = *m_pImpl;
    if (!impl.http)
        return;
    impl.http->stop();
    if (impl.thread.joinable())
        impl.thread.join();
    impl.http.reset();
    impl.port = 0;
}

bool SongbookServer::IsRunning() const
{
    return m_pImpl->http != nullptr;
}

int SongbookServer::Port() const
{
    return m_pImpl->port;
}

void SongbookServer::SetRooms(std::vector<SongbookRoom> rooms, const MltsysArray& systems)
{
    auto snapshot = std::make_shared<RoomsSnapshot>(RoomsSnapshot { std::move(rooms), systems });
    const std::lock_guard lock(m_pImpl->snapshotMutex);
    m_pImpl->rooms = std::move(snapshot);
}

void SongbookServer::SetCatalogue(
    std::shared_ptr<const Catalogue> catalogue, std::shared_ptr<const SearchIndex> index)
{
    auto search
        = catalogue && index ? MakeSongSearch(std::move(catalogue), std::move(index)) : nullptr;
    const std::lock_guard lock(m_pImpl->snapshotMutex);
    m_pImpl->search = std::move(search);
}

std::optional<SongbookServer::Impl::Guest> SongbookServer::Impl::Authenticate(
    const httplib::Request& req) const
{
    std::shared_ptr<const RoomsSnapshot> snapshot;
    {
        const std::lock_guard lock(snapshotMutex);
        snapshot = rooms;
    }
    const std::string token = req.get_header_value(kTokenHeader);
    // Every room's token is compared in full, whichever matches.
    const SongbookRoom* match = nullptr;
    for (const SongbookRoom& room : snapshot->rooms) {
        if (RoomToken::Equal(room.token, token) && match == nullptr)
            match = &room;
    }
    if (match == nullptr || !RoomToken::IsWellFormed(token))
        return std::nullopt;
    return Guest { *match, RoomMachine { match->machine, snapshot->systems } };
}

bool SongbookServer::Impl::Allow(
    RateLimiter& limiter, const httplib::Request& req, httplib::Response& res) const
{
    if (limiter.Take(req.remote_addr))
        return true;
    res.set_header("Retry-After", "5");
    SendError(res, 429, "too many");
    return false;
}

std::optional<SongbookServer::Impl::Guest> SongbookServer::Impl::Admit(
    RateLimiter& limiter, const httplib::Request& req, httplib::Response& res) const
{
    auto guest = Authenticate(req);
    if (!guest) {
        res.status = 403;
        return std::nullopt;
    }
    if (!Allow(limiter, req, res))
        return std::nullopt;
    return guest;
}

std::shared_ptr<const SongSearch> SongbookServer::Impl::Search() const
{
    const std::lock_guard lock(snapshotMutex);
    return search;
}

void SongbookServer::Impl::OnRoom(const httplib::Request& req, httplib::Response& res) const
{
    const auto guest = Admit(*readLimiter, req, res);
    if (!guest)
        return;
    SendJson(res, 200, Json { { "name", ToUtf8(guest->room.name) } });
}

void SongbookServer::Impl::OnSongs(const httplib::Request& req, httplib::Response& res) const
{
    const auto guest = Admit(*readLimiter, req, res);
    if (!guest)
        return;
    const std::string query = req.get_param_value("q");
    const auto characters = Utf8::CharacterCount(query);
    if (!characters || *characters > limits.maxQueryCharacters) {
        SendError(res, 400, "query");
        return;
    }
    const auto offset = req.has_param("offset") ? ParseCount(req.get_param_value("offset"))
                                                : std::optional<std::size_t>(0);
    if (!offset) {
        SendError(res, 400, "offset");
        return;
    }
    const std::shared_ptr<const SongSearch> songs = Search();
    if (!songs) {
        res.set_header("Retry-After", "5");
        SendError(res, 503, "loading");
        return;
    }
    const FoundPage page
        = songs->Find(guest->machine, query, static_cast<int>(*offset), limits.pageSize);
    Json list = Json::array();
    for (const FoundSong& song : page.songs) {
        list.push_back({ { "id", song.catalogueIndex }, { "work", ToUtf8(song.work) },
            { "category", ToUtf8(song.category) }, { "title", ToUtf8(song.title) },
            { "singer", ToUtf8(song.singer) }, { "number", ToUtf8(song.number) } });
    }
    SendJson(res, 200, Json { { "songs", std::move(list) }, { "more", page.more } });
}

void SongbookServer::Impl::OnNewRequest(const httplib::Request& req, httplib::Response& res) const
{
    const auto guest = Admit(*requestLimiter, req, res);
    if (!guest)
        return;

    // Exactly an object with "song" (a catalogue index), "device" (the
    // phone's mark) and optionally "name"; anything else is refused whole.
    const Json body = ParseStrictly(req.body);
    if (body.is_discarded() || !body.is_object()) {
        SendError(res, 400, "json");
        return;
    }
    for (const auto& [key, value] : body.items()) {
        if (key != "song" && key != "device" && key != "name") {
            SendError(res, 400, "field");
            return;
        }
    }
    const auto song = body.find("song");
    const auto device = body.find("device");
    const auto name = body.find("name");
    if (song == body.end() || !song->is_number_integer() || device == body.end()
        || !device->is_string() || !RoomToken::IsWellFormed(device->get_ref<const std::string&>())
        || (name != body.end() && !name->is_string())) {
        SendError(res, 400, "field");
        return;
    }
    std::string guestName;
    if (name != body.end()) {
        const auto sjis = GuestName(name->get_ref<const std::string&>(), limits.maxNameCharacters);
        if (!sjis) {
            SendError(res, 400, "name");
            return;
        }
        guestName = *sjis;
    }

    const std::shared_ptr<const SongSearch> songs = Search();
    if (!songs) {
        res.set_header("Retry-After", "5");
        SendError(res, 503, "loading");
        return;
    }
    const auto index = song->get<std::int64_t>();
    const CSongData* record = index >= 0 && index < songs->Songs().SlotCount()
        ? songs->Songs().At(static_cast<int>(index))
        : nullptr;
    const int maker
        = record ? SendingMaker(*record, guest->machine.selection, guest->machine.systems) : -1;
    if (maker < 0 || record->Number(maker).empty()) {
        SendError(res, 404, "song");
        return;
    }

    SongRequest request;
    request.roomId = guest->room.id;
    request.roomName = guest->room.name;
    request.catalogueIndex = static_cast<int>(index);
    request.work = record->Text(1);
    request.category = record->Text(2);
    request.title = record->Text(3);
    request.singer = record->Text(4);
    request.number = record->Number(maker);
    request.guestName = std::move(guestName);
    request.device = device->get<std::string>();
    SongRequest added;
    switch (book.Add(std::move(request), &added)) {
    case RequestBook::AddResult::Added:
        SendJson(res, 201, Json { { "id", added.id }, { "state", StateName(added.state) } });
        return;
    case RequestBook::AddResult::RoomFull:
        res.set_header("Retry-After", "60");
        SendError(res, 429, "room full");
        return;
    case RequestBook::AddResult::NotKept:
        SendError(res, 500, "not kept");
        return;
    }
}

void SongbookServer::Impl::OnMyRequests(const httplib::Request& req, httplib::Response& res) const
{
    const auto guest = Admit(*readLimiter, req, res);
    if (!guest)
        return;
    const std::string device = req.get_param_value("device");
    if (!RoomToken::IsWellFormed(device)) {
        SendError(res, 400, "device");
        return;
    }
    Json list = Json::array();
    for (const SongRequest& request :
        book.ForDevice(guest->room.id, device, static_cast<std::size_t>(limits.myRequests))) {
        list.push_back({ { "id", request.id }, { "title", ToUtf8(request.title) },
            { "singer", ToUtf8(request.singer) }, { "name", ToUtf8(request.guestName) },
            { "state", StateName(request.state) } });
    }
    SendJson(res, 200, Json { { "requests", std::move(list) } });
}

void SongbookServer::Impl::OnPage(const httplib::Request& req, httplib::Response& res)
{
    const std::string_view path = req.path == "/index.html" ? std::string_view("/") : req.path;
    for (const PageFile& file : PageFiles()) {
        if (file.path == path) {
            res.set_content(
                file.body.data(), file.body.size(), std::string(file.contentType).c_str());
            return;
        }
    }
    res.status = 404;
}
