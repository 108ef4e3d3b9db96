// The song filter on a generated catalogue of 7 x 150,000 lines: building
// the index beside loading the catalogue, its memory beside the files' size,
// and filtering every row of all seven makers (about 330,000) by short
// queries as they are typed, each keystroke timed on its own.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/ShownSongs.h"
#include "search/SearchIndex.h"
#include "search/SearchQuery.h"
#include "text/Feedback.h"

namespace {

constexpr MakerSet kAllMakers = 0x7F;
// Each keystroke is one repetition, so that the median and the worst are
// those of single keystrokes.
constexpr int kKeystrokes = 25;

class NullFeedback final : public Feedback {
public:
    void SetStatusText(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    void ShowMessage(std::string_view) override { }
};

const char* DataDir()
{
    const char* dir = std::getenv("KAVIX_CATALOGUE_DIR");
    return dir ? dir : KAVIX_CATALOGUE_BENCH_DIR;
}

const Catalogue& BigCatalogue()
{
    static const Catalogue catalogue = [] {
        NullFeedback feedback;
        Catalogue loaded;
        LoadCatalogue(DataDir(), feedback, loaded);
        return loaded;
    }();
    return catalogue;
}

const SearchIndex& BigIndex()
{
    static const SearchIndex index = [] {
        SearchIndex built;
        built.Build(BigCatalogue());
        return built;
    }();
    return index;
}

// Every row that the seven makers show together.
const std::vector<std::int32_t>& AllRows()
{
    static const std::vector<std::int32_t> rows = [] {
        NullFeedback feedback;
        return ShownRows(BigCatalogue(), kAllMakers, 0, feedback).rows;
    }();
    return rows;
}

double MaxOf(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

bool Ready(benchmark::State& state)
{
    if (BigCatalogue().SlotCount() > 0)
        return true;
    state.SkipWithError("no catalogue: build the target catalogue_bench_data first");
    return false;
}

void BM_LoadCatalogue(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        NullFeedback feedback;
        Catalogue catalogue;
        LoadCatalogue(DataDir(), feedback, catalogue);
        benchmark::DoNotOptimize(catalogue.SlotCount());
    }
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_BuildIndex(benchmark::State& state)
{
    if (!Ready(state))
        return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        SearchIndex index;
        index.Build(BigCatalogue());
        bytes = index.MemoryBytes();
        benchmark::DoNotOptimize(bytes);
    }
    std::uintmax_t files = 0;
    for (int maker = 0; maker < CSongData::kMakerCount; ++maker) {
        std::error_code error;
        files += std::filesystem::file_size(CatalogueFilePath(DataDir(), maker), error);
    }
    state.counters["index_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["files_MB"] = static_cast<double>(files) / 1e6;
    state.counters["slots"] = BigCatalogue().SlotCount();
}
// The index is folded by two threads: CPU time is both threads'.
BENCHMARK(BM_BuildIndex)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->MeasureProcessCPUTime();

// One keystroke: all rows filtered by the query.
void BM_Filter(benchmark::State& state, const char* typed)
{
    if (!Ready(state))
        return;
    const SearchIndex& index = BigIndex();
    const SearchQuery query = SearchQuery::FromUtf8(typed);
    std::vector<std::int32_t> kept;
    for (auto _ : state) {
        index.Filter(query, kAllMakers, AllRows(), kept);
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["rows"] = static_cast<double>(AllRows().size());
    state.counters["kept"] = static_cast<double>(kept.size());
}

// A keystroke that lengthens the query: the rows of the shorter one are
// filtered, as the filter does when a query narrows the previous one.
void BM_Narrow(benchmark::State& state, const char* before, const char* typed)
{
    if (!Ready(state))
        return;
    const SearchIndex& index = BigIndex();
    std::vector<std::int32_t> previous;
    index.Filter(SearchQuery::FromUtf8(before), kAllMakers, AllRows(), previous);
    const SearchQuery query = SearchQuery::FromUtf8(typed);
    std::vector<std::int32_t> kept;
    for (auto _ : state) {
        index.Filter(query, kAllMakers, previous, kept);
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["from"] = static_cast<double>(previous.size());
    state.counters["kept"] = static_cast<double>(kept.size());
}

// Queries of one to three characters in the generated text's alphabets
// (katakana readings, hiragana and kanji titles, numbers), frequent and
// rare, and some that match nothing and so scan the whole index.
#define KAVIX_FILTER(name, typed)                                                                  \
    BENCHMARK_CAPTURE(BM_Filter, name, typed)                                                      \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(kKeystrokes)                                                                 \
        ->ComputeStatistics("max", MaxOf)                                                          \
        ->ReportAggregatesOnly(true)

KAVIX_FILTER(hiragana_1, "あ");
KAVIX_FILTER(katakana_1, "ネ");
KAVIX_FILTER(kanji_1, "愛");
KAVIX_FILTER(digit_1, "7");
KAVIX_FILTER(none_1, "ぱ");
KAVIX_FILTER(hiragana_2, "あい");
KAVIX_FILTER(kanji_2, "星空");
KAVIX_FILTER(digits_2, "12");
KAVIX_FILTER(none_2, "zq");
KAVIX_FILTER(hiragana_3, "あいう");
KAVIX_FILTER(mixed_3, "の夢");
KAVIX_FILTER(number_3, "8-1");
KAVIX_FILTER(none_3, "ぱぴぷ");
KAVIX_FILTER(two_words, "あ 愛");
// Latin letters: the letters and the reading they spell in romaji.
KAVIX_FILTER(romaji_1, "a");
KAVIX_FILTER(romaji_2, "ka");
KAVIX_FILTER(romaji_3, "aoz");
KAVIX_FILTER(romaji_long_vowel, "koohii");

#define KAVIX_NARROW(name, before, typed)                                                          \
    BENCHMARK_CAPTURE(BM_Narrow, name, before, typed)                                              \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(kKeystrokes)                                                                 \
        ->ComputeStatistics("max", MaxOf)                                                          \
        ->ReportAggregatesOnly(true)

KAVIX_NARROW(hiragana_1_to_2, "あ", "あい");
KAVIX_NARROW(romaji_2_to_3, "ka", "kan");
KAVIX_NARROW(hiragana_2_to_3, "あい", "あいう");
KAVIX_NARROW(kanji_1_to_2, "愛", "愛海");
KAVIX_NARROW(digits_2_to_4, "12", "1234");
KAVIX_NARROW(second_word, "あい", "あい 愛");

} // namespace

BENCHMARK_MAIN();
