#pragma once

#include <QSerialPort>
#include <QString>

#include <memory>
#include <string>

#include "transmission/SerialPort.h"

// A serial device through Qt Serial Port, opened for writing only. The
// driver does no flow control: the link raises DTR and RTS itself and
// holds each byte back while CTS is off.
class QtSerialPort final : public SerialPort {
public:
    // Null when the device is missing, busy or not a port; failure then
    // says why (the device and the system's reason, Shift-JIS).
    static std::unique_ptr<QtSerialPort> Open(const QString& device, std::string& failure);

    bool Configure() override;
    bool SetDtr(bool on) override;
    bool SetRts(bool on) override;
    std::optional<bool> Cts() override;
    bool WriteByte(std::uint8_t byte) override;
    bool Drain() override;
    std::string FailureText() const override;

private:
    explicit QtSerialPort(const QString& device);

    QString m_device;
    QSerialPort m_port;
    int m_drainError = 0;
};
