#pragma once

#include <QApplication>
#include <QString>

#include <memory>
#include <optional>

class CKavixDoc;
class CKavixView;
class CMainFrame;
class SongbookController;

// The application: starts the program with its one document, main window
// and song list view, handles the about box and the exit command, and
// closes the document at a session's end or on a termination signal.
class CKavixApp final : public QApplication {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CKavixApp)

public:
    CKavixApp(int& argc, char** argv);
    ~CKavixApp() override;

    // path: from the command line, its directory becomes the catalogue
    // directory. Reads the settings, makes the document, the main window and
    // the view, shows the window and starts loading the catalogue, which
    // fills the list once the event loop runs. False when the main window
    // cannot be made.
    bool InitInstance(const std::optional<QString>& path = std::nullopt);
    // The event loop, until the program ends; at once when a termination
    // signal has already ended it (in an event loop before this one).
    int Run();
    // Destroys what InitInstance made (the main window must be closed or the
    // document closed as at a log-off before, or the settings are not saved).
    void ExitInstance();

    CKavixDoc* Document() const;
    CMainFrame* MainFrame() const;
    // The guests' song book: its server, rooms and requests.
    SongbookController* Songbook() const;

private:
    struct Instance;

    bool OnCommand(int id);
    // The check mark of an item of the application's, or nullopt for another.
    std::optional<bool> IsChecked(int id) const;
    // The song book with its inbox dock, searching view's catalogue once it
    // is loaded; its server starts if the settings say so.
    void StartSongbook(CKavixView& view);
    void OnSessionEnd();
    void OnExitSignal();

    std::unique_ptr<Instance> m_pInstance;
    bool m_bEnded = false;
};

// Qt's own texts (the standard dialogs' buttons and labels, the edit
// fields' context menus) in Japanese, as the rest of the program, whatever
// the user's locale. False when the translations are not installed.
bool InstallJapaneseQtTexts(QCoreApplication& app);
