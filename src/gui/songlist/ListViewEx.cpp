/*
 * A QAbstractItemView that draws its own list of rows under one horizontal header. Each row is one
 * model row at a fixed height taken from the font; the vertical scroll bar counts rows, and the
 * horizontal one counts pixels. Cell text arrives as Shift-JIS bytes through SjisTextRole and is
 * decoded for the screen, then shortened with "..." to fit its column. RowAt, RowBand, visualRect
 * and setSelection all map between pixels and rows through TopRow and m_nRowHeight, so
 * UpdateRowHeight runs first, and updateGeometries follows any change of rows, font or size. Enter
 * and a left double click emit rowsChosen.
 */
#include "songlist/ListViewEx.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>

#include <algorithm>
#include <optional>

#include "ScreenText.h"
#include "text/ShiftJis.h"
#include "text/ShortenToFit.h"

namespace {

// At most this many bytes of a cell are drawn.
constexpr std::size_t kMaxCellBytes = 259;
// Margins are passed to ShortenToFit, and insets are left on each side of the drawn text; the
// first column gets the smaller ones.
constexpr int kFirstColumnMargin = 4;
constexpr int kOtherColumnMargin = 12;
constexpr int kFirstColumnInset = 2;
constexpr int kOtherColumnInset = 6;
constexpr int kTextFlags = Qt::TextSingleLine | Qt::AlignVCenter | Qt::TextDontClip;

// One cell's text on the screen. It is decoded once; its prefixes, which
// shortening measures one after another, are taken from that decoding when
// every Shift-JIS character became one screen character.
class ScreenCell {
public:
    // m_sjis is a view and m_metrics a reference, so a ScreenCell must not outlive the text or the
    // metrics it was made from. m_bOneToOne holds when the count of Shift-JIS characters equals
    // the number of UTF-16 units in the decoding.
    ScreenCell(std::string_view sjis, const QFontMetrics& metrics)
        : m_sjis(sjis)
        , m_screen(ScreenText::FromSjis(sjis))
        , m_metrics(metrics)
        , m_bOneToOne(qsizetype(ShiftJis::CharacterCount(sjis)) == m_screen.size())
    {
    }

    QString Screen(std::string_view sjis) const
    {
        // The shortcut only serves a prefix of the same buffer: same start and not longer. Then
        // its first N screen units are its N characters. For example, a 6-byte prefix of three
        // double-byte characters takes left(3). Anything else is decoded afresh.
        if (sjis.data() == m_sjis.data() && m_bOneToOne && sjis.size() <= m_sjis.size())
            return m_screen.left(qsizetype(ShiftJis::CharacterCount(sjis)));
        return ScreenText::FromSjis(sjis);
    }

    int Width(std::string_view sjis) const { return m_metrics.horizontalAdvance(Screen(sjis)); }

