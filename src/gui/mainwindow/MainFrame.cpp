#include "mainwindow/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <climits>
#include <string_view>

#include "ScreenText.h"
#include "document/CommandIds.h"
#include "document/KavixDoc.h"
#include "history/HistoryDock.h"
#include "mainwindow/FrameResources.h"
#include "mainwindow/GuiClock.h"
#include "mainwindow/GuiFeedback.h"
#include "settings/SettingsKeys.h"
#include "text/StringTable.h"

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr qint64 kPaintIntervalMs = 30;
constexpr int kCloseRetryMs = 100;
constexpr int kFrameWaitMs = 2000;

bool IsMachineItem(int id)
{
    return id >= Cmd::MakerX2000 && id <= Cmd::System4;
}

bool IsSystemItem(int id)
{
    return id >= Cmd::System1 && id <= Cmd::System4;
}

bool IsPortItem(int id)
{
    return id >= Cmd::Com1 && id <= Cmd::Com4;
}

// A menu item shows a check mark when it is on and nothing when it is off:
// a checkable item would draw an empty box beside every item that is off.
void ShowCheckMark(QAction* action, bool on)
{
    action->setCheckable(on);
    action->setChecked(on);
}

// A command's string: the status prompt before '\n', the tool tip after it.
std::pair<QString, QString> SplitCommandString(int id)
{
    const char* text = FrameResources::CommandString(id);
    if (!text)
        return {};
    const std::string_view whole(text);
    const std::size_t newline = whole.find('\n');
    if (newline == std::string_view::npos)
        return { ScreenText::FromSjis(whole), QString() };
    return { ScreenText::FromSjis(whole.substr(0, newline)),
        ScreenText::FromSjis(whole.substr(newline + 1)) };
}

} // namespace

