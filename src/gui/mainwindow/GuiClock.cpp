#include "mainwindow/GuiClock.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

GuiClock::GuiClock()
{
    m_timer.start();
}

void GuiClock::Sleep(int ms)
{
    if (ms <= 0)
        return;
    const std::int64_t end = NowMs() + ms;
    ++m_nWaitDepth;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (std::int64_t left = ms; left > 0; left = end - NowMs()) {
        timer.start(int(left));
        // exec() returns at once once the application has been told to
        // quit; the wait is then kept without an event loop.
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(end - NowMs()));
            break;
        }
    }
    --m_nWaitDepth;
}

std::int64_t GuiClock::NowMs()
{
    return m_timer.elapsed();
}
