/*
 * Pages through the catalogue for the song book's search. Slots are taken in stretches of
 * kStretchSlots. Each stretch is first narrowed to the songs whose maker mask meets the room
 * machine's makers, and then filtered by the shared search index. Each match that has a number for
 * the maker it would be sent to is counted against offset and then collected until count is
 * reached.
 */
#include "songbook/IndexedSongSearch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/ShownSongs.h"
#include "search/SearchIndex.h"
#include "search/SearchQuery.h"

namespace {

// Slots filtered at a time: a page of songs is usually found in the first
// stretches, so a search stops long before the end of a large catalogue
// unless its words are rare.
constexpr int kStretchSlots = 16384;

} // namespace

IndexedSongSearch::IndexedSongSearch(
    std::shared_ptr<const Catalogue> catalogue, std::shared_ptr<const SearchIndex> index)
    : m_pCatalogue(std::move(catalogue))
    , m_pIndex(std::move(index))
{
}

FoundPage IndexedSongSearch::Find(
    const RoomMachine& machine, std::string_view query, int offset, int count) const
{
    FoundPage page;
    const MakerSet makers = MakersOfSelection(machine.selection, machine.systems);
    // A negative offset, a count of zero or less, or a machine with no makers gives an empty page
    // with more unset.
    if (count <= 0 || offset < 0 || makers == 0)
        return page;
    const SearchQuery words = SearchQuery::FromUtf8(query);
    if (words.MatchesNothing())
        return page;

    const Catalogue& songs = *m_pCatalogue;
    // The catalogue and the index may report different slot counts, so only the slots that both
    // cover are searched.
    const int slots = std::min(songs.SlotCount(), m_pIndex->SlotCount());
    std::vector<std::int32_t> rows;
    std::vector<std::int32_t> found;
    std::array<std::string_view, 4> shown;
    int skipped = 0;
    // Stretches go in rising slot order, so offset counts matches in that order across stretches.
    for (int first = 0; first < slots; first += kStretchSlots) {
        const int end = std::min(slots, first + kStretchSlots);
        // The songs the room's machine can play: a maker of it has a number.
        rows.clear();
        for (int slot = first; slot < end; ++slot) {
            if ((songs.MakerMask(slot) & makers) != 0)
                rows.push_back(slot);
        }
        m_pIndex->Filter(words, makers, rows, found);
        for (const std::int32_t slot : found) {
            const CSongData* song = songs.At(slot);
            const int maker = song ? SendingMaker(*song, machine.selection, machine.systems) : -1;
            // A match with no sending maker, or with an empty number for that maker, is skipped
            // and does not count toward offset.
            if (maker < 0 || song->Number(maker).empty())
                continue;
            if (skipped < offset) {
                ++skipped;
                continue;
            }
            // Matches are only checked against a full page, so one match past it sets more and
            // stops. With offset 20 and count 10, matches 21 to 30 are returned, and more is set
            // only if a 31st exists.
            if (static_cast<int>(page.songs.size()) == count) {
                page.more = true;
                return page;
            }
            songs.ShownTexts(slot, shown);
            page.songs.push_back(
                { slot, shown[0], shown[1], shown[2], shown[3], song->Number(maker) });
        }
    }
    return page;
}

std::shared_ptr<const SongSearch> MakeSongSearch(
    std::shared_ptr<const Catalogue> catalogue, std::shared_ptr<const SearchIndex> index)
{
    return std::make_shared<const IndexedSongSearch>(std::move(catalogue), std::move(index));
}
