#pragma once

#include <QDockWidget>

#include <functional>

#include "history/HistoryModel.h"
#include "store/HistoryEntry.h"

class HistoryStore;
class ProfileFile;
class QLineEdit;
class QMainWindow;
class QTableView;

// The dock "送信履歴": what went out, newest first, with a filter field
// above it. Enter or a double click on an entry sends it again.
class HistoryDock final : public QDockWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HistoryDock)

public:
    HistoryDock(HistoryStore& store, QWidget* parent = nullptr);
    ~HistoryDock() override;

    // What Enter or a double click does with the entry.
    void SetResend(std::function<void(const HistoryEntry&)> resend);

    // Puts the dock into the window where the settings file says, at its
    // size, shown or hidden.
    void Restore(QMainWindow& window, const ProfileFile& settings);
    // Its place, size and visibility, for the next start.
    void WriteLayout(ProfileFile& settings) const;

    HistoryModel& Model() { return m_model; }
    QTableView* List() const { return m_pList; }
    QLineEdit* Filter() const { return m_pFilter; }

private:
    void OnActivated(const QModelIndex& index);
    void OnRecorded();

    HistoryStore& m_store;
    HistoryModel m_model;
    QLineEdit* m_pFilter = nullptr;
    QTableView* m_pList = nullptr;
    std::function<void(const HistoryEntry&)> m_resend;
    int m_nRecordsSinceTidy = 0;
};
