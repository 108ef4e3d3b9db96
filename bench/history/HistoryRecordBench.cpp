// What recording a send in the history adds to the send: the time, the
// port's device, the entry and its insert into the file (write-ahead
// journal, one transaction), into a fresh history and into one of a
// million entries at its limit, where each new entry prunes the oldest.
// The target is at most 1 ms. "p50_us", "p99_us" and "max_us" are of the
// wall time of single iterations, "cpu_p99_us" and "cpu_max_us" of the
// processor time they took: on a busy machine the slowest wall times are
// the time the recording waited for the processor or the disk.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "MillionHistory.h"
#include "settings/PortMap.h"
#include "settings/ProfileFile.h"
#include "store/HistoryStore.h"
#include "store/HistoryTime.h"

namespace {

const std::string kDataDir = KAVIX_HISTORY_BENCH_DIR;

double ThreadCpuUs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// As the document records a song sent from the list.
void RecordSends(benchmark::State& state, HistoryStore& store)
{
    // The port's device is read from the settings file as it is on disk.
    ProfileFile settings(kDataDir + "/bench.INI");
    settings.WriteString("Ports", "COM1", "sim:/var/log/frames.log");
    settings.WriteInt("Global", "Port", 0);
    settings.Flush();
    std::vector<double> tookUs;
    std::vector<double> cpuUs;
    tookUs.reserve(1 << 16);
    cpuUs.reserve(1 << 16);
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuUs();
        const HistoryTime::Stamp now = HistoryTime::Now();
        HistoryEntry entry;
        entry.timeMs = now.utcMs;
        entry.utcOffsetMinutes = now.offsetMinutes;
        entry.port = 0;
        entry.device = PortMap::Device(settings, 0);
        entry.machineSelection = 3;
        entry.machineCode = "J";
        entry.text = std::to_string(187000 + n++ % 1000);
        entry.work = "\x8d\xec\x95\x69";
        entry.category = "OP";
        entry.title = "\x88\xa4\x82\xcc\x82\xa9\x82\xbd\x82\xbf";
        entry.singer = "\x89\xcc\x8e\xe8";
        entry.origin = SendOrigin::List;
        entry.sent = true;
        store.Record(entry);
        const std::chrono::duration<double, std::micro> took
            = std::chrono::steady_clock::now() - start;
        tookUs.push_back(took.count());
        cpuUs.push_back(ThreadCpuUs() - cpuStart);
        if (entry.id == 0) {
            state.SkipWithError("the entry was not written");
            break;
        }
    }
    if (tookUs.empty())
        return;
    std::sort(tookUs.begin(), tookUs.end());
    state.counters["p50_us"] = tookUs[tookUs.size() / 2];
    state.counters["p99_us"] = tookUs[tookUs.size() * 99 / 100];
    state.counters["max_us"] = tookUs.back();
    std::sort(cpuUs.begin(), cpuUs.end());
    state.counters["cpu_p99_us"] = cpuUs[cpuUs.size() * 99 / 100];
    state.counters["cpu_max_us"] = cpuUs.back();
}

void BM_RecordIntoANewHistory(benchmark::State& state)
{
    const std::string path = kDataDir + "/fresh.sqlite";
    std::error_code error;
    for (const char* suffix : { "", "-wal", "-shm" })
        std::filesystem::remove(path + suffix, error);
    HistoryStore store(path);
    RecordSends(state, store);
}
BENCHMARK(BM_RecordIntoANewHistory)->Unit(benchmark::kMicrosecond);

void BM_RecordIntoAMillionAtTheLimit(benchmark::State& state)
{
    const std::string path = kDataDir + "/million.sqlite";
    if (!MakeMillionHistory(path)) {
        state.SkipWithError("the history of a million entries cannot be made");
        return;
    }
    HistoryStore store(path, HistoryLimits { .maxEntries = kMillion });
    RecordSends(state, store);
}
BENCHMARK(BM_RecordIntoAMillionAtTheLimit)->Unit(benchmark::kMicrosecond);

} // namespace
