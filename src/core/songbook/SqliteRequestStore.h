#pragma once

#include <memory>
#include <string>

#include "songbook/RequestStore.h"

struct sqlite3;

// The requests in their own table of the program's SQLite file, beside the
// send history: its own connection, write-ahead journal, and a wait when
// another connection holds the file.
class SqliteRequestStore final : public RequestStore {
public:
    // path is the send history's file (HistoryFilePath) in the program.
    // nullptr when the file cannot be opened or the table made; the
    // directory is made if needed. ":memory:" keeps nothing.
    static std::unique_ptr<SqliteRequestStore> Open(const std::string& path);
    ~SqliteRequestStore() override;
    SqliteRequestStore(const SqliteRequestStore&) = delete;
    SqliteRequestStore& operator=(const SqliteRequestStore&) = delete;

    std::vector<SongRequest> Load(std::int64_t sinceSeconds) override;
    std::int64_t Add(const SongRequest& request) override;
    bool SetState(std::int64_t id, RequestState state) override;

private:
    explicit SqliteRequestStore(sqlite3* db);
    sqlite3* m_pDb;
};
