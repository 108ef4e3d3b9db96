// The song list with a generated catalogue of seven files of 150,000 lines:
// the first filling after loading, a refill on a change of machine, the
// memory held per shown row, and painting one page at the top, the middle
// and the end of the list and of a small catalogue.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "catalogue/KavixView.h"
#include "core/Feedback.h"
#include "core/KavixDoc.h"
#include "core/ProfileFile.h"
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
    void Sleep(int) override { }
    std::int64_t NowMs() override { return 0; }
};

const char* const kFiles[7] = { "xatl1.dat", "uatl1.dat", "gatl1.dat", "jatl1.dat", "btatl1.dat",
    "patl1.dat", "datl1.dat" };

// Maker j offers the songs s of a universe of twice the lines where
// (s * 7 + j) mod 2 picks about half of them, so that songs overlap between
// makers and the merge has work to do. Texts mix ASCII and double-byte
// characters and some are wider than their columns.
void WriteCatalogue(const QString& dir, int linesPerFile)
{
    const std::string kana = "\x83\x4A\x83\x89\x83\x49\x83\x50"; // カラオケ
    const std::string song = "\x8B\xC8"; // 曲
    for (int maker = 0; maker < 7; ++maker) {
        std::ofstream out((dir + "/" + kFiles[maker]).toStdString(), std::ios::binary);
        int written = 0;
        for (int s = 0; written < linesPerFile; ++s) {
            if ((s * 7 + maker) % 2 != 0)
                continue;
            char key[16];
            std::snprintf(key, sizeof key, "%08d", s);
            out << key << '\t' << kana << "Work " << s / 5 << '\t' << (s % 3 ? "OP" : "IS") << '\t'
                << song << "Title " << s << (s % 4 ? "" : " with a rather long subtitle") << '\t'
                << "Singer " << s % 997 << '\t' << 1000 + s << "\r\n";
            ++written;
        }
    }
}

// A catalogue, a document and a shown view of 800 x 600 pixels.
struct ListFixture {
    explicit ListFixture(int linesPerFile)
    {
        WriteCatalogue(dir.path(), linesPerFile);
        std::ofstream((dir.path() + "/kavix.INI").toStdString()) << "[Global]\nMaker=0\n";
        settings = std::make_unique<ProfileFile>((dir.path() + "/kavix.INI").toStdString());
        doc = std::make_unique<CKavixDoc>(
            *settings, (dir.path() + "/kavix").toStdString(), feedback, ports, clock);
        doc->m_strDataDir = dir.path().toStdString();
        doc->LoadCatalogue();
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

constexpr int kLargeLines = 150000;
constexpr int kSmallLines = 150;

ListFixture& Catalogue(int linesPerFile)
{
    static ListFixture large(kLargeLines);
    static ListFixture small(kSmallLines);
    return linesPerFile == kLargeLines ? large : small;
}

void BM_FirstFill(benchmark::State& state)
{
    ListFixture& fixture = Catalogue(kLargeLines);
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
    ListFixture& fixture = Catalogue(kLargeLines);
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
    ListFixture& fixture = Catalogue(kLargeLines);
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

// Arguments: lines per file, then where the page is (0 top, 1 middle, 2 end).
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
    ->ArgsProduct({ { kSmallLines, kLargeLines }, { 0, 1, 2 } });

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
