#pragma once

#include "store/HistoryEntry.h"

class SearchQuery;

// The send history's filter, with the song list filter's matching: each
// word of the query (search/SearchQuery, folded as the filter field folds
// it) must occur in one of the entry's texts that the dock shows (time,
// port, machine code, number or key, title, singer, work, origin, outcome),
// its category or its device. A song number matches with or without its
// hyphens. An empty query passes every entry.
bool HistoryEntryMatches(const HistoryEntry& entry, const SearchQuery& query);
