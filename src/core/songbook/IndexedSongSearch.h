#pragma once

#include <memory>

#include "songbook/SongSearch.h"

// The song book's search with the list filter's matching: the query is
// folded and split into words as the filter field's is (search/SearchQuery),
// and a song matches when every word occurs in its reading, work title,
// category, song title or singer, or in the number of a maker of the room's
// machine, with or without its hyphens. The filter's index of the
// catalogue, built once, is shared and only read.
class IndexedSongSearch final : public SongSearch {
public:
    IndexedSongSearch(
        std::shared_ptr<const Catalogue> catalogue, std::shared_ptr<const SearchIndex> index);

    FoundPage Find(
        const RoomMachine& machine, std::string_view query, int offset, int count) const override;
    const Catalogue& Songs() const override { return *m_pCatalogue; }

private:
    std::shared_ptr<const Catalogue> m_pCatalogue;
    std::shared_ptr<const SearchIndex> m_pIndex;
};
