// kavixctl catalogue DIR [--maker M] [--stats]: the merged catalogue of a
// data directory, one record a line, or the figures of its loading.

#include "Commands.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ScreenText.h"
#include "StderrFeedback.h"
#include "catalogue/Catalogue.h"
#include "text/FilePath.h"

namespace {

constexpr const char* kUsage = "usage: kavixctl catalogue DIR [--maker M] [--stats]\n";

// The missing-file message goes to standard error; the loading progress,
// meant for a status line, is left out.
class CatalogueFeedback final : public Feedback {
public:
    void SetStatusText(std::string_view) override { }
    void ShowMessage(std::string_view text) override
    {
        ++messages;
        m_stderr.ShowMessage(text);
    }

    int messages = 0;

private:
    StderrFeedback m_stderr;
};

struct Options {
    const char* dir = nullptr;
    int maker = -1;
    bool stats = false;
};

bool ParseMaker(const char* text, int& maker)
{
    if (std::strlen(text) != 1 || text[0] < '0' || text[0] > '6')
        return false;
    maker = text[0] - '0';
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--stats") == 0 && !options.stats) {
            options.stats = true;
        } else if (std::strcmp(arg, "--maker") == 0 && options.maker < 0) {
            if (i + 1 >= argc || !ParseMaker(argv[++i], options.maker))
                return false;
        } else if (arg[0] != '-' && options.dir == nullptr) {
            options.dir = arg;
        } else {
            return false;
        }
    }
    return options.dir != nullptr;
}

void PrintRecords(const Catalogue& catalogue, int maker)
{
    std::string out;
    CSongData::Fields fields;
    for (int index = 0; index < catalogue.SlotCount(); ++index) {
        if (maker >= 0 && (catalogue.MakerMask(index) & (1u << maker)) == 0)
            continue;
        const CSongData* song = catalogue.At(index);
        if (!song)
            continue;
        song->GetFields(fields);
        out += std::to_string(index);
        for (const std::string_view field : fields) {
            out += '\t';
            out += ScreenText::ToEscapedUtf8(field);
        }
        out += '\n';
        if (out.size() > 64 * 1024) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

} // namespace

int RunCatalogueCommand(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    CatalogueFeedback feedback;
    Catalogue catalogue;
    const auto start = std::chrono::steady_clock::now();
    LoadCatalogue(FilePath::FromFileSystem(options.dir), feedback, catalogue);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;

    if (options.stats) {
        std::printf("%d lines accepted\t%d records\t%.1f ms\n", catalogue.SlotCount(),
            catalogue.RecordCount(), took.count());
    } else {
        PrintRecords(catalogue, options.maker);
    }
    std::fflush(stdout);
    return feedback.messages == 0 ? 0 : 1;
}
