#pragma once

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
    std::shared_ptr<const Catalogue> m_pCatalogue;
};
