#pragma once

#include <QDialog>

#include <string>

class CKavixView;
class QLineEdit;
class QPushButton;

// The search bar: a small modeless window that finds the next row of the
// song list whose shown text contains the search text. It is made once and
// afterwards only shown and hidden, so it keeps its text and its place.
class CFindDlg final : public QDialog {
    Q_OBJECT

public:
    // owner is the main window: the bar stays above it and first opens at
    // the upper-left corner of its client area.
    CFindDlg(CKavixView& listView, QWidget* owner);

    // Shows the bar (Ctrl+F).
    void Open();
    // Searches from the row after the focused one, wrapping to the top
    // (button "次(&F)" or Enter).
    void OnFindNext();

    QLineEdit* Edit() const { return m_editFind; }

private:
    Q_DISABLE_COPY_MOVE(CFindDlg)

    CKavixView& m_listView;
    QLineEdit* m_editFind;
    QPushButton* m_buttonNext;
    std::string m_strFind; // Shift-JIS
    bool m_bShown = false;
};
