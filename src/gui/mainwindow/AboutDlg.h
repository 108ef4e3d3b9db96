#pragma once

#include <QDialog>

// The about box: the program icon, the program's name with its version and
// a line naming its authors, and OK.
class CAboutDlg final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAboutDlg)

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
