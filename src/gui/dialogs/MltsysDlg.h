#pragma once

#include <QDialog>

#include <array>
#include <string>

#include "machine/MltsysInfo.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// Sets up one integrated system: its type, its store name and the maker in
// each of its eight slots. Nothing is checked: any combination is allowed.
class CMltsysDlg final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMltsysDlg)

public:
    // nSystem is 0 to 3. record is read now and written, all at once, only
    // when the dialog closes with OK.
    CMltsysDlg(int nSystem, CMltsysInfo& record, QWidget* parent = nullptr);

    void accept() override;

private:
    void CreateControls();
    void UpdateData(bool save);
    void OnInitDialog();

    CMltsysInfo& m_record;

    std::string m_strName;
    int m_nType;
    std::array<int, 8> m_nSlot;
    int m_nSystem;

    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QComboBox* m_cbType = nullptr;
    QLineEdit* m_edName = nullptr;
    std::array<QComboBox*, 8> m_cbSlot {};
};
