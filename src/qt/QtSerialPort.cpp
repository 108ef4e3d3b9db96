#include "QtSerialPort.h"

#include <QString>

namespace {

// One byte takes about 1 ms at 9600 baud; a driver that has not taken it
// after this long has failed.
constexpr int kWriteTimeoutMs = 2000;

} // namespace

std::unique_ptr<QtSerialPort> QtSerialPort::Open(const QString& device)
{
    std::unique_ptr<QtSerialPort> port(new QtSerialPort);
    port->m_port.setPortName(device);
    if (!port->m_port.open(QIODevice::WriteOnly))
        return nullptr;
    return port;
}

bool QtSerialPort::Configure()
{
    return m_port.setBaudRate(QSerialPort::Baud9600) && m_port.setDataBits(QSerialPort::Data8)
        && m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop)
        && m_port.setFlowControl(QSerialPort::NoFlowControl);
}

bool QtSerialPort::SetDtr(bool on)
{
    return m_port.setDataTerminalReady(on);
}

bool QtSerialPort::SetRts(bool on)
{
    return m_port.setRequestToSend(on);
}

std::optional<bool> QtSerialPort::Cts()
{
    m_port.clearError();
    const QSerialPort::PinoutSignals lines = m_port.pinoutSignals();
    if (m_port.error() != QSerialPort::NoError)
        return std::nullopt;
    return lines.testFlag(QSerialPort::ClearToSendSignal);
}

bool QtSerialPort::WriteByte(std::uint8_t byte)
{
    m_port.clearError();
    const char data = char(byte);
    if (m_port.write(&data, 1) != 1)
        return false;
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(kWriteTimeoutMs))
            return false;
    }
    return m_port.error() == QSerialPort::NoError;
}
