// Loading, sorting and merging generated catalogues.
//
//   catalogue_load_bench DIR [DIR ...]
//   catalogue_load_bench --memory DIR
//
// For each data directory: the best wall time of three loads, the lines
// accepted and records left, time per n log2 n. For the first directory,
// five rounds instead, each a load and then
// LC_ALL=C sort -t "<TAB>" -k1,1 -k3,3 -k4,4 over the same seven files, as
// it runs by default and with --parallel=1, the best of each; and the peak
// memory of this process after its first load (measured before anything
// else runs).
//
// With --memory, one load in a process of its own: its peak memory beside
// the limit of twice the files plus 30 MiB, and what each accepted line
// costs beyond the files' own bytes.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueFile.h"
#include "text/Feedback.h"

namespace {

class QuietFeedback final : public Feedback {
public:
    void SetStatusText(std::string_view) override { ++statusTexts; }
    void ShowMessage(std::string_view text) override
    {
        std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
    }
    long statusTexts = 0;
};

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double LoadMilliseconds(const std::string& dir, Catalogue& catalogue)
{
    QuietFeedback feedback;
    const auto start = Clock::now();
    LoadCatalogue(dir, feedback, catalogue);
    return Milliseconds(Clock::now() - start);
}

double SortMilliseconds(const std::string& dir, const char* options)
{
    std::string command
        = std::string("LC_ALL=C sort ") + options + " -t \"$(printf '\\t')\" -k1,1 -k3,3 -k4,4";
    for (int maker = 0; maker < CSongData::kMakerCount; ++maker)
        command += " '" + CatalogueFilePath(dir, maker) + "'";
    command += " > /dev/null";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "sort failed\n");
    return Milliseconds(Clock::now() - start);
}

double FilesBytes(const std::string& dir)
{
    std::uintmax_t bytes = 0;
    for (int maker = 0; maker < CSongData::kMakerCount; ++maker)
        bytes += std::filesystem::file_size(CatalogueFilePath(dir, maker));
    return static_cast<double>(bytes);
}

constexpr double kMebibyte = 1024.0 * 1024.0;

double FilesMegabytes(const std::string& dir)
{
    return FilesBytes(dir) / kMebibyte;
}

double PeakBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

int MeasureMemory(const std::string& dir)
{
    Catalogue catalogue;
    const double took = LoadMilliseconds(dir, catalogue);
    const double peak = PeakBytes();
    const double files = FilesBytes(dir);
    const int lines = catalogue.SlotCount();
    std::printf("%s: %d lines, %d records, load+sort+merge %.1f ms\n", dir.c_str(), lines,
        catalogue.RecordCount(), took);
    std::printf("%s: files %.1f MiB (%.1f MB), peak memory %.1f MiB (%.1f MB); limit 2 x files + "
                "30 MiB = %.1f MiB\n",
        dir.c_str(), files / kMebibyte, files / 1e6, peak / kMebibyte, peak / 1e6,
        2 * files / kMebibyte + 30);
    std::printf("%s: %.1f bytes per accepted line beyond the files' bytes, %.1f times the files\n",
        dir.c_str(), (peak - files) / std::max(lines, 1), peak / files);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (std::string_view(argv[1]) == "--memory" && argc != 3)) {
        std::fputs("usage: catalogue_load_bench DIR [DIR ...]\n"
                   "       catalogue_load_bench --memory DIR\n",
            stderr);
        return 2;
    }
    if (std::string_view(argv[1]) == "--memory")
        return MeasureMemory(argv[2]);
    // sort as it runs by default (a thread per core), and on one thread like
    // the program.
    const char* const sortOptions[] = { "", "--parallel=1" };
    for (int arg = 1; arg < argc; ++arg) {
        const std::string dir = argv[arg];
        // For the first directory the loads and the sorts take turns, so that
        // a slow spell of a shared machine falls on both alike.
        const bool beside = arg == 1;
        const int rounds = beside ? 5 : 3;
        double best = 0;
        double sortBest[2] = { 0, 0 };
        int lines = 0;
        int records = 0;
        for (int round = 0; round < rounds; ++round) {
            {
                Catalogue catalogue;
                const double took = LoadMilliseconds(dir, catalogue);
                best = round == 0 ? took : std::min(best, took);
                lines = catalogue.SlotCount();
                records = catalogue.RecordCount();
                if (beside && round == 0) {
                    const double peak = PeakBytes() / kMebibyte;
                    const double files = FilesMegabytes(dir);
                    std::printf("%s: files %.1f MiB, peak memory %.1f MiB (limit 2 x files + 30 = "
                                "%.1f MiB)\n",
                        dir.c_str(), files, peak, 2 * files + 30);
                }
            }
            for (int option = 0; beside && option < 2; ++option) {
                const double took = SortMilliseconds(dir, sortOptions[option]);
                sortBest[option] = round == 0 ? took : std::min(sortBest[option], took);
            }
        }
        const double n = std::max(lines, 2);
        std::printf("%s: %d lines, %d records, load+sort+merge %.1f ms, %.2f ns per n log2 n\n",
            dir.c_str(), lines, records, best, best * 1e6 / (n * std::log2(n)));
        for (int option = 0; beside && option < 2; ++option)
            std::printf("%s: LC_ALL=C sort %s: %.1f ms; load / sort = %.2f (target at most 0.5)\n",
                dir.c_str(), sortOptions[option], sortBest[option], best / sortBest[option]);
    }
    return 0;
}