CMainFrame::CMainFrame(CKavixDoc& doc, QWidget* parent)
    : QMainWindow(parent)
    , m_doc(doc)
{
    setWindowTitle(ScreenText::FromSjis(Text::kAppTitle));
    setWindowIcon(FrameResources::ProgramIcon());
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_paintTimer.start();

    ProfileFile& settings = m_doc.Settings();
    using namespace Settings;
    const int x = settings.GetInt(kGlobal, kWindowX, kUseDefault);
    const int y = settings.GetInt(kGlobal, kWindowY, kUseDefault);
    const int cx = settings.GetInt(kGlobal, kWindowWidth, kUseDefault);
    const int cy = settings.GetInt(kGlobal, kWindowHeight, kUseDefault);
    // As at window creation, the x coordinate and the width decide: with x
    // left to the window system, y is not looked at; likewise cx and cy.
    if (x != kUseDefault)
        move(x, y != kUseDefault ? y : 0);
    if (cx != kUseDefault) {
        m_nOuterWidth = cx;
        m_nOuterHeight = cy != kUseDefault ? cy : kDefaultHeight;
        resize(m_nOuterWidth, m_nOuterHeight);
    } else {
        resize(kDefaultWidth, kDefaultHeight);
    }
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::Create()
{
    if (!CreateMenuBar() || !CreateToolBar())
        return false;
    CreateStatusBar();
    CreateAccelerators();

    // Only 0 hides a bar; any other number shows it.
    ProfileFile& settings = m_doc.Settings();
    using namespace Settings;
    if (settings.GetInt(kGlobal, kShowToolBar, kDefaultShowBar) == 0)
        m_pToolBar->hide();
    if (settings.GetInt(kGlobal, kShowStatusBar, kDefaultShowBar) == 0)
        statusBar()->hide();
    return true;
}

void CMainFrame::SetView(QWidget* view, std::function<bool(int)> viewCommands,
    std::function<std::optional<bool>(int)> viewChecks)
{
    setCentralWidget(view);
    m_viewCommands = std::move(viewCommands);
    m_viewChecks = std::move(viewChecks);
}

void CMainFrame::SetFilterField(QWidget* field)
{
    m_pToolBar->addSeparator();
    // The view keeps the field hidden until it has a place, and a hidden
    // widget would make its tool bar entry hidden too.
    m_pToolBar->addWidget(field)->setVisible(true);
}

void CMainFrame::SetHistoryDock(HistoryDock* dock)
{
    m_pHistoryDock = dock;
    dock->Restore(*this, m_doc.Settings());
}

void CMainFrame::SetAppCommands(
    std::function<bool(int)> appCommands, std::function<std::optional<bool>(int)> appChecks)
{
    m_appCommands = std::move(appCommands);
    m_appChecks = std::move(appChecks);
}

QAction* CMainFrame::MakeAction(int id, const char* text)
{
    auto [prompt, toolTip] = SplitCommandString(id);
    auto* action = new QAction(ScreenText::FromSjis(text), this);
    action->setStatusTip(prompt);
    action->setToolTip(toolTip);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions[id] = action;
    return action;
}

bool CMainFrame::CreateMenuBar()
{
    using Entry = FrameResources::MenuEntry;
    std::vector<QMenu*> open;
    for (const Entry& entry : FrameResources::MenuBar()) {
        switch (entry.kind) {
        case Entry::Popup: {
            const QString title = ScreenText::FromSjis(entry.text);
            QMenu* menu = open.empty() ? menuBar()->addMenu(title) : open.back()->addMenu(title);
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
            connect(menu, &QMenu::hovered, this, [this](QAction* action) {
                m_bTextPending = false;
                m_pPane->setText(action->statusTip());
            });
            // Once the menus close, the line returns to the idle text.
            if (open.empty())
                connect(menu, &QMenu::aboutToHide, this, [this] { ShowPrompt(QString()); });
            open.push_back(menu);
            break;
        }
        case Entry::Item:
            open.back()->addAction(MakeAction(entry.id, entry.text));
            break;
        case Entry::Separator:
            open.back()->addSeparator();
            break;
        case Entry::End:
            open.pop_back();
            break;
        }
    }
    return open.empty();
}

bool CMainFrame::CreateToolBar()
{
    QImage strip(QString::fromLatin1(FrameResources::kToolBarImages));
    if (strip.isNull())
        return false;
    m_pToolBar = new QToolBar(this);
    m_pToolBar->setObjectName(QStringLiteral("toolBar"));
    m_pToolBar->setMovable(true);
    m_pToolBar->setFloatable(true);
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_pToolBar->setIconSize(QSize(FrameResources::kImageWidth, FrameResources::kImageHeight));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pToolBar->installEventFilter(this);
    for (const FrameResources::ToolBarEntry& entry : FrameResources::ToolBar()) {
        if (entry.id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        const QRect source(entry.image * FrameResources::kImageWidth, 0,
            FrameResources::kImageWidth, FrameResources::kImageHeight);
        if (!strip.rect().contains(source))
            return false;
        // The light grey background shows as the button face.
        QPixmap image = QPixmap::fromImage(strip.copy(source));
        image.setMask(image.createMaskFromColor(QColor(192, 192, 192)));
        QAction* action = CommandAction(entry.id);
        if (!action)
            return false;
        action->setIcon(QIcon(image));
        // The menus show texts only.
        action->setIconVisibleInMenu(false);
        m_pToolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    return true;
}

void CMainFrame::CreateStatusBar()
{
    m_pPane = new QLabel(ScreenText::FromSjis(Text::kStatusIdle), this);
    m_pPane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pPane->setMinimumWidth(1);
    statusBar()->addWidget(m_pPane, 1);
}

void CMainFrame::CreateAccelerators()
{
    for (const FrameResources::Accelerator& accelerator : FrameResources::Accelerators()) {
        QAction* action = CommandAction(accelerator.id);
        if (!action) {
            // A command without a menu item or button: the shortcut alone.
            action = MakeAction(accelerator.id, "");
            addAction(action);
        }
        action->setShortcut(QKeySequence(accelerator.keys));
    }
}

QAction* CMainFrame::CommandAction(int id) const
{
    const auto found = m_actions.find(id);
    return found != m_actions.end() ? found->second : nullptr;
}

void CMainFrame::UpdateMenu(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        bool isCommand = false;
        const int id = action->data().toInt(&isCommand);
        if (!isCommand)
            continue;
        if (IsSystemItem(id))
            action->setText(ScreenText::FromSjis(m_doc.SystemItemText(id - Cmd::System1 + 1)));
        if (IsMachineItem(id) || IsPortItem(id))
            ShowCheckMark(action, m_doc.IsChecked(id));
        else if (id == Cmd::ToolBar)
            ShowCheckMark(action, !m_pToolBar->isHidden());
        else if (id == Cmd::StatusBar)
            ShowCheckMark(action, !statusBar()->isHidden());
        else if (id == Cmd::History)
            ShowCheckMark(action, m_pHistoryDock && !m_pHistoryDock->isHidden());
        else if (const auto checked = m_viewChecks ? m_viewChecks(id) : std::nullopt)
            ShowCheckMark(action, *checked);
        else if (const auto appChecked = m_appChecks ? m_appChecks(id) : std::nullopt)
            ShowCheckMark(action, *appChecked);
    }
}

void CMainFrame::SetCatalogueReady(bool ready)
{
    for (const int id : { Cmd::Find, Cmd::ChangeMaker }) {
        if (QAction* action = CommandAction(id))
            action->setEnabled(ready);
    }
}

void CMainFrame::OnCommand(int id)
{
    // A command after the session's end was announced: the session goes on.
    m_bDocumentClosed = false;
    m_bLoggedOff = false;

    if (m_viewCommands && m_viewCommands(id))
        return;
    if (m_doc.OnCommand(id)) {
        emit documentCommandDone(id);
        return;
    }
    if (OnFrameCommand(id))
        return;
    if (m_appCommands)
        m_appCommands(id);
}

bool CMainFrame::OnFrameCommand(int id)
{
    switch (id) {
    case Cmd::ToolBar:
        m_pToolBar->setVisible(m_pToolBar->isHidden());
        return true;
    case Cmd::StatusBar:
        statusBar()->setVisible(statusBar()->isHidden());
        return true;
    case Cmd::History:
        if (m_pHistoryDock)
            m_pHistoryDock->setVisible(m_pHistoryDock->isHidden());
        return true;
    default:
        return false;
    }
}

void CMainFrame::SetStatusText(std::string_view text)
{
    m_strPendingText.assign(text);
    m_bTextPending = true;
    // The callers run long loops without returning to the event loop: paint
    // now, but not more often than the screen can show. A text held back
    // costs no more than its copy; the event loop shows the last one.
    const bool due
        = m_nLastPaintMs < 0 || m_paintTimer.elapsed() - m_nLastPaintMs >= kPaintIntervalMs;
    if (due || text == Text::kStatusIdle) {
        ShowPendingText();
    } else if (!m_bFlushQueued) {
        m_bFlushQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_bFlushQueued = false;
            ShowPendingText();
        });
    }
}

