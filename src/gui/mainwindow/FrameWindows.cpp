/*
 * Opens the document's dialogs modally as children of the main window and reports from each only
 * whether it was accepted; the caller's data goes in by reference.
 */
#include "mainwindow/FrameWindows.h"

#include <QFileDialog>
#include <QWidget>

#include "ScreenText.h"
#include "dialogs/MltsysDlg.h"
#include "dialogs/SendDataDlg.h"
#include "text/StringTable.h"

bool FrameWindows::RunSendDialog(SendDialogData& data)
{
    CSendDataDlg dialog(data, &m_mainWindow);
    return dialog.exec() == QDialog::Accepted;
}

bool FrameWindows::RunMltsysDialog(int nSystem, CMltsysInfo& record)
{
    CMltsysDlg dialog(nSystem, record, &m_mainWindow);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> FrameWindows::ChooseFile(std::string_view directory)
{
    // Any name may be typed: the file need not exist, only its directory
    // is taken.
    QFileDialog dialog(&m_mainWindow, ScreenText::FromSjis(Text::kDirectoryDialogCaption),
        ScreenText::PathFromSjis(directory));
    dialog.setObjectName(QStringLiteral("directoryDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // Cancel, or an accept with no selection, yields nullopt; otherwise the first selected path is
    // converted back to Shift-JIS.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ScreenText::PathToSjis(dialog.selectedFiles().constFirst());
}

WindowRect FrameWindows::MainWindowRect() const
{
    const QRect frame = m_mainWindow.frameGeometry();
    // Right and bottom are left plus width and top plus height: a 640 by 480 frame at (10, 20)
    // gives 650 and 500.
    return { frame.left(), frame.top(), frame.left() + frame.width(),
        frame.top() + frame.height() };
}
