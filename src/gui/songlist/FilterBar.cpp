#include "songlist/FilterBar.h"

#include <QKeyEvent>

#include "ScreenText.h"
#include "search/SearchQuery.h"
#include "text/StringTable.h"

namespace {

// About twenty full-width characters are visible.
constexpr int kVisibleCharacters = 20;

} // namespace

FilterBar::FilterBar(QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("filterField"));
    setPlaceholderText(ScreenText::FromSjis(Text::kFilterHint));
    setToolTip(ScreenText::FromSjis(Text::kFilterToolTip));
    setClearButtonEnabled(true);
    // UTF-16 units: a character outside the basic plane takes two, so the
    // query never holds more than the characters it looks at.
    setMaxLength(int(SearchQuery::kMaxCharacters));
    setMinimumWidth(fontMetrics().horizontalAdvance(QChar(0x3042)) * kVisibleCharacters);
    setEnabled(false);
}

void FilterBar::Activate()
{
    if (!isEnabled())
        return;
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void FilterBar::SetReady()
{
    m_bReady = true;
    setEnabled(true);
}

void FilterBar::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // A tool bar enables the widgets of its enabled entries.
    if (event->type() == QEvent::EnabledChange && isEnabled() && !m_bReady)
        setEnabled(false);
}

void FilterBar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        clear();
        emit leaveToList();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        emit leaveToList();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}
