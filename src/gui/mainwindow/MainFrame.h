#pragma once

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "text/Feedback.h"

class CKavixDoc;
class GuiClock;
class HistoryDock;
class QLabel;
class QMenu;
class QToolBar;

// The program's one top-level window: caption, menu bar, tool bar, the
// one-pane status line and the song list view in between. It routes every
// command: the view first, then the document, then its own bar toggles,
// then the application (about box, exit).
class CMainFrame final : public QMainWindow, public Feedback {
    Q_OBJECT

public:
    // Reads its placement from the settings file, as the window is made.
    explicit CMainFrame(CKavixDoc& doc, QWidget* parent = nullptr);
    ~CMainFrame() override;
    Q_DISABLE_COPY_MOVE(CMainFrame)

    // Builds the menu bar, the tool bar and the status bar and shows or hides
    // the bars as the settings say. False when the tool bar's images cannot
    // be loaded: the window must then not be used.
    bool Create();

    // The view becomes the client area and the first stop of every command,
    // and of every check mark (viewChecks: nullopt for an item not its own).
    void SetView(QWidget* view, std::function<bool(int)> viewCommands,
        std::function<std::optional<bool>(int)> viewChecks = {});
    // The filter field goes to the right end of the tool bar.
    void SetFilterField(QWidget* field);
    // The last stop of every command: the about box, exit, the song book;
    // appChecks gives the check marks of the application's items (nullopt
    // for an item not its own).
    void SetAppCommands(std::function<bool(int)> appCommands,
        std::function<std::optional<bool>(int)> appChecks = {});
    // The send history's dock: placed as the settings say, shown and hidden
    // from the view menu, its layout written at the close.
    void SetHistoryDock(HistoryDock* dock);
    // While the clock waits, a close of the window is put off.
    void SetClock(const GuiClock* clock) { m_pClock = clock; }

    void OnCommand(int id);
    // The search and the change of maker need the catalogue: they are
    // disabled while it loads.
    void SetCatalogueReady(bool ready);

    // Shows the text in the status line and paints it before returning,
    // at most about once per 30 ms; a text that is not painted at once is
    // painted as soon as the event loop runs, and " " is always painted at
    // once, so the last text of a burst is the one seen.
    void SetStatusText(std::string_view text) override;
    void ShowMessage(std::string_view text) override;

    // The session ends (log-off, shutdown, a termination signal): the
    // document is closed and saves its settings; the bar keys stay as they
    // were in the settings file. Should the session go on after all (a
    // log-off cancelled), the next command or the user's close of the window
    // saves in full again.
    void CloseDocumentAsLogOff();

    // The status line's idle text from now on (" " when empty): the song
    // book says there that it is serving.
    void SetIdleText(const QString& text);

    QAction* CommandAction(int id) const;
    QToolBar* ToolBar() const { return m_pToolBar; }
    QString StatusLineText() const;

signals:
    // The document has carried out a command.
    void documentCommandDone(int id);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* MakeAction(int id, const char* text);
    bool CreateMenuBar();
    bool CreateToolBar();
    void CreateStatusBar();
    void CreateAccelerators();
    void UpdateMenu(QMenu* menu);
    void ShowPrompt(const QString& prompt);
    void ShowPendingText();
    QString IdleOr(const QString& text) const;
    void FitOuterSize();
    bool OnFrameCommand(int id);
    void WriteBarKeys();

    CKavixDoc& m_doc;
    const GuiClock* m_pClock = nullptr;
    std::function<bool(int)> m_viewCommands;
    std::function<std::optional<bool>(int)> m_viewChecks;
    std::function<std::optional<bool>(int)> m_appChecks;
    std::function<bool(int)> m_appCommands;
    std::map<int, QAction*> m_actions;
    QToolBar* m_pToolBar = nullptr;
    HistoryDock* m_pHistoryDock = nullptr;
    QLabel* m_pPane = nullptr;
    QString m_strIdleText;
    QElapsedTimer m_paintTimer;
    qint64 m_nLastPaintMs = -1;
    // The last text given to SetStatusText, until the pane shows it.
    std::string m_strPendingText;
    bool m_bTextPending = false;
    bool m_bFlushQueued = false;
    // Outer size from the settings file, corrected for the window frame at
    // the first show; -1 when the window system chooses.
    int m_nOuterWidth = -1;
    int m_nOuterHeight = -1;
    bool m_bFrameWaitStarted = false;
    bool m_bDocumentClosed = false;
    bool m_bLoggedOff = false;
};
