#include "store/HistoryStore.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "text/StringTable.h"

namespace {

// Version 1: the table "sends" and its index on time. A later Kavix that
// changes the schema raises the number and migrates older files; a file of
// a higher number than this program knows is never written.
constexpr int kSchemaVersion = 1;

// Texts are the Shift-JIS bytes the program showed, kept as blobs: SQLite
// would take them for UTF-8 text, and a resend must send exactly the bytes
// that were sent.
constexpr char kSchema[] = "BEGIN IMMEDIATE;"
                           "CREATE TABLE IF NOT EXISTS sends ("
                           " id INTEGER PRIMARY KEY,"
                           " time_ms INTEGER NOT NULL," // UTC, milliseconds since 1970
                           " utc_offset_min INTEGER NOT NULL," // local time's offset then
                           " port INTEGER NOT NULL," // 0 to 3: COM1 to COM4
                           " device BLOB NOT NULL,"
                           " selection INTEGER NOT NULL," // the machine selection
                           " machine_code BLOB NOT NULL,"
                           " sent_text BLOB NOT NULL," // song number or function code
                           " work BLOB NOT NULL,"
                           " category BLOB NOT NULL,"
                           " title BLOB NOT NULL,"
                           " singer BLOB NOT NULL,"
                           " origin INTEGER NOT NULL,"
                           " sent INTEGER NOT NULL," // 1: the unit reported ready after it
                           " message BLOB NOT NULL" // the message the user saw instead
                           ");"
                           "CREATE INDEX IF NOT EXISTS sends_time ON sends(time_ms);"
                           "PRAGMA user_version = 1;"
                           "COMMIT;";

constexpr char kColumns[] = "id, time_ms, utc_offset_min, port, device, selection, machine_code,"
                            " sent_text, work, category, title, singer, origin, sent, message";

// A peer's insert holds the file for microseconds: a send looks again every
// few tens of microseconds for half a millisecond, well inside the
// millisecond it may spend on recording, and then leaves its entry waiting
// in memory for the next send.
constexpr auto kRecordBusyWait = std::chrono::microseconds(500);
constexpr auto kRecordBusyPause = std::chrono::microseconds(50);
// At the end of the run the waiting entries may take a moment longer.
constexpr int kClosingBusyMs = 2000;
constexpr int kReadBusyMs = 1000;
// Entries kept in memory while the file is locked.
constexpr std::size_t kMaxWaiting = 10'000;

enum class Failure { None, Busy, Corrupt, Full, CannotOpen, Other };

// SQLite's busy handler while recording: count is 0 at the first call of a
// wait, whose start goes into *since.
int WaitBriefly(void* since, int count)
{
    auto& start = *static_cast<std::chrono::steady_clock::time_point*>(since);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0)
        start = now;
    else if (now - start >= kRecordBusyWait)
        return 0;
    std::this_thread::sleep_for(kRecordBusyPause);
    return 1;
}

std::int64_t SteadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Failure Classify(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return Failure::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Failure::Corrupt;
    case SQLITE_FULL:
        return Failure::Full;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Failure::CannotOpen;
    default:
        return Failure::Other;
    }
}

class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_p); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int Prepare(sqlite3* db, const std::string& sql)
    {
        sqlite3_finalize(m_p);
        m_p = nullptr;
        return sqlite3_prepare_v3(
            db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_p, nullptr);
    }
    void Finalize()
    {
        sqlite3_finalize(m_p);
        m_p = nullptr;
    }
    // Ready for a new run, bindings cleared.
    sqlite3_stmt* Use()
    {
        sqlite3_reset(m_p);
        sqlite3_clear_bindings(m_p);
        return m_p;
    }
    sqlite3_stmt* Get() const { return m_p; }

private:
    sqlite3_stmt* m_p = nullptr;
};

void BindBytes(sqlite3_stmt* statement, int index, const std::string& bytes)
{
    // A non-null pointer: an empty text is a zero-length blob, not NULL.
    sqlite3_bind_blob(statement, index, bytes.data(), int(bytes.size()), SQLITE_STATIC);
}

std::string ColumnBytes(sqlite3_stmt* statement, int column)
{
    const void* data = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return data != nullptr ? std::string(static_cast<const char*>(data), std::size_t(size))
                           : std::string();
}

