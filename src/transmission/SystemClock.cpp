/*
 * Real time through std::chrono: Sleep blocks the calling thread, and NowMs reads the monotonic
 * steady clock.
 */
#include "transmission/SystemClock.h"

#include <chrono>
#include <thread>

void SystemClock::Sleep(int ms)
{
    // Zero or negative waits return at once.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t SystemClock::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
