/*
 * Builds the million-entry history once and reuses it on later calls. The schema comes from
 * HistoryStore on a ".partial" file, which one prepared insert then fills inside a single
 * transaction. Only after the commit succeeds is the file renamed to path, so an interrupted build
 * never leaves a file at path.
 */
#include "MillionHistory.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "store/HistoryStore.h"

bool MakeMillionHistory(const std::string& path)
{
    std::error_code error;
    // Any existing file counts as made; its content is not checked.
    if (std::filesystem::exists(path, error))
        return true;
    const std::string partial = path + ".partial";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // Drops what an interrupted earlier build left behind.
    std::filesystem::remove(partial, error);
    {
        HistoryStore schema(partial); // creates the table and its index
        if (!schema.IsOpen())
            return false;
    }
    // One transaction: the store writes one per entry, which would take
    // minutes for a million.
    sqlite3* db = nullptr;
    if (sqlite3_open(partial.c_str(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
        "INSERT INTO sends (time_ms, utc_offset_min, port, device, selection, machine_code,"
        " sent_text, work, category, title, singer, origin, sent, message)"
        " VALUES (?, 540, 0, 'sim:/var/log/frames.log', 3, 'J', ?, ?, 'OP', ?, ?, ?, ?, ?)",
        -1, &insert, nullptr);
    // One entry a minute, ending at a fixed instant: entry n is at start + n × 60,000 ms, so the
    // last, n = 999,999, falls 60,000 ms before that instant.
    const std::int64_t start = 1'780'000'000'000 - std::int64_t { kMillion } * 60'000;
    char number[32];
    char title[64];
    for (int n = 0; n < kMillion; ++n) {
        // Two entries in three are songs; n = 0, 3, 6, … are keys with text "KD", empty blobs and
        // origin 3 instead of 1.
        const bool song = n % 3 != 0;
        const bool failed = n % 50 == 0;
        // Song numbers run from 100000 to 999999 and wrap, so they repeat every 900,000 entries.
        std::snprintf(number, sizeof number, "%d", 100000 + n % 900000);
        std::snprintf(title, sizeof title, "\x88\xa4\x82\xcc\x82\xa9\x82\xbd\x82\xbf %d", n % 5000);
        sqlite3_bind_int64(insert, 1, start + std::int64_t { n } * 60'000);
        sqlite3_bind_text(insert, 2, song ? number : "KD", -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 3, song ? "\x8d\xec\x95\x69" : "", song ? 4 : 0, SQLITE_STATIC);
        sqlite3_bind_blob(
            insert, 4, song ? title : "", song ? int(std::strlen(title)) : 0, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 5, song ? "\x89\xcc\x8e\xe8" : "", song ? 4 : 0, SQLITE_STATIC);
        sqlite3_bind_int(insert, 6, song ? 1 : 3);
        sqlite3_bind_int(insert, 7, failed ? 0 : 1);
        const char* message = failed
            ? "\x81\x77Kavix\x81\x78\x82\xcc\x8f\xf3\x91\xd4\x82\xaa\x88\xd9"
              "\x8f\xed\x82\xc5\x82\xb7\x81\x42"
            : "";
        sqlite3_bind_blob(insert, 8, message, int(std::strlen(message)), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            break;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    const bool done = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!done)
        return false;
    // The rename comes only after the commit.
    std::filesystem::rename(partial, path, error);
    return !error;
}
