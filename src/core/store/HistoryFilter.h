#pragma once

#include <string_view>

#include "store/HistoryEntry.h"

// The send history's filter: whether an entry is shown under the text typed
// into the dock (Shift-JIS). For now a plain substring match that takes
// single-byte letters in either case, over the texts the dock shows; the
// song list's filter matching takes its place once that exists.
bool HistoryEntryMatches(const HistoryEntry& entry, std::string_view filter);

// Whether part occurs in text starting on a character of its own, single-
// byte letters in either case, double-byte characters exactly. An empty
// part occurs everywhere.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part);
