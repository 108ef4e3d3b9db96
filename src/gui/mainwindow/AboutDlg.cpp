/*
 * Builds the about box in its constructor: string-table texts converted from Shift-JIS, the
 * 32-pixel program icon, and a default OK button that accepts the dialog.
 */
#include "mainwindow/AboutDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ScreenText.h"
#include "mainwindow/FrameResources.h"
#include "text/StringTable.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(ScreenText::FromSjis(Text::kAboutCaption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setPixmap(FrameResources::ProgramIcon().pixmap(32, 32));
    auto* name = new QLabel(ScreenText::FromSjis(Text::kAboutName), this);
    auto* authors = new QLabel(ScreenText::FromSjis(Text::kAboutAuthors), this);
    auto* ok = new QPushButton(ScreenText::FromSjis(Text::kOk), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Icon on the left, the two lines beside it, OK at the top right.
    auto* layout = new QGridLayout(this);
    // The icon spans both text rows; column 1 takes the spare width.
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignCenter);
    layout->addWidget(name, 0, 1);
    layout->addWidget(authors, 1, 1);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
    layout->setColumnStretch(1, 1);
    layout->setHorizontalSpacing(16);
    setLayout(layout);
    // The size hint comes from the layout, so fixing it must follow setLayout; the box then cannot
    // be resized.
    setFixedSize(sizeHint());
}