    const QString& Whole() const { return m_screen; }

private:
    std::string_view m_sjis;
    QString m_screen;
    const QFontMetrics& m_metrics;
    bool m_bOneToOne;
};

Qt::Alignment HorizontalAlignment(const QVariant& alignment)
{
    // An empty QVariant gives 0, and so left alignment; if both right and centre are set, right
    // wins.
    const auto flags = Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask;
    if (flags & Qt::AlignRight)
        return Qt::AlignRight;
    if (flags & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

} // namespace

CListViewEx::CListViewEx(QWidget* parent)
    : QAbstractItemView(parent)
    , m_header(new QHeaderView(Qt::Horizontal, this))
    , m_crText(palette().color(QPalette::Text))
    , m_crTextBk(palette().color(QPalette::Base))
{
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollMode(ScrollPerPixel);
    // Per-item vertical scrolling keeps the scroll bar's value a row index (TopRow), which every
    // pixel-to-row sum here relies on.
    setVerticalScrollMode(ScrollPerItem);
    setAutoScroll(true);

    // Sections can't move, so logical and visual order agree; DrawRow relies on this when it adds
    // up widths from section 0.
    m_header->setSectionsClickable(false);
    m_header->setSectionsMovable(false);
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setFocusPolicy(Qt::NoFocus);
    m_header->setMinimumSectionSize(0);
    // A column's new width changes the header's length, and so the horizontal range and every
    // drawn cell.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::geometriesChanged, this, &CListViewEx::updateGeometries);
    // The row height must be known before any geometry is worked out.
    UpdateRowHeight();
}

CListViewEx::~CListViewEx()
{
    // The header outlives this part of the object while the widget is torn
    // down, and may still report geometry changes.
    disconnect(m_header, nullptr, this, nullptr);
}

bool CListViewEx::SetWholeRowSelect(bool wholeRow)
{
    // Returns whether the mode changed; the redraw follows only then.
    if (m_bWholeRow == wholeRow)
        return false;
    m_bWholeRow = wholeRow;
    viewport()->update();
    return true;
}

void CListViewEx::setModel(QAbstractItemModel* model)
{
    QAbstractItemView::setModel(model);
    m_header->setModel(model);
}

int CListViewEx::RowCount() const
{
    return model() ? model()->rowCount() : 0;
}

int CListViewEx::RowsPerPage() const
{
    // Only whole rows count: a 100-pixel viewport with 18-pixel rows gives 5. A short viewport
    // gives 0, which is why callers take max(1, ...).
    return viewport()->height() / m_nRowHeight;
}

int CListViewEx::TopRow() const
{
    return verticalScrollBar()->value();
}

int CListViewEx::RowAt(int y) const
{
    // A y above the viewport maps to the row before the top. With TopRow 10, y = -5 gives 9. Rows
    // past the end give -1.
    const int row = TopRow() + (y < 0 ? -1 : y / m_nRowHeight);
    return row >= 0 && row < RowCount() ? row : -1;
}

int CListViewEx::FocusedRow() const
{
    // The focused row is the selection model's current index, not a mark of its own.
    const QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    return current.isValid() ? current.row() : -1;
}

int CListViewEx::FirstSelectedRow() const
{
    int first = -1;
    if (!selectionModel())
        return first;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        // Ranges come in no set order, so the smallest top of them all is taken.
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first;
}

std::vector<int> CListViewEx::SelectedRows() const
{
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    // Ranges may cover the same row more than once, so sorting and unique leave each row once, in
    // ascending order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CListViewEx::SetRowSelected(int row, bool selected)
{
    if (!model() || row < 0 || row >= RowCount())
        return;
    selectionModel()->select(model()->index(row, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
            | QItemSelectionModel::Rows);
}

void CListViewEx::SetFocusedRow(int row)
{
    if (!model())
        return;
    const QModelIndex index = row >= 0 && row < RowCount() ? model()->index(row, 0) : QModelIndex();
    // NoUpdate moves only the current index and leaves the selection alone; an out-of-range row
    // clears the focus.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void CListViewEx::EnsureRowVisible(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    const int top = TopRow();
    const int page = std::max(1, RowsPerPage());
    // Scrolls as little as needed. With top 0 and a 10-row page, row 15 sets the value to 6, which
    // shows rows 6 to 15.
    if (row < top)
        verticalScrollBar()->setValue(row);
    else if (row >= top + page)
        verticalScrollBar()->setValue(row - page + 1);
}

std::string_view CListViewEx::CellText(int row, int column) const
{
    const QModelIndex index = model() ? model()->index(row, column) : QModelIndex();
    const QByteArray bytes = index.data(SjisTextRole).toByteArray();
    // The returned view points into m_cellBuffer, and the next call overwrites it, so a caller
    // must use or copy the text before asking for another cell. Missing data gives an empty view.
    m_cellBuffer.assign(bytes.constData(), std::size_t(bytes.size()));
    return m_cellBuffer;
}

QRect CListViewEx::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model())
        return {};
    // Rows scrolled above the page get a negative y; the header's position already allows for the
    // horizontal offset.
    return QRect(m_header->sectionViewportPosition(index.column()),
        (index.row() - TopRow()) * m_nRowHeight, m_header->sectionSize(index.column()),
        m_nRowHeight);
}

void CListViewEx::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int page = std::max(1, RowsPerPage());
    switch (hint) {
    case PositionAtTop:
        verticalScrollBar()->setValue(index.row());
        break;
    case PositionAtBottom:
        verticalScrollBar()->setValue(index.row() - page + 1);
        break;
    case PositionAtCenter:
        // With row 50 and a 20-row page, the value is 40; the scroll bar clamps any value outside
        // its range.
        verticalScrollBar()->setValue(index.row() - page / 2);
        break;
    case EnsureVisible:
        EnsureRowVisible(index.row());
        break;
    }
}

QModelIndex CListViewEx::indexAt(const QPoint& point) const
{
    const int row = RowAt(point.y());
    if (row < 0 || !model() || model()->columnCount() == 0)
        return {};
    // Anywhere on a row's band counts as its first cell, so that a click to
    // the right of the columns still picks the row.
    const int column = m_header->logicalIndexAt(point.x());
    return model()->index(row, column < 0 ? 0 : column);
}

void CListViewEx::keyboardSearch(const QString& search)
{
    const int count = RowCount();
    const std::optional<std::string> typed = ScreenText::ToSjis(search);
    if (count == 0 || !typed || typed->empty())
        return;
    const bool goingOn
        = m_typedTimer.isValid() && m_typedTimer.elapsed() < QApplication::keyboardInputInterval();
    m_typed = goingOn ? m_typed + *typed : *typed;
    m_typedTimer.start();

    // A further character of the same word may stay on the focused row; a
    // new word starts after it.
    const int focused = FocusedRow();
    // If the focused row is 7, a continued word tries row 7 first and a new word starts at row 8;
    // the walk wraps past the end.
    const int start = focused < 0 ? 0 : (goingOn ? focused : focused + 1);
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        // Only the first column is matched, ignoring the case of ASCII letters.
        if (ShiftJis::StartsWithIgnoringAsciiCase(CellText(row, 0), m_typed)) {
            const QModelIndex index = model()->index(row, 0);
            selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            EnsureRowVisible(row);
            return;
        }
    }
}

