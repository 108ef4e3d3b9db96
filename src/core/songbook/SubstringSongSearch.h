#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "songbook/SongSearch.h"

// Plain matching: the query is cut into words at blanks (ASCII or
// ideographic), and a song matches when every word occurs in its reading
// (the sort key), work title, category, song title or singer, ASCII letters
// in either case.
class SubstringSongSearch final : public SongSearch {
public:
    explicit SubstringSongSearch(std::shared_ptr<const Catalogue> catalogue);

    FoundPage Find(
        const RoomMachine& machine, std::string_view query, int offset, int count) const override;
    const Catalogue& Songs() const override { return *m_pCatalogue; }

private:
    // Made at the first search, for the whole catalogue: the slots that
    // hold a song with their makers, so that a search walks no empty slot;
    // and the readings, one per run of songs that share it: songs of one
    // work lie together and share its reading, so a word is looked for once
    // per run, and the records, scattered in memory, are never touched.
    struct ReadingRun {
        std::uint32_t firstSong; // in m_songSlots
        std::uint32_t start; // in m_readings
        std::uint32_t length;
    };
    void MakeIndex() const;

    std::shared_ptr<const Catalogue> m_pCatalogue;
    mutable std::once_flag m_indexMade;
    mutable std::vector<std::int32_t> m_songSlots;
    mutable std::vector<std::uint8_t> m_songMakers;
    mutable std::vector<ReadingRun> m_runs;
    mutable std::string m_readings;
};
