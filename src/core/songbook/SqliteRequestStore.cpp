/*
 * Keeps song requests in one SQLite table, a row per request, with the Shift-JIS texts stored as
 * blobs. Open creates the folder and the file when needed, turns on WAL journaling and creates the
 * table, and returns null if any of these steps fails. Each method prepares its own Statement,
 * binds its values, steps it, and lets the statement finalize when the method returns. Add hands
 * back the new row id, or 0 on failure. Load returns every waiting request plus those made since a
 * given time, in id order, and SetState changes the state of one row.
 */
#include "songbook/SqliteRequestStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace {

// A statement that finds the file locked by the other connection retries for up to five seconds
// before it fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// Texts are Shift-JIS bytes: they are kept as blobs, never as SQL text.
constexpr char kSchema[] = "CREATE TABLE IF NOT EXISTS songbook_requests ("
                           " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " room_id INTEGER NOT NULL,"
                           " room_name BLOB NOT NULL,"
                           " catalogue_index INTEGER NOT NULL,"
                           " work BLOB NOT NULL,"
                           " category BLOB NOT NULL,"
                           " title BLOB NOT NULL,"
                           " singer BLOB NOT NULL,"
                           " number BLOB NOT NULL,"
                           " guest_name BLOB NOT NULL,"
                           " device TEXT NOT NULL,"
                           " created_at INTEGER NOT NULL,"
                           " state INTEGER NOT NULL)";

// A prepared statement, finalized when it goes.
class Statement {
public:
    // When preparing fails, the handle is null, and callers test it through operator bool before
    // using it.
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_pStmt, nullptr) != SQLITE_OK)
            m_pStmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_pStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return m_pStmt != nullptr; }
    sqlite3_stmt* get() const { return m_pStmt; }

    void Bind(int column, std::string_view bytes) const
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed text need only last for the
        // call.
        sqlite3_bind_blob64(m_pStmt, column, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    }
    void Bind(int column, std::int64_t value) const { sqlite3_bind_int64(m_pStmt, column, value); }

    std::string Blob(int column) const
    {
        // The blob is fetched before its size, the order SQLite asks for; a NULL or empty blob
        // gives a null pointer, which reads as an empty string.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_pStmt, column));
        const int size = sqlite3_column_bytes(m_pStmt, column);
        return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(m_pStmt, column); }

private:
    sqlite3_stmt* m_pStmt = nullptr;
};

bool Execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

std::unique_ptr<SqliteRequestStore> SqliteRequestStore::Open(const std::string& path)
{
    // ":memory:" names SQLite's in-memory database, which has no folder. A folder that cannot be
    // created is not reported here; the open below fails instead.
    if (path != ":memory:") {
        std::error_code error;
        const std::filesystem::path directory = std::filesystem::path(path).parent_path();
        if (!directory.empty())
            std::filesystem::create_directories(directory, error);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        // The open can hand back a handle even when it fails, so it is closed here.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The history writes the same file from its own connection: readers and
    // one writer at a time without blocking each other.
    if (!Execute(db, "PRAGMA journal_mode=WAL") || !Execute(db, "PRAGMA synchronous=NORMAL")
        || !Execute(db, kSchema)) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<SqliteRequestStore>(new SqliteRequestStore(db));
}

SqliteRequestStore::SqliteRequestStore(sqlite3* db)
    : m_pDb(db)
{
}

SqliteRequestStore::~SqliteRequestStore()
{
    sqlite3_close(m_pDb);
}

std::vector<SongRequest> SqliteRequestStore::Load(std::int64_t sinceSeconds)
{
    std::vector<SongRequest> requests;
    // Waiting requests come back whatever their age, and the others only from sinceSeconds on.
    // With since = 1000, a waiting request made at 900 is loaded, while a sent one made at 900 is
    // not.
    const Statement select(m_pDb,
        "SELECT id, room_id, room_name, catalogue_index, work, category, title, singer, number,"
        " guest_name, device, created_at, state FROM songbook_requests"
        " WHERE state = 0 OR created_at >= ?1 ORDER BY id");
    if (!select)
        return requests;
    select.Bind(1, sinceSeconds);
    // The loop ends at the first step that is not a row, so an error partway through returns the
    // rows read until then.
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        SongRequest request;
        request.id = select.Int(0);
        request.roomId = static_cast<int>(select.Int(1));
        request.roomName = select.Blob(2);
        request.catalogueIndex = static_cast<int>(select.Int(3));
        request.work = select.Blob(4);
        request.category = select.Blob(5);
        request.title = select.Blob(6);
        request.singer = select.Blob(7);
        request.number = select.Blob(8);
        request.guestName = select.Blob(9);
        request.device = select.Blob(10);
        request.createdAt = select.Int(11);
        // A state number that StateFromNumber does not map is read as Declined, so it is never
        // shown as waiting.
        request.state
            = StateFromNumber(static_cast<int>(select.Int(12))).value_or(RequestState::Declined);
        requests.push_back(std::move(request));
    }
    return requests;
}

std::int64_t SqliteRequestStore::Add(const SongRequest& request)
{
    // The id is left out so that AUTOINCREMENT assigns it; it is larger than any id the table has
    // held.
    const Statement insert(m_pDb,
        "INSERT INTO songbook_requests (room_id, room_name, catalogue_index, work, category,"
        " title, singer, number, guest_name, device, created_at, state)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    if (!insert)
        return 0;
    // Int fields are widened to int64 so that they take the integer Bind.
    insert.Bind(1, std::int64_t { request.roomId });
    insert.Bind(2, request.roomName);
    insert.Bind(3, std::int64_t { request.catalogueIndex });
    insert.Bind(4, request.work);
    insert.Bind(5, request.category);
    insert.Bind(6, request.title);
    insert.Bind(7, request.singer);
    insert.Bind(8, request.number);
    insert.Bind(9, request.guestName);
    // The device is bound as a blob as well. SQLite stores a blob as it is, even in a TEXT column,
    // and Load reads it back with Blob.
    insert.Bind(10, request.device);
    insert.Bind(11, request.createdAt);
    insert.Bind(12, std::int64_t { static_cast<int>(request.state) });
    if (sqlite3_step(insert.get()) != SQLITE_DONE)
        return 0;
    return sqlite3_last_insert_rowid(m_pDb);
}

bool SqliteRequestStore::SetState(std::int64_t id, RequestState state)
{
    const Statement update(m_pDb, "UPDATE songbook_requests SET state = ?1 WHERE id = ?2");
    if (!update)
        return false;
    update.Bind(1, std::int64_t { static_cast<int>(state) });
    update.Bind(2, id);
    // An update that matches no row still steps to DONE; the change count turns an unknown id into
    // false.
    return sqlite3_step(update.get()) == SQLITE_DONE && sqlite3_changes(m_pDb) == 1;
}
