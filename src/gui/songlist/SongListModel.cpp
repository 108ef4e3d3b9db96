/*
 * Maps list rows to catalogue indexes and reads cell texts from the catalogue only when asked. The
 * number column comes from the NumberOf callback instead. data serves display text, raw Shift-JIS
 * bytes under SjisTextRole, and the catalogue index under Qt::UserRole.
 */
#include "songlist/SongListModel.h"

#include "ScreenText.h"
#include "catalogue/Catalogue.h"
#include "songlist/ListViewEx.h"

namespace {

// This column's text comes from m_numberOf, not from the catalogue.
constexpr int kNumberColumn = 4;

} // namespace

SongListModel::SongListModel(const Catalogue& catalogue, QObject* parent)
    : QAbstractTableModel(parent)
    , m_catalogue(catalogue)
{
}

void SongListModel::SetColumns(QStringList titles)
{
    beginResetModel();
    m_titles = std::move(titles);
    endResetModel();
}

void SongListModel::SetRows(std::vector<std::int32_t> catalogueIndexes)
{
    beginResetModel();
    m_rows = std::move(catalogueIndexes);
    // Drops any spare capacity the moved-in vector carried, since the row list may be large.
    m_rows.shrink_to_fit();
    endResetModel();
}

int SongListModel::CatalogueIndex(int row) const
{
    // A row outside the list gives -1.
    return row >= 0 && std::size_t(row) < m_rows.size() ? m_rows[std::size_t(row)] : -1;
}

std::string_view SongListModel::CellText(int row, int column) const
{
    // A column past the titles gives an empty view, so before SetColumns every cell is empty.
    if (column < 0 || column >= m_titles.size())
        return {};
    if (column == kNumberColumn) {
        const CSongData* song = m_catalogue.At(CatalogueIndex(row));
        // Without a song or a NumberOf callback, the cell is empty.
        return song && m_numberOf ? m_numberOf(*song) : std::string_view();
    }
    return m_catalogue.ShownText(CatalogueIndex(row), column);
}

// The four texts the search bar looks at; it never looks at the numbers.
void SongListModel::RowTexts(int row, std::array<std::string_view, 4>& cells) const
{
    m_catalogue.ShownTexts(CatalogueIndex(row), cells);
    // Cells past the title count are emptied; with three titles, cells[3] is cleared.
    for (std::size_t column = static_cast<std::size_t>(m_titles.size()); column < cells.size();
         ++column)
        cells[column] = {};
}

int SongListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: any valid parent has no rows or columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SongListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant SongListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ScreenText::FromSjis(CellText(index.row(), index.column()));
    case CListViewEx::SjisTextRole: {
        const std::string_view text = CellText(index.row(), index.column());
        // Copies the bytes, so the variant does not depend on the view's buffer.
        return QByteArray(text.data(), qsizetype(text.size()));
    }
    case Qt::UserRole:
        return CatalogueIndex(index.row());
    default:
        return {};
    }
}

QVariant SongListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_titles.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_titles[section];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
