/*
 * Builds the search bar's window and runs each search step. The typed text is converted to
 * Shift-JIS, the bar hides, and the shared FindNext walk over the view's rows decides where the
 * selection and focus land. The view creates the bar and calls Open. The button and Enter both
 * reach OnFindNext, which reads and writes the list's selection through the view's CListViewEx
 * base.
 */
#include "songlist/FindDlg.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include "ScreenText.h"
#include "catalogue/FindText.h"
#include "document/KavixDoc.h"
#include "songlist/KavixView.h"
#include "text/Feedback.h"
#include "text/StringTable.h"

CFindDlg::CFindDlg(CKavixView& listView, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_listView(listView)
    , m_editFind(new QLineEdit(this))
    , m_buttonNext(new QPushButton(ScreenText::FromSjis(Text::kFindNext), this))
{
    setWindowTitle(ScreenText::FromSjis(Text::kFindCaption));
    setModal(false);
    m_editFind->setObjectName(QStringLiteral("editFind"));
    m_buttonNext->setObjectName(QStringLiteral("buttonNext"));
    // Default and auto-default make Enter in the text field press this button, so Enter starts a
    // search.
    m_buttonNext->setDefault(true);
    m_buttonNext->setAutoDefault(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_editFind, 1);
    layout->addWidget(m_buttonNext);
    m_editFind->setMinimumWidth(m_editFind->fontMetrics().averageCharWidth() * 20);

    connect(m_buttonNext, &QPushButton::clicked, this, &CFindDlg::OnFindNext);
}

void CFindDlg::Open()
{
    if (!m_bShown) {
        // The first opening is at the upper-left corner of the main window's
        // client area; afterwards the bar reopens wherever it was left.
        QPoint corner = parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint();
        if (auto* frame = qobject_cast<QMainWindow*>(parentWidget()); frame && frame->menuWidget())
            corner.ry() += frame->menuWidget()->height();
        adjustSize();
        move(corner);
        m_bShown = true;
    }
    show();
    raise();
    activateWindow();
    // Until a search has run, the field takes the focus; afterwards the focus stays wherever
    // activateWindow puts it.
    if (m_strFind.empty())
        m_editFind->setFocus();
}

void CFindDlg::OnFindNext()
{
    // A character that Shift-JIS cannot hold occurs in no cell.
    const std::optional<std::string> typed = ScreenText::ToSjis(m_editFind->text());
    // A text that cannot be converted leaves m_strFind empty and skips the search below, so the
    // selection goes back to the row that had the focus.
    m_strFind = typed.value_or(std::string());
    hide();

    CListViewEx& list = m_listView;
    const int focused = list.FocusedRow();
    // The focused row loses its selection and the focus before the search; the rows named by the
    // result get them back below.
    list.SetRowSelected(focused, false);
    list.SetFocusedRow(-1);

    FindResult found;
    found.selectRow = focused;
    if (typed) {
        found = FindNext(list.RowCount(), focused, list.RowsPerPage(), m_strFind,
            [this](int row, RowCells& cells) { m_listView.Model().RowTexts(row, cells); });
    }
    if (found.foundRow < 0)
        m_listView.Document().GetFeedback().ShowMessage(Text::kMsgNotFound);
    list.EnsureRowVisible(found.visibleRow);
    list.SetRowSelected(found.selectRow, true);
    list.SetFocusedRow(found.selectRow);
    // Repaints at once instead of waiting for the event loop, so the new selection is drawn before
    // any message box appears.
    list.viewport()->repaint();
}
