#pragma once

#include <QDialog>

#include <string>

#include "document/KavixDoc.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The dialog through which every song number and every typed function code
// passes before it is sent: opened from the list for one song (confirm), or
// empty for direct entry. It never sends and never checks the number.
class CSendDataDlg final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSendDataDlg)

public:
    // sendData is read now and written only when the dialog closes with OK.
    explicit CSendDataDlg(SendDialogData& sendData, QWidget* parent = nullptr);

    void accept() override;

private:
    void CreateControls();
    // Copies the members into the controls, or with save the controls into
    // the members.
    void UpdateData(bool save);
    void OnInitDialog();
    void OnSelChangeMaker();
    void OnChangeNumber();
    void ShowNumber();
    void FitNumberLimit(int length);

    SendDialogData& m_data;

    const CSongData* m_pSong;
    std::string m_strNumber;
    int m_nMaker;
    std::string m_strWork;
    std::string m_strCategory;
    std::string m_strSinger;
    std::string m_strTitle;
    // True while the number shown is the song's own number for the maker
    // shown; the user's first edit of the number ends it for this opening.
    bool m_bLinked = false;

    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QComboBox* m_cbMaker = nullptr;
    QLineEdit* m_edNumber = nullptr;
    QLineEdit* m_edWork = nullptr;
    QLineEdit* m_edCategory = nullptr;
    QLineEdit* m_edTitle = nullptr;
    QLineEdit* m_edSinger = nullptr;
};
