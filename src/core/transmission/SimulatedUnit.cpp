#include "transmission/SimulatedUnit.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

#include "text/SystemError.h"
#include "transmission/Clock.h"
#include "transmission/HexLine.h"

namespace {

constexpr std::uint8_t kStartByte = 0x80;
// Entry 1 carries the number of entries after it in its low nibble; the
// shortest frame has two more header bytes and one key.
constexpr int kMinFollowing = 3;
// A start byte with nothing after it for this long is a broken frame.
constexpr int kHeaderTimeoutMs = 1000;

// 9600 baud, a start bit, 8 data bits and a stop bit, counted in tenths of
// a bit time: one byte is 100, one millisecond 96.
constexpr int kByteTenthBits = 100;
constexpr int kMsTenthBits = 96;

std::string LocalTimestamp()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const int millis = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local {};
    localtime_r(&seconds, &local);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + length, sizeof text - length, ".%03d", millis);
    return text;
}

int OpenLog(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

} // namespace

SimulatedUnit::SimulatedUnit(Clock& clock, std::string logPath)
    : m_clock(clock)
    , m_logPath(std::move(logPath))
{
}

bool SimulatedUnit::SetDtr(bool on)
{
    m_dtr = on;
    return true;
}

bool SimulatedUnit::SetRts(bool on)
{
    Advance(m_clock.NowMs());
    if (!on && m_rts)
        m_rtsWentLow = true;
    if (on && m_rtsWentLow) {
        m_rtsWentLow = false;
        if (m_state == State::Idle)
            m_armed = true;
    }
    m_rts = on;
    return true;
}

std::optional<bool> SimulatedUnit::Cts()
{
    Advance(m_clock.NowMs());
    // The unit is powered from DTR.
    return m_dtr && (m_state == State::Idle || m_state == State::Receiving);
}

bool SimulatedUnit::Faulted()
{
    Advance(m_clock.NowMs());
    return m_state == State::Fault;
}

bool SimulatedUnit::WriteByte(std::uint8_t byte)
{
    m_lineTimeOwed += kByteTenthBits;
    const std::int64_t now = m_clock.NowMs();
    Advance(now);
    if (!m_dtr)
        return true;

    switch (m_state) {
    case State::Idle:
        if (byte != kStartByte || !m_armed) {
            m_state = State::Fault;
            break;
        }
        m_armed = false;
        m_frame.assign(1, byte);
        m_lastByteMs = now;
        m_state = State::Receiving;
        break;
    case State::Receiving:
        if (m_frame.size() == 1
            && (now - m_lastByteMs < kStartPauseMs || (byte & 0x0F) < kMinFollowing)) {
            m_state = State::Fault;
            break;
        }
        m_frame.push_back(byte);
        m_lastByteMs = now;
        if (m_frame.size() == 2u + (m_frame[1] & 0x0F) && !FrameComplete(now)) {
            PassLineTime();
            return false;
        }
        break;
    case State::Busy:
    case State::Fault:
        // Bytes that arrive while CTS is off were not asked for.
        m_state = State::Fault;
        break;
    }
    // The unit's input is a FIFO: a write returns while earlier bytes are
    // still on the wire, but the last byte of a frame has arrived only
    // once the whole frame has taken its time at 9600 baud.
    if (m_state != State::Receiving || m_frame.size() == 1)
        PassLineTime();
    return true;
}

void SimulatedUnit::Advance(std::int64_t now)
{
    if (m_state == State::Receiving) {
        const int limit = m_frame.size() == 1 ? kHeaderTimeoutMs : kByteGapMs;
        if (now - m_lastByteMs > limit)
            m_state = State::Fault; // the frame stopped short of its length
    }
    if (m_state == State::Busy && now >= m_busyUntilMs)
        m_state = State::Idle;
}

bool SimulatedUnit::Drain()
{
    PassLineTime();
    // The byte has now left the wire: the gap to the next one counts from
    // here, however long the wait took.
    if (m_state == State::Receiving)
        m_lastByteMs = m_clock.NowMs();
    return true;
}

bool SimulatedUnit::FrameComplete(std::int64_t now)
{
    m_frames.push_back(m_frame);
    const bool logged = Log(m_frame);
    m_frame.clear();
    m_busyUntilMs = now + kBusyMs;
    m_state = State::Busy;
    return logged;
}

bool SimulatedUnit::CanLog(std::string& reason) const
{
    if (m_logPath.empty())
        return true;
    const int fd = OpenLog(m_logPath);
    if (fd < 0) {
        reason = SystemErrorText(errno);
        return false;
    }
    ::close(fd);
    return true;
}

// The log is opened for each frame, so that a log moved away meanwhile is
// started afresh.
bool SimulatedUnit::Log(const std::vector<std::uint8_t>& frame) const
{
    if (m_logPath.empty())
        return true;
    const std::string line = LocalTimestamp() + '\t' + HexLine(frame) + '\n';
    const int fd = OpenLog(m_logPath);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return ::close(fd) == 0 && written;
}

void SimulatedUnit::PassLineTime()
{
    const int ms = m_lineTimeOwed / kMsTenthBits;
    if (ms > 0) {
        m_clock.Sleep(ms);
        m_lineTimeOwed -= ms * kMsTenthBits;
    }
}
