#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class Catalogue;
class CSongData;

// The rows of the song list: the catalogue indexes of the shown songs, four
// bytes a row. Texts are read from the catalogue when a cell is asked for:
// work title, category, song title, singer and the song number.
class SongListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SongListModel(const Catalogue& catalogue, QObject* parent = nullptr);

    // The column titles, given once the catalogue is loaded.
    void SetColumns(QStringList titles);
    void SetRows(std::vector<std::int32_t> catalogueIndexes);
    const std::vector<std::int32_t>& Rows() const { return m_rows; }
    int CatalogueIndex(int row) const;
    // What the number column shows for a song: the number it would be sent
    // with on the selected machine.
    using NumberOf = std::function<std::string_view(const CSongData& song)>;
    void SetNumberOf(NumberOf numberOf) { m_numberOf = std::move(numberOf); }
    // Work title, category, song title, singer or number of the row's song,
    // Shift-JIS.
    std::string_view CellText(int row, int column) const;
    // All four cells of a row at once: cells[column] is CellText(row, column).
    void RowTexts(int row, std::array<std::string_view, 4>& cells) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Q_DISABLE_COPY_MOVE(SongListModel)

    const Catalogue& m_catalogue;
    QStringList m_titles;
    std::vector<std::int32_t> m_rows;
    NumberOf m_numberOf;
};
