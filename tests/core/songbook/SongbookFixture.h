#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RecordingFeedback.h"
#include "TempDir.h"
#include "catalogue/Catalogue.h"
#include "search/SearchIndex.h"

// One catalogue line in UTF-8: reading, work, category, title, singer and
// the maker's number.
struct SongLine {
    std::string reading;
    std::string work;
    std::string category;
    std::string title;
    std::string singer;
    std::string number;
};

// A catalogue of a few songs, written as the makers' Shift-JIS files into a
// directory of its own and loaded. lines[j] are maker j's songs.
std::shared_ptr<const Catalogue> LoadSongs(
    const TempDir& dir, const std::vector<std::vector<SongLine>>& lines);

// The search index of catalogue, as the list's filter builds it.
std::shared_ptr<const SearchIndex> IndexOf(const Catalogue& catalogue);

// Shift-JIS bytes of UTF-8 text, for comparing with stored texts.
std::string Sjis(std::string_view utf8);
