#pragma once

#include <cstdint>

#include "transmission/Clock.h"

// Time that passes only when the code under test sleeps.
class VirtualClock final : public Clock {
public:
    void Sleep(int ms) override { m_now += ms; }
    std::int64_t NowMs() override { return m_now; }

private:
    std::int64_t m_now = 0;
};
