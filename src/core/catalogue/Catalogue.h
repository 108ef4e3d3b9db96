#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/SongData.h"

class Feedback;

// The merged catalogue: slots in catalogue order, some left empty by the
// merge. A record's slot number is its catalogue index. Once loaded it never
// changes: a copy is a second handle on the same songs, which live as long
// as any handle does, so that other threads may read a copy while the
// document loads a new catalogue in its place.
class Catalogue {
public:
    Catalogue();
    ~Catalogue();
    Catalogue(const Catalogue&);
    Catalogue& operator=(const Catalogue&);
    Catalogue(Catalogue&&) noexcept;
    Catalogue& operator=(Catalogue&&) noexcept;

    // Slots in use (the document's m_nSongCount): the song lines accepted.
    int SlotCount() const;
    // Null for an empty slot or an index outside 0 to SlotCount() - 1.
    const CSongData* At(int index) const;
    // Where a walk over the slots will read: the record a slot holds, or
    // the record whose number the song after it has gained by the merge
    // (the empty slots before a merged song name them). Null otherwise.
    // For asking the memory ahead; the texts of a named record are not
    // the catalogue's.
    const CSongData* RecordTouchedAt(int index) const;
    // The record's makers as bits (bit j: maker j has a number); 0 for an
    // empty slot or an index outside the slots. Kept beside the slots, so
    // that deciding which songs a machine can play touches no record.
    std::uint8_t MakerMask(int index) const;
    // Work title, category, song title or singer (column 0 to 3) of the
    // record in a slot, the same text as At(index)->Text(column + 1); empty
    // for an empty slot, an index outside the slots or another column. The
    // shown texts are kept apart in catalogue order, so that reading them
    // slot after slot goes through memory in one direction.
    std::string_view ShownText(int index, int column) const;
    // All four at once: out[column] is ShownText(index, column).
    void ShownTexts(int index, std::array<std::string_view, 4>& out) const;
    // Slots that hold a record: the songs left after merging.
    int RecordCount() const;

private:
    friend bool LoadCatalogue(const std::string& dataDir, Feedback& feedback, Catalogue& catalogue,
        const std::atomic<bool>* stop);
    struct Storage;
    std::shared_ptr<const Storage> m_pStorage;
};

// Reads the seven makers' files "<dataDir>/<prefix>atl1.dat" (dataDir in
// Shift-JIS, as the program keeps paths), sorts and merges them into
// catalogue. Progress and the missing-file message go to
// feedback. A load on a worker thread can be cut short by setting stop
// (StopRequest.h): it then ends before its next progress text while it
// reads lines, within a few thousand steps of its ranking, sort and merge
// after that (only the read of a file, a growth of the ranking's table and
// the sort of the distinct songs run on to their end), and returns false
// with catalogue left as it was and no further text or message. True when
// the load ran to its end, a missing file included.
bool LoadCatalogue(const std::string& dataDir, Feedback& feedback, Catalogue& catalogue,
    const std::atomic<bool>* stop = nullptr);
