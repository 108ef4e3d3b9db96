// kavixctl catalogue DIR [--maker M] [--stats]: the merged catalogue of a
// data directory, one record a line, or the figures of its loading.
// kavixctl search DIR QUERY [--maker M]: the records the song filter finds,
// in the same form.

#include "Commands.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ScreenText.h"
#include "StderrFeedback.h"
#include "catalogue/Catalogue.h"
#include "catalogue/ShownSongs.h"
#include "search/SearchIndex.h"
#include "search/SearchQuery.h"
#include "text/FilePath.h"

namespace {

constexpr const char* kUsage = "usage: kavixctl catalogue DIR [--maker M] [--stats]\n";
constexpr const char* kSearchUsage = "usage: kavixctl search DIR QUERY [--maker M]\n";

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

// The records of catalogue indexes, one a line: the index, then the eleven
// fields, tab-separated, in UTF-8.
void PrintRecords(const Catalogue& catalogue, const std::vector<std::int32_t>& indexes)
{
    std::string out;
    CSongData::Fields fields;
    for (const std::int32_t index : indexes) {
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

// The slots of the records that maker offers, or every slot without a
// maker (-1).
std::vector<std::int32_t> RecordsOf(const Catalogue& catalogue, int maker)
{
    std::vector<std::int32_t> indexes;
    for (int index = 0; index < catalogue.SlotCount(); ++index) {
        if (maker < 0 || (catalogue.MakerMask(index) & (1u << maker)) != 0)
            indexes.push_back(index);
    }
    return indexes;
}

struct SearchOptions {
    const char* dir = nullptr;
    const char* query = nullptr;
    int maker = -1;
};

// Any argument but --maker and its value is DIR, then QUERY, which may
// begin with a single '-' (a hyphenated number).
bool ParseSearchOptions(int argc, char** argv, SearchOptions& options)
{
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--maker") == 0 && options.maker < 0) {
            if (i + 1 >= argc || !ParseMaker(argv[++i], options.maker))
                return false;
        } else if (std::strncmp(arg, "--", 2) == 0) {
            return false;
        } else if (options.dir == nullptr) {
            options.dir = arg;
        } else if (options.query == nullptr) {
            options.query = arg;
        } else {
            return false;
        }
    }
    return options.query != nullptr;
}

std::size_t Utf8Characters(const char* text)
{
    std::size_t count = 0;
    for (const char* p = text; *p; ++p) {
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
            ++count;
    }
    return count;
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
        PrintRecords(catalogue, RecordsOf(catalogue, options.maker));
    }
    std::fflush(stdout);
    return feedback.messages == 0 ? 0 : 1;
}

int RunSearchCommand(int argc, char** argv)
{
    SearchOptions options;
    if (!ParseSearchOptions(argc, argv, options)) {
        std::fputs(kSearchUsage, stderr);
        return 2;
    }
    if (Utf8Characters(options.query) > SearchQuery::kMaxCharacters) {
        std::fprintf(stderr, "kavixctl search: the query is longer than %zu characters\n",
            SearchQuery::kMaxCharacters);
        return 2;
    }

    CatalogueFeedback feedback;
    Catalogue catalogue;
    LoadCatalogue(FilePath::FromFileSystem(options.dir), feedback, catalogue);
    SearchIndex index;
    if (!index.Build(catalogue)) {
        std::fputs("kavixctl search: cannot build the search index: out of memory, or the "
                   "catalogue is too large for it\n",
            stderr);
        return 1;
    }
    // Without a maker every record is searched, with every maker's number.
    const MakerSet makers = options.maker >= 0 ? MakerSet(1u << options.maker) : MakerSet(0x7F);
    std::vector<std::int32_t> found;
    index.Filter(
        SearchQuery::FromUtf8(options.query), makers, RecordsOf(catalogue, options.maker), found);
    PrintRecords(catalogue, found);
    std::fflush(stdout);
    return feedback.messages == 0 ? 0 : 1;
}