HistoryEntry ReadRow(sqlite3_stmt* row)
{
    HistoryEntry entry;
    entry.id = sqlite3_column_int64(row, 0);
    entry.timeMs = sqlite3_column_int64(row, 1);
    entry.utcOffsetMinutes = sqlite3_column_int(row, 2);
    entry.port = sqlite3_column_int(row, 3);
    entry.device = ColumnBytes(row, 4);
    entry.machineSelection = sqlite3_column_int(row, 5);
    entry.machineCode = ColumnBytes(row, 6);
    entry.text = ColumnBytes(row, 7);
    entry.work = ColumnBytes(row, 8);
    entry.category = ColumnBytes(row, 9);
    entry.title = ColumnBytes(row, 10);
    entry.singer = ColumnBytes(row, 11);
    entry.origin = static_cast<SendOrigin>(sqlite3_column_int(row, 12));
    entry.sent = sqlite3_column_int(row, 13) != 0;
    entry.message = ColumnBytes(row, 14);
    return entry;
}

// A free name beside the corrupt file: kavix.sqlite.corrupt-20260301-201503,
// with -2, -3, ... when that is taken.
std::string AsideName(const std::string& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    std::error_code error;
    for (int n = 2;
         std::filesystem::exists(name, error) || std::filesystem::exists(name + "-wal", error); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

} // namespace

struct HistoryStore::Database {
    std::string path;
    Mode mode;
    Limits limits;
    sqlite3* db = nullptr;
    // The file has our schema and the statements are prepared.
    bool ready = false;
    // Nothing more will be tried with this file in this run.
    bool givenUp = false;
    Statement insert;
    Statement prune;
    Statement pruneOld;
    Statement older;
    Statement newer;
    Statement sinceFrom;
    Statement sinceThreshold;
    Statement byId;
    Statement newest;
    std::deque<HistoryEntry> waiting;
    Problem problem = Problem::None;
    bool problemTaken = false;
    std::function<void(const HistoryEntry&)> onRecorded;
    std::uint64_t generation = 0;
    SteadyClock steadyMs;
    // A file that could not be made for want of room is not tried again
    // before this time of steadyMs, so that the sends in between do not
    // each open it anew.
    std::optional<std::int64_t> retryOpenAt;
    std::chrono::steady_clock::time_point busySince;

    void Note(Problem what)
    {
        if (problem == Problem::None)
            problem = what;
    }

    void Close()
    {
        for (Statement* statement : { &insert, &prune, &pruneOld, &older, &newer, &sinceFrom,
                 &sinceThreshold, &byId, &newest })
            statement->Finalize();
        sqlite3_close(db);
        db = nullptr;
        ready = false;
    }

    bool Exec(const char* sql, int& rc) const
    {
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK;
    }

    // Opens the file and brings it to our schema: Failure::None when it is
    // ready. What went wrong is noted.
    Failure Open()
    {
        if (ready)
            return Failure::None;
        if (givenUp)
            return Failure::CannotOpen;
        if (retryOpenAt && steadyMs() < *retryOpenAt)
            return Failure::Full;
        retryOpenAt.reset();
        int rc = SQLITE_OK;
        if (db == nullptr)
            rc = OpenConnection();
        if (rc == SQLITE_OK)
            rc = Setup();
        if (rc == SQLITE_OK && db != nullptr) {
            ready = true;
            return Failure::None;
        }
        if (rc == SQLITE_OK) // a newer schema: noted, closed and given up
            return Failure::CannotOpen;
        return OpeningFailed(rc);
    }

    Failure OpeningFailed(int rc)
    {
        const Failure failure = Classify(rc);
        switch (failure) {
        case Failure::None:
            break;
        case Failure::Busy:
            // Another program holds the file: the connection stays, and the
            // next entry tries again.
            Note(Problem::Locked);
            break;
        case Failure::Corrupt:
            return Recover() ? Failure::None : Failure::CannotOpen;
        case Failure::Full:
            // The file cannot even be made; there may be room later.
            Note(Problem::DiskFull);
            Close();
            retryOpenAt = steadyMs() + HistoryStore::kFullRetryMs;
            break;
        case Failure::CannotOpen:
        case Failure::Other:
            Note(Problem::CannotOpen);
            Close();
            givenUp = true;
            break;
        }
        return failure;
    }

    void WritingFailed(Failure failure)
    {
        switch (failure) {
        case Failure::None:
        case Failure::Corrupt:
            break;
        case Failure::Busy:
            Note(Problem::Locked);
            break;
        case Failure::Full:
            Note(Problem::DiskFull);
            break;
        case Failure::CannotOpen:
        case Failure::Other:
            Note(Problem::WriteFailed);
            break;
        }
    }

    int OpenConnection()
    {
        // One thread uses a store: its connection needs no locks of its own.
        int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
        if (mode == Mode::Record) {
            flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
            const std::filesystem::path directory = std::filesystem::path(path).parent_path();
            std::error_code error;
            if (!directory.empty())
                std::filesystem::create_directories(directory, error);
        }
        const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
            return rc;
        }
        sqlite3_extended_result_codes(db, 1);
        if (mode == Mode::Record)
            sqlite3_busy_handler(db, WaitBriefly, &busySince);
        else
            sqlite3_busy_timeout(db, kReadBusyMs);
        return SQLITE_OK;
    }

    int Setup()
    {
        int rc = SQLITE_OK;
        int version = 0;
        {
            Statement query;
            rc = query.Prepare(db, "PRAGMA user_version");
            if (rc != SQLITE_OK)
                return rc;
            rc = sqlite3_step(query.Get());
            if (rc != SQLITE_ROW)
                return rc;
            version = sqlite3_column_int(query.Get(), 0);
        }
        if (version > kSchemaVersion) {
            Note(Problem::NewerSchema);
            givenUp = true;
            Close();
            return SQLITE_OK;
        }
        if (mode == Mode::Record) {
            // The journal is moved into the file at quiet moments (Tidy) and
            // at the end, never while a send is being recorded.
            if (!Exec("PRAGMA journal_mode = WAL", rc) || !Exec("PRAGMA synchronous = NORMAL", rc)
                || !Exec("PRAGMA wal_autocheckpoint = 0", rc))
                return rc;
        }
        if (version == 0) {
            if (mode == Mode::ReadOnly)
                return SQLITE_CANTOPEN;
            if (!Exec(kSchema, rc)) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return rc;
            }
        }
        return Prepare();
    }

    int Prepare()
    {
        const std::string columns = kColumns;
        const std::pair<Statement*, std::string> statements[] = {
            { &insert,
                "INSERT INTO sends (time_ms, utc_offset_min, port, device, selection, machine_code,"
                " sent_text, work, category, title, singer, origin, sent, message)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" },
            // Ids only grow, so the newest maxEntries have ids above the
            // newest id minus maxEntries, whoever wrote them.
            { &prune, "DELETE FROM sends WHERE id <= ?" },
            { &pruneOld, "DELETE FROM sends WHERE time_ms < ?" },
            { &older, "SELECT " + columns + " FROM sends WHERE id < ? ORDER BY id DESC LIMIT ?" },
            { &newer, "SELECT " + columns + " FROM sends WHERE id > ? ORDER BY id" },
            { &sinceThreshold,
                "SELECT id FROM sends WHERE time_ms >= ? ORDER BY id DESC LIMIT 1 OFFSET ?" },
            { &sinceFrom,
                "SELECT " + columns + " FROM sends WHERE time_ms >= ? AND id >= ? ORDER BY id" },
            { &byId, "SELECT " + columns + " FROM sends WHERE id = ?" },
            { &newest, "SELECT max(id) FROM sends" },
        };
        for (const auto& [statement, sql] : statements) {
            const int rc = statement->Prepare(db, sql);
            if (rc != SQLITE_OK)
                // A file whose version says "ours" but whose table is not:
                // it is not what it claims to be.
                return (rc & 0xFF) == SQLITE_ERROR ? SQLITE_CORRUPT : rc;
        }
        return SQLITE_OK;
    }

    // A corrupt file is renamed aside, with its journal, and a fresh one
    // started. True when the fresh file is ready.
    bool Recover()
    {
        Close();
        if (mode == Mode::ReadOnly) {
            Note(Problem::Corrupt);
            givenUp = true;
            return false;
        }
        const std::string aside = AsideName(path);
        std::error_code error;
        std::filesystem::rename(path, aside, error);
        if (error) {
            Note(Problem::CannotOpen);
            givenUp = true;
            return false;
        }
        for (const char* suffix : { "-wal", "-shm" }) {
            std::error_code ignored;
            if (std::filesystem::exists(path + suffix, ignored))
                std::filesystem::rename(path + suffix, aside + suffix, ignored);
        }
        Note(Problem::Corrupt);
        ++generation;
        int rc = OpenConnection();
        if (rc == SQLITE_OK)
            rc = Setup();
        if (rc == SQLITE_OK && db != nullptr) {
            ready = true;
            return true;
        }
        // The fresh file fails too: nothing more this run.
        Close();
        givenUp = true;
        return false;
    }

    void Bind(sqlite3_stmt* statement, const HistoryEntry& entry)
    {
        sqlite3_bind_int64(statement, 1, entry.timeMs);
        sqlite3_bind_int(statement, 2, entry.utcOffsetMinutes);
        sqlite3_bind_int(statement, 3, entry.port);
        BindBytes(statement, 4, entry.device);
        sqlite3_bind_int(statement, 5, entry.machineSelection);
        BindBytes(statement, 6, entry.machineCode);
        BindBytes(statement, 7, entry.text);
        BindBytes(statement, 8, entry.work);
        BindBytes(statement, 9, entry.category);
        BindBytes(statement, 10, entry.title);
        BindBytes(statement, 11, entry.singer);
        sqlite3_bind_int(statement, 12, static_cast<int>(entry.origin));
        sqlite3_bind_int(statement, 13, entry.sent ? 1 : 0);
        BindBytes(statement, 14, entry.message);
    }

    // Writes the waiting entries in one transaction and prunes beyond the
    // number kept. Returns the SQLite result.
    int WriteWaitingOnce(std::vector<HistoryEntry>& written)
    {
        int rc = SQLITE_OK;
        if (!Exec("BEGIN IMMEDIATE", rc))
            return rc;
        rc = SQLITE_DONE;
        std::int64_t lastId = 0;
        for (const HistoryEntry& entry : waiting) {
            sqlite3_stmt* statement = insert.Use();
            Bind(statement, entry);
            rc = sqlite3_step(statement);
            sqlite3_reset(statement);
            if (rc != SQLITE_DONE)
                break;
            lastId = sqlite3_last_insert_rowid(db);
            written.push_back(entry);
            written.back().id = lastId;
        }
        if (rc == SQLITE_DONE && lastId > limits.maxEntries) {
            sqlite3_stmt* statement = prune.Use();
            sqlite3_bind_int64(statement, 1, lastId - limits.maxEntries);
            rc = sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        if (rc == SQLITE_DONE)
            Exec("COMMIT", rc);
        if (rc != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            written.clear();
        }
        return rc;
    }

    // The waiting entries, into the file if it lets us; returns those
    // written, in order. Those that cannot wait for a better moment (a full
    // disk, a broken file system) are dropped.
    std::vector<HistoryEntry> WriteWaiting()
    {
        std::vector<HistoryEntry> written;
        if (waiting.empty() || mode != Mode::Record)
            return written;
        Failure failure = Open();
        if (failure == Failure::None) {
            int rc = WriteWaitingOnce(written);
            if (Classify(rc) == Failure::Corrupt && Recover())
                rc = WriteWaitingOnce(written);
            failure = Classify(rc);
            WritingFailed(failure);
        }
        if (failure != Failure::None) {
            if (failure != Failure::Busy)
                waiting.clear();
            return {};
        }
        waiting.clear();
        if (onRecorded) {
            for (const HistoryEntry& entry : written)
                onRecorded(entry);
        }
        return written;
    }

    // Runs a read; a corrupt file found while reading is set aside as when
    // writing.
    template <typename Body> void Read(Statement& statement, Body&& body)
    {
        if (Open() != Failure::None)
            return;
        sqlite3_stmt* query = statement.Get();
        int rc = body(query);
        sqlite3_reset(query);
        if (Classify(rc) == Failure::Corrupt)
            Recover();
    }
};

