#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "store/HistoryEntry.h"

// How much of the past the send history keeps.
struct HistoryLimits {
    // Entries older than this are pruned.
    std::int64_t maxAgeMs = 366LL * 24 * 60 * 60 * 1000;
    // At most this many of the newest entries are kept.
    std::int64_t maxEntries = 1'000'000;
};

// The send history in an SQLite file: one table of entries, an index on
// their time, a write-ahead journal, and the schema's version in the file's
// user_version for later migrations.
//
// Recording must never stop or slow a send: every failure of the file ends
// in a problem that the caller may show once, and recording goes on where
// it can. A file that SQLite finds corrupt is renamed aside (never deleted)
// and a fresh one started; a file of a newer schema is left alone.
class HistoryStore final {
public:
    enum class Mode {
        Record, // creates the file and its directory when missing
        ReadOnly, // kavixctl: never writes, renames or creates
    };

    // What went wrong with the file, the first time in this store's life.
    enum class Problem {
        None,
        CannotOpen, // no file and none can be made (a read-only directory)
        Locked, // another program holds the file; entries wait in memory
        Corrupt, // renamed aside, a fresh file started
        DiskFull, // entries are lost until there is room again
        NewerSchema, // written by a later Kavix; left as it is
        WriteFailed, // any other error of the file system
    };

    using Limits = HistoryLimits;
    // Milliseconds since an arbitrary start, never going back.
    using SteadyClock = std::function<std::int64_t()>;

    // A file that cannot be made for want of room is tried again after this
    // long, not at every send: the entries in between are lost all the same.
    static constexpr std::int64_t kFullRetryMs = 5000;

    // steadyMs measures the pauses; empty: the system's steady clock.
    explicit HistoryStore(
        std::string path, Mode mode = Mode::Record, Limits limits = {}, SteadyClock steadyMs = {});
    HistoryStore(std::string path, Limits limits);
    // Writes the entries that still wait, if the file lets it within a
    // moment, and moves the journal into the file.
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    const std::string& Path() const;
    bool IsOpen() const;

    // Records one send attempt and sets its id. Costs well under a
    // millisecond; when the file is locked the entry waits in memory and is
    // written with the next one (its id stays 0 here). Prunes the oldest
    // entries beyond the number kept.
    void Record(HistoryEntry& entry);
    // Called with each entry once it is in the file.
    void SetOnRecorded(std::function<void(const HistoryEntry&)> onRecorded);
    // Entries recorded but not yet written, because the file was locked.
    int WaitingCount() const;

    // The first problem of this store's life, once; None after that and
    // when all is well.
    Problem TakeProblem();

    // For a quiet moment, never during a send: writes waiting entries,
    // prunes entries older than the age kept, and moves the journal into
    // the file.
    void Tidy(std::int64_t nowMs);

    // Changes when a corrupt file has been replaced by a fresh one: ids
    // read before belong to the old file.
    std::uint64_t Generation() const;

    // Reading, in the order of recording. A visitor returns false to stop.
    using Visitor = std::function<bool(HistoryEntry&& entry)>;
    struct Scan {
        std::int64_t lastId = 0; // the last entry looked at; 0 for none
        bool end = false; // no older entry is left beyond lastId
    };
    // Looks at up to `count` entries recorded before beforeId (0: from the
    // newest), newest first.
    Scan VisitOlder(std::int64_t beforeId, int count, const Visitor& visit);
    // Every entry recorded after afterId, oldest first.
    void VisitNewer(std::int64_t afterId, const Visitor& visit);
    // The entries sent at or after sinceMs (UTC), oldest first; with a
    // limit, only the newest `limit` of them.
    void VisitSince(std::int64_t sinceMs, std::optional<std::int64_t> limit, const Visitor& visit);
    std::optional<HistoryEntry> Read(std::int64_t id);
    std::int64_t NewestId();

private:
    struct Database;
    std::unique_ptr<Database> m_pDb;
};

// The status-line note for a problem (Shift-JIS), or null for None.
const char* HistoryProblemNote(HistoryStore::Problem problem);
