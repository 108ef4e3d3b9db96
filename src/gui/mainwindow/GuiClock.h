#pragma once

#include <QElapsedTimer>

#include "transmission/Clock.h"

// The program's clock. While the transmitter link waits, the window keeps
// painting and showing the status texts, but takes no commands: Sleep runs
// a local event loop that leaves the user's input queued until it returns.
class GuiClock final : public Clock {
public:
    GuiClock();

    void Sleep(int ms) override;
    std::int64_t NowMs() override;

    // True while some Sleep runs: the main window defers its close until
    // the work that waits has ended.
    bool IsWaiting() const { return m_nWaitDepth > 0; }

private:
    QElapsedTimer m_timer;
    int m_nWaitDepth = 0;
};