HistoryStore::HistoryStore(std::string path, Mode mode, Limits limits, SteadyClock steadyMs)
    : m_pDb(std::make_unique<Database>())
{
    m_pDb->path = std::move(path);
    m_pDb->mode = mode;
    m_pDb->limits = limits;
    m_pDb->steadyMs = steadyMs ? std::move(steadyMs) : SteadyClock(SteadyNowMs);
    m_pDb->Open();
}

HistoryStore::HistoryStore(std::string path, Limits limits)
    : HistoryStore(std::move(path), Mode::Record, limits)
{
}

HistoryStore::~HistoryStore()
{
    Database& d = *m_pDb;
    if (!d.waiting.empty() && d.db != nullptr) {
        sqlite3_busy_timeout(d.db, kClosingBusyMs);
        d.WriteWaiting();
    }
    if (d.ready && d.mode == Mode::Record)
        sqlite3_exec(d.db, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
    d.Close();
}

const std::string& HistoryStore::Path() const
{
    return m_pDb->path;
}

bool HistoryStore::IsOpen() const
{
    return m_pDb->ready;
}

void HistoryStore::Record(HistoryEntry& entry)
{
    Database& d = *m_pDb;
    if (d.mode != Mode::Record || d.givenUp)
        return;
    if (d.waiting.size() >= kMaxWaiting)
        d.waiting.pop_front();
    d.waiting.push_back(entry);
    // The entries that waited go first, in one transaction with this one.
    const std::vector<HistoryEntry> written = d.WriteWaiting();
    entry.id = written.empty() ? 0 : written.back().id;
}

void HistoryStore::SetOnRecorded(std::function<void(const HistoryEntry&)> onRecorded)
{
    m_pDb->onRecorded = std::move(onRecorded);
}

int HistoryStore::WaitingCount() const
{
    return static_cast<int>(m_pDb->waiting.size());
}

HistoryStore::Problem HistoryStore::TakeProblem()
{
    Database& d = *m_pDb;
    if (d.problemTaken || d.problem == Problem::None)
        return Problem::None;
    d.problemTaken = true;
    return d.problem;
}

void HistoryStore::Tidy(std::int64_t nowMs)
{
    Database& d = *m_pDb;
    if (d.mode != Mode::Record)
        return;
    d.WriteWaiting();
    if (d.Open() != Failure::None)
        return;
    sqlite3_stmt* statement = d.pruneOld.Use();
    sqlite3_bind_int64(statement, 1, nowMs - d.limits.maxAgeMs);
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (Classify(rc) == Failure::Corrupt) {
        d.Recover();
        return;
    }
    sqlite3_exec(d.db, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
}

std::uint64_t HistoryStore::Generation() const
{
    return m_pDb->generation;
}

HistoryStore::Scan HistoryStore::VisitOlder(std::int64_t beforeId, int count, const Visitor& visit)
{
    Scan scan;
    m_pDb->Read(m_pDb->older, [&](sqlite3_stmt* query) {
        sqlite3_bind_int64(query, 1, beforeId > 0 ? beforeId : INT64_MAX);
        sqlite3_bind_int(query, 2, count);
        int rows = 0;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
            ++rows;
            HistoryEntry entry = ReadRow(query);
            scan.lastId = entry.id;
            if (!visit(std::move(entry)))
                return SQLITE_OK;
        }
        scan.end = rc == SQLITE_DONE && rows < count;
        return rc;
    });
    if (!m_pDb->ready)
        scan.end = true;
    return scan;
}

void HistoryStore::VisitNewer(std::int64_t afterId, const Visitor& visit)
{
    m_pDb->Read(m_pDb->newer, [&](sqlite3_stmt* query) {
        sqlite3_bind_int64(query, 1, afterId);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
            if (!visit(ReadRow(query)))
                return SQLITE_OK;
        }
        return rc;
    });
}

