#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transmission/SerialPort.h"

class Clock;

// A Kavix transmitter unit without hardware, behind the serial port the
// link talks to. It behaves as the unit does on the wire: CTS on while
// idle; after an RTS pulse it takes one frame (the start byte 0x80 alone,
// a pause, then the header and as many bytes as entry 1's length nibble
// says), holds CTS off while it transmits, and raises CTS again. A frame
// that breaks these rules leaves CTS off until the port is closed, so the
// link reports the abnormal state.
//
// With a log file (a file-system path), every frame received whole is
// appended as one line: the local time, a tab, the bytes as upper-case hex
// separated by blanks. A log that cannot be written fails the write of the
// frame's last byte, as a port that fails does.
class SimulatedUnit final : public SerialPort {
public:
    // A pause of at least this long after the start byte.
    static constexpr int kStartPauseMs = 40;
    // Bytes of one frame follow each other closer than this.
    static constexpr int kByteGapMs = 20;
    // The time the unit spends sending the infrared signal.
    static constexpr int kBusyMs = 150;

    explicit SimulatedUnit(Clock& clock, std::string logPath = {});

    bool Configure() override { return true; }
    bool SetDtr(bool on) override;
    bool SetRts(bool on) override;
    std::optional<bool> Cts() override;
    bool WriteByte(std::uint8_t byte) override;
    // The bytes written have taken their time on the wire.
    bool Drain() override;

    // Whether the log file can be appended to (it is created if missing);
    // if not, the system's reason. Without a log, true.
    bool CanLog(std::string& reason) const;

    // True once a frame broke the rules.
    bool Faulted();
    // The frames received whole, in order.
    const std::vector<std::vector<std::uint8_t>>& Frames() const { return m_frames; }

private:
    enum class State { Idle, Receiving, Busy, Fault };

    void Advance(std::int64_t now);
    bool FrameComplete(std::int64_t now);
    bool Log(const std::vector<std::uint8_t>& frame) const;
    void PassLineTime();

    Clock& m_clock;
    std::string m_logPath;
    State m_state = State::Idle;
    bool m_dtr = false;
    bool m_rts = false;
    bool m_rtsWentLow = false;
    bool m_armed = false; // an RTS pulse announced the next frame
    std::int64_t m_lastByteMs = 0;
    std::int64_t m_busyUntilMs = 0;
    int m_lineTimeOwed = 0; // bit times on the wire not yet waited for
    std::vector<std::uint8_t> m_frame;
    std::vector<std::vector<std::uint8_t>> m_frames;
};
