// The list's fill on a generated catalogue of 7 x 150,000 lines, and a
// search that walks a whole list of a million rows without a match.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/FindText.h"
#include "catalogue/ShownSongs.h"
#include "text/Feedback.h"

namespace {

class NullFeedback final : public Feedback {
public:
    void SetStatusText(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    void ShowMessage(std::string_view) override { }
};

const Catalogue& BigCatalogue()
{
    static const Catalogue catalogue = [] {
        const char* dir = std::getenv("KAVIX_CATALOGUE_DIR");
        NullFeedback feedback;
        Catalogue loaded;
        LoadCatalogue(dir ? dir : KAVIX_CATALOGUE_BENCH_DIR, feedback, loaded);
        return loaded;
    }();
    return catalogue;
}

void BM_ShownRows(benchmark::State& state)
{
    const Catalogue& catalogue = BigCatalogue();
    if (catalogue.SlotCount() == 0) {
        state.SkipWithError("no catalogue: build the target catalogue_bench_data first");
        return;
    }
    const auto makers = static_cast<MakerSet>(state.range(0));
    NullFeedback feedback;
    std::size_t rows = 0;
    for (auto _ : state) {
        ShownRowsResult shown = ShownRows(catalogue, makers, catalogue.SlotCount() / 2, feedback);
        rows = shown.rows.size();
        benchmark::DoNotOptimize(shown.rows.data());
    }
    state.counters["slots"] = catalogue.SlotCount();
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["row_bytes"] = sizeof(std::int32_t);
}
BENCHMARK(BM_ShownRows)
    ->Arg(0b0000001)
    ->Arg(0b1001001)
    ->Arg(0b1111111)
    ->Unit(benchmark::kMillisecond);

// A million rows of four cells of Japanese text, kept in one buffer.
struct BigList {
    std::string text;
    std::vector<std::uint32_t> cellStart; // 4 per row, plus the end

    std::string_view Cell(int row, int column) const
    {
        const std::size_t cell
            = static_cast<std::size_t>(row) * 4 + static_cast<std::size_t>(column);
        return std::string_view(text).substr(
            cellStart[cell], cellStart[cell + 1] - cellStart[cell]);
    }
};

const BigList& MillionRows()
{
    static const BigList list = [] {
        // Shift-JIS: 表示 ソング 十 能 予 夜 空 星
        const std::string_view pieces[]
            = { "\x95\x5C\x8E\xA6", "\x83\x5C\x83\x93\x83\x4F", "\x8F\x5C", "\x94\x5C", "\x97\x5C",
                  "\x96\xE9", "\x8B\xF3", "\x90\xAF", "OP", "ED", "IS" };
        BigList made;
        std::uint32_t seed = 12345;
        for (int row = 0; row < 1000000; ++row) {
            for (int column = 0; column < 4; ++column) {
                made.cellStart.push_back(static_cast<std::uint32_t>(made.text.size()));
                const int length = column == 1 ? 1 : 4 + static_cast<int>(seed % 6);
                for (int piece = 0; piece < length; ++piece) {
                    seed = seed * 1103515245u + 12345u;
                    made.text
                        += pieces[(seed >> 16) % (column == 1 ? 3 : 8) + (column == 1 ? 8 : 0)];
                }
            }
        }
        made.cellStart.push_back(static_cast<std::uint32_t>(made.text.size()));
        return made;
    }();
    return list;
}

// Arg 0: a text no cell holds (存在); 1: one that many cells hold only across
// a character boundary (the second byte of 表 and the first of 示).
void BM_FindNextWholeList(benchmark::State& state)
{
    const BigList& list = MillionRows();
    const RowTexts rowTexts = [&list](int row, RowCells& cells) {
        for (int column = 0; column < kSearchedColumnCount; ++column)
            cells[std::size_t(column)] = list.Cell(row, column);
    };
    const std::string absent = state.range(0) == 0 ? "\x91\xB6\x8D\xDD" : "\x5C\x8E";
    for (auto _ : state) {
        const FindResult result = FindNext(1000000, 0, 30, absent, rowTexts);
        benchmark::DoNotOptimize(result.foundRow);
    }
}
BENCHMARK(BM_FindNextWholeList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
