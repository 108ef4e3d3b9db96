#pragma once

#include <array>
#include <functional>
#include <string_view>

// Whether a cell's Shift-JIS text contains text: the exact bytes, starting
// at a character boundary (never on the second byte of a double-byte
// character). An empty text is in every non-empty cell; an empty cell
// contains nothing.
bool CellContains(std::string_view cell, std::string_view text);

struct FindResult {
    int foundRow = -1; // -1: not found
    int visibleRow = -1; // the row to scroll into view; -1 for none
    int selectRow = -1; // the row to select and focus; -1 for none
};

inline constexpr int kSearchedColumnCount = 4;
// The texts of a row's cells, column 0 to 3, for a list that gives them
// more cheaply all at once than one by one.
using RowCells = std::array<std::string_view, kSearchedColumnCount>;
using RowTexts = std::function<void(int row, RowCells& cells)>;

// Searches the rows after the focused one to the end of the list, then from
// the top up to the row before it; the focused row itself is never searched.
// With no focused row (-1, or a row outside the list) every row from the
// top is searched. A find below the focus is scrolled to half a page under
// it, one found after wrapping to half a page above it. Not found: the
// focused row is selected again.
FindResult FindNext(
    int rowCount, int focusedRow, int rowsPerPage, std::string_view text, const RowTexts& rowTexts);
