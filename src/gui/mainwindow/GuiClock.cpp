#include "mainwindow/GuiClock.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

GuiClock::GuiClock()
{
    m_timer.start();
}

bool GuiClock::Sleep(int ms)
{
    if (m_bAbandoned)
        return false;
    if (ms <= 0)
        return true;
    const std::int64_t end = NowMs() + ms;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_loops.push_back(&loop);
    for (std::int64_t left = ms; left > 0 && !m_bAbandoned; left = end - NowMs()) {
        timer.start(int(left));
        // exec() returns at once once the application has been told to
        // quit without the wait being abandoned; the wait is then kept
        // without an event loop.
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) != 0 && !m_bAbandoned) {
            std::this_thread::sleep_for(std::chrono::milliseconds(end - NowMs()));
            break;
        }
    }
    m_loops.pop_back();
    return !m_bAbandoned;
}

std::int64_t GuiClock::NowMs()
{
    return m_timer.elapsed();
}

void GuiClock::Abandon()
{
    m_bAbandoned = true;
    for (QEventLoop* loop : m_loops)
        loop->quit();
}
