#pragma once

#include <QAbstractItemView>
#include <QColor>
#include <QElapsedTimer>

#include <string>
#include <string_view>
#include <vector>

class QHeaderView;

// A report list that draws every row itself: a selected row is highlighted
// as one band from its first column's text out to the right edge of the
// window (or the last column, whichever is further), with the focus
// rectangle around that band, and every cell text that does not fit its
// column is shortened with "...". It knows nothing of what the rows are:
// the cells come from the model (Shift-JIS bytes under SjisTextRole) or
// from a derived class's CellText. Rows are all one height and no structure
// is kept per row, so a list of a million rows costs its model alone.
class CListViewEx : public QAbstractItemView {
    Q_OBJECT

public:
    // The model role that holds a cell's text as Shift-JIS bytes (QByteArray).
    static constexpr int SjisTextRole = Qt::UserRole + 1;

    explicit CListViewEx(QWidget* parent = nullptr);
    ~CListViewEx() override;

    // Whether selected rows are drawn as whole bands; returns true when the
    // setting changed.
    bool SetWholeRowSelect(bool wholeRow);

    QHeaderView* Header() const { return m_header; }
    int RowCount() const;
    int RowHeight() const { return m_nRowHeight; }
    // Whole rows that fit on one page of the list.
    int RowsPerPage() const;
    // The row with the keyboard focus, -1 when none.
    int FocusedRow() const;
    // The first selected row in row order, -1 when none.
    int FirstSelectedRow() const;
    // Selected rows in row order.
    std::vector<int> SelectedRows() const;
    void SetRowSelected(int row, bool selected);
    // Moves the focus to row, or takes it from every row when row is -1;
    // the selection stays as it is.
    void SetFocusedRow(int row);
    // Scrolls as little as needed to bring row onto the page.
    void EnsureRowVisible(int row);
    // A cell's text, Shift-JIS. The view may point into a buffer that the
    // next call overwrites.
    virtual std::string_view CellText(int row, int column) const;

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // Typing moves to the next row whose first column starts with the typed
    // characters (ASCII letters in either case).
    void keyboardSearch(const QString& search) override;

signals:
    // Enter, or a double click in the list.
    void rowsChosen();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Q_DISABLE_COPY_MOVE(CListViewEx)

    // The highlight band of a row in viewport coordinates.
    QRect RowBand(int row) const;
    int TopRow() const;
    int RowAt(int y) const;
    void DrawRow(QPainter& painter, int row);
    void UpdateRowHeight();

    QHeaderView* m_header;
    bool m_bWholeRow = true;
    // Colours of unselected rows, taken when the list is made.
    QColor m_crText;
    QColor m_crTextBk;
    int m_nRowHeight = 16;
    mutable std::string m_cellBuffer;
    std::string m_typed; // Shift-JIS
    QElapsedTimer m_typedTimer;
    std::string m_shortened;
};
