#pragma once

#include <string>

#include "catalogue/SongData.h"

class Feedback;

// The merged catalogue: slots in catalogue order, some left empty by the
// merge. A record's slot number is its catalogue index.
class Catalogue {
public:
    // Slots in use (the document's m_nSongCount): the song lines accepted.
    int SlotCount() const;
    // Null for an empty slot or an index outside 0 to SlotCount() - 1.
    const CSongData* At(int index) const;

    // TODO(catalogue): storage
};

// Reads the seven makers' files "<dataDir>/<prefix>atl1.dat", sorts and
// merges them into catalogue. Progress and the missing-file message go to
// feedback.
void LoadCatalogue(const std::string& dataDir, Feedback& feedback, Catalogue& catalogue);
