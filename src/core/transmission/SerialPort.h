#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One open serial port, as the transmitter link uses it. The link drives
// the modem lines itself: the driver does no flow control of its own.
// Every operation returns false (or nullopt) when the driver reports an
// error; a port that has failed once may keep failing (an adapter pulled).
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // 9600 baud, 8 data bits, no parity, one stop bit, no flow control.
    virtual bool Configure() = 0;
    virtual bool SetDtr(bool on) = 0;
    virtual bool SetRts(bool on) = 0;
    // The unit's only answer: CTS on means ready.
    virtual std::optional<bool> Cts() = 0;
    // Queues one byte and waits until it has left the driver's queue.
    virtual bool WriteByte(std::uint8_t byte) = 0;
    // Waits until every byte written has been sent on the line, so that
    // the unit, by dropping CTS, can still hold back the next one.
    virtual bool Drain() = 0;
    // Why the last operation failed, for the second line of a message: the
    // device and the system's reason (Shift-JIS); empty when unknown.
    virtual std::string FailureText() const { return {}; }
};

// Opens the port behind COM1 to COM4 (index 0 to 3). Returns null when the
// port is missing or busy.
class PortOpener {
public:
    virtual ~PortOpener() = default;
    virtual std::unique_ptr<SerialPort> Open(int portIndex) = 0;
    // Why the last Open returned null, as SerialPort::FailureText.
    virtual std::string FailureText() const { return {}; }
    // The port's name in messages (Shift-JIS): COM1 to COM4.
    virtual std::string PortName(int portIndex) const;
};