QModelIndex CListViewEx::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = RowCount();
    if (count == 0)
        return {};
    const int page = std::max(1, RowsPerPage());
    const int current = FocusedRow();
    int row = current;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row = current - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = current + 1;
        break;
    case MovePageUp:
        row = current - page;
        break;
    case MovePageDown:
        row = current + page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
        // Left and Right only scroll sideways and keep row at current, so the focused row itself
        // is returned.
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case MoveRight:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    }
    // With no focused row, any move lands on the first row.
    if (current < 0)
        row = 0;
    // Clamped into range: PageDown by 20 from row 95 of 100 lands on row 99.
    return model()->index(std::clamp(row, 0, count - 1), 0);
}

int CListViewEx::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int CListViewEx::verticalOffset() const
{
    return TopRow() * m_nRowHeight;
}

bool CListViewEx::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void CListViewEx::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!model())
        return;
    // The rectangle may begin on a row scrolled out above the page (a
    // shift-click after scrolling), so rows are counted from the top row
    // rounding down.
    const QRect area = rect.normalized();
    const auto rowOf = [this](int y) {
        // Rounds down for negative y as well. With 18-pixel rows, y = -1 and y = -18 give TopRow -
        // 1, and y = -19 gives TopRow - 2.
        return TopRow() + (y >= 0 ? y / m_nRowHeight : -((m_nRowHeight - 1 - y) / m_nRowHeight));
    };
    const int first = std::max(0, rowOf(area.top()));
    const int last = std::min(RowCount() - 1, rowOf(area.bottom()));
    QItemSelection selection;
    if (first <= last && model()->columnCount() > 0)
        selection.select(
            model()->index(first, 0), model()->index(last, model()->columnCount() - 1));
    // An empty selection is still passed on, so a command that clears the old selection still
    // takes effect.
    selectionModel()->select(selection, command | QItemSelectionModel::Rows);
}

QRegion CListViewEx::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const int top = TopRow();
    // One row past the last whole one, so a partly shown bottom row is included.
    const int bottom = top + RowsPerPage() + 1;
    for (const QItemSelectionRange& range : selection) {
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        if (first <= last) {
            const QRect band = RowBand(first);
            region
                += QRect(band.left(), band.top(), band.width(), (last - first + 1) * m_nRowHeight);
        }
    }
    return region;
}

void CListViewEx::updateGeometries()
{
    // The header sits in a top viewport margin of its own height, or none while it is hidden.
    const int headerHeight = m_header->isHidden() ? 0 : m_header->sizeHint().height();
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);

    const int page = std::max(1, RowsPerPage());
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(page);
    // The range stops so that the last page is full: 100 rows with a 20-row page give a maximum of
    // 80.
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - page));

    horizontalScrollBar()->setSingleStep(std::max(1, m_nRowHeight));
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setRange(0, std::max(0, m_header->length() - area.width()));
    m_header->setOffset(horizontalScrollBar()->value());

    QAbstractItemView::updateGeometries();
}

