#pragma once

#include <cstdint>
#include <vector>

#include "machine/MltsysInfo.h"

class Catalogue;
class CSongData;
class Feedback;

// The makers a machine selection can play, bit j for maker j.
using MakerSet = std::uint8_t;

// A selection below 10 is one maker (none for -1 or a value outside 0 to 6);
// 10 or more is integrated system selection / 10 (1 to 4), whose slots
// holding 0 to 6 count; unassigned (7) and any other value add nothing.
MakerSet MakersOfSelection(int selection, const MltsysArray& systems);

// The maker whose number the machine selection sends for song, as the
// direct-send dialog is filled: a single maker's selection is that maker
// (0 to 6), with or without a number; for an integrated system, the maker
// of the first slot, in slot order, that holds a maker with a non-empty
// number for the song. -1 when there is none.
int SendingMaker(const CSongData& song, int selection, const MltsysArray& systems);

struct ShownRowsResult {
    // The catalogue index of each row, in catalogue order.
    std::vector<std::int32_t> rows;
    // The first row whose catalogue index is not below the remembered one,
    // so that a refill stays on the same song or moves to the next shown;
    // -1 when none follows.
    int targetRow = -1;
};

// The rows of the song list: every record with a number for at least one
// maker of makers. While walking, shows "設定中... i/n" for each shown
// record whose index i is a multiple of 10, and " " when done, so the caller
// sets no status text of its own.
ShownRowsResult ShownRows(
    const Catalogue& catalogue, MakerSet makers, int rememberedIndex, Feedback& feedback);

// The row to make visible after a fill: half a page below the target row,
// held to the last row; -1 (nothing to scroll to) for an empty list or when
// there is no target row and the page holds fewer than two rows.
int ScrollRow(int rowsPerPage, int targetRow, int rowCount);
