#pragma once

#include <cstdint>

// Time as the transmitter link sees it. The program's clock keeps the window
// painting while it sleeps; tests use a virtual clock that only advances.
class Clock {
public:
    virtual ~Clock() = default;
    // Waits at least ms milliseconds. False when the wait was cut short
    // because the program is ending; from then on every wait returns false
    // at once, and the caller gives up what it was doing.
    virtual bool Sleep(int ms) = 0;
    // Milliseconds since an arbitrary start.
    virtual std::int64_t NowMs() = 0;
};
