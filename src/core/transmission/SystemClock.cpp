#include "transmission/SystemClock.h"

#include <chrono>
#include <thread>

namespace {

// The scheduler wakes a sleeping thread late by a fraction of a
// millisecond; the protocol's pauses add up over a frame, so the last part
// of each wait is spent awake.
constexpr auto kAwakeTail = std::chrono::microseconds(300);

} // namespace

bool SystemClock::Sleep(int ms)
{
    if (ms <= 0)
        return true;
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(ms);
    if (milliseconds(ms) > kAwakeTail)
        std::this_thread::sleep_until(deadline - kAwakeTail);
    while (steady_clock::now() < deadline)
        std::this_thread::yield();
    return true;
}

std::int64_t SystemClock::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
