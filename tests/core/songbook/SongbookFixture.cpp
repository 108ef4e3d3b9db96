/*
 * Shared helpers for the songbook tests. Sjis converts UTF-8 text to Shift-JIS, and the test stops
 * with an exception when the text has no such form. LoadSongs writes one "[list]" file per maker,
 * with tab-separated CRLF lines, and loads them through LoadCatalogue. IndexOf builds a
 * SearchIndex over the result.
 */
#include "SongbookFixture.h"

#include <filesystem>

#include "text/Utf8.h"

std::string Sjis(std::string_view utf8)
{
    return Utf8::ToShiftJis(utf8).value();
}

std::shared_ptr<const Catalogue> LoadSongs(
    const TempDir& dir, const std::vector<std::vector<SongLine>>& lines)
{
    // Seven files are always written; makers with no entry in lines get only the header line.
    static const char* const kPrefix[] = { "x", "u", "g", "j", "bt", "p", "d" };
    const std::string data = dir.File("catalogue");
    std::filesystem::create_directories(data);
    for (std::size_t maker = 0; maker < 7; ++maker) {
        std::string file = "[list]\r\n";
        if (maker < lines.size()) {
            for (const SongLine& song : lines[maker]) {
                file += Sjis(song.reading + "\t" + song.work + "\t" + song.category + "\t"
                    + song.title + "\t" + song.singer + "\t" + song.number + "\r\n");
            }
        }
        TempDir::Write(data + "/" + kPrefix[maker] + "atl1.dat", file);
    }
    RecordingFeedback feedback;
    auto catalogue = std::make_shared<Catalogue>();
    LoadCatalogue(data, feedback, *catalogue);
    return catalogue;
}

std::shared_ptr<const SearchIndex> IndexOf(const Catalogue& catalogue)
{
    auto index = std::make_shared<SearchIndex>();
    index->Build(catalogue);
    return index;
}
