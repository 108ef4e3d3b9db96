#include "QtSerialPort.h"

#include <QFile>

#include <cerrno>

#include <grp.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "ScreenText.h"
#include "text/SystemError.h"

namespace {

// One byte takes about 1 ms at 9600 baud; a driver that has not taken it
// after this long has failed.
constexpr int kWriteTimeoutMs = 2000;

std::string Sjis(const QString& text)
{
    if (std::optional<std::string> sjis = ScreenText::ToSjis(text))
        return *sjis;
    return ScreenText::PathToSjis(text);
}

// The device, the system's reason and, when the device's permissions keep
// this user out and its group may use it, that group.
std::string Failure(const QString& device, const QString& reason)
{
    QString text = reason;
    const QByteArray local = QFile::encodeName(device);
    struct stat info { };
    if (::access(local.constData(), R_OK | W_OK) != 0 && errno == EACCES
        && ::stat(local.constData(), &info) == 0
        && (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
        if (const group* owner = ::getgrgid(info.st_gid))
            text += QStringLiteral(" \u2015 the user must be in the %1 group")
                        .arg(QString::fromLocal8Bit(owner->gr_name));
    }
    return ScreenText::PathToSjis(device) + ": " + Sjis(text);
}

} // namespace

QtSerialPort::QtSerialPort(const QString& device)
    : m_device(device)
{
    m_port.setPortName(device);
}

std::unique_ptr<QtSerialPort> QtSerialPort::Open(const QString& device, std::string& failure)
{
    std::unique_ptr<QtSerialPort> port(new QtSerialPort(device));
    if (!port->m_port.open(QIODevice::WriteOnly)) {
        failure = Failure(device, port->m_port.errorString());
        return nullptr;
    }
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
    m_drainError = 0;
    const char data = char(byte);
    if (m_port.write(&data, 1) != 1)
        return false;
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(kWriteTimeoutMs))
            return false;
    }
    return m_port.error() == QSerialPort::NoError;
}

// Qt has handed the byte to the kernel; without a drain the whole frame
// would sit in the driver's queue and the UART's FIFO within microseconds,
// and CTS, dropped by the unit after the first byte, could hold none of the
// rest back. tcdrain waits until the driver reports the byte sent.
//
// On a UART of the machine that means the byte has left the wire. On a USB
// adapter it means the driver has handed the byte to the adapter and, for
// drivers that can ask the chip (such as FTDI's and CP210x's), that its
// transmitter is empty; with other drivers the byte may still wait in the
// adapter. And the CTS state that the link then reads reaches the host in
// the adapter's status reports, late by up to their interval (on FTDI
// chips the latency timer, 16 ms unless set lower). So on USB a unit that
// drops CTS is obeyed from the next byte on only as far as the adapter
// lets the host see it in time; the frame's bytes still leave one by one,
// not in one burst.
bool QtSerialPort::Drain()
{
    const int fd = int(m_port.handle());
    if (fd < 0)
        return false;
    while (::tcdrain(fd) != 0) {
        if (errno != EINTR) {
            m_drainError = errno;
            return false;
        }
    }
    return true;
}

std::string QtSerialPort::FailureText() const
{
    if (m_drainError != 0)
        return ScreenText::PathToSjis(m_device) + ": " + SystemErrorText(m_drainError);
    if (m_port.error() == QSerialPort::NoError)
        return {};
    return Failure(m_device, m_port.errorString());
}
