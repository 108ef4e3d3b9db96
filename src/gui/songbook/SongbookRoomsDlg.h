#pragma once

#include <QDialog>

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
// button gives a room a new token, which retires its old code. The setup
// is written back only on OK.
class CSongbookRoomsDlg final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSongbookRoomsDlg)

public:
    CSongbookRoomsDlg(const SongbookController& songbook, SongbookSetup& setup, QWidget* parent);

    void accept() override;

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

    const SongbookController& m_songbook;
    SongbookSetup& m_result;
    SongbookSetup m_setup;
    bool m_bShowing = false;

    QListWidget* m_pRooms = nullptr;
    QLineEdit* m_pName = nullptr;
    QComboBox* m_pMachine = nullptr;
    QComboBox* m_pPort = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLabel* m_pQr = nullptr;
    QPushButton* m_pNewToken = nullptr;
    QPushButton* m_pRemove = nullptr;
    QSpinBox* m_pServerPort = nullptr;
    QLineEdit* m_pServerAddress = nullptr;
};
