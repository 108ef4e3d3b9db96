#pragma once

#include <QDialog>

#include <functional>

#include "songbook/SongbookRooms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class SongbookController;

// The dialog "ルーム設定": the shop's rooms, each with its name, machine,
// port, address and QR code, and the server's port and bind address. A
// button gives a room a new token, which retires its old code; another
// saves the code as a PNG image large enough to print. The setup is
// written back only on OK.
class CSongbookRoomsDlg final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSongbookRoomsDlg)

public:
    CSongbookRoomsDlg(const SongbookController& songbook, SongbookSetup& setup, QWidget* parent);

    void accept() override;

    // Asks where to save the code: the parent, the caption, the suggested
    // path and the file filter; an empty answer is a Cancel. By default the
    // save file dialog.
    using SaveFileChooser = std::function<QString(
        QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)>;
    void SetSaveFileChooser(SaveFileChooser chooser) { m_chooseSaveFile = std::move(chooser); }

private:
    void CreateControls();
    void FillRooms();
    // Shows the room of the list's current row in the fields.
    void ShowRoom();
    // Takes the fields into the room of the list's current row.
    void TakeRoom();
    SongbookRoom* CurrentRoom();
    void OnAdd();
    void OnRemove();
    void OnNewToken();
    void OnSaveQr();

    const SongbookController& m_songbook;
    SongbookSetup& m_result;
    SongbookSetup m_setup;
    bool m_bShowing = false;
    SaveFileChooser m_chooseSaveFile;

    QListWidget* m_pRooms = nullptr;
    QLineEdit* m_pName = nullptr;
    QComboBox* m_pMachine = nullptr;
    QComboBox* m_pPort = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLabel* m_pQr = nullptr;
    QPushButton* m_pNewToken = nullptr;
    QPushButton* m_pSaveQr = nullptr;
    QPushButton* m_pRemove = nullptr;
    QSpinBox* m_pServerPort = nullptr;
    QLineEdit* m_pServerAddress = nullptr;
};
