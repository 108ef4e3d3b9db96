#pragma once

#include <QApplication>
#include <QStringList>

#include <memory>

class CKavixDoc;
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

    // arguments as from arguments(): the program, then nothing or a path
    // whose directory becomes the catalogue directory; further arguments
    // are not looked at. Reads the settings, makes the document, the main
    // window and the view, shows the window and fills the list. False when
    // the main window cannot be made.
    bool InitInstance(const QStringList& arguments);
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
    // The song book with its inbox dock; its server starts if the settings
    // say so.
    void StartSongbook();
    void OnSessionEnd();
    void OnExitSignal();

    std::unique_ptr<Instance> m_pInstance;
};
