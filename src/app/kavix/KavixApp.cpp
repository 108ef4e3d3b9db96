#include "KavixApp.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include "DevicePortOpener.h"
#include "ExitSignals.h"
#include "ScreenText.h"
#include "document/CommandIds.h"
#include "document/KavixDoc.h"
#include "history/HistoryDock.h"
#include "mainwindow/AboutDlg.h"
#include "mainwindow/FrameResources.h"
#include "mainwindow/FrameWindows.h"
#include "mainwindow/GuiClock.h"
#include "mainwindow/GuiFeedback.h"
#include "mainwindow/MainFrame.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsLocation.h"
#include "songbook/InboxDock.h"
#include "songbook/SongbookController.h"
#include "songlist/FilterBar.h"
#include "songlist/KavixView.h"
#include "songlist/SongFilter.h"
#include "store/HistoryLocation.h"
#include "store/HistoryStore.h"
#include "store/HistoryTime.h"

namespace {

// A path as the program's Shift-JIS text; a character that CP932 cannot
// hold is kept as an escape that leads back to it.
std::string PathText(const QString& path)
{
    return ScreenText::PathToSjis(path);
}

} // namespace

// Everything one run of the program holds, in the order of its making.
struct CKavixApp::Instance {
    explicit Instance(const std::string& programPath)
        : settings(SettingsFilePath(programPath))
        , history(HistoryFilePath())
        , ports(settings, clock)
        , doc(settings, programPath, feedback, ports, clock)
    {
        history.Tidy(HistoryTime::Now().utcMs);
        doc.SetHistory(&history);
    }

    ~Instance()
    {
        feedback.SetTarget(nullptr);
        doc.SetWindows(nullptr);
        doc.SetHistory(nullptr);
        doc.m_pSongView = nullptr;
        windows.reset();
        frame.reset();
        songbook.reset();
    }

    ProfileFile settings;
    HistoryStore history;
    GuiClock clock;
    GuiFeedback feedback;
    DevicePortOpener ports;
    CKavixDoc doc;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<FrameWindows> windows;
    std::unique_ptr<SongbookController> songbook;
    ExitSignals exitSignals;
};

