// The song book's server under load, on loopback, over a generated
// catalogue of 7 x 150,000 lines.
//
//   songbook_bench CATALOGUE_DIR
//
// 1. Searches: 50 phones search at once, each with its own connection,
//    for readings and title words taken from the catalogue: back to back
//    (the worst case), then with the page's typing pause between searches.
//    Latency percentiles of all answers.
// 2. Memory: the resident size of the server's process with the catalogue
//    loaded and its search index built (the list's filter builds it in the
//    program, server or not) and no server, and its largest while the server runs and the 50
//    phones search (sampled every 20 ms). The phones run in a process of
//    their own, so that only the server's memory counts.
// 3. A burst of 1,000 requests from 20 rooms at once (one phone per room,
//    50 requests each, into a SQLite file): none lost, each room's in the
//    order sent.
//
// Every phone comes from 127.0.0.1, so the per-address limits are raised
// here; the server is otherwise as the program runs it.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include <time.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "catalogue/Catalogue.h"
#include "search/SearchIndex.h"
#include "songbook/RequestBook.h"
#include "songbook/SongSearch.h"
#include "songbook/SongbookServer.h"
#include "songbook/SqliteRequestStore.h"
#include "text/Feedback.h"
#include "text/Utf8.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kPhones = 50;
constexpr int kSearchesPerPhone = 40;
constexpr int kTypingPauseMs = 250;
constexpr int kRooms = 20;
constexpr int kRequestsPerRoom = 50;

class QuietFeedback final : public Feedback {
public:
    void SetStatusText(std::string_view) override { }
    void ShowMessage(std::string_view text) override
    {
        std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
    }
};

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

std::string Token(int room)
{
    char token[33];
    std::snprintf(token, sizeof token, "%032x", room + 1);
    return token;
}

std::string Encoded(const std::string& text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

// What guests type: the start of a reading (2 to 4 characters), or a piece
// of a title (2 or 3 characters), of songs picked at random. Fewer than
// count, or none, when the catalogue has too few songs with such texts.
std::vector<std::string> Queries(const Catalogue& songs, std::size_t count)
{
    std::mt19937 rng(2024);
    std::vector<std::string> queries;
    if (songs.SlotCount() == 0)
        return queries;
    for (std::size_t tries = 0; queries.size() < count && tries < 1000 * count; ++tries) {
        const CSongData* song = songs.At(static_cast<int>(rng() % songs.SlotCount()));
        if (!song)
            continue;
        const bool reading = rng() % 2 == 0;
        const auto utf8 = Utf8::FromShiftJis(song->Text(reading ? 0 : 3));
        if (!utf8 || utf8->size() < 9)
            continue;
        const std::size_t characters = reading ? 2 + rng() % 3 : 2 + rng() % 2;
        // Whole three-byte characters from the start, or from the second.
        const std::size_t start = reading ? 0 : 3 * (rng() % 2);
        queries.push_back(utf8->substr(start, std::min(3 * characters, utf8->size() - start)));
    }
    return queries;
}

struct Percentiles {
    double p50 = 0, p95 = 0, p99 = 0, max = 0;
};

Percentiles Of(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
    };
    return { at(0.50), at(0.95), at(0.99), values.back() };
}

// 50 phones, each with its own client, kSearchesPerPhone searches each.
struct SearchRun {
    std::vector<double> latenciesMs;
    std::size_t failures = 0;
    double seconds = 0;
};

SearchRun Search(int port, const std::vector<std::string>& queries, int pauseMs)
{
    SearchRun run;
    std::vector<std::vector<double>> latencies(kPhones);
    std::atomic<std::size_t> failures { 0 };
    std::vector<std::thread> phones;
    const auto start = Clock::now();
    for (int phone = 0; phone < kPhones; ++phone) {
        phones.emplace_back([&, phone] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(30);
            const httplib::Headers headers { { "X-Room-Token", Token(phone % kRooms) } };
            for (int i = 0; i < kSearchesPerPhone; ++i) {
                const std::string& query
                    = queries[(phone * kSearchesPerPhone + i) % queries.size()];
                const auto sent = Clock::now();
                const auto result = client.Get("/api/songs?q=" + Encoded(query), headers);
                latencies[phone].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!result || result->status != 200)
                    ++failures;
                if (pauseMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            }
        });
    }
    for (std::thread& phone : phones)
        phone.join();
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& one : latencies)
        run.latenciesMs.insert(run.latenciesMs.end(), one.begin(), one.end());
    run.failures = failures;
    return run;
}

