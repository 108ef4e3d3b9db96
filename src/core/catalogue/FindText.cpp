#include "catalogue/FindText.h"

#include <cstring>

#include "text/ShiftJis.h"

namespace {

// The walk of FindNext, with rowContains(row) deciding each row.
template <typename RowContains>
FindResult FindNextRow(
    int rowCount, int focusedRow, int rowsPerPage, const RowContains& rowContains)
{
    FindResult result;
    if (rowCount <= 0)
        return result;
    const int halfPage = rowsPerPage > 0 ? rowsPerPage / 2 : 0;
    const bool focused = focusedRow >= 0 && focusedRow < rowCount;
    result.selectRow = focused ? focusedRow : -1;

    const int first = focused ? focusedRow + 1 : 0;
    const int end = focused ? focusedRow + rowCount : rowCount;
    for (int r = first; r < end; ++r) {
        const int row = r < rowCount ? r : r - rowCount;
        if (!rowContains(row))
            continue;
        result.foundRow = row;
        result.selectRow = row;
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

} // namespace

bool CellContains(std::string_view cell, std::string_view text)
{
    if (cell.empty())
        return false;
    if (text.empty())
        return true;
    if (text.size() > cell.size())
        return false;
    const char* data = cell.data();
    const std::size_t last = cell.size() - text.size();
    const void* hit = std::memchr(data, text.front(), last + 1);
    if (!hit)
        return false;

    // Every byte outside the lead-byte range ends a character, so only the
    // run of lead-range bytes just before a find decides: its bytes pair up,
    // and the find starts a character when their count is even. A find on a
    // second byte shows that the next byte starts one, and no later run need
    // look back past it.
    std::size_t boundary = 0;
    const auto startsCharacter = [data, &boundary](std::size_t found) {
        std::size_t run = 0;
        while (found - run > boundary
            && ShiftJis::IsLeadByte(static_cast<unsigned char>(data[found - run - 1])))
            ++run;
        if (run % 2 == 0)
            return true;
        boundary = found + 1;
        return false;
    };

    auto pos = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    if (text.size() == 1) {
        for (; pos <= last; ++pos) {
            if (data[pos] == text.front() && startsCharacter(pos))
                return true;
        }
        return false;
    }
    // Longer texts: slide a two-byte window along the cell, so that a first
    // byte that keeps turning up as the second byte of characters costs
    // nothing more than any other byte.
    const auto byteAt = [data](std::size_t at) { return static_cast<unsigned char>(data[at]); };
    const unsigned wanted
        = static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[1]);
    unsigned window = byteAt(pos);
    for (; pos <= last; ++pos) {
        window = (window << 8 | byteAt(pos + 1)) & 0xFFFF;
        if (window == wanted && std::memcmp(data + pos + 2, text.data() + 2, text.size() - 2) == 0
            && startsCharacter(pos))
            return true;
    }
    return false;
}

FindResult FindNext(
    int rowCount, int focusedRow, int rowsPerPage, std::string_view text, const RowTexts& rowTexts)
{
    RowCells cells;
    return FindNextRow(rowCount, focusedRow, rowsPerPage, [&](int row) {
        rowTexts(row, cells);
        for (const std::string_view cell : cells) {
            if (CellContains(cell, text))
                return true;
        }
        return false;
    });
}
