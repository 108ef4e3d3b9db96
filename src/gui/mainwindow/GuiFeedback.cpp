#include "mainwindow/GuiFeedback.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "ScreenText.h"
#include "text/StringTable.h"

namespace {

// How long a message waits for its window to come on the screen.
constexpr int kExposeWaitMs = 2000;

// Ends an event loop once the window is on the screen.
class ExposeWatcher final : public QObject {
public:
    ExposeWatcher(QWindow& window, QEventLoop& loop)
        : m_window(window)
        , m_loop(loop)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Expose && m_window.isExposed())
            m_loop.quit();
        return false;
    }

private:
    QWindow& m_window;
    QEventLoop& m_loop;
};

// A message box is centred on its parent's window. Until the window system
// has put a window just shown on the screen, the window's place is not
// known yet, and a box shown then (a missing catalogue file, at start-up)
// would be centred on the screen's corner instead.
void WaitUntilOnScreen(QWidget* parent)
{
    QWindow* window = parent ? parent->window()->windowHandle() : nullptr;
    if (!window || !window->isVisible() || window->isExposed())
        return;
    QEventLoop loop;
    ExposeWatcher watcher(*window, loop);
    QTimer::singleShot(kExposeWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void GuiFeedback::SetStatusText(std::string_view text)
{
    if (m_pTarget)
        m_pTarget->SetStatusText(text);
}

void GuiFeedback::ShowMessage(std::string_view text)
{
    if (m_pTarget)
        m_pTarget->ShowMessage(text);
    else
        ShowMessageBox(text, nullptr);
}

void GuiFeedback::ShowMessageBox(std::string_view text, QWidget* parent)
{
    WaitUntilOnScreen(parent);
    QMessageBox box(QMessageBox::Warning, ScreenText::FromSjis(Text::kAppTitle),
        ScreenText::FromSjis(text), QMessageBox::Ok, parent);
    box.exec();
}
