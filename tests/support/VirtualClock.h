#pragma once

#include <cstdint>
#include <limits>

#include "transmission/Clock.h"

// Time that passes only when the code under test sleeps. Once EndAt's time
// is reached the program counts as ending: the wait that reaches it stops
// there, and it and every later wait return false (later waits still pass
// their time, so that code which ignores the answer still comes to an end).
class VirtualClock final : public Clock {
public:
    bool Sleep(int ms) override
    {
        if (m_now < m_endAt && m_now + ms >= m_endAt) {
            m_now = m_endAt;
            return false;
        }
        m_now += ms;
        return m_now < m_endAt;
    }
    std::int64_t NowMs() override { return m_now; }
    void EndAt(std::int64_t ms) { m_endAt = ms; }

private:
    std::int64_t m_now = 0;
    std::int64_t m_endAt = std::numeric_limits<std::int64_t>::max();
};
