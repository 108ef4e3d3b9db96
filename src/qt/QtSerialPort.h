#pragma once

#include <QSerialPort>

#include <memory>

#include "transmission/SerialPort.h"

class QString;

// A serial device through Qt Serial Port, opened for writing only. The
// driver does no flow control: the link raises DTR and RTS itself and
// holds each byte back while CTS is off.
class QtSerialPort final : public SerialPort {
public:
    // Null when the device is missing, busy or not a port.
    static std::unique_ptr<QtSerialPort> Open(const QString& device);

    bool Configure() override;
    bool SetDtr(bool on) override;
    bool SetRts(bool on) override;
    std::optional<bool> Cts() override;
    bool WriteByte(std::uint8_t byte) override;
    bool Drain() override;

private:
    QtSerialPort() = default;

    QSerialPort m_port;
};
