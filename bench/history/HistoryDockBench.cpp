// The send history's dock over a million entries (Qt offscreen): what the
// model costs when it opens, when the view scrolls to a page more, when a
// page dropped from memory is shown again, one slice of a filtered scan,
// and a filter that looks through all of them ("max_slice_ms" is the
// longest the event loop waited for one slice), and painting a page.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTableView>

#include <algorithm>
#include <ctime>
#include <memory>

#include "MillionHistory.h"
#include "history/HistoryDock.h"
#include "history/HistoryModel.h"
#include "store/HistoryStore.h"

namespace {

double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

HistoryStore* Million(benchmark::State& state)
{
    static std::unique_ptr<HistoryStore> store;
    if (!store) {
        const std::string path = KAVIX_HISTORY_BENCH_DIR "/million.sqlite";
        if (!MakeMillionHistory(path)) {
            state.SkipWithError("the history of a million entries cannot be made");
            return nullptr;
        }
        store = std::make_unique<HistoryStore>(path, HistoryLimits { .maxEntries = kMillion });
    }
    return store.get();
}

void BM_OpenWithTheFirstPage(benchmark::State& state)
{
    HistoryStore* store = Million(state);
    if (!store)
        return;
    for (auto _ : state) {
        HistoryModel model(*store);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_OpenWithTheFirstPage)->Unit(benchmark::kMillisecond);

void BM_FetchAPageMore(benchmark::State& state)
{
    HistoryStore* store = Million(state);
    if (!store)
        return;
    auto model = std::make_unique<HistoryModel>(*store);
    for (auto _ : state) {
        if (!model->canFetchMore(QModelIndex())) {
            state.PauseTiming();
            model = std::make_unique<HistoryModel>(*store);
            state.ResumeTiming();
        }
        model->fetchMore(QModelIndex());
    }
    state.counters["rows_held"] = model->rowCount();
    state.counters["entries_held"] = double(model->CachedEntryCount());
}
BENCHMARK(BM_FetchAPageMore)->Unit(benchmark::kMillisecond);

void BM_ShowADroppedPageAgain(benchmark::State& state)
{
    HistoryStore* store = Million(state);
    if (!store)
        return;
    HistoryModel model(*store);
    constexpr int kPages = 64;
    while (model.rowCount() < kPages * HistoryModel::kPageRows)
        model.fetchMore(QModelIndex());
    int page = 0;
    for (auto _ : state) {
        // Pages in turn: more than the model holds, so each one has been
        // dropped by the time it comes round again.
        page = (page + 1) % kPages;
        benchmark::DoNotOptimize(model.data(model.index(page * HistoryModel::kPageRows, 3)));
    }
}
BENCHMARK(BM_ShowADroppedPageAgain)->Unit(benchmark::kMillisecond);

void BM_FilterFirstSlice(benchmark::State& state)
{
    HistoryStore* store = Million(state);
    if (!store)
        return;
    HistoryModel model(*store);
    bool other = false;
    for (auto _ : state) {
        // A filter that no entry passes: the slice looks at all its entries.
        model.SetFilter(other ? QStringLiteral("nothing") : QStringLiteral("nowhere"));
        other = !other;
    }
    state.counters["entries_per_slice"] = HistoryModel::kScanSlice;
}
BENCHMARK(BM_FilterFirstSlice)->Unit(benchmark::kMillisecond);

void BM_FilterOverAMillion(benchmark::State& state)
{
    HistoryStore* store = Million(state);
    if (!store)
        return;
    HistoryModel model(*store);
    double longestMs = 0;
    double longestCpuMs = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer step;
        step.start();
        double cpu = ThreadCpuMs();
        // A title that every 5000th song has: about 130 of the entries.
        model.SetFilter(QString::fromUtf8("\xe3\x81\x9f\xe3\x81\xa1 4999"));
        longestMs = std::max(longestMs, step.nsecsElapsed() / 1e6);
        longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - cpu);
        while (model.IsScanning() || model.canFetchMore(QModelIndex())) {
            if (!model.IsScanning())
                model.fetchMore(QModelIndex());
            step.restart();
            cpu = ThreadCpuMs();
            QCoreApplication::processEvents();
            longestMs = std::max(longestMs, step.nsecsElapsed() / 1e6);
            longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - cpu);
        }
        rows = model.rowCount();
    }
    state.counters["rows_found"] = rows;
    state.counters["max_slice_ms"] = longestMs;
    state.counters["max_slice_cpu_ms"] = longestCpuMs;
}
BENCHMARK(BM_FilterOverAMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PaintAPage(benchmark::State& state)
{
    HistoryStore* store = Million(state);
    if (!store)
        return;
    HistoryDock dock(*store);
    dock.resize(900, 400);
    dock.show();
    QApplication::processEvents();
    QImage image(dock.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        dock.render(&painter);
    }
}
BENCHMARK(BM_PaintAPage)->Unit(benchmark::kMillisecond);

} // namespace