void HistoryStore::VisitSince(
    std::int64_t sinceMs, std::optional<std::int64_t> limit, const Visitor& visit)
{
    if (limit && *limit <= 0)
        return;
    std::int64_t fromId = 0;
    if (limit) {
        m_pDb->Read(m_pDb->sinceThreshold, [&](sqlite3_stmt* query) {
            sqlite3_bind_int64(query, 1, sinceMs);
            sqlite3_bind_int64(query, 2, *limit - 1);
            const int rc = sqlite3_step(query);
            if (rc == SQLITE_ROW)
                fromId = sqlite3_column_int64(query, 0);
            return rc;
        });
    }
    m_pDb->Read(m_pDb->sinceFrom, [&](sqlite3_stmt* query) {
        sqlite3_bind_int64(query, 1, sinceMs);
        sqlite3_bind_int64(query, 2, fromId);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
            if (!visit(ReadRow(query)))
                return SQLITE_OK;
        }
        return rc;
    });
}

std::optional<HistoryEntry> HistoryStore::Read(std::int64_t id)
{
    std::optional<HistoryEntry> found;
    m_pDb->Read(m_pDb->byId, [&](sqlite3_stmt* query) {
        sqlite3_bind_int64(query, 1, id);
        const int rc = sqlite3_step(query);
        if (rc == SQLITE_ROW)
            found = ReadRow(query);
        return rc;
    });
    return found;
}

std::int64_t HistoryStore::NewestId()
{
    std::int64_t id = 0;
    m_pDb->Read(m_pDb->newest, [&](sqlite3_stmt* query) {
        const int rc = sqlite3_step(query);
        if (rc == SQLITE_ROW)
            id = sqlite3_column_int64(query, 0);
        return rc;
    });
    return id;
}

const char* HistoryProblemNote(HistoryStore::Problem problem)
{
    using Problem = HistoryStore::Problem;
    switch (problem) {
    case Problem::None:
        return nullptr;
    case Problem::CannotOpen:
        return Text::kHistoryCannotOpen;
    case Problem::Locked:
        return Text::kHistoryLocked;
    case Problem::Corrupt:
        return Text::kHistoryCorrupt;
    case Problem::DiskFull:
        return Text::kHistoryDiskFull;
    case Problem::NewerSchema:
        return Text::kHistoryNewerSchema;
    case Problem::WriteFailed:
        return Text::kHistoryWriteFailed;
    }
    return nullptr;
}
