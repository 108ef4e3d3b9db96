#pragma once

#include <optional>
#include <string_view>

#include "machine/MltsysInfo.h"

class CSongData;

// The number a machine selection sends for a song, and the maker it is
// sent as.
struct MachineNumber {
    // For a single maker its index; for an integrated system s the
    // selection 10·s + c of the slot's maker c, as the send dialog takes it.
    int dialogMaker = -1;
    std::string_view number;
};

// A single maker's own number (empty when it lacks the song); for an
// integrated system the first slot, in slot order, whose maker has a number
// for the song. nullopt for an integrated system with no such slot and for
// a selection that names no system.
std::optional<MachineNumber> NumberForMachine(
    const CSongData& song, int selection, const MltsysArray& systems);
