// Japanese literals in this file are compiled to Shift-JIS bytes.

#include "StoreTestSupport.h"

#include <sqlite3.h>

HistoryEntry SampleEntry(int n)
{
    HistoryEntry entry;
    // Base time plus n minutes in milliseconds, so n = 2 gives 1'780'000'120'000; widening n to 64
    // bits first keeps the multiply from overflowing int.
    entry.timeMs = 1'780'000'000'000 + std::int64_t { n } * 60'000;
    entry.utcOffsetMinutes = 9 * 60;
    entry.port = 1;
    entry.device = "sim:/var/log/kavix frames.log";
    entry.machineSelection = 23;
    entry.machineCode = "Z2";
    // Song number text offset by 1000: n = 5 gives "1005".
    entry.text = std::to_string(1000 + n);
    entry.work = "作品表";
    entry.category = "OP";
    entry.title = "表題ソ";
    entry.singer = "歌手";
    entry.origin = SendOrigin::List;
    entry.sent = true;
    return entry;
}

std::vector<HistoryEntry> AllEntries(HistoryStore& store)
{
    std::vector<HistoryEntry> entries;
    // Starts from id 0 and returns true for each entry, moving every visited entry into the
    // vector.
    store.VisitNewer(0, [&](HistoryEntry&& entry) {
        entries.push_back(std::move(entry));
        return true;
    });
    return entries;
}

std::vector<std::int64_t> Ids(const std::vector<HistoryEntry>& entries)
{
    std::vector<std::int64_t> ids;
    for (const HistoryEntry& entry : entries)
        ids.push_back(entry.id);
    return ids;
}

std::string QueryText(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    // Stays "(error)" when opening, preparing or stepping fails; a query with no row gives
    // "(none)", and a NULL first column gives an empty string.
    std::string text = "(error)";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK) {
            const int rc = sqlite3_step(query);
            if (rc == SQLITE_ROW) {
                const unsigned char* value = sqlite3_column_text(query, 0);
                text = value ? reinterpret_cast<const char*>(value) : "";
            } else if (rc == SQLITE_DONE) {
                text = "(none)";
            }
        }
        // sqlite3_finalize on a null statement does nothing, so this also runs after a failed
        // prepare.
        sqlite3_finalize(query);
    }
    // Runs on both paths, since sqlite3_open_v2 can hand back a handle even when it fails, and
    // closing a null handle does nothing.
    sqlite3_close(db);
    return text;
}
