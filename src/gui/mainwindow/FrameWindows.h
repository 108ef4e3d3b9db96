#pragma once

#include "document/KavixDoc.h"

class QWidget;

// The windows that the document's commands open, owned by the main window:
// the direct-send and integrated-system dialogs, the file dialog of the
// directory command, and the main window's rectangle.
class FrameWindows final : public DocumentWindows {
public:
    explicit FrameWindows(QWidget& mainWindow)
        : m_mainWindow(mainWindow)
    {
    }

    bool RunSendDialog(SendDialogData& data) override;
    bool RunMltsysDialog(int nSystem, CMltsysInfo& record) override;
    std::optional<std::string> ChooseFile(std::string_view directory) override;
    WindowRect MainWindowRect() const override;

private:
    QWidget& m_mainWindow;
};