void CMainFrame::ShowPendingText()
{
    if (!m_bTextPending)
        return;
    m_bTextPending = false;
    m_pPane->setText(IdleOr(ScreenText::FromSjis(m_strPendingText)));
    if (!statusBar()->isHidden() && isVisible())
        m_pPane->repaint();
    m_nLastPaintMs = m_paintTimer.elapsed();
}

void CMainFrame::ShowMessage(std::string_view text)
{
    GuiFeedback::ShowMessageBox(text, this);
}

QString CMainFrame::StatusLineText() const
{
    if (m_bTextPending)
        return IdleOr(ScreenText::FromSjis(m_strPendingText));
    return m_pPane ? m_pPane->text() : QString();
}

void CMainFrame::ShowPrompt(const QString& prompt)
{
    m_bTextPending = false;
    m_pPane->setText(prompt.isEmpty() ? IdleOr(ScreenText::FromSjis(Text::kStatusIdle)) : prompt);
}

void CMainFrame::SetIdleText(const QString& text)
{
    const bool idle = m_pPane->text() == IdleOr(ScreenText::FromSjis(Text::kStatusIdle));
    m_strIdleText = text;
    if (idle && !m_bTextPending)
        m_pPane->setText(IdleOr(ScreenText::FromSjis(Text::kStatusIdle)));
}

QString CMainFrame::IdleOr(const QString& text) const
{
    return text == ScreenText::FromSjis(Text::kStatusIdle) && !m_strIdleText.isEmpty()
        ? m_strIdleText
        : text;
}

bool CMainFrame::event(QEvent* event)
{
    // Status prompts of the buttons; the menus set theirs while an item is
    // highlighted (see CreateMenuBar).
    if (event->type() == QEvent::StatusTip) {
        if (!QApplication::activePopupWidget())
            ShowPrompt(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        FitOuterSize();
    return handled;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A floating tool bar is a window of its own: its prompts stop there.
    if (watched == m_pToolBar && event->type() == QEvent::StatusTip) {
        ShowPrompt(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_nOuterWidth >= 0 && !m_bFrameWaitStarted) {
        m_bFrameWaitStarted = true;
        // A window without decorations never gets a frame: its size as set
        // is already the outer size.
        QTimer::singleShot(kFrameWaitMs, this, [this] { m_nOuterWidth = m_nOuterHeight = -1; });
    }
    FitOuterSize();
}

void CMainFrame::FitOuterSize()
{
    // The stored size is the outer size, frame included. The frame is known
    // once the window system has decorated the window, which may be after
    // the window first shows; fitting at once would make the window grow
    // by its frame at every start.
    if (m_nOuterWidth < 0 || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return;
    const QSize inner(m_nOuterWidth - frame.left() - frame.right(),
        m_nOuterHeight - frame.top() - frame.bottom());
    m_nOuterWidth = m_nOuterHeight = -1;
    resize(inner);
}

void CMainFrame::WriteBarKeys()
{
    // Hidden is asked of each bar itself: once the main window is hidden,
    // no bar would count as visible.
    ProfileFile& settings = m_doc.Settings();
    settings.WriteInt(Settings::kGlobal, Settings::kShowToolBar, m_pToolBar->isHidden() ? 0 : 1);
    settings.WriteInt(Settings::kGlobal, Settings::kShowStatusBar, statusBar()->isHidden() ? 0 : 1);
    if (m_pHistoryDock)
        m_pHistoryDock->WriteLayout(settings);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The work that waits for the transmitter runs to its end first, as
    // every command does.
    if (m_pClock && m_pClock->IsWaiting()) {
        event->ignore();
        QTimer::singleShot(kCloseRetryMs, this, &CMainFrame::close);
        return;
    }
    // A close from the window system after a log-off is the user's: the
    // log-off was cancelled and the session went on. Closes that come
    // with the session's end are the application's own, not spontaneous.
    if (event->spontaneous()) {
        m_bLoggedOff = false;
        m_bDocumentClosed = false;
    }
    if (!m_bLoggedOff)
        WriteBarKeys();
    if (!m_bDocumentClosed) {
        m_bDocumentClosed = true;
        m_doc.OnCloseDocument();
    }
    event->accept();
}

void CMainFrame::CloseDocumentAsLogOff()
{
    if (!m_bDocumentClosed) {
        m_bDocumentClosed = true;
        m_doc.OnCloseDocument();
    }
    m_bLoggedOff = true;
}
