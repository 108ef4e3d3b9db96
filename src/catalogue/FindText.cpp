/*
 * Searches a table of Shift-JIS cells for a text. CellContains accepts a match only where it
 * starts a character. RowContains asks it of a row's four columns through cellText. FindNext walks
 * the rows after the focused one, wrapping round, and returns the row to select and the row to
 * bring into view.
 */
#include "catalogue/FindText.h"

#include <cstring>

#include "core/ShiftJis.h"

namespace {

constexpr int kColumnCount = 4;

bool RowContains(int row, std::string_view text, const CellText& cellText)
{
    for (int column = 0; column < kColumnCount; ++column) {
        if (CellContains(cellText(row, column), text))
            return true;
    }
    return false;
}

} // namespace

bool CellContains(std::string_view cell, std::string_view text)
{
    // An empty cell never matches, even for an empty text.
    if (cell.empty())
        return false;
    if (text.empty())
        return true;
    if (text.size() > cell.size())
        return false;
    const char* data = cell.data();
    const std::size_t last = cell.size() - text.size();
    // A position known to start a character, so the lead-byte scan below never looks back past it.
    std::size_t boundary = 0;
    for (std::size_t pos = 0; pos <= last;) {
        const void* hit = std::memchr(data + pos, text.front(), last - pos + 1);
        if (!hit)
            return false;
        const auto found = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        // Every byte outside the lead-byte range ends a character, so only the
        // run of lead-range bytes just before the find decides: its bytes
        // pair up, and the find starts a character when their count is even.
        std::size_t run = 0;
        while (found - run > boundary
            && ShiftJis::IsLeadByte(static_cast<unsigned char>(data[found - run - 1])))
            ++run;
        // Example: three lead-range bytes before the find leave one unpaired, so the find is a
        // trail byte and is skipped.
        const bool atBoundary = run % 2 == 0;
        if (atBoundary && std::memcmp(data + found + 1, text.data() + 1, text.size() - 1) == 0)
            return true;
        // A skipped find was a trail byte, so the byte after it starts a character.
        boundary = atBoundary ? found : found + 1;
        pos = found + 1;
    }
    return false;
}

FindResult FindNext(
    int rowCount, int focusedRow, int rowsPerPage, std::string_view text, const CellText& cellText)
{
    FindResult result;
    if (rowCount <= 0)
        return result;
    const int halfPage = rowsPerPage > 0 ? rowsPerPage / 2 : 0;
    const bool focused = focusedRow >= 0 && focusedRow < rowCount;
    result.selectRow = focused ? focusedRow : -1;

    const int first = focused ? focusedRow + 1 : 0;
    // With rowCount 10 and focusedRow 7, r runs 8 to 16, reaching rows 8, 9, 0 to 7, the focused
    // row last.
    const int end = focused ? focusedRow + rowCount : rowCount;
    for (int r = first; r < end; ++r) {
        const int row = r < rowCount ? r : r - rowCount;
        if (!RowContains(row, text, cellText))
            continue;
        result.foundRow = row;
        result.selectRow = row;
        // A find before wrapping brings half a page below it into view, a wrapped one half a page
        // above, clamped to the rows.
        if (r < rowCount) {
            const int below = r + halfPage;
            result.visibleRow = below < rowCount ? below : rowCount - 1;
        } else {
            const int above = row - halfPage;
            result.visibleRow = above > 0 ? above : 0;
        }
        break;
    }
    return result;
}
