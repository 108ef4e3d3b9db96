#include "catalogue/FindText.h"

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
    if (cell.empty())
        return false;
    if (text.empty())
        return true;
    std::size_t boundary = 0;
    for (std::size_t found = cell.find(text); found != std::string_view::npos;
         found = cell.find(text, found + 1)) {
        while (boundary < found)
            boundary += ShiftJis::CharLength(cell, boundary);
        if (boundary == found)
            return true;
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
    const int end = focused ? focusedRow + rowCount : rowCount;
    for (int r = first; r < end; ++r) {
        const int row = r < rowCount ? r : r - rowCount;
        if (!RowContains(row, text, cellText))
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
