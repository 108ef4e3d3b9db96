// The song list with a generated catalogue of seven files of 150,000 lines:
// the first filling after loading, a refill on a change of machine, the
// memory held per shown row, and painting one page at the top, the middle
// and the end of the list, beside the same for a catalogue a hundred times
// smaller.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "document/KavixDoc.h"
#include "settings/ProfileFile.h"
#include "songlist/FindDlg.h"
#include "songlist/KavixView.h"
#include "text/Feedback.h"
#include "transmission/Clock.h"
#include "transmission/SerialPort.h"

namespace {

std::atomic<long long> g_liveBytes { 0 };

} // namespace

// Live heap bytes, counted for the memory figure.
void* operator new(std::size_t size)
{
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (!block)
        std::abort();
    *block = size;
    g_liveBytes += static_cast<long long>(size);
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void operator delete(void* pointer) noexcept
{
    if (!pointer)
        return;
    auto* block
        = reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
    g_liveBytes -= static_cast<long long>(*block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

namespace {

class QuietFeedback final : public Feedback {
public:
    void SetStatusText(std::string_view) override { }
    void ShowMessage(std::string_view) override { }
};

class NoPorts final : public PortOpener {
public:
    std::unique_ptr<SerialPort> Open(int) override { return nullptr; }
};

class StillClock final : public Clock {
public:
    bool Sleep(int) override { return true; }
    std::int64_t NowMs() override { return 0; }
};

// A catalogue, a document and a shown view of 800 x 600 pixels.
struct ListFixture {
    explicit ListFixture(const char* catalogueDir)
    {
        std::ofstream((dir.path() + "/kavix.INI").toStdString()) << "[Global]\nMaker=0\n";
        settings = std::make_unique<ProfileFile>((dir.path() + "/kavix.INI").toStdString());
        doc = std::make_unique<CKavixDoc>(
            *settings, (dir.path() + "/kavix").toStdString(), feedback, ports, clock);
        doc->m_strDataDir = catalogueDir;
        doc->LoadCatalogue();
        if (doc->m_nSongCount == 0) {
            std::fprintf(stderr, "No catalogue in %s: build the target catalogue_bench_data.\n",
                catalogueDir);
            std::exit(1);
        }
    }

    std::unique_ptr<CKavixView> MakeView()
    {
        auto view = std::make_unique<CKavixView>(*doc);
        view->resize(800, 600);
        view->show();
        QApplication::processEvents();
        return view;
    }

    QTemporaryDir dir;
    QuietFeedback feedback;
    NoPorts ports;
    StillClock clock;
    std::unique_ptr<ProfileFile> settings;
    std::unique_ptr<CKavixDoc> doc;
};

// Catalogues written by scripts/generate-catalogue.py: 7 x 150,000 lines
// (about a million) and 7 x 1,429 lines (about ten thousand).
constexpr int kLarge = 1;
constexpr int kSmall = 0;

ListFixture& Catalogue(int size)
{
    static ListFixture large(KAVIX_LIST_BENCH_LARGE_DIR);
    static ListFixture small(KAVIX_LIST_BENCH_SMALL_DIR);
    return size == kLarge ? large : small;
}

void BM_FirstFill(benchmark::State& state)
{
    ListFixture& fixture = Catalogue(kLarge);
    fixture.doc->m_nMaker = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = fixture.MakeView();
        state.ResumeTiming();
        view->FillList();
        state.PauseTiming();
        state.counters["rows"] = view->RowCount();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFill)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefillOnChangeOfMachine(benchmark::State& state)
{
    ListFixture& fixture = Catalogue(kLarge);
    fixture.doc->m_nMaker = 0;
    auto view = fixture.MakeView();
    view->FillList();
    view->SetRowSelected(view->RowCount() / 2, true);
    int maker = 0;
    for (auto _ : state) {
        maker = (maker + 1) % 7;
        fixture.doc->m_nMaker = maker;
        view->FillList();
    }
    state.counters["rows"] = view->RowCount();
}
BENCHMARK(BM_RefillOnChangeOfMachine)->Unit(benchmark::kMillisecond)->Iterations(14);

void BM_MemoryPerShownRow(benchmark::State& state)
{
    ListFixture& fixture = Catalogue(kLarge);
    fixture.doc->m_nMaker = 0;
    auto view = fixture.MakeView();
    view->FillList();
    fixture.doc->m_nMaker = 1;
    view->FillList(); // caches, column and header set-up out of the figure
    double perRow = 0;
    for (auto _ : state) {
        fixture.doc->m_nMaker = 0;
        view->FillList();
        QApplication::processEvents();
        const long long before = g_liveBytes;
        fixture.doc->m_nMaker = 10; // a system with no slots: no rows
        view->FillList();
        QApplication::processEvents();
        const long long empty = g_liveBytes;
        fixture.doc->m_nMaker = 0;
        view->FillList();
        QApplication::processEvents();
        perRow = double(before - empty) / view->RowCount();
        benchmark::DoNotOptimize(perRow);
    }
    state.counters["bytes_per_row"] = perRow;
    state.counters["rows"] = view->RowCount();
}
BENCHMARK(BM_MemoryPerShownRow)->Unit(benchmark::kMillisecond)->Iterations(1);

// A search through the bar that finds nothing, so it walks every row of the
// whole catalogue (an integrated system holding all seven makers).
void BM_FindNextWholeList(benchmark::State& state)
{
    ListFixture& fixture = Catalogue(kLarge);
    fixture.doc->m_mltsys[0].m_nSlot = { 0, 1, 2, 3, 4, 5, 6, 7 };
    fixture.doc->m_nMaker = 10;
    auto view = fixture.MakeView();
    view->FillList();
    view->OnFind();
    CFindDlg* bar = view->FindBar();
    bar->Edit()->setText(QStringLiteral("no such text"));
    for (auto _ : state)
        bar->OnFindNext();
    state.counters["rows"] = view->RowCount();
}
BENCHMARK(BM_FindNextWholeList)->Unit(benchmark::kMillisecond)->Iterations(5);

// Arguments: the small or the large catalogue, then where the page is (0 top,
// 1 middle, 2 end).
void BM_PaintPage(benchmark::State& state)
{
    ListFixture& fixture = Catalogue(int(state.range(0)));
    fixture.doc->m_nMaker = 0;
    auto view = fixture.MakeView();
    view->FillList();
    const int rows = view->RowCount();
    const int row = state.range(1) == 0 ? 0 : state.range(1) == 1 ? rows / 2 : rows - 1;
    view->clearSelection();
    view->SetRowSelected(row, true);
    view->SetFocusedRow(row);
    view->EnsureRowVisible(row);
    view->setFocus();
    QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view->viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PaintPage)
    ->Unit(benchmark::kMicrosecond)
    ->ArgsProduct({ { kSmall, kLarge }, { 0, 1, 2 } });

} // namespace