void Report(const char* name, const SearchRun& run)
{
    const Percentiles p = Of(run.latenciesMs);
    std::printf("%-32s %5zu searches in %5.1f s  p50 %6.1f ms  p95 %6.1f ms  p99 %6.1f ms"
                "  max %6.1f ms  failed %zu\n",
        name, run.latenciesMs.size(), run.seconds, p.p50, p.p95, p.p99, p.max, run.failures);
    std::fflush(stdout);
}

// The burst, from the phones' side: each room's phone sends its requests
// one after another, all rooms at once; the name carries the order sent.
int Burst(int port, const Catalogue& catalogue)
{
    std::vector<std::thread> phones;
    std::atomic<int> refused { 0 };
    const auto start = Clock::now();
    for (int room = 0; room < kRooms; ++room) {
        phones.emplace_back([&, room] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(30);
            const httplib::Headers headers { { "X-Room-Token", Token(room) } };
            const int maker = room % 7;
            int song = 0;
            for (int n = 0; n < kRequestsPerRoom; ++n) {
                while (song < catalogue.SlotCount()
                    && (catalogue.At(song) == nullptr || catalogue.At(song)->Number(maker).empty()))
                    ++song;
                if (song == catalogue.SlotCount()) {
                    std::fprintf(stderr, "too few songs for the burst\n");
                    ++refused;
                    return;
                }
                const Json body { { "song", song++ }, { "device", Token(room) },
                    { "name", std::to_string(n) } };
                const auto result
                    = client.Post("/api/requests", headers, body.dump(), "application/json");
                if (!result || result->status != 201) {
                    ++refused;
                    std::fprintf(stderr, "refused: %s\n",
                        result ? std::to_string(result->status).c_str()
                               : httplib::to_string(result.error()).c_str());
                }
            }
        });
    }
    for (std::thread& phone : phones)
        phone.join();
    std::printf("burst: %d requests from %d rooms in %.0f ms, refused %d\n",
        kRooms * kRequestsPerRoom, kRooms,
        std::chrono::duration<double, std::milli>(Clock::now() - start).count(), refused.load());
    return refused == 0 ? 0 : 1;
}

// The phones' side, in its own process: what it does, against the port.
int Phones(const std::string& what, int port, const char* catalogueDir)
{
    auto catalogue = std::make_shared<Catalogue>();
    QuietFeedback feedback;
    LoadCatalogue(catalogueDir, feedback, *catalogue);
    if (what == "burst")
        return Burst(port, *catalogue);
    const std::vector<std::string> queries = Queries(*catalogue, 2000);
    if (queries.empty())
        return 1;
    const bool typing = what == "typing";
    const SearchRun run = Search(port, queries, typing ? kTypingPauseMs : 0);
    Report(typing ? "50 phones, 250 ms typing pause" : "50 phones, back to back", run);
    return run.failures == 0 ? 0 : 1;
}

// Runs the phones' process and samples this process's resident size until
// it ends; the largest sample.
long RunPhones(const std::string& what, int port, const char* catalogueDir, int& status)
{
    const std::string portText = std::to_string(port);
    char* const args[] = { const_cast<char*>("songbook_bench"), const_cast<char*>("--phones"),
        const_cast<char*>(what.c_str()), const_cast<char*>(portText.c_str()),
        const_cast<char*>(catalogueDir), nullptr };
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, args, environ) != 0) {
        status = -1;
        return 0;
    }
    long largest = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        largest = std::max(largest, ResidentKiB());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return largest;
}