void CListViewEx::scrollContentsBy(int dx, int)
{
    // The vertical delta is not needed, because painting works from TopRow; the whole viewport is
    // redrawn.
    if (dx != 0)
        m_header->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

QRect CListViewEx::RowBand(int row) const
{
    // From the first column's left edge to the end of the last column or the
    // right edge of the window, whichever is further.
    const int left = m_header->count() > 0 ? m_header->sectionViewportPosition(0) : 0;
    int right = m_header->length() - horizontalOffset();
    // In whole-row mode, the band reaches at least the right edge of the window; otherwise it
    // covers only the first column.
    if (m_bWholeRow)
        right = std::max(right, viewport()->width());
    else if (m_header->count() > 0)
        right = left + m_header->sectionSize(0);
    return QRect(left, (row - TopRow()) * m_nRowHeight, right - left, m_nRowHeight);
}

void CListViewEx::paintEvent(QPaintEvent* event)
{
    if (!model() || m_header->count() == 0)
        return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int first = RowAt(std::max(0, area.top()));
    if (first < 0)
        return;
    // The last row touched by the damaged area, but no further than the end of the model.
    const int last = std::min(RowCount() - 1, TopRow() + area.bottom() / m_nRowHeight);
    for (int row = first; row <= last; ++row)
        DrawRow(painter, row);
}

void CListViewEx::DrawRow(QPainter& painter, int row)
{
    const bool focused = hasFocus();
    const QModelIndex index = model()->index(row, 0);
    // Selected rows are highlighted only while the view has the focus; without it they are drawn
    // like the others.
    const bool selected = focused && selectionModel()->isSelected(index);
    const QRect band = RowBand(row);
    const QPalette& colours = palette();

    painter.fillRect(band, selected ? colours.color(QPalette::Highlight) : m_crTextBk);
    painter.setPen(selected ? colours.color(QPalette::HighlightedText) : m_crText);

    const QFontMetrics& metrics = fontMetrics();
    int cellLeft = m_header->sectionViewportPosition(0);
    for (int column = 0; column < m_header->count(); ++column) {
        if (m_header->isSectionHidden(column))
            continue;
        const int cellWidth = m_header->sectionSize(column);
        const QRect cell(cellLeft, band.top(), cellWidth, m_nRowHeight);
        // The left edge advances before the checks below, so skipping an off-screen or empty cell
        // keeps later columns in place.
        cellLeft += cellWidth;
        const std::string_view text = ShiftJis::PrefixWithin(CellText(row, column), kMaxCellBytes);
        if (text.empty() || cell.right() < 0 || cell.left() > viewport()->width())
            continue;

        const ScreenCell screen(text, metrics);
        const bool first = column == 0;
        const bool shortened = ShortenToFit(
            text, cellWidth, first ? kFirstColumnMargin : kOtherColumnMargin,
            [&screen](std::string_view part) { return screen.Width(part); }, m_shortened);
        Qt::Alignment alignment = Qt::AlignLeft;
        // A shortened cell stays left-aligned whatever its header says, so the kept beginning of
        // its text remains visible.
        if (!first && !shortened)
            alignment = HorizontalAlignment(
                model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole));
        const int inset = first ? kFirstColumnInset : kOtherColumnInset;
        // The kept part is m_shortened less its three trailing dot bytes, a prefix of text, so
        // ScreenCell can take it from its one decoding.
        const QString shown = shortened
            ? screen.Screen(text.substr(0, m_shortened.size() - 3)) + QStringLiteral("...")
            : screen.Whole();
        painter.drawText(cell.adjusted(inset, 0, -inset, 0), int(alignment) | kTextFlags, shown);
    }

    // A dotted frame marks the focused row, only while the view has the focus.
    if (focused && row == FocusedRow()) {
        QPen pen(selected ? colours.color(QPalette::HighlightedText) : m_crText);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(band.adjusted(0, 0, -1, -1));
    }
}

void CListViewEx::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void CListViewEx::focusInEvent(QFocusEvent* event)
{
    QAbstractItemView::focusInEvent(event);
    // The colours of selected rows depend on the focus, so the rows are redrawn.
    viewport()->update();
}

void CListViewEx::focusOutEvent(QFocusEvent* event)
{
    QAbstractItemView::focusOutEvent(event);
    viewport()->update();
}

void CListViewEx::keyPressEvent(QKeyEvent* event)
{
    // Enter on the keypad carries KeypadModifier, which is ignored; Enter with any other modifier
    // goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        emit rowsChosen();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void CListViewEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class runs first, so the clicked row is already selected when rowsChosen is
    // emitted.
    QAbstractItemView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit rowsChosen();
}

void CListViewEx::changeEvent(QEvent* event)
{
    // The row height follows the new font before the base class handles the change.
    if (event->type() == QEvent::FontChange)
        UpdateRowHeight();
    QAbstractItemView::changeEvent(event);
}

void CListViewEx::UpdateRowHeight()
{
    // Two pixels of spacing; the minimum of 1 keeps every division by m_nRowHeight valid.
    m_nRowHeight = std::max(1, fontMetrics().height() + 2);
    updateGeometries();
}
