#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "machine/MltsysInfo.h"

class Catalogue;
class SearchIndex;

// The machine a room sends to: a machine selection and the integrated
// systems as they stood when the rooms were last handed to the server.
struct RoomMachine {
    int selection = -1;
    MltsysArray systems;
};

// One song found for a room. The texts are Shift-JIS and point into the
// catalogue that the search holds.
struct FoundSong {
    int catalogueIndex = -1;
    std::string_view work;
    std::string_view category;
    std::string_view title;
    std::string_view singer;
    std::string_view number; // the number the room's machine sends
};

struct FoundPage {
    std::vector<FoundSong> songs;
    bool more = false; // further songs match after these
};

// The song book's search over one catalogue: the songs a room's machine can
// play whose texts match a guest's query, in catalogue order. It holds its
// catalogue, so that a catalogue loaded anew replaces the search as a whole
// while earlier searches finish on the one they started with. Find may be
// called from several threads at once.
class SongSearch {
public:
    virtual ~SongSearch() = default;

    // query is UTF-8 as the guest typed it; an empty query matches every
    // song the machine can play. At most count songs from the offset-th
    // match on.
    virtual FoundPage Find(
        const RoomMachine& machine, std::string_view query, int offset, int count) const = 0;

    virtual const Catalogue& Songs() const = 0;
};

// The search the song book uses, over catalogue with its search index (the
// one the list's filter uses, built from the same catalogue). This is the one
// place that chooses the matching.
std::shared_ptr<const SongSearch> MakeSongSearch(
    std::shared_ptr<const Catalogue> catalogue, std::shared_ptr<const SearchIndex> index);