// The index the list's filter builds, which the server shares.
std::shared_ptr<const SearchIndex> BuildIndex(const Catalogue& songs)
{
    const auto start = Clock::now();
    auto index = std::make_shared<SearchIndex>();
    index->Build(songs);
    std::printf("search index: %.1f MB, built in %.0f ms\n", index->MemoryBytes() / 1e6,
        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return index;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--phones")
        return Phones(argv[2], std::atoi(argv[3]), argv[4]);
    if (argc == 3 && std::string(argv[1]) == "--one-thread") {
        // One search after another in this process: what a search costs.
        auto songs = std::make_shared<Catalogue>();
        QuietFeedback quiet;
        LoadCatalogue(argv[2], quiet, *songs);
        if (Queries(*songs, 1).empty()) {
            std::fprintf(stderr, "songbook_bench: %s holds no songs to search for\n", argv[2]);
            return 2;
        }
        const auto search = MakeSongSearch(songs, BuildIndex(*songs));
        const std::vector<std::string> queries = Queries(*songs, 200);
        std::vector<double> times;
        std::vector<double> cpuTimes;
        const auto cpuMs = [] {
            timespec now {};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
        };
        for (const std::string& query : queries) {
            const auto start = Clock::now();
            const double cpuStart = cpuMs();
            search->Find({ 3, MltsysArray {} }, query, 0, 50);
            cpuTimes.push_back(cpuMs() - cpuStart);
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        const Percentiles p = Of(times);
        const Percentiles cpu = Of(cpuTimes);
        std::printf("one thread, JOYSOUND: wall p50 %.2f ms  p95 %.2f ms; CPU p50 %.2f ms  p95 "
                    "%.2f ms  max %.2f ms\n",
            p.p50, p.p95, cpu.p50, cpu.p95, cpu.max);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: songbook_bench CATALOGUE_DIR\n");
        return 2;
    }
    auto catalogue = std::make_shared<Catalogue>();
    QuietFeedback feedback;
    LoadCatalogue(argv[1], feedback, *catalogue);
    if (Queries(*catalogue, 1).empty()) {
        std::fprintf(stderr, "songbook_bench: %s holds no songs to search for\n", argv[1]);
        return 2;
    }
    std::printf(
        "catalogue: %d records in %d slots\n", catalogue->RecordCount(), catalogue->SlotCount());
    const std::shared_ptr<const SearchIndex> index = BuildIndex(*catalogue);
    const long baseKiB = ResidentKiB();

    const std::filesystem::path data = std::filesystem::temp_directory_path()
        / ("kavix-songbook-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    auto book = std::make_unique<RequestBook>(
        SqliteRequestStore::Open((data / "kavix.sqlite").string()), UnixNowSeconds);
    SongbookServer server(*book);
    std::vector<SongbookRoom> rooms;
    for (int room = 0; room < kRooms; ++room)
        rooms.push_back({ room + 1, "room", room % 7, 0, Token(room) });
    server.SetRooms(rooms, MltsysArray {});
    server.SetCatalogue(catalogue, index);
    SongbookServer::Options options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.limits.reads = { 1e9, 1e9 };
    options.limits.requests = { 1e9, 1e9 };
    if (!server.Start(options)) {
        std::fprintf(stderr, "cannot bind 127.0.0.1\n");
        return 1;
    }
    std::printf("server: 127.0.0.1:%d, %d threads\n", server.Port(), options.threads);
    std::fflush(stdout);

    int status = 0;
    int failed = 0;
    const long busyKiB = RunPhones("back-to-back", server.Port(), argv[1], status);
    failed += status != 0;
    const long typingKiB = RunPhones("typing", server.Port(), argv[1], status);
    failed += status != 0;
    std::printf(
        "memory: %.1f MB with the catalogue and its index and no server; at most %.1f MB while 50 "
        "phones search: +%.1f MB\n",
        baseKiB / 1024.0, std::max(busyKiB, typingKiB) / 1024.0,
        (std::max(busyKiB, typingKiB) - baseKiB) / 1024.0);

    RunPhones("burst", server.Port(), argv[1], status);
    failed += status != 0;
    server.Stop();
    book.reset();

    // What the file holds after a restart.
    RequestBook reopened(
        SqliteRequestStore::Open((data / "kavix.sqlite").string()), UnixNowSeconds);
    std::map<int, std::vector<int>> order;
    for (const SongRequest& request : reopened.Waiting())
        order[request.roomId].push_back(std::stoi(request.guestName));
    int kept = 0;
    bool inOrder = order.size() == static_cast<std::size_t>(kRooms);
    for (const auto& [room, names] : order) {
        kept += static_cast<int>(names.size());
        inOrder = inOrder && std::is_sorted(names.begin(), names.end())
            && names.size() == static_cast<std::size_t>(kRequestsPerRoom);
    }
    std::printf("burst kept after a restart: %d of %d, each room's order kept: %s\n", kept,
        kRooms * kRequestsPerRoom, inOrder ? "yes" : "no");
    std::filesystem::remove_all(data);
    return failed == 0 && kept == kRooms * kRequestsPerRoom && inOrder ? 0 : 1;
}
