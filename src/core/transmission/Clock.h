#pragma once

#include <cstdint>

// Time as the transmitter link sees it. The program's clock keeps the window
// painting while it sleeps; tests use a virtual clock that only advances.
class Clock {
public:
    virtual ~Clock() = default;
    // Waits at least ms milliseconds.
    virtual void Sleep(int ms) = 0;
    // Milliseconds since an arbitrary start.
    virtual std::int64_t NowMs() = 0;
};