bool InstallJapaneseQtTexts(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(
            QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

CKavixApp::CKavixApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The program speaks Japanese to every user, so Qt's texts do too.
    InstallJapaneseQtTexts(*this);
    setApplicationName(QStringLiteral("kavix"));
    setDesktopFileName(QStringLiteral("kavix"));
    setWindowIcon(FrameResources::ProgramIcon());
#ifndef QT_NO_SESSIONMANAGER
    connect(this, &QGuiApplication::commitDataRequest, this, &CKavixApp::OnSessionEnd);
#endif
    connect(this, &QCoreApplication::aboutToQuit, this, &CKavixApp::OnSessionEnd);
}

CKavixApp::~CKavixApp() = default;

bool CKavixApp::InitInstance(const std::optional<QString>& path)
{
    m_pInstance.reset();
    m_bEnded = false;
    m_pInstance = std::make_unique<Instance>(PathText(applicationFilePath()));
    Instance& run = *m_pInstance;
    connect(&run.exitSignals, &ExitSignals::received, this, &CKavixApp::OnExitSignal);

    if (path && !run.doc.OnOpenDocument(PathText(*path))) {
        m_pInstance.reset();
        return false;
    }

    run.frame = std::make_unique<CMainFrame>(run.doc);
    if (!run.frame->Create()) {
        m_pInstance.reset();
        return false;
    }
    run.frame->SetClock(&run.clock);
    run.frame->SetAppCommands(
        [this](int id) { return OnCommand(id); }, [this](int id) { return IsChecked(id); });
    run.feedback.SetTarget(run.frame.get());
    run.windows = std::make_unique<FrameWindows>(*run.frame);
    run.doc.SetWindows(run.windows.get());

    auto* history = new HistoryDock(run.history, run.frame.get());
    CKavixDoc* doc = &run.doc;
    history->SetResend([doc](const HistoryEntry& entry) { doc->Resend(entry); });
    run.frame->SetHistoryDock(history);

    auto* view = new CKavixView(run.doc, run.frame.get());
    run.frame->SetView(
        view, [view](int id) { return view->OnCommand(id); },
        [view](int id) { return view->IsChecked(id); });
    run.frame->SetFilterField(view->FilterField());
    run.frame->SetCatalogueReady(false);
    connect(view, &CKavixView::catalogueLoaded, run.frame.get(), [frame = run.frame.get(), doc] {
        frame->SetCatalogueReady(true);
        // After the load's progress texts, or they would cover it at once.
        doc->ShowHistoryNote();
    });
    run.frame->show();
    view->setFocus();
    StartSongbook(*view);
    // The window paints and takes commands while the catalogue loads; the
    // list is filled when it is there.
    view->StartLoading();
    return true;
}

void CKavixApp::StartSongbook(CKavixView& view)
{
    Instance& run = *m_pInstance;
    CMainFrame* frame = run.frame.get();
    // The requests are kept in the send history's file.
    run.songbook = std::make_unique<SongbookController>(run.doc, run.feedback, HistoryFilePath());
    SongbookController* songbook = run.songbook.get();
    frame->addDockWidget(Qt::RightDockWidgetArea, new CInboxDock(*songbook, frame));
    connect(songbook, &SongbookController::serverStateChanged, frame, &CMainFrame::SetIdleText);
    connect(frame, &CMainFrame::documentCommandDone, songbook, [songbook](int id) {
        if (id >= Cmd::EditSystem1 && id <= Cmd::EditSystem4)
            songbook->OnSystemsChanged();
    });
    // The song book searches the document's catalogue with the list
    // filter's index: both are made off the GUI thread, the index once.
    connect(&view, &CKavixView::catalogueLoaded, songbook, &SongbookController::OnCatalogueLoaded);
    SongFilter* filter = &view.Filter();
    connect(filter, &SongFilter::indexReady, songbook,
        [songbook, filter] { songbook->OnSearchIndexReady(filter->Index()); });
    songbook->StartIfEnabled();
}

SongbookController* CKavixApp::Songbook() const
{
    return m_pInstance ? m_pInstance->songbook.get() : nullptr;
}

int CKavixApp::Run()
{
    if (m_bEnded)
        return 0;
    return exec();
}

void CKavixApp::ExitInstance()
{
    m_pInstance.reset();
}

CKavixDoc* CKavixApp::Document() const
{
    return m_pInstance ? &m_pInstance->doc : nullptr;
}

CMainFrame* CKavixApp::MainFrame() const
{
    return m_pInstance ? m_pInstance->frame.get() : nullptr;
}

bool CKavixApp::OnCommand(int id)
{
    CMainFrame* frame = MainFrame();
    switch (id) {
    case Cmd::About: {
        CAboutDlg about(frame);
        about.exec();
        return true;
    }
    case Cmd::Exit:
        if (frame)
            frame->close();
        return true;
    case Cmd::Rooms:
        if (SongbookController* songbook = Songbook())
            songbook->OnEditRooms(frame);
        return true;
    case Cmd::Songbook:
        if (SongbookController* songbook = Songbook())
            songbook->OnToggleServer();
        return true;
    default:
        return false;
    }
}

std::optional<bool> CKavixApp::IsChecked(int id) const
{
    if (id == Cmd::Songbook)
        return Songbook() != nullptr && Songbook()->IsRunning();
    return std::nullopt;
}

void CKavixApp::OnSessionEnd()
{
    if (CMainFrame* frame = MainFrame())
        frame->CloseDocumentAsLogOff();
}

void CKavixApp::OnExitSignal()
{
    m_bEnded = true;
    OnSessionEnd();
    if (m_pInstance) {
        // A wait for the transmitter gives up, and a load still running is
        // cut short, nothing more of it reaching the window.
        m_pInstance->clock.Abandon();
        if (CMainFrame* frame = MainFrame()) {
            if (auto* view = qobject_cast<CKavixView*>(frame->centralWidget()))
                view->StopLoading();
        }
    }
    // Every event loop ends, a message box's and a wait's included.
    exit(0);
}
