// kavixctl history [--since YYYY-MM-DD] [--limit N]: the send history as
// tab-separated UTF-8, one entry a line, oldest first.

#include "Commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "ScreenText.h"
#include "store/HistoryLocation.h"
#include "store/HistoryStore.h"
#include "store/HistoryText.h"
#include "store/HistoryTime.h"

namespace {

constexpr const char* kUsage = "usage: kavixctl history [--since YYYY-MM-DD] [--limit N]\n";

// Without --since, sinceMs stays at the smallest int64. Without --limit, no limit is passed to
// VisitSince.
struct Options {
    std::int64_t sinceMs = INT64_MIN;
    std::optional<std::int64_t> limit;
};

bool ParseLimit(const char* text, std::int64_t& limit)
{
    // The leading-digit test rejects the empty string and the sign or leading space that strtoll
    // would accept, such as "-5", "+5" and " 5".
    if (text[0] < '0' || text[0] > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // errno catches overflow, *end rejects trailing text such as "10x", and value <= 0 rejects "0"
    // and "000".
    if (errno != 0 || *end != '\0' || value <= 0)
        return false;
    limit = value;
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    bool since = false;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        // Each option is taken at most once and needs a following value. A repeated option, an
        // option given last without its value, or any other argument falls through to the failure
        // branch.
        if (std::strcmp(arg, "--since") == 0 && !since && i + 1 < argc) {
            const std::optional<std::int64_t> start = HistoryTime::LocalDayStart(argv[++i]);
            // A date that LocalDayStart cannot turn into a day start is a usage error.
            if (!start)
                return false;
            options.sinceMs = *start;
            since = true;
        } else if (std::strcmp(arg, "--limit") == 0 && !options.limit && i + 1 < argc) {
            std::int64_t limit = 0;
            if (!ParseLimit(argv[++i], limit))
                return false;
            options.limit = limit;
        } else {
            return false;
        }
    }
    return true;
}

// One entry: time, port, device, machine code, text sent, song title,
// singer, work, category, origin, and "sent" or the message the user saw.
void AppendLine(std::string& out, const HistoryEntry& entry)
{
    // Every field ends with a tab; only the final result field ends the line with '\n' instead.
    const auto field = [&out](const std::string& utf8) {
        out += utf8;
        out += '\t';
    };
    field(HistoryTime::Format(entry.timeMs, entry.utcOffsetMinutes));
    field(HistoryText::PortName(entry.port));
    for (const std::string* text : { &entry.device, &entry.machineCode, &entry.text, &entry.title,
             &entry.singer, &entry.work, &entry.category })
        field(ScreenText::ToEscapedUtf8(*text));
    field(HistoryText::OriginName(entry.origin));
    out += entry.sent ? std::string("sent") : ScreenText::ToEscapedUtf8(HistoryText::Result(entry));
    out += '\n';
}

} // namespace

int RunHistoryCommand(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string path = HistoryFilePath();
    std::error_code error;
    // Using the error_code overload means exists does not throw. A path that cannot be checked
    // counts as missing and gets the "no send history" message.
    if (!std::filesystem::exists(path, error)) {
        std::fprintf(stderr, "kavixctl: no send history at %s\n", path.c_str());
        return 1;
    }
    HistoryStore store(path, HistoryStore::Mode::ReadOnly);
    if (!store.IsOpen()) {
        const char* note = HistoryProblemNote(store.TakeProblem());
        std::fprintf(stderr, "kavixctl: %s: %s\n", path.c_str(),
            note ? ScreenText::ToEscapedUtf8(note).c_str() : "cannot be read");
        return 1;
    }
    std::string out;
    bool written = true;
    // Lines are gathered and written in chunks of at least 64 KiB. The callback returns whether
    // every write so far has succeeded.
    store.VisitSince(options.sinceMs, options.limit, [&](HistoryEntry&& entry) {
        AppendLine(out, entry);
        if (out.size() >= 64 * 1024) {
            written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
            out.clear();
        }
        return written;
    });
    // The rest is written only if no earlier chunk failed.
    if (written && !out.empty())
        written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    // The flush is checked too, because fwrite may leave bytes buffered that only fail to reach
    // the file here.
    if (std::fflush(stdout) != 0 || !written) {
        std::fputs("kavixctl: cannot write the output\n", stderr);
        return 1;
    }
    return 0;
}
