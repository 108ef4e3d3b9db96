// One send through the transmitter link to the simulated unit, in real
// time. The protocol itself takes the RTS pulse (10 + 50 ms), the pause
// after the start byte (50 ms), the bytes at 9600 baud and five status
// samples 100 ms apart; "overhead_ms" is what the link adds to that.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "text/Feedback.h"
#include "transmission/Rcctl.h"
#include "transmission/SimulatedUnit.h"
#include "transmission/SystemClock.h"

namespace {

class SilentFeedback final : public Feedback {
public:
    void SetStatusText(std::string_view) override { }
    void ShowMessage(std::string_view) override { ++messages; }
    int messages = 0;
};

// The real clock, keeping account of how long the sleeps asked for and
// how long they took.
class MeasuringClock final : public Clock {
public:
    bool Sleep(int ms) override
    {
        const auto start = std::chrono::steady_clock::now();
        const bool done = m_clock.Sleep(ms);
        const std::chrono::duration<double, std::milli> slept
            = std::chrono::steady_clock::now() - start;
        askedMs += ms;
        sleptMs += slept.count();
        return done;
    }
    std::int64_t NowMs() override { return m_clock.NowMs(); }

    double askedMs = 0;
    double sleptMs = 0;

private:
    SystemClock m_clock;
};

class SimulatedPorts final : public PortOpener {
public:
    explicit SimulatedPorts(Clock& clock)
        : m_clock(clock)
    {
    }
    std::unique_ptr<SerialPort> Open(int) override
    {
        return std::make_unique<SimulatedUnit>(m_clock);
    }

private:
    Clock& m_clock;
};

constexpr double kPulseMs = 10 + 50;
constexpr double kStartPauseMs = 50;
constexpr double kStatusMs = 5 * 100;
constexpr double kByteMs = 10 * 1000.0 / 9600;

void LinkSend(benchmark::State& state, const char* code, const char* text, int bytes)
{
    MeasuringClock clock;
    SilentFeedback feedback;
    SimulatedPorts ports(clock);
    CRcctl link(ports, clock, feedback);
    // The first send opens the port; the ones measured find it ready.
    if (!link.Send(0, code, text)) {
        state.SkipWithError("the first send failed");
        return;
    }

    const double minimumMs = kPulseMs + kStartPauseMs + bytes * kByteMs + kStatusMs;
    double worstMs = 0;
    double totalMs = 0;
    clock.askedMs = clock.sleptMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool sent = link.Send(0, code, text);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        totalMs += elapsed.count() * 1000;
        worstMs = std::max(worstMs, elapsed.count() * 1000 - minimumMs);
        if (!sent)
            state.SkipWithError("a send failed");
    }
    state.counters["minimum_ms"] = minimumMs;
    const double sends = double(state.iterations());
    state.counters["overhead_ms"] = totalMs / sends - minimumMs;
    // Of that: the time the system took to wake the sleeping thread, and
    // the time spent working between the sleeps.
    state.counters["late_wakeup_ms"] = (clock.sleptMs - clock.askedMs) / sends;
    state.counters["work_ms"] = (totalMs - clock.sleptMs) / sends;
    state.counters["worst_overhead_ms"] = worstMs;
}

} // namespace

BENCHMARK_CAPTURE(LinkSend, x2000_song_10_bytes, "X", "1234", 10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(LinkSend, toei_song_16_bytes, "T2", "1234567890", 16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(LinkSend, giga_function_5_bytes, "G", "KD", 5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
