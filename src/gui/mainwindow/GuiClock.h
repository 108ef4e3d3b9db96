#pragma once

#include <QElapsedTimer>

#include <vector>

#include "transmission/Clock.h"

class QEventLoop;

// The program's clock. While the transmitter link waits, the window keeps
// painting and showing the status texts, but takes no commands: Sleep runs
// a local event loop that leaves the user's input queued until it returns.
class GuiClock final : public Clock {
public:
    GuiClock();

    bool Sleep(int ms) override;
    std::int64_t NowMs() override;

    // True while some Sleep runs: the main window defers its close until
    // the work that waits has ended.
    bool IsWaiting() const { return !m_loops.empty(); }

    // The program is ending (a termination signal): the waits that run end
    // now, and they and every later one return false, so the link gives up
    // at once instead of keeping the program alive.
    void Abandon();

private:
    QElapsedTimer m_timer;
    // The local event loops of the Sleeps that run, innermost last.
    std::vector<QEventLoop*> m_loops;
    bool m_bAbandoned = false;
};
