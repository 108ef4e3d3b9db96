#pragma once

#include <QLineEdit>

// The filter field in the tool bar: as the user types, the song list shows
// only the rows that match. Disabled until the catalogue's search index is
// ready. Escape empties it; Enter or the down arrow go on to the list.
class FilterBar final : public QLineEdit {
    Q_OBJECT

public:
    explicit FilterBar(QWidget* parent = nullptr);

    // Puts the keyboard focus into the field with its text selected, so
    // that typing replaces it (the shortcut).
    void Activate();
    // Enables the field once the search index is ready; until then it stays
    // disabled, whatever its tool bar entry says.
    void SetReady();

signals:
    // Enter or the down arrow: the user goes on to the list.
    void leaveToList();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Q_DISABLE_COPY_MOVE(FilterBar)

    bool m_bReady = false;
};
