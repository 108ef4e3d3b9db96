#pragma once

#include "transmission/Clock.h"

// The real time of the machine, for kavixctl and the benchmarks: sleeping
// blocks the calling thread.
class SystemClock final : public Clock {
public:
    bool Sleep(int ms) override;
    std::int64_t NowMs() override;
};
